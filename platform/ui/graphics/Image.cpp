/*
 * Turns PNG and JPEG bytes into RGBA pixels when they are asked for, and pixels back into PNG.
 * Making an image from data reads just the header, for the size; the pixels come later through
 * `Image::Source::decode`, which looks first at a remembered failure, then in the shared
 * `DecodedCache`, and then runs the decoder or tints its base source. Copies of an image share one
 * immutable source, whose id is the cache key and whose destructor drops the cached pixels. A
 * second, one-entry cache, `LastPng`, keeps the latest encoded PNG. Each cache guards its state
 * with its own mutex, and decoding and encoding run outside both locks.
 */
#include "ui/graphics/Image.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <unordered_map>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace ui {

namespace {

// Largest width or height accepted. At the limit an RGBA bitmap takes 16384 * 16384 * 4 bytes, 1
// GiB. The text for `tooLarge` in `describe` spells this number out, so the two must change
// together.
constexpr int kMaxSide = 16384;

bool isPng(const foundation::Data& bytes) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length test comes first, so data shorter than the signature is not read past its end.
    return bytes.size() >= 8 && std::equal(signature, signature + 8, bytes.begin());
}

bool isJpeg(const foundation::Data& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The header only: no pixel memory.
core::Result<PixelSize, ImageError> readPngHeader(const foundation::Data& bytes) {
    png_image image{};
    // libpng's simplified API wants a zeroed struct with its version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return core::fail(ImageError::damaged);
    // Capped at one past the limit before the cast: a width of 3,000,000,000 does not fit an int,
    // but as 16385 it still fails the `tooLarge` test below.
    const PixelSize size{static_cast<int>(std::min<png_uint_32>(image.width, kMaxSide + 1)),
                         static_cast<int>(std::min<png_uint_32>(image.height, kMaxSide + 1))};
    // Reading was begun but will not be finished, so the state libpng allocated has to be released
    // by hand.
    png_image_free(&image);
    if (size.width == 0 || size.height == 0) return core::fail(ImageError::damaged);
    if (size.width > kMaxSide || size.height > kMaxSide) return core::fail(ImageError::tooLarge);
    return size;
}

core::Result<Bitmap, ImageError> decodePng(const foundation::Data& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return core::fail(ImageError::damaged);
    }
    // The sides are checked before the pixel buffer is sized, so a small file claiming a huge
    // picture is refused without the memory being allocated.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return core::fail(image.width == 0 || image.height == 0 ? ImageError::damaged : ImageError::tooLarge);
    }
    // The format must be set before `PNG_IMAGE_SIZE`, which computes from it: four bytes a pixel
    // here, so 100 x 50 pixels need 20,000 bytes.
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap;
    bitmap.width = static_cast<int>(image.width);
    bitmap.height = static_cast<int>(image.height);
    bitmap.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. No background colour is needed because the
    // output keeps its alpha, and no colour map because the format has none.
    if (!png_image_finish_read(&image, nullptr, bitmap.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return core::fail(ImageError::damaged);
    }
    return bitmap;
}

struct JpegError {
    // Must stay the first member: libjpeg knows only the address of `manager`, and the callbacks
    // cast that address back to the whole `JpegError`.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated = false;
};

// Replaces libjpeg's default handler, which ends the process. An `error_exit` handler must not
// return, so it jumps to the `setjmp` of whichever run function is active; that function's frame
// must still be on the stack.
void jpegFail(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(error->jump, 1);
}

// libjpeg treats a premature end as a mere warning and fills in the rest of the picture, so the
// flag set here is the one sign of a cut file that `runJpegDecode` can test afterwards.
void jpegMessage(j_common_ptr cinfo, int level) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    // Warnings (-1) are not printed; a premature end of data means the file was cut short.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) error->truncated = true;
}

// Kept out of decodeJpeg so that no object with a destructor lives across setjmp.
bool runJpegDecode(jpeg_decompress_struct& cinfo, JpegError& error, const foundation::Data& bytes, Bitmap& bitmap,
                   ImageError& failure) {
    // Armed before the first libjpeg call, since any of them may fail. It answers 0 when set and 1
    // when `jpegFail` jumps back. The bitmap belongs to the caller, so a half-filled one is
    // released there normally.
    if (setjmp(error.jump)) {
        failure = ImageError::damaged;
        return false;
    }
    // Creation clears the struct but keeps its `err` pointer, which is why `prepareJpegErrors`
    // can, and must, run earlier.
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
    // Set after the header is read, which picks a default, and before decompression starts, which
    // fixes the choice. JPEG has no alpha; libjpeg-turbo fills the fourth byte as opaque, giving
    // the same layout as the PNG path.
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
    // Tested only once all lines are read, because the warning can come at any point during
    // reading.
    if (error.truncated) {
        failure = ImageError::damaged;
        return false;
    }
    return true;
}

