// The DOS zip as a user gets it: unpacked with CMake's own tar, its names, the
// executables the build made, the licence, and FXEDIT.TXT as DOS shows it (code page
// 437, CR LF, 79 columns) saying what the user's manual, docs/manual.md, says to DOS
// users and nothing it marks for other readers; and the filter that leaves that out, on
// small manuals of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

#include "shared/memory/cp437.h"
#include "test_files.h"

namespace {

std::string shell_quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

class DosZip : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(DOS_ZIP).empty()) {
            GTEST_SKIP() << "the DOS executables are not built here";
        }
        const std::string command = "cd " + shell_quote(dir.path) + " && " +
                                    shell_quote(CMAKE_COMMAND) + " -E tar xf " +
                                    shell_quote(DOS_ZIP);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        DIR *d = opendir(dir.path.c_str());
        ASSERT_NE(d, nullptr);
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        closedir(d);
        manual = read_file(dir.path + "/FXEDIT.TXT");
        source = read_file(MANUAL_PATH);
        ASSERT_FALSE(source.empty());
    }

    // The manual's lines, without their CR LF.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (size_t at = 0, end; (end = manual.find("\r\n", at)) != std::string::npos;
             at = end + 2) {
            out.push_back(manual.substr(at, end - at));
        }
        return out;
    }

    // The manual as UTF-8 with its words one blank apart, for finding the source's text in it.
    std::string flowing() const {
        std::string out;
        for (const std::string &line : lines()) {
            for (unsigned char c : line) {
                out += c >= 0x80 ? cp437_to_utf8(c) : std::string(1, static_cast<char>(c));
            }
            out += ' ';
        }
        return squeeze(out);
    }

    static std::string squeeze(const std::string &s) {
        std::string out;
        for (char c : s) {
            if (c == ' ' || c == '\n') {
                if (!out.empty() && out.back() != ' ') {
                    out += ' ';
                }
            } else {
                out += c;
            }
        }
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        return out;
    }

    // Markdown inline text as the manual words it: code spans lose their backticks (one
    // of several words gets quotes), 80×50 reads 80x50, a dash -.
    static std::string plain(const std::string &markdown) {
        std::string out;
        for (size_t i = 0; i < markdown.size(); ++i) {
            if (markdown[i] == '`') {
                const size_t end = markdown.find('`', i + 1);
                const std::string code = markdown.substr(i + 1, end - i - 1);
                out += code.find(' ') != std::string::npos ? "\"" + code + "\"" : code;
                i = end;
            } else if (markdown.compare(i, 2, "\xC3\x97") == 0) {
                out += 'x';
                ++i;
            } else if (markdown.compare(i, 3, "\xE2\x80\x94") == 0) {
                out += '-';
                i += 2;
            } else {
                out += markdown[i];
            }
        }
        return squeeze(out);
    }

    // The source's lines of section heading (up to the next heading).
    std::vector<std::string> section(const std::string &heading) const {
        std::vector<std::string> out;
        bool in = false;
        size_t at = 0;
        while (at < source.size()) {
            size_t end = source.find('\n', at);
            if (end == std::string::npos) {
                end = source.size();
            }
            const std::string line = source.substr(at, end - at);
            at = end + 1;
            if (line.rfind("#", 0) == 0) {
                const size_t text = line.find_first_not_of("# ");
                in = text != std::string::npos && line.substr(text) == heading;
                continue;
            }
            if (in) {
                out.push_back(line);
            }
        }
        return out;
    }

    TempDir dir{"fxedit-dos-zip"};
    std::set<std::string> names;
    std::string manual;
    std::string source; // docs/manual.md
};

TEST_F(DosZip, HoldsTheExecutablesAndTheManualUnderDosNames) {
    EXPECT_EQ(names, (std::set<std::string>{"FXEDIT.COM", "FXSIM.COM", "FXSET.COM", "FXEDIT.TXT",
                                            "LICENSE.TXT"}));
    for (const std::string &name : names) {
        const size_t dot = name.find('.');
        ASSERT_NE(dot, std::string::npos) << name;
        const std::string stem = name.substr(0, dot);
        const std::string extension = name.substr(dot + 1);
        EXPECT_TRUE(stem.size() >= 1 && stem.size() <= 8 && extension.size() <= 3) << name;
        for (char c : stem + extension) {
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
                << name << " is no upper-case 8.3 name";
        }
    }
}

