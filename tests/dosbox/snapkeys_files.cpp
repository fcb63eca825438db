/*
 * Turns a parsed key script into the byte records of a key file, and turns a dump file back into
 * screens and a snapshot text. Both directions work on whole files held in strings, so nothing
 * here opens a file on disk. Key items pass through the scan code lookup into four-byte records.
 * Dumps are walked record by record into a SnapkeysDumps, whose screens are then labelled and
 * written out in file order.
 */
#include "snapkeys_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/headless/snapshot.h"
#include "snapkeys_format.h"

namespace {

// The scan codes of the characters on a US keyboard, shifted or not.
struct KeyRow {
    // Scan code of the first character in both strings; each later position is one code higher, so
    // the two strings must stay aligned.
    uint8_t first_scan;
    const char *plain, *shifted;
};
const KeyRow key_rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// Control codes that have their own key are matched first, so 0x08 gives Backspace and not Ctrl-H.
// Other codes up to 0x1A become their letter: 0x03 turns into 'c', index 3 in the row starting at
// 0x2B, giving 0x2E.
uint8_t scan_code(uint8_t code) {
    switch (code) {
    case 0x1B:
        return 0x01;
    case 0x08:
        return 0x0E;
    case 0x09:
        return 0x0F;
    case 0x0D:
        return 0x1C;
    case ' ':
        return 0x39;
    default:
        break;
    }
    if (code >= 0x01 && code <= 0x1A) {
        code = static_cast<uint8_t>(code + 'a' - 1); // Ctrl and a letter
    }
    for (const KeyRow &row : key_rows) {
        for (const char *keys : {row.plain, row.shifted}) {
            // strchr also finds the terminating zero, so a code of 0 would otherwise match just
            // past the end of the first string.
            const char *at = code != 0 ? std::strchr(keys, code) : nullptr;
            if (at != nullptr) {
                return static_cast<uint8_t>(row.first_scan + (at - keys));
            }
        }
    }
    return 0; // typed on the numeric keypad with Alt
}

// The cursor and editing keys between the main keys and the numeric keypad.
bool grey_key(uint8_t scan) {
    static const uint8_t grey[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
    for (uint8_t key : grey) {
        if (key == scan) {
            return true;
        }
    }
    return false;
}

void add_record(std::string *file, uint8_t kind, uint8_t al, uint8_t enhanced_al, uint8_t scan) {
    file->push_back(static_cast<char>(kind));
    file->push_back(static_cast<char>(al));
    file->push_back(static_cast<char>(enhanced_al));
    file->push_back(static_cast<char>(scan));
}

} // namespace

// On failure, file still holds the records added before the error.
bool snapkeys_key_file(const std::vector<ScriptItem> &items, std::string *file,
                       std::string *error) {
    file->clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const ScriptItem &item = items[i];
        if (item.snap) {
            add_record(file, KEYS_SNAP, 0, 0, 0);
        } else if (item.code != 0) {
            add_record(file, KEYS_KEY, item.code, item.code, scan_code(item.code));
        } else if (i + 1 < items.size() && !items[i + 1].snap) {
            // Taking the next item here keeps it from being read as a character of its own: 0 then
            // 0x48 becomes the single record 'K', 0, 0xE0, 0x48.
            const uint8_t scan = items[++i].code;
            add_record(file, KEYS_KEY, 0, grey_key(scan) ? 0xE0 : 0, scan);
        } else {
            *error = "key " + std::to_string(i + 1) + " is a 0 with no key code right after it";
            return false;
        }
    }
    // The limit counts records, not script items, so an extended key's two items count once.
    if (file->size() / KEYS_RECORD_BYTES > KEYS_MAX_RECORDS) {
        *error = "more than " + std::to_string(KEYS_MAX_RECORDS) + " keystrokes and snaps";
        return false;
    }
    return true;
}

