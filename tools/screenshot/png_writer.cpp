/*
 * Builds a PNG in memory and hands its bytes back; no file is touched here. png_encode_indexed
 * appends the signature and then the chunks in the order a decoder needs them: header, palette,
 * pixels, end. The pixels are packed two to a byte into one raw buffer, which zlib_compress turns
 * into a single stream before put_chunk frames it. An empty vector is the one sign of failure,
 * from zlib_compress up to the caller.
 */
#include "png_writer.h"

#include <zlib.h>

namespace {

// PNG stores its integers high byte first: 0x01020304 goes out as 01 02 03 04.
void put_u32(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t> &out, const char type[4], const std::vector<uint8_t> &data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    // The length counts the data alone, while the CRC covers type and data but not the length, so
    // start is taken after the length is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, static_cast<uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The zlib stream of data at the best compression: the same bytes for the same zlib.
std::vector<uint8_t> zlib_compress(const std::vector<uint8_t> &data) {
    // compressBound gives the worst case, so the buffer is large enough. compress2 then overwrites
    // size with the bytes really used, and the resize below cuts off the rest.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

} // namespace

std::vector<uint8_t> png_encode_indexed(int width, int height, const std::vector<uint8_t> &pixels,
                                        const std::vector<PngColour> &palette) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    header.push_back(4); // bits a pixel
    header.push_back(3); // indexed colour
    header.push_back(0); // deflate
    header.push_back(0); // adaptive filtering
    header.push_back(0); // not interlaced
    put_chunk(out, "IHDR", header);

    std::vector<uint8_t> colours;
    for (const PngColour &c : palette) {
        colours.push_back(c.red);
        colours.push_back(c.green);
        colours.push_back(c.blue);
    }
    put_chunk(out, "PLTE", colours);

    // Rounded up, so an odd width gets a last byte that is half used: 5 pixels take 3 bytes.
    const size_t row_bytes = (static_cast<size_t>(width) + 1) / 2;
    std::vector<uint8_t> raw;
    raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        const uint8_t *row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (size_t x = 0; x < row_bytes; ++x) {
            const uint8_t high = row[2 * x] & 0x0F;
            // With an odd width the last low nibble has no pixel. Reading one would take the next
            // row's first pixel or, on the last row, run past the end.
            const uint8_t low =
                2 * x + 1 < static_cast<size_t>(width) ? (row[2 * x + 1] & 0x0F) : uint8_t{0};
            raw.push_back(static_cast<uint8_t>((high << 4) | low));
        }
    }
    const std::vector<uint8_t> compressed = zlib_compress(raw);
    if (compressed.empty()) {
        return {};
    }
    put_chunk(out, "IDAT", compressed);
    put_chunk(out, "IEND", {});
    return out;
}
