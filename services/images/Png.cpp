#include "services/images/Png.h"

#include <zlib.h>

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

}  // namespace

std::string flatPng(int width, int height, Rgb colour) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096) throw std::invalid_argument("flatPng: bad size");
    std::string png = "\x89PNG\r\n\x1a\n";

    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string{'\x01', '\x03', '\x00', '\x00', '\x00'};  // 1 bit, palette, deflate, no filter, no interlace
    chunk(png, "IHDR", header);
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

}  // namespace orvio::services
