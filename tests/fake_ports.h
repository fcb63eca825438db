// A scripted port seam for the chip tests: records every transfer in order and
// answers reads from a queue of scripted words, then from a fake chip that latches
// its pointer and holds one word per port and pointer; anything else reads 0xFFFF, as an
// empty ISA bus does.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// Forgets the log, the queue and the chip.
void fake_ports_reset();

// Words returned by the next reads, whatever their port, in order.
void fake_ports_queue(const std::vector<uint16_t> &words);

// A chip whose pointer is latched by writes to ptr_port; a read of port while the
// latched pointer is pointer returns word.
void fake_ports_chip(uint16_t ptr_port);
void fake_ports_chip_word(uint16_t port, uint16_t pointer, uint16_t word);

// The transfers so far, as out() and in() of transfers.h write them.
const std::vector<std::string> &fake_ports_log();
