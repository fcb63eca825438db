// A PNG of indexed pixels, written the same byte for byte on every machine: its own
// CRC-32, Adler-32 and deflate (fixed Huffman codes, greedy LZ77), no library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// CRC-32 as PNG and zip use it (polynomial 0xEDB88320), continued from crc.
uint32_t png_crc32(const uint8_t *data, size_t size, uint32_t crc = 0);

// Adler-32 as the zlib format ends with it, continued from adler.
uint32_t png_adler32(const uint8_t *data, size_t size, uint32_t adler = 1);

// The zlib stream (RFC 1950) of data: one deflate block with the fixed Huffman codes.
std::vector<uint8_t> png_zlib_compress(const std::vector<uint8_t> &data);

struct PngColour {
    uint8_t red, green, blue;
};

// A PNG of width x height pixels, each an index (below 16) into palette, row by row.
// Returns the file's bytes, 4 bits a pixel.
std::vector<uint8_t> png_encode_indexed(int width, int height, const std::vector<uint8_t> &pixels,
                                        const std::vector<PngColour> &palette);