// Kept out of readJpegHeader so that no object with a destructor lives across setjmp.
bool runJpegHeader(jpeg_decompress_struct& cinfo, JpegError& error, const foundation::Data& bytes, PixelSize& size,
                   ImageError& failure) {
    // Same arrangement as in `runJpegDecode`: a libjpeg error anywhere below lands here and counts
    // as damage.
    if (setjmp(error.jump)) {
        failure = ImageError::damaged;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.image_width == 0 || cinfo.image_height == 0) {
        failure = ImageError::damaged;
        return false;
    }
    if (cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide) {
        failure = ImageError::tooLarge;
        return false;
    }
    size = PixelSize{static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
    return true;
}

void prepareJpegErrors(jpeg_decompress_struct& cinfo, JpegError& error) {
    // `jpeg_std_error` fills in every handler, so the two replacements have to come after it.
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegMessage;
}

core::Result<PixelSize, ImageError> readJpegHeader(const foundation::Data& bytes) {
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    prepareJpegErrors(cinfo, error);
    PixelSize size;
    ImageError failure = ImageError::damaged;
    const bool ok = runJpegHeader(cinfo, error, bytes, size, failure);
    // Runs on success and failure alike. `cinfo` starts zeroed, so this does no harm even when
    // creation itself failed and there is nothing to free.
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return core::fail(failure);
    return size;
}

// Sets up the error handling, runs the decoder and cleans up in one place, whatever the outcome.
// On failure the partly filled bitmap is dropped and only the reason goes back.
core::Result<Bitmap, ImageError> decodeJpeg(const foundation::Data& bytes) {
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    prepareJpegErrors(cinfo, error);
    Bitmap bitmap;
    ImageError failure = ImageError::damaged;
    const bool ok = runJpegDecode(cinfo, error, bytes, bitmap, failure);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return core::fail(failure);
    return bitmap;
}

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128. Values outside the range
// are clamped first, since converting an out-of-range double to a byte is undefined.
std::uint8_t toByte(double component) {
    const double clamped = std::clamp(component, 0.0, 1.0);
    return static_cast<std::uint8_t>(clamped * 255.0 + 0.5);
}

// Decoded pixels of the images made from data (and of tinted images), by image: bounded by bytes, the least
// recently asked for out first. A bitmap handed out stays alive with whoever holds it after it leaves the cache.
class DecodedCache {
public:
    static DecodedCache& shared() {
        static auto* cache = new DecodedCache();  // never destroyed: images in static storage outlive main
        return *cache;
    }

    std::shared_ptr<const Bitmap> find(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        auto it = index_.find(id);
        if (it == index_.end()) return nullptr;
        // Moves the entry to the front as the most recently used. Splicing within a list keeps its
        // iterators valid, so `index_` needs no update.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->bitmap;
    }

    // Unlike `find`, leaves the order of use alone, so merely asking does not protect an entry
    // from eviction.
    bool contains(std::uint64_t id) const {
        std::lock_guard lock(mutex_);
        return index_.count(id) != 0;
    }

    // Keeps the bitmap as the most recently used unless another thread got there first: the one kept is returned.
    std::shared_ptr<const Bitmap> insert(std::uint64_t id, std::shared_ptr<const Bitmap> bitmap) {
        std::lock_guard lock(mutex_);
        // Decoding happens without the lock, so two threads can arrive with the same picture. The
        // first one's bitmap stays and the second caller is given it, so both share one copy.
        if (auto it = index_.find(id); it != index_.end()) return it->second->bitmap;
        const std::size_t bytes = bitmap->rgba.size();
        // A bitmap larger than the whole limit is handed back uncached; put in, it would make
        // `trim` throw out every other entry and then the bitmap itself.
        if (bytes > limit_) return bitmap;
        lru_.push_front(Entry{id, bitmap, bytes});
        index_.emplace(id, lru_.begin());
        total_ += bytes;
        // The new entry is at the front and fits the limit alone, so trimming from the back cannot
        // reach it. With a limit of 100, 90 held and 20 added, older entries go until at most 100
        // remain.
        trim();
        return bitmap;
    }

    void forget(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        auto it = index_.find(id);
        if (it == index_.end()) return;
        // The size is read through the iterator stored in the index, so both the subtraction and
        // the list erase must precede erasing the index entry.
        total_ -= it->second->bytes;
        lru_.erase(it->second);
        index_.erase(it);
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return total_;
    }

    std::size_t limit() const {
        std::lock_guard lock(mutex_);
        return limit_;
    }

    void setLimit(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        limit_ = bytes;
        // A lowered limit takes effect at once. With a limit of 0 everything goes, and later
        // bitmaps that hold any bytes are returned without being kept.
        trim();
    }

private:
    // The id is repeated here so that `trim`, which starts from the list's tail, can find the
    // matching index entry.
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<const Bitmap> bitmap;
        std::size_t bytes;
    };

    // Evicts from the least recently used end until the total fits. The caller must hold `mutex_`.
    // The index entry goes before the list node because its key is read from that node.
    void trim() {
        while (total_ > limit_ && !lru_.empty()) {
            total_ -= lru_.back().bytes;
            index_.erase(lru_.back().id);
            lru_.pop_back();
        }
    }

    mutable std::mutex mutex_;
    std::size_t limit_ = Image::kDefaultDecodedCacheLimit;
    // Sum of `bytes` over the entries of `lru_`; every insertion and removal must adjust it.
    std::size_t total_ = 0;
    std::list<Entry> lru_;  // front: most recently used
    // Each list entry has exactly one index entry. Storing iterators works because a `std::list`
    // iterator stays valid until its own element is erased.
    std::unordered_map<std::uint64_t, std::list<Entry>::iterator> index_;
};

