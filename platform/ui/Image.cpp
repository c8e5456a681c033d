#include "ui/Image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace ui {

namespace {

constexpr int kMaxSide = 16384;

bool isPng(const foundation::Data& bytes) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes.size() >= 8 && std::equal(signature, signature + 8, bytes.begin());
}

bool isJpeg(const foundation::Data& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

core::Result<Bitmap, ImageError> decodePng(const foundation::Data& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return core::fail(ImageError::damaged);
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return core::fail(image.width == 0 || image.height == 0 ? ImageError::damaged : ImageError::tooLarge);
    }
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap;
    bitmap.width = static_cast<int>(image.width);
    bitmap.height = static_cast<int>(image.height);
    bitmap.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bitmap.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return core::fail(ImageError::damaged);
    }
    return bitmap;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated = false;
};

void jpegFail(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(error->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    // Warnings (-1) are not printed; a premature end of data means the file was cut short.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) error->truncated = true;
}

// Kept out of decodeJpeg so that no object with a destructor lives across setjmp.
bool runJpegDecode(jpeg_decompress_struct& cinfo, JpegError& error, const foundation::Data& bytes, Bitmap& bitmap,
                   ImageError& failure) {
    if (setjmp(error.jump)) {
        failure = ImageError::damaged;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        failure = ImageError::damaged;
        return false;
    }
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxSide ||
        cinfo.image_height > kMaxSide) {
        failure = ImageError::tooLarge;
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    bitmap.width = static_cast<int>(cinfo.output_width);
    bitmap.height = static_cast<int>(cinfo.output_height);
    bitmap.rgba.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = bitmap.rgba.data() + static_cast<std::size_t>(cinfo.output_scanline) * bitmap.width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    if (error.truncated) {
        failure = ImageError::damaged;
        return false;
    }
    return true;
}

core::Result<Bitmap, ImageError> decodeJpeg(const foundation::Data& bytes) {
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegMessage;
    Bitmap bitmap;
    ImageError failure = ImageError::damaged;
    const bool ok = runJpegDecode(cinfo, error, bytes, bitmap, failure);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return core::fail(failure);
    return bitmap;
}

std::uint8_t toByte(double component) {
    const double clamped = std::clamp(component, 0.0, 1.0);
    return static_cast<std::uint8_t>(clamped * 255.0 + 0.5);
}

}  // namespace

const char* describe(ImageError error) {
    switch (error) {
        case ImageError::empty:
            return "the image data is empty";
        case ImageError::unknownFormat:
            return "the image data is neither PNG nor JPEG";
        case ImageError::damaged:
            return "the image data is damaged or truncated";
        case ImageError::tooLarge:
            return "the image is larger than 16384 pixels on a side";
        case ImageError::unreadable:
            return "the image file cannot be read";
    }
    return "unknown image error";
}

std::optional<Image> Image::named(const std::string& name, const foundation::Bundle& bundle) {
    auto path = bundle.url(name, "png", "images");
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = fromData(bytes);
    if (!image) return std::nullopt;
    return image->withName(name);
}

std::optional<Image> Image::named(const std::string& name) {
    return named(name, *foundation::Bundle::main());
}

std::optional<Image> Image::named(const std::string& name, const foundation::Bundle& bundle,
                                  const std::optional<TraitCollection>& traits) {
    if (traits) {
        std::vector<std::string> variants;
        const char* style = traits->userInterfaceStyle == UserInterfaceStyle::light  ? "~light"
                            : traits->userInterfaceStyle == UserInterfaceStyle::dark ? "~dark"
                                                                                     : nullptr;
        if (style && traits->accessibilityContrast == Contrast::high)
            variants.push_back(name + style + "~highContrast");
        if (style) variants.push_back(name + style);
        for (const auto& variant : variants) {
            if (auto image = named(variant, bundle)) return image->withName(name);
        }
    }
    return named(name, bundle);
}

Image Image::empty() {
    return Image();
}

core::Result<Image, ImageError> Image::fromData(const foundation::Data& bytes, double scale) {
    if (bytes.empty()) return core::fail(ImageError::empty);
    core::Result<Bitmap, ImageError> bitmap = isPng(bytes)    ? decodePng(bytes)
                                              : isJpeg(bytes) ? decodeJpeg(bytes)
                                                              : core::fail(ImageError::unknownFormat);
    if (!bitmap) return core::fail(bitmap.error());
    return fromBitmap(std::move(*bitmap), scale);
}

Image Image::fromBitmap(Bitmap bitmap, double scale) {
    Image image;
    image.scale_ = scale > 0 ? scale : 1.0;
    image.size_ = Size{bitmap.width / image.scale_, bitmap.height / image.scale_};
    image.bitmap_ = std::make_shared<const Bitmap>(std::move(bitmap));
    return image;
}

Image Image::withSize(Size size, double scale) {
    Image image;
    image.size_ = size;
    image.scale_ = scale > 0 ? scale : 1.0;
    return image;
}

Image Image::withRenderingMode(ImageRenderingMode mode) const {
    Image copy = *this;
    copy.renderingMode_ = mode;
    return copy;
}

Image Image::withTint(const Color& color) const {
    Image copy = *this;
    copy.tint_ = color;
    copy.renderingMode_ = ImageRenderingMode::alwaysOriginal;
    if (bitmap_) {
        const auto c = color.components();
        const bool grey = color.model() == Color::Model::grey;
        const std::uint8_t r = toByte(c[0]);
        const std::uint8_t g = toByte(grey ? c[0] : c[1]);
        const std::uint8_t b = toByte(grey ? c[0] : c[2]);
        const double alpha = std::clamp(color.alpha(), 0.0, 1.0);
        Bitmap tinted = *bitmap_;
        for (std::size_t i = 0; i + 3 < tinted.rgba.size(); i += 4) {
            tinted.rgba[i] = r;
            tinted.rgba[i + 1] = g;
            tinted.rgba[i + 2] = b;
            tinted.rgba[i + 3] = static_cast<std::uint8_t>(tinted.rgba[i + 3] * alpha + 0.5);
        }
        copy.bitmap_ = std::make_shared<const Bitmap>(std::move(tinted));
    }
    return copy;
}

Image Image::withName(std::string name) const {
    Image copy = *this;
    copy.name_ = std::move(name);
    return copy;
}

std::optional<foundation::Data> Image::pngData() const {
    if (!bitmap_ || bitmap_->width == 0 || bitmap_->height == 0) return std::nullopt;
    return encodePng(*bitmap_);
}

bool operator==(const Image& a, const Image& b) {
    if (a.name_ != b.name_ || a.size_ != b.size_ || a.scale_ != b.scale_ || a.renderingMode_ != b.renderingMode_ ||
        a.tint_ != b.tint_) {
        return false;
    }
    if (a.bitmap_ == b.bitmap_) return true;
    return a.bitmap_ && b.bitmap_ && *a.bitmap_ == *b.bitmap_;
}

foundation::Data encodePng(const Bitmap& bitmap) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.rgba.data(), 0, nullptr)) return {};
    foundation::Data out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace ui