TEST_F(DosZip, TheExecutablesAreTheOnesTheBuildMade) {
    const struct {
        const char *name;
        const char *built;
    } executables[] = {{"FXEDIT.COM", FXEDIT_COM_PATH},
                       {"FXSIM.COM", FXSIM_COM_PATH},
                       {"FXSET.COM", FXSET_COM_PATH}};
    for (const auto &e : executables) {
        const std::string packed = read_file(dir.path + "/" + e.name);
        const std::string built = read_file(e.built);
        ASSERT_FALSE(built.empty()) << e.built;
        EXPECT_TRUE(packed == built) << e.name << " differs from " << e.built;
    }
}

// FXSET's line for AUTOEXEC.BAT, as the source writes it, stands in the manual as a line
// to type.
TEST_F(DosZip, TheManualShowsFxsetAtBoot) {
    const std::string line = "FXSET C:\\FX\\MYHALL.FX";
    ASSERT_NE(source.find("\n" + line + "\n"), std::string::npos);
    const std::vector<std::string> all = lines();
    EXPECT_NE(std::find(all.begin(), all.end(), "    " + line), all.end());
}

TEST_F(DosZip, TheManualEndsEveryLineWithCrLf) {
    ASSERT_FALSE(manual.empty());
    ASSERT_GE(manual.size(), 2u);
    EXPECT_EQ(manual.substr(manual.size() - 2), "\r\n") << "the last line too";
    for (size_t i = 0; i < manual.size(); ++i) {
        if (manual[i] == '\n') {
            EXPECT_TRUE(i > 0 && manual[i - 1] == '\r') << "a bare LF at byte " << i;
        } else if (manual[i] == '\r') {
            EXPECT_TRUE(i + 1 < manual.size() && manual[i + 1] == '\n') << "a bare CR at " << i;
        }
    }
}

TEST_F(DosZip, TheManualFitsSeventyNineColumns) {
    const std::vector<std::string> all = lines();
    ASSERT_GT(all.size(), 50u);
    for (size_t n = 0; n < all.size(); ++n) {
        EXPECT_LE(all[n].size(), 79u) << "line " << n + 1 << ": " << all[n];
        EXPECT_TRUE(all[n].empty() || all[n].back() != ' ') << "trailing blank, line " << n + 1;
    }
}

TEST_F(DosZip, TheManualIsCodePage437ForWhatItMeans) {
    // No control character but CR LF; a byte from 80h only where its code page 437 glyph
    // is a box-drawing character (the rules) or a character the source itself uses, so
    // no UTF-8 byte sequence and no other code page gets through as mojibake.
    for (size_t i = 0; i < manual.size(); ++i) {
        const auto c = static_cast<unsigned char>(manual[i]);
        if (c < 0x20 || c == 0x7F) {
            EXPECT_TRUE(c == '\r' || c == '\n') << "control byte " << int(c) << " at " << i;
        } else if (c >= 0x80) {
            const std::string glyph = cp437_to_utf8(c);
            const bool box = glyph.size() == 3 && glyph[0] == '\xE2' &&
                             (glyph[1] == '\x94' || glyph[1] == '\x95');
            EXPECT_TRUE(box || source.find(glyph) != std::string::npos)
                << "byte " << std::hex << int(c) << " (" << glyph << ") at " << std::dec << i;
        }
    }
    EXPECT_EQ(manual.find("\xE2\x80"), std::string::npos) << "UTF-8 left in the text";
    EXPECT_EQ(manual.find("\xC3"), std::string::npos) << "UTF-8 left in the text";
}

TEST_F(DosZip, TheManualCarriesEveryKeyOfTheSourcesTables) {
    const std::vector<std::string> all = lines();
    for (const char *heading : {"The editor's keys", "The test note"}) {
        int rows = 0;
        for (const std::string &line : section(heading)) {
            if (line.rfind("|", 0) != 0 || line.find("---") != std::string::npos) {
                continue;
            }
            const std::string keys = plain(line.substr(1, line.find('|', 1) - 1));
            ++rows;
            const bool found = std::any_of(all.begin(), all.end(), [&](const std::string &l) {
                return l.rfind("  " + keys + "  ", 0) == 0 || l == "  " + keys;
            });
            EXPECT_TRUE(found) << heading << ": no row for \"" << keys << "\"";
        }
        EXPECT_GT(rows, 3) << "the source's section \"" << heading << "\" has no key table";
    }
}