// Hands out ids that are not reused, unlike addresses, so a new source cannot pick up the cached
// pixels of a dead one. Relaxed order is enough, as only uniqueness matters.
std::uint64_t nextSourceId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// What an image draws from: pixels at hand, compressed bytes decoded on demand, or another source tinted on
// demand. Immutable once made, shared by the image's copies.
struct Image::Source {
    enum class Kind { pixels, png, jpeg, tinted };

    Kind kind = Kind::pixels;
    std::shared_ptr<const Bitmap> pixels;          // pixels
    std::shared_ptr<const foundation::Data> data;  // png, jpeg
    std::shared_ptr<const Source> base;            // tinted
    std::array<std::uint8_t, 3> tint{};            // tinted
    double tintAlpha = 1;                          // tinted
    std::uint64_t id = nextSourceId();             // the key of the decoded pixels
    // The offset of one leaves 0 free to mean no failure, even for an error whose own value is 0.
    // Mutable and atomic because const decoding on several threads may set it.
    mutable std::atomic<int> failure{0};           // once decoding failed: the ImageError + 1

    Source() = default;
    // A copy carrying the same id would share the cache entry, and whichever was destroyed first
    // would drop the other's pixels.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() {
        // Nobody can ask for this id again, so its pixels would only take up room. Sources of kind
        // `pixels` do not use the cache.
        if (kind != Kind::pixels) DecodedCache::shared().forget(id);
    }

    // Bytes the source itself rests on: compressed size for PNG and JPEG, pixel size for bitmaps,
    // the base's figure for a tint. Decoded pixels in the cache are not counted.
    std::size_t storageSize() const {
        switch (kind) {
            case Kind::pixels:
                return pixels->rgba.size();
            case Kind::png:
            case Kind::jpeg:
                return data->size();
            case Kind::tinted:
                return base->storageSize();
        }
        return 0;
    }

    /// `keep`: a decoding done now goes into the cache of decoded pixels.
    core::Result<std::shared_ptr<const Bitmap>, ImageError> decode(bool keep = true) const {
        if (kind == Kind::pixels) return pixels;
        // The source's data does not change, so a decoding that failed once would fail again; the
        // stored error is answered without another attempt.
        if (const int failed = failure.load(std::memory_order_acquire)) {
            return core::fail(static_cast<ImageError>(failed - 1));
        }
        auto& cache = DecodedCache::shared();
        if (auto hit = cache.find(id)) return hit;
        auto decoded = decodeNow(keep);
        if (!decoded) return core::fail(decoded.error());
        auto bitmap = std::make_shared<const Bitmap>(std::move(*decoded));
        // With `keep` false the new bitmap goes only to the caller, though a cached one would
        // already have been used above.
        return keep ? cache.insert(id, std::move(bitmap)) : bitmap;
    }

    /// The pixels as a bitmap of the caller's own: a copy of those at hand, else decoded now and not kept.
    core::Result<Bitmap, ImageError> decodeOwned() const {
        if (kind == Kind::pixels) return *pixels;
        if (const int failed = failure.load(std::memory_order_acquire)) {
            return core::fail(static_cast<ImageError>(failed - 1));
        }
        // A cached bitmap is copied, since others may hold it. Otherwise the fresh decoding is
        // handed over directly, with no copy and no cache entry.
        if (auto hit = DecodedCache::shared().find(id)) return *hit;
        return decodeNow(false);
    }

    bool hasDecodedPixels() const { return kind == Kind::pixels || DecodedCache::shared().contains(id); }

