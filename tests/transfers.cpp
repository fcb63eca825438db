/*
 * Builds the port traffic of chip accesses as text, one string per transfer in the order the
 * transfers happen. Each builder goes through the same formatter, so sequences can be compared
 * line by line. Nothing is kept between calls, and longer sequences are made by joining shorter
 * ones.
 */
#include "transfers.h"

#include <cstdio>

namespace {

// Four hex digits hold any 16-bit number, so the longest line, "out ffff ffff", has 13 characters
// and fits.
std::string transfer(const char *direction, uint16_t port, uint16_t value) {
    char line[32];
    std::snprintf(line, sizeof line, "%s %04x %04x", direction, port, value);
    return line;
}

} // namespace

std::string out(uint16_t port, uint16_t value) {
    return transfer("out", port, value);
}

std::string in(uint16_t port, uint16_t value) {
    return transfer("in", port, value);
}

Transfers word(uint16_t ptr, uint16_t pointer, uint16_t port, uint16_t value) {
    return {out(ptr, pointer), out(port, value)};
}

// A value of 0x12345678 goes out as 5678 to port, then 1234 to port + 2.
Transfers dword(uint16_t ptr, uint16_t pointer, uint16_t port, uint32_t value) {
    return {out(ptr, pointer), out(port, static_cast<uint16_t>(value)),
            out(static_cast<uint16_t>(port + 2), static_cast<uint16_t>(value >> 16))};
}

Transfers byte_field(uint16_t ptr, uint16_t pointer, uint16_t data0, uint16_t low_read,
                     uint16_t low_written, uint16_t high_read, uint16_t high_written) {
    const uint16_t data0_high = static_cast<uint16_t>(data0 + 2);
    return {out(ptr, pointer), in(data0, low_read), out(data0, low_written),
            in(data0_high, high_read), out(data0_high, high_written)};
}

Transfers identification(uint16_t data1, uint16_t data3, const std::vector<uint16_t> &words) {
    const uint16_t ptr = static_cast<uint16_t>(data3 + 2);
    const std::vector<uint16_t> pointers = {0xE0, 0xE0, 0x3D, 0x3E};
    const std::vector<uint16_t> ports = {data3, data3, data1, data1};
    Transfers transfers;
    // Two words give four lines. The tables hold four entries, so at() throws std::out_of_range on
    // a fifth word.
    for (size_t i = 0; i < words.size(); ++i) {
        transfers.push_back(out(ptr, pointers.at(i)));
        transfers.push_back(in(ports.at(i), words[i]));
    }
    return transfers;
}

Transfers joined(std::initializer_list<Transfers> parts) {
    Transfers all;
    for (const Transfers &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}