TEST_F(DosZip, TheManualSaysWhatTheSourceTellsDosUsersAndLeavesLinuxOut) {
    // Every item of the source's list for DOS users, word for word.
    const std::string text = flowing();
    std::vector<std::string> items;
    for (const std::string &line : section("On DOS")) {
        if (line.rfind("- ", 0) == 0) {
            items.push_back(line.substr(2));
        } else if (line.rfind("  ", 0) == 0 && !items.empty()) {
            items.back() += " " + line;
        }
    }
    ASSERT_GE(items.size(), 3u) << "the source has no section \"On DOS\" with a list";
    for (const std::string &item : items) {
        EXPECT_NE(text.find(plain(item)), std::string::npos) << "missing: " << plain(item);
    }
    for (const char *status :
         {"0 done", "1 the card was not found", "254 too little memory", "255 the CPU is older"}) {
        EXPECT_NE(text.find(status), std::string::npos) << status;
    }
    // The source's Linux part is there, and none of it reaches the DOS manual: neither
    // the Linux programs nor the files of the source tree.
    ASSERT_FALSE(section("On Linux").empty());
    for (const char *linux_only : {"ON LINUX", "Linux", "POSIX", "/proc/ioports", "IN THE TERMINAL",
                                   "terminal", "ncurses", "fxsim", "fxset", "docs/", ".md"}) {
        EXPECT_EQ(text.find(linux_only), std::string::npos) << linux_only;
    }
}

TEST_F(DosZip, TheManualNamesTheLicenceBesideIt) {
    const std::string text = flowing();
    EXPECT_NE(text.find("MIT licence"), std::string::npos);
    EXPECT_NE(text.find("LICENSE.TXT"), std::string::npos);
}

// LICENSE.TXT is LICENSE as DOS shows text: the same characters, each line ended CR LF.
TEST_F(DosZip, TheLicenceIsLicenseInCrLf) {
    const std::string licence = read_file(dir.path + "/LICENSE.TXT");
    const std::string source_licence = read_file(LICENSE_PATH);
    ASSERT_NE(source_licence.find("MIT License"), std::string::npos);
    std::string expected;
    for (char c : source_licence) {
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_TRUE(licence == expected) << licence;
    for (unsigned char c : licence) {
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(c);
    }
}

// The filter, through the script the build runs, on manuals of a few lines: what is
// marked for other readers is left out, and a marker without its partner stops the build.
TEST(DosManualFilter, LeavesOutWhatIsMarkedAndRefusesAnUnpairedMarker) {
    if (std::string(PANDOC).empty()) {
        GTEST_SKIP() << "pandoc is not installed";
    }
    const struct {
        const char *name;
        const char *markdown;
        bool made;
        const char *kept;
        const char *left_out;
    } cases[] = {
        {"blocks", "Kept.\n\n<!-- linux-only -->\nGone.\n\n<!-- /linux-only -->\n\nAlso kept.\n",
         true, "Kept.\r\n\r\nAlso kept.\r\n", "Gone"},
        {"words", "Before<!-- source-only --> gone<!-- /source-only -->, after.\n", true,
         "Before, after.\r\n", "gone"},
        {"a table row",
         "| program | on |\n|--|--|\n| `FXSET.COM` | DOS |\n"
         "| <!-- linux-only -->`fxset` | Linux |\n",
         true, "FXSET.COM", "Linux"},
        {"another comment", "Kept<!-- a note -->.\n", true, "Kept.", "note"},
        {"an unclosed block", "Kept.\n\n<!-- linux-only -->\nGone.\n", false, "", ""},
        {"an unclosed run", "Kept<!-- source-only --> gone.\n", false, "", ""},
        {"a closing marker alone", "Kept.<!-- /linux-only -->\n", false, "", ""},
        {"nested markers",
         "<!-- linux-only -->\n\n<!-- source-only -->\n\nX\n\n<!-- /source-only -->\n\n"
         "<!-- /linux-only -->\n",
         false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work{"fxedit-dos-manual"};
        write_file(work.path + "/manual.md", c.markdown);
        const std::string out = work.path + "/FXEDIT.TXT";
        const std::string command =
            shell_quote(CMAKE_COMMAND) + " -DPANDOC=" + shell_quote(PANDOC) +
            " -DICONV=" + shell_quote(ICONV) +
            " -DMANUAL=" + shell_quote(work.path + "/manual.md") +
            " -DFILTER=" + shell_quote(DOS_MANUAL_FILTER) +
            " -DVERSION=1 -DOUT=" + shell_quote(out) + " -P " + shell_quote(DOS_MANUAL_SCRIPT) +
            " > " + shell_quote(work.path + "/log") + " 2>&1";
        const int status = std::system(command.c_str());
        const std::string log = read_file(work.path + "/log");
        if (!c.made) {
            EXPECT_NE(status, 0) << log;
            EXPECT_NE(log.find("FXEDIT.TXT: <!--"), std::string::npos) << log;
            continue;
        }
        ASSERT_EQ(status, 0) << log;
        const std::string text = read_file(out);
        EXPECT_NE(text.find(c.kept), std::string::npos) << text;
        EXPECT_EQ(text.find(c.left_out), std::string::npos) << text;
    }
}

} // namespace