private:
    /// Decodes the data, or tints the base image's pixels (`keep`: for the base's decoding); a failure is
    /// remembered.
    core::Result<Bitmap, ImageError> decodeNow(bool keep) const {
        core::Result<Bitmap, ImageError> decoded = core::fail(ImageError::damaged);
        if (kind == Kind::png) {
            decoded = decodePng(*data);
        } else if (kind == Kind::jpeg) {
            decoded = decodeJpeg(*data);
        } else {
            // Goes through the base's own cache lookup and remembered failure, and recurses when
            // the base is itself tinted. With `keep` true the base's pixels are cached too, so
            // another tint of the same picture skips the decoder.
            auto original = base->decode(keep);
            if (!original) {
                decoded = core::fail(original.error());
            } else {
                decoded = tinted(**original);
            }
        }
        if (!decoded) failure.store(static_cast<int>(decoded.error()) + 1, std::memory_order_release);
        return decoded;
    }

    // Replaces the colour of every pixel and scales its alpha, so only the picture's shape
    // survives: alpha 200 at a tint alpha of 0.5 becomes 100.5, stored as 100. The colour is not
    // multiplied by alpha, because the rows hold straight RGBA.
    Bitmap tinted(const Bitmap& original) const {
        Bitmap out = original;
        for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
            out.rgba[i] = tint[0];
            out.rgba[i + 1] = tint[1];
            out.rgba[i + 2] = tint[2];
            out.rgba[i + 3] = static_cast<std::uint8_t>(out.rgba[i + 3] * tintAlpha + 0.5);
        }
        return out;
    }
};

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

// Any failure, from an unknown name to a refused header, gives nullopt without a reason. Damage
// further into the file is not noticed here; it shows when the pixels are decoded.
std::optional<Image> Image::named(const std::string& name, const foundation::Bundle& bundle) {
    auto path = bundle.url(name, "png", "images");
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    foundation::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = fromData(std::make_shared<const foundation::Data>(std::move(bytes)));
    if (!image) return std::nullopt;
    return image->withName(name);
}

std::optional<Image> Image::named(const std::string& name) {
    return named(name, *foundation::Bundle::main());
}

std::optional<Image> Image::named(const std::string& name, const foundation::Bundle& bundle,
                                  const std::optional<TraitCollection>& traits) {
    if (traits) {
        // Most specific first: "logo" in dark style with high contrast tries
        // "logo~dark~highContrast", then "logo~dark", and finally plain "logo" below. High
        // contrast without a light or dark style adds no variant.
        std::vector<std::string> variants;
        const char* style = traits->userInterfaceStyle == UserInterfaceStyle::light  ? "~light"
                            : traits->userInterfaceStyle == UserInterfaceStyle::dark ? "~dark"
                                                                                     : nullptr;
        if (style && traits->accessibilityContrast == Contrast::high)
            variants.push_back(name + style + "~highContrast");
        if (style) variants.push_back(name + style);
        for (const auto& variant : variants) {
            // Renamed to the name asked for, because `named` stored the variant's name and
            // equality compares names.
            if (auto image = named(variant, bundle)) return image->withName(name);
        }
    }
    return named(name, bundle);
}

Image Image::empty() {
    return Image();
}

core::Result<Image, ImageError> Image::fromData(const foundation::Data& bytes, double scale) {
    // Checked before the copy. The copy gives the source its own bytes, so the caller's may go
    // away afterwards.
    if (bytes.empty()) return core::fail(ImageError::empty);
    return fromData(std::make_shared<const foundation::Data>(bytes), scale);
}

