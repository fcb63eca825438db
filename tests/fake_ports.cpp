/*
 * Replaces port input and output with one shared in-memory bus that logs each read and write in
 * order. Its state outlives a test until fake_ports_reset clears it.
 */
#include "fake_ports.h"

#include <deque>
#include <map>
#include <utility>

#include "chip/port_io.h"
#include "transfers.h"

namespace {

struct FakeBus {
    std::vector<std::string> log;
    std::deque<uint16_t> queue;
    bool chip = false;
    uint16_t chip_ptr_port = 0;
    uint16_t chip_pointer = 0;
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> chip_words;
};

FakeBus &bus() {
    static FakeBus instance;
    return instance;
}

// Queued words go first, whatever the port; without a queued or stored word the read gives FFFF.
uint16_t answer(uint16_t port) {
    FakeBus &b = bus();
    if (!b.queue.empty()) {
        const uint16_t word = b.queue.front();
        b.queue.pop_front();
        return word;
    }
    if (b.chip) {
        // After 3409 is written to pointer port E22, a read of A20 looks up {A20, 3409}.
        const auto word = b.chip_words.find({port, b.chip_pointer});
        if (word != b.chip_words.end()) {
            return word->second;
        }
    }
    return 0xFFFF;
}

} // namespace

uint16_t port_read(uint16_t port) {
    const uint16_t value = answer(port);
    bus().log.push_back(in(port, value));
    return value;
}

void port_write(uint16_t port, uint16_t value) {
    FakeBus &b = bus();
    // Data writes are only logged; they leave chip_words unchanged.
    if (b.chip && port == b.chip_ptr_port) {
        b.chip_pointer = value;
    }
    b.log.push_back(out(port, value));
}

void fake_ports_reset() {
    bus() = FakeBus();
}

void fake_ports_queue(const std::vector<uint16_t> &words) {
    bus().queue.insert(bus().queue.end(), words.begin(), words.end());
}

void fake_ports_chip(uint16_t ptr_port) {
    bus().chip = true;
    bus().chip_ptr_port = ptr_port;
}

void fake_ports_chip_word(uint16_t port, uint16_t pointer, uint16_t word) {
    bus().chip_words[{port, pointer}] = word;
}

const std::vector<std::string> &fake_ports_log() {
    // The reference stays valid, but later transfers and a reset change what it shows.
    return bus().log;
}
