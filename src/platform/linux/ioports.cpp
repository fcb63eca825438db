/*
 * Searches the text of /proc/ioports for the first entry that claims one of the given port ranges.
 * All lines are parsed before any is judged, because whether an entry has others nested under it
 * shows only in the line after it. Lines of another shape are passed over.
 */
#include "platform/linux/ioports.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

struct Entry {
    size_t depth; // leading blanks: nesting
    unsigned long first, last;
    std::string range, owner;
};

// "  0620-0623 : EMU8000" -> an entry; false for a line of another shape.
bool parse_entry(const std::string &line, Entry *entry) {
    // For a blank line start is npos, and a search from there finds nothing either, so the one
    // test below covers it.
    const size_t start = line.find_first_not_of(' ');
    const size_t dash = line.find('-', start);
    const size_t colon = line.find(" : ", start);
    if (start == std::string::npos || dash == std::string::npos || colon == std::string::npos ||
        dash > colon) {
        return false;
    }
    entry->depth = start;
    entry->range = line.substr(start, colon - start);
    entry->owner = line.substr(colon + 3);
    char *end = nullptr;
    entry->first = std::strtoul(line.c_str() + start, &end, 16);
    // The number must end exactly at the dash, which refuses a line with anything but hexadecimal
    // digits there. "  0620-0623 : EMU8000" gives depth 2, first 0x620 and last 0x623.
    if (end != line.c_str() + dash) {
        return false;
    }
    entry->last = std::strtoul(line.c_str() + dash + 1, &end, 16);
    return end == line.c_str() + colon && entry->first <= entry->last;
}

// The names the kernel's EMU8000 driver gives the chip's port ranges.
bool is_emu8000_driver(const std::string &owner) {
    return owner == "Emu8000-1" || owner == "Emu8000-2" || owner == "Emu8000-3";
}

} // namespace

bool ioports_find_claim(const std::string &text, const std::vector<PortRange> &ranges,
                        IoportsClaim *claim) {
    std::vector<Entry> entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        Entry entry;
        if (parse_entry(line, &entry)) {
            entries.push_back(entry);
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        // A masked range cannot be compared with the ports, so the owner's name decides alone,
        // before nesting is looked at.
        if (entry.first == 0 && entry.last == 0) {
            if (is_emu8000_driver(entry.owner)) {
                *claim = {entry.range, entry.owner, true};
                return true;
            }
            continue;
        }
        // Nested entries directly follow the one they belong to, indented deeper, so a look at the
        // next entry is enough.
        const bool has_children = i + 1 < entries.size() && entries[i + 1].depth > entry.depth;
        if (has_children || entry.owner.compare(0, 8, "PCI Bus ") == 0) {
            continue;
        }
        for (const PortRange &range : ranges) {
            // Both ends are inclusive: 0620-0623 overlaps a range that starts at 0x623, but not
            // one that starts at 0x624.
            if (entry.first <= range.last && range.first <= entry.last) {
                *claim = {entry.range, entry.owner, false};
                return true;
            }
        }
    }
    return false;
}

// An empty text holds no entries, so ioports_find_claim returns false for it, just as for a text
// without a claim.
std::string ioports_read() {
    std::ifstream file("/proc/ioports");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
