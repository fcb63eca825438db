// FXEDIT.ZIP, the FreeDOS package, as FreeDOS's package tools read it: walked from local
// header to local header by the sizes each holds (as they walk it, so a header without
// its entry's CRC and sizes stops them), its names in the package layout, 8.3 and in
// capitals, every entry deflated; unpacked, the programs the build made and the flat
// zip's manual and licence; and its record, APPINFO/FXEDIT.LSM, field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

// Inside single quotes a POSIX shell takes every character literally, so only the quote itself
// needs work: it closes the string, adds an escaped quote and opens the string again. The text
// it's comes out as 'it'\''s', and a path with spaces stays one argument for std::system.
std::string shell_quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Low byte first. The casts matter where char is signed: a byte such as 0xF0 would otherwise
// extend its sign over the upper bits. Bounds are the caller's duty.
unsigned le16(const std::string &b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// Two 16-bit halves, the low one first: the bytes 50 4B 03 04 give 0x4B50 and 0x0403, together
// 0x04034B50, the signature that walk_package looks for.
uint32_t le32(const std::string &b, size_t at) {
    return le16(b, at) | static_cast<uint32_t>(le16(b, at + 2)) << 16;
}

struct ZipEntry {
    std::string name;
    unsigned method = 0;
    unsigned time = 0; // MS-DOS time and date, as the header holds them
    unsigned date = 0;
    uint32_t crc = 0;
    uint32_t compressed = 0;
    uint32_t size = 0;
};

// The entries stand in the order of their local headers, and one with a problem is kept too,
// because the central directory is compared with them one by one.
struct ZipWalk {
    std::vector<ZipEntry> entries;
    std::vector<std::string> problems; // empty: the tools install it
};

// A path of 8.3 names in capitals, such as DOC/FXEDIT/FXEDIT.TXT.
bool dos_path(const std::string &path) {
    size_t at = 0;
    while (true) {
        const size_t slash = path.find('/', at);
        // The last component has no slash after it, and npos as the count then takes the rest of
        // the path.
        const std::string name = path.substr(at, slash == std::string::npos ? slash : slash - at);
        const size_t dot = name.find('.');
        const std::string stem = name.substr(0, dot);
        // The split is at the first dot, so a second one lands in the extension: A.B.C gives
        // "B.C", which is short enough but fails on its dot in the character test below.
        const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
        // The empty stem also refuses an empty path, a leading or doubled slash, a name that
        // starts with a dot, and a directory entry such as BIN/, whose last component is empty.
        if (stem.empty() || stem.size() > 8 || extension.size() > 3) {
            return false;
        }
        for (char c : stem + extension) {
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
                return false;
            }
        }
        if (slash == std::string::npos) {
            return true;
        }
        at = slash + 1;
    }
}

