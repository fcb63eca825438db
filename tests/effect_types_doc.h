// tests/data/effect-types.md read as text: its four tables (reverb, chorus, bass,
// treble) as cells, and the EQ rows its two level tables and its rule give for a pair.
// The tests hold the core's type tables to this, an encoding of their own.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fx/fx.h"

// A markdown table: its header cells, then each row's cells, blanks trimmed.
struct DocTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

inline std::vector<std::string> cells_of(const std::string &line) {
    std::vector<std::string> cells;
    std::stringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The document's tables in the order they stand: reverb, chorus, bass, treble.
inline std::vector<DocTable> read_doc_tables() {
    std::ifstream in(FXEDIT_TEST_DATA "/effect-types.md");
    EXPECT_TRUE(in) << "cannot read " FXEDIT_TEST_DATA "/effect-types.md";
    std::vector<DocTable> tables;
    std::string line;
    bool in_table = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '|') {
            in_table = false;
            continue;
        }
        if (line.rfind("|---", 0) == 0) {
            continue;
        }
        if (!in_table) {
            tables.push_back({cells_of(line), {}});
            in_table = true;
        } else {
            tables.back().rows.push_back(cells_of(line));
        }
    }
    EXPECT_EQ(tables.size(), 4u);
    tables.resize(4);
    return tables;
}

inline const std::vector<DocTable> &doc() {
    static const std::vector<DocTable> tables = read_doc_tables();
    return tables;
}

inline uint32_t hex(const std::string &text) {
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

// The register id a header cell names: "3409", "1409 (32-bit)", "bass 3601".
inline uint16_t header_id(const std::string &cell) {
    const size_t at = cell.find_first_of("0123456789");
    return static_cast<uint16_t>(hex(cell.substr(at, 4)));
}

// The base word the document's rule adds the two addends to for a sum row ("3615 = a +
// 0262").
inline uint16_t doc_sum_base(const char *id) {
    std::ifstream in(FXEDIT_TEST_DATA "/effect-types.md");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string rule = std::string(id) + " = a + ";
    const size_t at = text.find(rule);
    EXPECT_NE(at, std::string::npos) << "no rule for " << id;
    return at == std::string::npos ? 0
                                   : static_cast<uint16_t>(hex(text.substr(at + rule.size(), 4)));
}

// The document's EQ rows for a pair, in row order, built from its two tables and rule.
inline std::vector<uint16_t> doc_eq_rows(unsigned bass, unsigned treble) {
    const auto &b = doc()[2].rows[bass];
    const auto &t = doc()[3].rows[treble];
    std::map<uint16_t, uint16_t> by_id;
    by_id[header_id(doc()[2].header[1])] = static_cast<uint16_t>(hex(b[1]));
    by_id[header_id(doc()[2].header[2])] = static_cast<uint16_t>(hex(b[2]));
    for (unsigned c = 1; c <= 8; ++c) {
        by_id[header_id(doc()[3].header[c])] = static_cast<uint16_t>(hex(t[c]));
    }
    const uint32_t a = hex(b[3]) + hex(t[9]);
    by_id[0x3615] = static_cast<uint16_t>(a + doc_sum_base("3615"));
    by_id[0x361D] = static_cast<uint16_t>(a + doc_sum_base("361d"));
    std::vector<uint16_t> rows;
    for (unsigned row = 0; row < FX_EQ_COUNT; ++row) {
        const uint16_t id = FxRegisterTable[FX_FIRST_EQ_ROW + row].id;
        EXPECT_EQ(by_id.count(id), 1u) << std::hex << id;
        rows.push_back(by_id[id]);
    }
    return rows;
}
