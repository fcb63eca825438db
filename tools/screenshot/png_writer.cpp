#include "png_writer.h"

#include <array>

namespace {

std::array<uint32_t, 256> crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// Bits into bytes, least significant bit first, as deflate packs them.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t> &out) : out_(out) {}

    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bit((value >> i) & 1u);
        }
    }

    // A Huffman code, most significant bit first.
    void code(uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            bit((value >> i) & 1u);
        }
    }

    void flush() {
        if (used_ > 0) {
            out_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }

  private:
    void bit(uint32_t b) {
        current_ = static_cast<uint8_t>(current_ | (b << used_));
        if (++used_ == 8) {
            flush();
        }
    }

    std::vector<uint8_t> &out_;
    uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of RFC 1951, 3.2.6.
void fixed_symbol(BitWriter &w, int symbol) {
    if (symbol < 144) {
        w.code(static_cast<uint32_t>(0x30 + symbol), 8);
    } else if (symbol < 256) {
        w.code(static_cast<uint32_t>(0x190 + symbol - 144), 9);
    } else if (symbol < 280) {
        w.code(static_cast<uint32_t>(symbol - 256), 7);
    } else {
        w.code(static_cast<uint32_t>(0xC0 + symbol - 280), 8);
    }
}

const int length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int distance_base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void write_match(BitWriter &w, int length, int distance) {
    int l = 28;
    while (length_base[l] > length) {
        --l;
    }
    fixed_symbol(w, 257 + l);
    w.bits(static_cast<uint32_t>(length - length_base[l]), length_extra[l]);
    int d = 29;
    while (distance_base[d] > distance) {
        --d;
    }
    w.code(static_cast<uint32_t>(d), 5);
    w.bits(static_cast<uint32_t>(distance - distance_base[d]), distance_extra[d]);
}

void put_u32(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t> &out, const char type[4], const std::vector<uint8_t> &data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, png_crc32(out.data() + start, out.size() - start));
}

} // namespace

uint32_t png_crc32(const uint8_t *data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = crc_table();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

uint32_t png_adler32(const uint8_t *data, size_t size, uint32_t adler) {
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> png_zlib_compress(const std::vector<uint8_t> &data) {
    const int window = 32768;
    const int min_match = 3;
    const int max_match = 258;
    const int max_chain = 128;
    const int hash_size = 1 << 15;

    std::vector<uint8_t> out = {0x78, 0x01}; // deflate, 32 KiB window, no dictionary
    BitWriter w(out);
    w.bits(1, 1); // the last block
    w.bits(1, 2); // fixed Huffman codes

    const int n = static_cast<int>(data.size());
    std::vector<int> head(hash_size, -1);
    std::vector<int> previous(data.size(), -1);
    auto hash_at = [&](int i) {
        return ((data[static_cast<size_t>(i)] << 10) ^ (data[static_cast<size_t>(i) + 1] << 5) ^
                data[static_cast<size_t>(i) + 2]) &
               (hash_size - 1);
    };
    auto insert = [&](int i) {
        if (i + min_match <= n) {
            const int h = hash_at(i);
            previous[static_cast<size_t>(i)] = head[static_cast<size_t>(h)];
            head[static_cast<size_t>(h)] = i;
        }
    };

    int i = 0;
    while (i < n) {
        int best_length = 0;
        int best_distance = 0;
        if (i + min_match <= n) {
            const int limit = n - i < max_match ? n - i : max_match;
            int candidate = head[static_cast<size_t>(hash_at(i))];
            for (int chain = 0; candidate >= 0 && i - candidate <= window && chain < max_chain;
                 ++chain) {
                int length = 0;
                while (length < limit && data[static_cast<size_t>(candidate + length)] ==
                                             data[static_cast<size_t>(i + length)]) {
                    ++length;
                }
                if (length > best_length) {
                    best_length = length;
                    best_distance = i - candidate;
                    if (length == limit) {
                        break;
                    }
                }
                candidate = previous[static_cast<size_t>(candidate)];
            }
        }
        if (best_length >= min_match) {
            write_match(w, best_length, best_distance);
            for (int k = 0; k < best_length; ++k) {
                insert(i + k);
            }
            i += best_length;
        } else {
            fixed_symbol(w, data[static_cast<size_t>(i)]);
            insert(i);
            ++i;
        }
    }
    fixed_symbol(w, 256); // end of block
    w.flush();
    put_u32(out, png_adler32(data.data(), data.size()));
    return out;
}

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

    const size_t row_bytes = (static_cast<size_t>(width) + 1) / 2;
    std::vector<uint8_t> raw;
    raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        const uint8_t *row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (size_t x = 0; x < row_bytes; ++x) {
            const uint8_t high = row[2 * x] & 0x0F;
            const uint8_t low =
                2 * x + 1 < static_cast<size_t>(width) ? (row[2 * x + 1] & 0x0F) : uint8_t{0};
            raw.push_back(static_cast<uint8_t>((high << 4) | low));
        }
    }
    put_chunk(out, "IDAT", png_zlib_compress(raw));
    put_chunk(out, "IEND", {});
    return out;
}
