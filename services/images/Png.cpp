#include "services/images/Png.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace orvio::services {

namespace {

void putBigEndian(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

void chunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

std::string header(int width, int height, char bitDepth, char colourType) {
    std::string data;
    putBigEndian(data, static_cast<std::uint32_t>(width));
    putBigEndian(data, static_cast<std::uint32_t>(height));
    data += std::string{bitDepth, colourType, '\x00', '\x00', '\x00'};  // deflate, adaptive filters, no interlace
    return data;
}

void checkSize(int width, int height, const char* what) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        throw std::invalid_argument(std::string(what) + ": bad size");
}

}  // namespace

std::string flatPng(int width, int height, Rgb colour) {
    checkSize(width, height, "flatPng");
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header(width, height, 1, 3));  // 1 bit, palette
    chunk(png, "PLTE",
          std::string{static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b)});

    std::size_t rowBytes = 1 + (static_cast<std::size_t>(width) + 7) / 8;  // filter byte + bits, all zero
    std::vector<Bytef> raw(rowBytes * static_cast<std::size_t>(height), 0);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("flatPng: deflate failed");
    chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    chunk(png, "IEND", "");
    return png;
}

std::string rgbPng(int width, int height, const unsigned char* pixels, int stride) {
    checkSize(width, height, "rgbPng");
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header(width, height, 8, 2));  // 8 bits, RGB

    // Row by row through one small buffer, each row with the "Sub" filter: the drawn pictures are gradients and
    // flat areas, whose differences from the left neighbour deflate well even at its fastest level.
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("rgbPng: deflate failed");
    std::vector<Bytef> row(1 + 3 * static_cast<std::size_t>(width));
    std::string packed;
    std::vector<Bytef> out(1 << 16);
    auto pump = [&](int flush) {
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                throw std::runtime_error("rgbPng: deflate failed");
            }
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    for (int y = 0; y < height; ++y) {
        Bytef* at = row.data();
        *at++ = 1;
        const unsigned char* source = pixels + static_cast<std::ptrdiff_t>(stride) * y;
        std::uint8_t left[3] = {0, 0, 0};
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, source + 4 * static_cast<std::size_t>(x), 4);
            const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                         static_cast<std::uint8_t>(pixel)};
            for (int c = 0; c < 3; ++c) {
                *at++ = static_cast<Bytef>(rgb[c] - left[c]);
                left[c] = rgb[c];
            }
        }
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
    deflateEnd(&stream);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

}  // namespace orvio::services
