// fxedit_dosdoc README.md FXEDIT.TXT.in VERSION FXEDIT.TXT: the DOS user's manual.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "dosdoc.h"

namespace {

// Binary mode hands over the bytes unchanged; CRs are dealt with when the text is split into
// lines.
bool read_text(const char *path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char **argv) {
    // Exit status 2 means wrong usage, 1 a failure while reading, making or writing.
    if (argc != 5) {
        std::fprintf(stderr, "usage: fxedit_dosdoc README.md FXEDIT.TXT.in VERSION FXEDIT.TXT\n");
        return 2;
    }
    std::string readme;
    std::string manual_template;
    for (int i : {1, 2}) {
        if (!read_text(argv[i], i == 1 ? readme : manual_template)) {
            std::fprintf(stderr, "fxedit_dosdoc: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    std::string manual;
    std::string error;
    // The manual is made in full before the output file is opened, so a failure here leaves an
    // existing file as it was.
    if (!dosdoc_make(readme, manual_template, argv[3], manual, error)) {
        std::fprintf(stderr, "fxedit_dosdoc: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // Binary mode keeps the CR LF pairs as they are.
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out << manual;
    // Closing writes out what is still buffered, so the test below also catches errors from that
    // last write.
    out.close();
    if (!out) {
        std::fprintf(stderr, "fxedit_dosdoc: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
