// Port transfers as the trace and the scripted port seam write them ("out 0e22 0069",
// "in 0a20 1234"), and the sequences the chip accesses make of them.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

using Transfers = std::vector<std::string>;

// One store of all 47 effects registers: a pointer write and a word for each, a second
// word for each of the four 32-bit chorus registers.
constexpr size_t STORE_TRANSFERS = 98;

std::string out(uint16_t port, uint16_t value);
std::string in(uint16_t port, uint16_t value);

// A word write: the pointer value to ptr, then the word to port.
Transfers word(uint16_t ptr, uint16_t pointer, uint16_t port, uint16_t value);

// A double-word write: the pointer value, the low word to port, the high word to port + 2.
Transfers dword(uint16_t ptr, uint16_t pointer, uint16_t port, uint32_t value);

// A byte-field update through DATA0: each half read, then written back.
Transfers byte_field(uint16_t ptr, uint16_t pointer, uint16_t data0, uint16_t low_read,
                     uint16_t low_written, uint16_t high_read, uint16_t high_written);

// One identification test of detection at the layout whose DATA1 and DATA3 are given
// (PTR is DATA3 + 2): 0x7800 read twice through DATA3, then 0x141D and 0x141E through
// DATA1, for as many reads as words are given, each getting its word.
Transfers identification(uint16_t data1, uint16_t data3, const std::vector<uint16_t> &words);

// What an identification test reads on the empty bus: the second 0x7800 fails it.
const std::vector<uint16_t> EMPTY_BUS_WORDS = {0xFFFF, 0xFFFF};

Transfers joined(std::initializer_list<Transfers> parts);