// Reading stops at the first end or failure record. When problem is set, the screens read before
// it are kept.
SnapkeysDumps snapkeys_read_dumps(const std::string &file) {
    SnapkeysDumps dumps;
    // Plain char may be signed; without the cast, bytes from 0x80 up would spoil the words
    // assembled below.
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(file[at]); };
    size_t at = 0;
    while (at < file.size() && !dumps.ended && !dumps.failed) {
        if (file.size() - at < DUMP_HEADER_BYTES) {
            dumps.problem = "a record cut short at byte " + std::to_string(at);
            return dumps;
        }
        const uint8_t kind = byte(at);
        if (kind == DUMP_END) {
            dumps.ended = true;
            dumps.exit_code = byte(at + 1);
            dumps.termination = byte(at + 2);
            dumps.flags = byte(at + 3);
            dumps.keys_left = byte(at + 4) | byte(at + 5) << 8;
        } else if (kind == DUMP_FAILURE) {
            dumps.failed = true;
            dumps.failed_step = byte(at + 1);
            dumps.dos_error = static_cast<uint16_t>(byte(at + 2) | byte(at + 3) << 8);
        } else if (kind == DUMP_SCREEN) {
            const unsigned columns = byte(at + 2), rows = byte(at + 3);
            const size_t cells = size_t{columns} * rows;
            if (columns != CONSOLE_COLUMNS || rows == 0 || rows > CONSOLE_MAX_ROWS) {
                dumps.problem = "a screen of " + std::to_string(columns) + " columns and " +
                                std::to_string(rows) + " rows";
                return dumps;
            }
            // The header check above guarantees that this subtraction cannot wrap. An 80 by 25
            // screen needs 4000 bytes here.
            if (file.size() - at - DUMP_HEADER_BYTES < cells * 2) {
                dumps.problem = "a screen cut short at byte " + std::to_string(at);
                return dumps;
            }
            SnapkeysScreen screen;
            screen.kind = byte(at + 1);
            screen.mode = byte(at + 6);
            screen.grid.rows = static_cast<uint8_t>(rows);
            // The dump counts the cursor from 0, the grid from 1.
            screen.grid.cursor_x = static_cast<uint8_t>(byte(at + 4) + 1);
            screen.grid.cursor_y = static_cast<uint8_t>(byte(at + 5) + 1);
            const size_t first = at + DUMP_HEADER_BYTES;
            for (size_t cell = 0; cell < cells; ++cell) {
                screen.grid.cells[cell] =
                    static_cast<uint16_t>(byte(first + 2 * cell) | byte(first + 2 * cell + 1) << 8);
            }
            dumps.screens.push_back(screen);
            // Skips the cells only; the header is added below for every kind of record.
            at += cells * 2;
        } else {
            dumps.problem = "a record of unknown kind at byte " + std::to_string(at);
            return dumps;
        }
        at += DUMP_HEADER_BYTES;
    }
    if (at != file.size()) {
        dumps.problem = "bytes after the last record";
    } else if (!dumps.ended && !dumps.failed) {
        dumps.problem = file.empty() ? "no dump file" : "no end record";
    }
    return dumps;
}

std::string snapkeys_snapshots(const SnapkeysDumps &dumps) {
    char *text = nullptr;
    size_t length = 0;
    std::FILE *file = open_memstream(&text, &length);
    unsigned snaps = 0;
    for (const SnapkeysScreen &screen : dumps.screens) {
        if (screen.kind == SCREEN_SNAP) {
            const std::string label = "snapshot " + std::to_string(++snaps);
            snapshot_write(file, label.c_str(), screen.grid);
        } else if (screen.kind == SCREEN_FINAL) {
            snapshot_write(file, "final", screen.grid);
        }
    }
    // Closing flushes the stream and settles text and length, so it must come before they are
    // read. The buffer is then the caller's to free.
    std::fclose(file);
    std::string result(text, length);
    std::free(text);
    return result;
}
