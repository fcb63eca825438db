// FXSIM.COM in DOSBox on each start colour: SNAPKEYS.COM blanks the screen in the colour
// and puts the cursor home before the program starts, and the text memory at each snap
// must be the editor's light grey screen with 07 read as the normal colour and 0F as the
// normal colour made bright, and byte for byte what the host fxsim shows on that colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "dosbox_runner.h"
#include "shared/headless/snapshot.h"
#include "snapkeys_files.h"
#include "snapkeys_format.h"

namespace {

// Labels left going down and up, a value stepped, one typed (seen while typed and
// after), the type texts stepped, the status row's fields and the sample's name.
const char *const KEYS =
    "snap down down snap up snap + snap enter \"1f\" snap enter snap c snap r R "
    "snap b t snap ] ] . snap z snap up snap esc";

struct StartColour {
    const char *start; // as SNAPKEYS.COM and fxsim take it
    uint8_t normal, bright;
};

const StartColour start_colours[] = {
    {"07", 0x07, 0x0f}, {"17", 0x17, 0x1f}, {"70", 0x70, 0x7f}, {"0a", 0x0a, 0x0f},
    {"1e", 0x1e, 0x1f}, {"0f", 0x0f, 0x0e}, {"1f", 0x1f, 0x1e},
};

// The host fxsim's screen file for the key script on a start colour.
std::string host_screen(const std::string &start) {
    TempDir dir("fxedit-colours");
    write_file(dir.file("keys"), KEYS);
    const int status = run_program(
        FXSIM_PATH,
        {"--keys", dir.file("keys"), "--screen", dir.file("screen"), "--normal-color", start},
        "/dev/null", dir.file("out"), dir.file("err"));
    EXPECT_EQ(status, 0) << "fxsim on " << start << ": " << read_file(dir.file("err"));
    return read_file(dir.file("screen"));
}

std::vector<ScreenSnapshot> read_snapshots(const std::string &text, const char *whose) {
    std::vector<ScreenSnapshot> snapshots;
    std::string error;
    EXPECT_TRUE(snapshots_read(text, &snapshots, &error)) << whose << ": " << error;
    return snapshots;
}

std::string hex(uint8_t attribute) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", attribute);
    return text;
}

TEST(DosboxColours, EveryStartColourShowsTheLightGreyScreenInIt) {
    if (!dosbox_installed()) {
        GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
    }
    std::vector<ScriptItem> items;
    std::string error, key_file;
    ASSERT_TRUE(key_script_parse(KEYS, &items, &error)) << error;
    ASSERT_TRUE(snapkeys_key_file(items, &key_file, &error)) << error;

    // One DOSBox for all the colours, a run and a dump file each.
    DosboxRun dosbox;
    dosbox.copy_in(FXSIM_COM_PATH, "FXSIM.COM");
    dosbox.copy_in(SNAPKEYS_COM_PATH, "SNAPKEYS.COM");
    dosbox.put("KEYS.DAT", key_file);
    std::vector<std::string> lines;
    for (const StartColour &c : start_colours) {
        lines.push_back(std::string("SNAPKEYS.COM SHOT") + c.start + ".DAT KEYS.DAT FXSIM.COM " +
                        c.start);
    }
    ASSERT_TRUE(dosbox.run(lines)) << dosbox.log();

    const std::vector<ScreenSnapshot> grey = read_snapshots(host_screen("07"), "fxsim on 07");
    ASSERT_FALSE(grey.empty());
    for (const StartColour &c : start_colours) {
        SCOPED_TRACE(c.start);
        std::string name = std::string("SHOT") + c.start + ".DAT";
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        const SnapkeysDumps dumps = snapkeys_read_dumps(dosbox.get(name));
        ASSERT_EQ(dumps.problem, "") << dosbox.log();
        ASSERT_FALSE(dumps.failed) << "SNAPKEYS.COM failed at step " << int{dumps.failed_step}
                                   << ", DOS error " << dumps.dos_error;
        EXPECT_EQ(dumps.flags, 0) << "dumps lost, or FXSIM.COM waited for more keys";
        EXPECT_EQ(dumps.exit_code, 0);

        // The program started on 25 blank rows in the colour, the cursor home.
        const uint8_t start = static_cast<uint8_t>(std::stoul(c.start, nullptr, 16));
        ASSERT_FALSE(dumps.screens.empty());
        MemoryGrid blank;
        memory_grid_blank(&blank, 25, start);
        const MemoryGrid &first = dumps.screens.front().grid;
        EXPECT_EQ(dumps.screens.front().kind, SCREEN_START);
        EXPECT_TRUE(first.rows == 25 && first.cursor_x == 1 && first.cursor_y == 1 &&
                    std::equal(first.cells, first.cells + 25 * CONSOLE_COLUMNS, blank.cells))
            << "SNAPKEYS.COM did not set up 25 blank rows in " << c.start;

        const std::string dos_text = snapkeys_snapshots(dumps);
        EXPECT_TRUE(dos_text == host_screen(c.start)) << "not the host fxsim's screens";

        // Each snap against the light grey screen, its colours read on the start colour;
        // the closing screen (the last) is the BIOS's own blank mode, not the editor's.
        const std::vector<ScreenSnapshot> dos = read_snapshots(dos_text, "DOSBox");
        ASSERT_EQ(dos.size(), grey.size());
        int rows_differing = 0;
        for (size_t i = 0; i + 1 < dos.size(); ++i) {
            ASSERT_EQ(dos[i].text, grey[i].text) << dos[i].label;
            for (size_t row = 0; row < dos[i].attrs.size(); ++row) {
                std::string expected;
                for (size_t at = 0; at + 1 < grey[i].attrs[row].size(); at += 2) {
                    const bool bright = grey[i].attrs[row].compare(at, 2, "0f") == 0;
                    expected += hex(bright ? c.bright : c.normal);
                }
                if (dos[i].attrs[row] != expected && ++rows_differing <= 3) {
                    ADD_FAILURE() << dos[i].label << ", row " << row + 1 << "\n  is "
                                  << dos[i].attrs[row] << "\n  must be " << expected;
                }
            }
        }
        EXPECT_EQ(rows_differing, 0) << "rows whose attributes differ";
    }
}

} // namespace
