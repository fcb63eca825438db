// A PNG of indexed pixels, compressed and checked with zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PngColour {
    uint8_t red, green, blue;
};

// A PNG of width x height pixels, each an index (below 16) into palette, row by row.
// Returns the file's bytes, 4 bits a pixel; none when zlib could not compress them.
std::vector<uint8_t> png_encode_indexed(int width, int height, const std::vector<uint8_t> &pixels,
                                        const std::vector<PngColour> &palette);