// The zip walked as FreeDOS's installer walks it: each local header, then the sizes it
// gives to the next one, up to the central directory; then each central directory entry
// held to its local header.
ZipWalk walk_package(const std::string &zip) {
    ZipWalk walk;
    size_t at = 0;
    // 30 bytes is the fixed part of a local header; testing for it first keeps the field reads
    // below inside the zip. The loop ends at the first other signature, which should be the
    // central directory's.
    while (at + 30 <= zip.size() && le32(zip, at) == 0x04034b50u) {
        ZipEntry e;
        const unsigned flags = le16(zip, at + 6);
        e.method = le16(zip, at + 8);
        e.time = le16(zip, at + 10);
        e.date = le16(zip, at + 12);
        e.crc = le32(zip, at + 14);
        e.compressed = le32(zip, at + 18);
        e.size = le32(zip, at + 22);
        const unsigned name_size = le16(zip, at + 26);
        const unsigned extra_size = le16(zip, at + 28);
        e.name = zip.substr(at + 30, name_size);
        if (flags & 1) {
            walk.problems.push_back(e.name + ": encrypted");
        }
        // Bit 3 means that a data descriptor after the data holds the CRC and sizes. This is noted
        // before the step to the next header, which needs the compressed size and may then land in
        // the wrong place and add a second problem.
        if (flags & 8) {
            walk.problems.push_back(e.name +
                                    ": its CRC and sizes come after the data, not in its header");
        }
        if (e.method != 8) {
            walk.problems.push_back(e.name + ": method " + std::to_string(e.method) +
                                    ", not Deflate");
        }
        if (!dos_path(e.name)) {
            walk.problems.push_back(e.name + ": not a path of upper-case 8.3 names");
        }
        walk.entries.push_back(e);
        // The next header follows the name, the extra field and the packed data. For
        // BIN/FXEDIT.COM, a name of 14 bytes, with no extra field and 1000 packed bytes, the step
        // is 30 + 14 + 0 + 1000 = 1044.
        at += 30 + name_size + extra_size + e.compressed;
    }
    // Without a central directory at this point there is nothing to compare the entries with, so
    // the walk returns here. A zip without entries ends here too, as its end record has another
    // signature.
    if (at + 4 > zip.size() || le32(zip, at) != 0x02014b50u) {
        walk.problems.push_back("byte " + std::to_string(at) +
                                ": neither a local header nor the central directory");
        return walk;
    }
    // Both lists are stepped through together, so the central directory must name the entries in
    // the order of their local headers.
    for (const ZipEntry &local : walk.entries) {
        if (at + 46 > zip.size() || le32(zip, at) != 0x02014b50u) {
            walk.problems.push_back(local.name + ": not in the central directory");
            return walk;
        }
        const std::string name = zip.substr(at + 46, le16(zip, at + 28));
        if (name != local.name || le32(zip, at + 16) != local.crc ||
            le32(zip, at + 20) != local.compressed || le32(zip, at + 24) != local.size) {
            walk.problems.push_back(local.name + ": its header and the central directory differ");
        }
        // A central entry is 46 fixed bytes, then its name, extra field and comment, whose lengths
        // stand at 28, 30 and 32.
        at += 46 + le16(zip, at + 28) + le16(zip, at + 30) + le16(zip, at + 32);
    }
    // The end record must come right after the last matched entry; another central entry here
    // would be one that the walk over the local headers did not meet.
    if (at + 4 > zip.size() || le32(zip, at) != 0x06054b50u) {
        walk.problems.push_back("the central directory holds more than the local headers");
    }
    return walk;
}

std::string joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &line : lines) {
        out += line + "\n";
    }
    return out;
}

// The whole content of the package: a file missing from the zip or added to it fails the layout
// test, so a change to the package needs a change here.
const char *const package_files[] = {"APPINFO/FXEDIT.LSM",    "BIN/FXEDIT.COM",
                                     "BIN/FXSIM.COM",         "BIN/FXSET.COM",
                                     "DOC/FXEDIT/FXEDIT.TXT", "DOC/FXEDIT/LICENSE.TXT"};

class FreedosPackage : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from SetUp, and gtest then leaves the test's body out.
        if (std::string(FREEDOS_ZIP).empty()) {
            GTEST_SKIP() << "the FreeDOS package is not made here (the DOS programs, pandoc "
                            "or zip are missing)";
        }
        zip = read_file(FREEDOS_ZIP);
        ASSERT_FALSE(zip.empty()) << FREEDOS_ZIP;
        // The tar command unpacks into the current directory, hence the cd, and the && keeps it
        // from unpacking elsewhere if the cd fails. FREEDOS_ZIP must be an absolute path, since it
        // is read both before and after that change of directory.
        const std::string command = "cd " + shell_quote(dir.path) + " && " +
                                    shell_quote(CMAKE_COMMAND) + " -E tar xf " +
                                    shell_quote(FREEDOS_ZIP);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The record's lines, without their CR LF; a bare LF or CR fails the test.
    std::vector<std::string> record_lines() const {
        const std::string lsm = read_file(dir.file("APPINFO/FXEDIT.LSM"));
        std::vector<std::string> out;
        size_t at = 0;
        for (size_t end; (end = lsm.find("\r\n", at)) != std::string::npos; at = end + 2) {
            out.push_back(lsm.substr(at, end - at));
            EXPECT_EQ(out.back().find_first_of("\r\n"), std::string::npos) << out.back();
        }
        // After the loop, at is just past the last CR LF, so any text left over makes it differ
        // from the size. An empty record passes here with no lines and is caught by the line count
        // in the test.
        EXPECT_EQ(at, lsm.size()) << "the record does not end with CR LF";
        return out;
    }

    // gtest builds a new fixture for each test, so each one unpacks the zip into its own
    // directory.
    TempDir dir{"fxedit-freedos-zip"};
    std::string zip;
};