// Recognises the format by its leading bytes and takes the size from the header, so success does
// not promise that the pixels decode; `decode` reports that later. The bytes are shared with the
// caller, not copied.
core::Result<Image, ImageError> Image::fromData(std::shared_ptr<const foundation::Data> bytes, double scale) {
    if (!bytes || bytes->empty()) return core::fail(ImageError::empty);
    const bool png = isPng(*bytes);
    if (!png && !isJpeg(*bytes)) return core::fail(ImageError::unknownFormat);
    const auto header = png ? readPngHeader(*bytes) : readJpegHeader(*bytes);
    if (!header) return core::fail(header.error());
    auto source = std::make_shared<Source>();
    source->kind = png ? Source::Kind::png : Source::Kind::jpeg;
    source->data = std::move(bytes);
    Image image;
    // Zero, negative and NaN scales all fail the comparison and become 1, which keeps the
    // divisions below sound. The size is in points: 200 x 100 pixels at scale 2 make 100 x 50.
    image.scale_ = scale > 0 ? scale : 1.0;
    image.size_ = Size{header->width / image.scale_, header->height / image.scale_};
    image.source_ = std::move(source);
    return image;
}

// The bitmap's `rgba` must hold width * height * 4 bytes, since the PNG encoder reads that many on
// the strength of the two sides. Such an image needs no decoding and stays out of the decoded
// cache.
Image Image::fromBitmap(Bitmap bitmap, double scale) {
    Image image;
    image.scale_ = scale > 0 ? scale : 1.0;
    // Read before the bitmap is moved into the source below.
    image.size_ = Size{bitmap.width / image.scale_, bitmap.height / image.scale_};
    auto source = std::make_shared<Source>();
    source->pixels = std::make_shared<const Bitmap>(std::move(bitmap));
    image.source_ = std::move(source);
    return image;
}

// Makes an image that has a size but no source: `bitmap` answers null and `decode` answers
// `ImageError::empty`.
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

// Nothing is drawn yet: the new source points at the old one and tints on first decoding. Tinting
// twice replaces the colour but multiplies the alphas, so two tints at 0.5 leave a quarter of the
// original alpha. An image without a source only records the tint.
Image Image::withTint(const Color& color) const {
    Image copy = *this;
    copy.tint_ = color;
    copy.renderingMode_ = ImageRenderingMode::alwaysOriginal;
    if (source_) {
        const auto c = color.components();
        const bool grey = color.model() == Color::Model::grey;
        auto source = std::make_shared<Source>();
        source->kind = Source::Kind::tinted;
        source->base = source_;
        // A grey colour's first component serves all three channels; a grey of 0.5 gives 128, 128,
        // 128.
        source->tint = {toByte(c[0]), toByte(grey ? c[0] : c[1]), toByte(grey ? c[0] : c[2])};
        source->tintAlpha = std::clamp(color.alpha(), 0.0, 1.0);
        copy.source_ = std::move(source);
    }
    return copy;
}

Image Image::withName(std::string name) const {
    Image copy = *this;
    copy.name_ = std::move(name);
    return copy;
}

// Null both for an image without a source and for one that fails to decode; `decode` tells the two
// apart. The decoded pixels are kept for the next call.
std::shared_ptr<const Bitmap> Image::bitmap() const {
    if (!source_) return nullptr;
    auto decoded = source_->decode();
    return decoded ? *decoded : nullptr;
}

// For a caller that needs the pixels once: a fresh decoding does not enter the cache, so it pushes
// nothing else out.
std::shared_ptr<const Bitmap> Image::bitmapForCopying() const {
    if (!source_) return nullptr;
    auto decoded = source_->decode(false);
    return decoded ? *decoded : nullptr;
}

