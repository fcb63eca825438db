// fxedit_screenshot FONT.psf SNAPSHOT PICTURE.png: draws the first snapshot of an fxsim
// --screen file as the PC's VGA shows it, in the console font FONT, into a PNG.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png_writer.h"
#include "psf_font.h"
#include "screen_render.h"

namespace {

// Binary mode keeps the bytes as they are. An empty file counts as read, with no bytes; the
// parsers refuse it later with their own message.
bool read_file(const char *path, std::vector<uint8_t> &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Returns the exit status, so main can report and leave in one statement.
int fail(const std::string &message) {
    std::fprintf(stderr, "fxedit_screenshot: %s\n", message.c_str());
    return 1;
}

} // namespace

// Both inputs are read, parsed and drawn before the output is opened, so bad input leaves an
// existing picture untouched. Each step relies on the one before having succeeded.
int main(int argc, char **argv) {
    if (argc != 4) {
        return fail("usage: fxedit_screenshot FONT.psf SNAPSHOT PICTURE.png");
    }
    std::vector<uint8_t> font_bytes;
    std::vector<uint8_t> snapshot_bytes;
    if (!read_file(argv[1], font_bytes)) {
        return fail(std::string("cannot read ") + argv[1]);
    }
    if (!read_file(argv[2], snapshot_bytes)) {
        return fail(std::string("cannot read ") + argv[2]);
    }
    std::string error;
    PsfFont font;
    if (!psf_parse(font_bytes, font, error)) {
        return fail(std::string(argv[1]) + ": " + error);
    }
    Screen screen;
    if (!screen_parse(std::string(snapshot_bytes.begin(), snapshot_bytes.end()), screen, error)) {
        return fail(std::string(argv[2]) + ": " + error);
    }
    Picture picture;
    if (!screen_draw(screen, font, picture, error)) {
        return fail(error);
    }
    // The pixels index pc_palette directly, so picture and palette belong together.
    const std::vector<uint8_t> png =
        png_encode_indexed(picture.width, picture.height, picture.pixels, pc_palette());
    if (png.empty()) {
        return fail("zlib could not compress the picture");
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing writes out what is still buffered. The check comes after it, so that an error in
    // that last write, such as a full disk, is reported too.
    out.close();
    if (!out) {
        return fail(std::string("cannot write ") + argv[3]);
    }
    return 0;
}
