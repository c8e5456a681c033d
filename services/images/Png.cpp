#include "services/images/Png.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvio::services {

namespace {

void putBigEndian(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

/// Starts a chunk of `type` at the end of `out`, its data to follow there; answers where it starts.
std::size_t beginChunk(std::string& out, const char* type) {
    const std::size_t start = out.size();
    putBigEndian(out, 0);  // the length, once the data is there
    out.append(type, 4);
    return start;
}

/// Ends the chunk begun at `start`: its length, and the checksum of its type and data.
void endChunk(std::string& out, std::size_t start) {
    const auto length = static_cast<std::uint32_t>(out.size() - start - 8);
    for (int i = 0; i < 4; ++i) out[start + i] = static_cast<char>(length >> (24 - 8 * i));
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start + 4), length + 4);
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

void chunk(std::string& out, const char* type, const std::string& data) {
    const std::size_t start = beginChunk(out, type);
    out += data;
    endChunk(out, start);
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

// Row by row through one small buffer, each row with the "Sub" filter: the drawn pictures are gradients and flat
// areas, whose differences from the left neighbour deflate well even at its fastest level. The deflated rows go
// straight into the PNG's one data chunk: a large picture's bytes are held once.
struct RgbPngWriter::Impl {
    int width = 0, height = 0, written = 0;
    std::string png = "\x89PNG\r\n\x1a\n";
    std::size_t data = 0;  // where the data chunk starts
    z_stream stream{};
    bool open = false;
    std::vector<Bytef> row, out;

    void pump(int flush) {
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR) throw std::runtime_error("rgbPng: deflate failed");
            png.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
};

RgbPngWriter::RgbPngWriter(int width, int height) : impl_(std::make_unique<Impl>()) {
    checkSize(width, height, "rgbPng");
    Impl& d = *impl_;
    d.width = width;
    d.height = height;
    chunk(d.png, "IHDR", header(width, height, 8, 2));  // 8 bits, RGB
    if (deflateInit(&d.stream, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("rgbPng: deflate failed");
    d.open = true;
    d.row.resize(1 + 3 * static_cast<std::size_t>(width));
    d.out.resize(1 << 16);
    d.data = beginChunk(d.png, "IDAT");
}

RgbPngWriter::~RgbPngWriter() {
    if (impl_->open) deflateEnd(&impl_->stream);
}

void RgbPngWriter::addRows(const unsigned char* pixels, int stride, int rows) {
    Impl& d = *impl_;
    if (rows < 0 || rows > d.height - d.written) throw std::invalid_argument("rgbPng: more rows than the picture");
    for (int y = 0; y < rows; ++y) {
        Bytef* at = d.row.data();
        *at++ = 1;
        const unsigned char* source = pixels + static_cast<std::ptrdiff_t>(stride) * y;
        std::uint8_t left[3] = {0, 0, 0};
        for (int x = 0; x < d.width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, source + 4 * static_cast<std::size_t>(x), 4);
            const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                         static_cast<std::uint8_t>(pixel)};
            for (int c = 0; c < 3; ++c) {
                *at++ = static_cast<Bytef>(rgb[c] - left[c]);
                left[c] = rgb[c];
            }
        }
        d.stream.next_in = d.row.data();
        d.stream.avail_in = static_cast<uInt>(d.row.size());
        d.pump(Z_NO_FLUSH);
    }
    d.written += rows;
}

std::string RgbPngWriter::finish() {
    Impl& d = *impl_;
    if (d.written != d.height || !d.open) throw std::logic_error("rgbPng: the picture is not whole");
    d.pump(Z_FINISH);
    deflateEnd(&d.stream);
    d.open = false;
    endChunk(d.png, d.data);
    chunk(d.png, "IEND", "");
    return std::move(d.png);
}

std::string rgbPng(int width, int height, const unsigned char* pixels, int stride) {
    RgbPngWriter writer(width, height);
    writer.addRows(pixels, stride, height);
    return writer.finish();
}

}  // namespace orvio::services