std::optional<Bitmap> Image::ownedBitmap() const {
    if (!source_) return std::nullopt;
    auto decoded = source_->decodeOwned();
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

core::Result<std::shared_ptr<const Bitmap>, ImageError> Image::decode() const {
    if (!source_) return core::fail(ImageError::empty);
    return source_->decode();
}

bool Image::hasDecodedPixels() const {
    return source_ && source_->hasDecodedPixels();
}

std::size_t Image::storageSize() const {
    return source_ ? source_->storageSize() : 0;
}

// An opaque handle to the source: equal for copies of one image, different after `withTint`.
// Holding it keeps the source and its data alive.
std::shared_ptr<const void> Image::storage() const {
    return source_;
}

std::size_t Image::decodedCacheSize() {
    return DecodedCache::shared().size();
}

std::size_t Image::decodedCacheLimit() {
    return DecodedCache::shared().limit();
}

void Image::setDecodedCacheLimit(std::size_t bytes) {
    DecodedCache::shared().setLimit(bytes);
}

namespace {

// The PNG of the image asked for last. Callers ask again for the same picture: the player hands the same artwork to
// each item of its playlist (rating, preroll, programme), and a 1280-wide picture's PNG takes tens of milliseconds to
// compress. One entry, held by its source through a weak reference: an image gone is never answered for.
class LastPng {
public:
    static LastPng& shared() {
        static auto* last = new LastPng();  // never destroyed: images in static storage outlive main
        return *last;
    }

    std::shared_ptr<const foundation::Data> find(const std::shared_ptr<const void>& source) {
        std::lock_guard lock(mutex_);
        // Tested first so that the bytes of a dead image are released here; until the next `find`
        // or `keep` they stay in memory.
        if (source_.expired()) {
            png_.reset();  // its image is gone
            return nullptr;
        }
        // Neither owner ordering before the other means both pointers share a control block. The
        // weak reference keeps that block allocated, so a new source cannot be mistaken for the
        // old one through a reused address.
        const bool same = !source_.owner_before(source) && !source.owner_before(source_);
        return same ? png_ : nullptr;
    }

    void keep(const std::shared_ptr<const void>& source, std::shared_ptr<const foundation::Data> png) {
        std::lock_guard lock(mutex_);
        source_ = source;
        png_ = std::move(png);
    }

private:
    std::mutex mutex_;
    std::weak_ptr<const void> source_;
    std::shared_ptr<const foundation::Data> png_;
};

}  // namespace

// Encodes from the decoded pixels, even for an image made from PNG data, and answers a copy of the
// kept bytes. Two threads asking at once may both encode; the later `keep` stays.
std::optional<foundation::Data> Image::pngData() const {
    if (!source_) return std::nullopt;
    auto& last = LastPng::shared();
    if (auto png = last.find(source_)) return *png;
    const auto pixels = bitmapForCopying();  // the PNG is the copy kept
    if (!pixels || pixels->width == 0 || pixels->height == 0) return std::nullopt;
    auto png = std::make_shared<const foundation::Data>(encodePng(*pixels));
    last.keep(source_, png);
    return *png;
}

// Compares the cheap fields first, then the sources, and decodes both pictures only when
// everything else matches. Images sharing a source are equal even if it cannot be decoded; with
// different sources, a failed decoding makes them unequal.
bool operator==(const Image& a, const Image& b) {
    if (a.name_ != b.name_ || a.size_ != b.size_ || a.scale_ != b.scale_ || a.renderingMode_ != b.renderingMode_ ||
        a.tint_ != b.tint_) {
        return false;
    }
    if (a.source_ == b.source_) return true;
    if (!a.source_ || !b.source_) return false;
    const auto pixelsA = a.bitmap();
    const auto pixelsB = b.bitmap();
    return pixelsA && pixelsB && *pixelsA == *pixelsB;
}

namespace {

/// The encoder's description of a bitmap's pixels (straight RGBA rows of four bytes a pixel).
png_image pngImageOf(const Bitmap& bitmap) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    return image;
}

}  // namespace

foundation::Data encodePng(const Bitmap& bitmap) {
    png_image image = pngImageOf(bitmap);
    // One pass into a buffer of a quarter of the pixels' bytes, which the flat areas of the app's pictures compress
    // well within; a picture that needs more is written again into a buffer of the size the first pass reported.
    // (Asking for the size first, with no buffer, would compress every picture twice; a buffer of the largest size
    // possible would hold the pixels' bytes a second time while it is written.)
    const png_alloc_size_t guess = PNG_IMAGE_SIZE(image) / 4 + 4096;
    foundation::Data out(guess);
    png_alloc_size_t size = guess;
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba.data(), 0, nullptr)) {
        // When the buffer is too small, libpng fails but sets `size` to the bytes needed, which is
        // then more than the guess.
        if (size <= guess) return {};  // a failure of the encoder, not of the buffer's size
        out.assign(size, 0);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba.data(), 0, nullptr)) return {};
    }
    // `size` now holds the bytes actually written. Giving back the spare capacity matters because
    // `LastPng` may hold this buffer for a long time.
    out.resize(size);
    out.shrink_to_fit();
    return out;
}

// Needs no size guess, as libpng writes straight to the file. False covers a file that cannot be
// written as well as an encoder failure.
bool writePngFile(const Bitmap& bitmap, const std::filesystem::path& file) {
    png_image image = pngImageOf(bitmap);
    return png_image_write_to_file(&image, file.c_str(), 0, bitmap.rgba.data(), 0, nullptr) != 0;
}

}  // namespace ui