TEST_F(FreedosPackage, TheToolsWalkItAndFindThePackageLayout) {
    const ZipWalk walk = walk_package(zip);
    EXPECT_TRUE(walk.problems.empty()) << joined(walk.problems);
    std::set<std::string> names;
    for (const ZipEntry &e : walk.entries) {
        names.insert(e.name);
    }
    EXPECT_EQ(names, std::set<std::string>(std::begin(package_files), std::end(package_files)));
}

TEST_F(FreedosPackage, HoldsTheBuiltProgramsAndTheFlatZipsTexts) {
    const struct {
        const char *packed;
        std::string built;
    } files[] = {{"BIN/FXEDIT.COM", FXEDIT_COM_PATH},
                 {"BIN/FXSIM.COM", FXSIM_COM_PATH},
                 {"BIN/FXSET.COM", FXSET_COM_PATH},
                 {"DOC/FXEDIT/FXEDIT.TXT", std::string(DOS_ZIP_STAGE) + "/FXEDIT.TXT"},
                 {"DOC/FXEDIT/LICENSE.TXT", std::string(DOS_ZIP_STAGE) + "/LICENSE.TXT"}};
    for (const auto &f : files) {
        const std::string packed = read_file(dir.file(f.packed));
        const std::string built = read_file(f.built);
        // Two empty files would compare as equal, so the built one must have content before the
        // comparison means anything.
        ASSERT_FALSE(built.empty()) << f.built;
        // Comparing inside EXPECT_TRUE keeps the bytes of whole programs out of the failure
        // message.
        EXPECT_TRUE(packed == built) << f.packed << " differs from " << f.built;
    }
}

// The newest changelog entry's date ("Sat, 02 Jan 2027 ...") as YYYY-MM-DD.
std::string release_date() {
    const std::string changelog = read_file(CHANGELOG_PATH);
    const size_t trailer = changelog.find("\n -- ");
    // The first comma and space after the trailer's start are taken as those after the weekday, so
    // the maintainer's name must not hold that pair. From there the day is at +2, the month at +5
    // and the year at +9.
    const size_t comma = changelog.find(", ", trailer);
    EXPECT_TRUE(trailer != std::string::npos && comma != std::string::npos) << CHANGELOG_PATH;
    const std::string day = changelog.substr(comma + 2, 2);
    const std::string month = changelog.substr(comma + 5, 3);
    const std::string year = changelog.substr(comma + 9, 4);
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Each month takes three letters: Jan at 0 gives 1, Sep at 24 gives 9. For an unknown month
    // npos gives a huge number, and the caller's check for ten characters then fails.
    const size_t m = months.find(month) / 3 + 1;
    return year + "-" + (m < 10 ? "0" : "") + std::to_string(m) + "-" + day;
}

TEST_F(FreedosPackage, TheRecordDescribesTheRelease) {
    const std::string licence = read_file(LICENSE_PATH);
    const std::string licence_name = licence.substr(0, licence.find('\n'));
    ASSERT_EQ(licence_name, "MIT License");
    const std::string date = release_date();
    // The substr and stoi calls for the MS-DOS date below rely on this length.
    ASSERT_EQ(date.size(), 10u) << date;
    // Each field once, in the order of the LSM template; "" where any text will do.
    const struct {
        const char *field;
        std::string value;
    } fields[] = {{"Title", "fxedit"},
                  {"Version", PROJECT_VERSION},
                  {"Entered-date", date},
                  {"Description", ""},
                  {"Keywords", ""},
                  {"Author", DEB_MAINTAINER},
                  {"Maintained-by", DEB_MAINTAINER},
                  {"Primary-site", ""},
                  {"Platforms", "DOS"},
                  {"Copying-policy", licence_name}};
    const std::vector<std::string> lines = record_lines();
    // The two extra lines are Begin3 and End. This must stop the test, because the lines are
    // indexed below without further checks.
    ASSERT_EQ(lines.size(), std::size(fields) + 2) << joined(lines);
    EXPECT_EQ(lines.front(), "Begin3");
    EXPECT_EQ(lines.back(), "End");
    for (size_t i = 0; i < std::size(fields); ++i) {
        const std::string &line = lines[i + 1];
        const std::string head = std::string(fields[i].field) + ":";
        // With 0 as its start rfind can match only at the beginning of the line, so this asks
        // whether the line starts with the field. The message counts lines from 1 and the fields
        // follow Begin3, hence i + 2.
        ASSERT_EQ(line.rfind(head, 0), 0u) << "line " << i + 2 << ": " << line;
        const size_t text = line.find_first_not_of(' ', head.size());
        ASSERT_NE(text, std::string::npos) << "no " << fields[i].field;
        // At least one space must part the colon from the text; without one, text equals
        // head.size().
        ASSERT_GT(text, head.size()) << line;
        if (!fields[i].value.empty()) {
            EXPECT_EQ(line.substr(text), fields[i].value) << fields[i].field;
        }
        // As unsigned char, a byte above 0x7F stays positive and is printed as its own value. Tabs
        // are refused along with other control characters.
        for (unsigned char c : line) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << fields[i].field << ": byte " << int(c);
        }
    }
    // Index 4 is the Description: Begin3 is 0, then come Title, Version and Entered-date.
    EXPECT_NE(lines[4].find("EMU8000"), std::string::npos) << lines[4];
    // Every file carries the release's date, midnight, in MS-DOS's form.
    const unsigned dos_date = (std::stoi(date.substr(0, 4)) - 1980) << 9 |
                              std::stoi(date.substr(5, 2)) << 5 | std::stoi(date.substr(8, 2));
    // For 2027-01-02 the expected date is 47 << 9 | 1 << 5 | 2, which is 24098.
    for (const ZipEntry &e : walk_package(zip).entries) {
        EXPECT_EQ(e.date, dos_date) << e.name;
        EXPECT_EQ(e.time, 0u) << e.name;
    }
}

// The walk on zips that break the package's rules: an entry's CRC and sizes after its data
// (CMake's own zip writer: the tools' walk stops there), an entry stored, names that are
// not 8.3 (the tools refuse them) or not in capitals.
TEST(FreedosPackageWalk, FindsWhatBreaksThePackagesRules) {
    if (std::string(ZIP_PROGRAM).empty()) {
        GTEST_SKIP() << "zip is not installed";
    }
    const struct {
        const char *name;
        const char *file;
        std::string pack;
        const char *problem;
    } cases[] = {
        {"sizes after the data", "BIN/FXEDIT.COM",
         shell_quote(CMAKE_COMMAND) + " -E tar cf P.ZIP --format=zip BIN/FXEDIT.COM",
         "BIN/FXEDIT.COM: its CRC and sizes come after the data"},
        {"stored", "BIN/FXEDIT.COM", shell_quote(ZIP_PROGRAM) + " -q -0 -X -D P.ZIP BIN/FXEDIT.COM",
         "BIN/FXEDIT.COM: method 0, not Deflate"},
        {"a long name", "DOC/FXEDIT/MANUAL.HTML",
         shell_quote(ZIP_PROGRAM) + " -q -9 -X -D P.ZIP DOC/FXEDIT/MANUAL.HTML",
         "DOC/FXEDIT/MANUAL.HTML: not a path of upper-case 8.3 names"},
        {"a small name", "BIN/fxedit.com",
         shell_quote(ZIP_PROGRAM) + " -q -9 -X -D P.ZIP BIN/fxedit.com",
         "BIN/fxedit.com: not a path of upper-case 8.3 names"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no P.ZIP from the case before is there to be
        // added to.
        TempDir work{"fxedit-freedos-walk"};
        const std::string file = work.file(c.file);
        ASSERT_EQ(std::system(("mkdir -p " + shell_quote(file.substr(0, file.rfind('/')))).c_str()),
                  0);
        std::string text;
        // Repetitive text, so that deflating pays: zip stores an entry that it cannot shrink, and
        // the method would then be reported ahead of the name in the last two cases.
        for (int i = 0; i < 200; ++i) {
            text += "FXEDIT " + std::to_string(i) + "\r\n";
        }
        write_file(file, text);
        const std::string command = "cd " + shell_quote(work.path) + " && " + c.pack;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const ZipWalk walk = walk_package(read_file(work.file("P.ZIP")));
        ASSERT_FALSE(walk.problems.empty());
        // Only the start of the first problem is compared, since others may follow it; the cases
        // therefore depend on the order of the checks in walk_package.
        EXPECT_EQ(walk.problems.front().rfind(c.problem, 0), 0u) << joined(walk.problems);
    }
}

} // namespace
