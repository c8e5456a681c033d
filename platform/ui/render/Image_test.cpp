// Images: PNG and JPEG decoding of files the tests make, hostile data, assets by name, tint; the renderer's
// fills, clips and drawing, and its stable PNG bytes.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "testing/TempDir.h"
#include "ui/graphics/Image.h"
#include "ui/render/ImageRenderer.h"
#include "ui/render/Render.h"
#include "ui/toolkit/ImageView.h"

namespace ui {
namespace {

// Each channel follows from the position, so a swapped, shifted or transposed pixel shows up in a
// comparison. Values wrap at 256 in larger pictures: the red of x = 7 is 280 - 256 = 24. Alpha
// falls by 10 a column, so alpha that is dropped or multiplied in shows up too.
Bitmap checkerboard(int width, int height) {
    Bitmap b{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* p = b.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 40);
            p[1] = static_cast<std::uint8_t>(y * 60);
            p[2] = (x + y) % 2 ? 255 : 0;
            p[3] = static_cast<std::uint8_t>(255 - x * 10);
        }
    }
    return b;
}

// A solid-colour baseline JPEG made with libjpeg.
foundation::Data makeJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    // The error manager has to be in place before the compressor is created, since creating it can
    // already report an error.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and a size of 0, libjpeg allocates the output itself and enlarges it as
    // needed; the memory then belongs to the caller.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop. The same row serves for
    // the whole height, as the picture has one colour.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    // The buffer pointer and the size are final only once compression has finished, so the bytes
    // are copied after this call.
    jpeg_finish_compress(&cinfo);
    foundation::Data bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not release the output buffer, which came from malloc.
    std::free(buffer);
    return bytes;
}

// A PNG whose header claims another size (the header's CRC recomputed, so only the size is wrong).
foundation::Data withClaimedSize(foundation::Data png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), ... CRC after 13 data bytes.
    for (int i = 0; i < 4; ++i) {
        // PNG stores numbers with the highest byte first: a width of 100000 (0x000186A0) is
        // written as 00 01 86 A0.
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    // A chunk's CRC covers its type and its data but not its length: 4 + 13 = 17 bytes from offset
    // 12. It is stored right after them, at 12 + 17 = 29. Without a matching CRC a decoder could
    // refuse the header for the checksum, and the size would go untested.
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// Pixels that do not compress: every byte from a fixed pseudo-random sequence.
Bitmap noise(int width, int height) {
    Bitmap b;
    b.width = width;
    b.height = height;
    b.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The shifts and exclusive ors below would keep a state of zero at zero for ever, so the start
    // must be anything else. As it is fixed, equal sizes give equal pictures on every run.
    std::uint32_t state = 2463534242u;
    for (auto& byte : b.rgba) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state);
    }
    return b;
}

// Goes from pixels to PNG to image and back to PNG, comparing at both ends. The scale changes the
// size in points but not the pixels: 6 × 4 pixels at scale 2 are 3 × 2 points.
TEST(ImageTest, PngRoundTripsItsPixelsAndScale) {
    // A picture that compresses well, and one larger than its pixels' bytes once encoded (the encoder's first
    // buffer is too small for it).
    const struct {
        const char* name;
        Bitmap pixels;
    } cases[] = {{"checkerboard", checkerboard(6, 4)}, {"noise", noise(64, 48)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = encodePng(c.pixels);
        auto image = Image::fromData(png, 2.0);
        ASSERT_TRUE(image.has_value()) << describe(image.error());
        ASSERT_NE(image->bitmap(), nullptr);
        EXPECT_EQ(*image->bitmap(), c.pixels);
        EXPECT_EQ(image->size(), (Size{c.pixels.width / 2.0, c.pixels.height / 2.0}));
        EXPECT_EQ(image->scale(), 2.0);
        EXPECT_EQ(image->pngData(), png) << "fixed encoder settings: equal pixels, equal bytes";
    }
}

// JPEG is lossy even at quality 100, so the colours may be off by up to 4. It carries no alpha, so
// the decoded pixel has to come out opaque.
TEST(ImageTest, JpegDecodesToItsSizeAndColour) {
    auto image = Image::fromData(makeJpeg(16, 8, 200, 40, 90));
    ASSERT_TRUE(image.has_value()) << describe(image.error());
    EXPECT_EQ(image->size(), (Size{16, 8}));
    const auto* p = image->bitmap()->pixel(7, 3);
    EXPECT_NEAR(p[0], 200, 4);
    EXPECT_NEAR(p[1], 40, 4);
    EXPECT_NEAR(p[2], 90, 4);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageTest, DamagedTruncatedOrHostileDataIsAnErrorNotACrash) {
    const auto png = encodePng(checkerboard(40, 30));
    const auto jpeg = makeJpeg(64, 64, 1, 2, 3);
    // Zero stands for "not found yet", which both ends the search and lets the assertion below
    // catch a JPEG without a scan. The loop stops one byte early because it looks at pairs.
    std::size_t scanStart = 0;  // after the start-of-scan marker
    for (std::size_t i = 0; i + 1 < jpeg.size() && scanStart == 0; ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scanStart = i + 2;
    }
    ASSERT_GT(scanStart, 0u);
    // Measured from the start of the scan, because half of the whole file still ends among the
    // tables: a picture of one colour has little scan data.
    const std::size_t scanMiddle = scanStart + (jpeg.size() - scanStart) / 2;
    // A bad header is refused when the image is made; bad pixel data once the pixels are asked for: the image
    // then has its header's size, no pixels, and draws nothing.
    struct Case {
        const char* name;
        foundation::Data bytes;
        // Expected from fromData when the header is refused, and from decode when it reads.
        ImageError error;
        bool headerReads;
    };
    // The PNG claiming 41 × 30 has a plausible header with a valid CRC, but its data holds 40
    // columns, so the fault appears only on decoding. The one claiming 100000 × 100000 has to be
    // refused from the header alone, before room for such pixels is asked for.
    const std::vector<Case> cases = {
        {"empty", {}, ImageError::empty, false},
        {"text", foundation::dataFromText("GIF89a not supported"), ImageError::unknownFormat, false},
        {"PNG signature only", foundation::Data(png.begin(), png.begin() + 8), ImageError::damaged, false},
        {"PNG cut in half", foundation::Data(png.begin(), png.begin() + png.size() / 2), ImageError::damaged, true},
        {"PNG claiming a huge size", withClaimedSize(png, 100000, 100000), ImageError::tooLarge, false},
        {"PNG claiming another size", withClaimedSize(png, 41, 30), ImageError::damaged, true},
        {"JPEG markers only", foundation::Data(jpeg.begin(), jpeg.begin() + 4), ImageError::damaged, false},
        {"JPEG cut in half (its tables)", foundation::Data(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
         ImageError::damaged, false},
        {"JPEG cut in its scan", foundation::Data(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(scanMiddle)),
         ImageError::damaged, true},
    };
    for (const auto& c : cases) {
        auto image = Image::fromData(c.bytes);
        // Without an image there is nothing to decode or draw, so these cases end after the error
        // is checked.
        if (!c.headerReads) {
            ASSERT_FALSE(image.has_value()) << c.name;
            EXPECT_EQ(image.error(), c.error) << c.name << ": " << describe(image.error());
            continue;
        }
        ASSERT_TRUE(image.has_value()) << c.name << ": " << describe(image.error());
        EXPECT_GT(image->size().width, 0) << c.name;
        for (int attempt = 0; attempt < 2; ++attempt) {  // the second time from what the first one learnt
            auto decoded = image->decode();
            ASSERT_FALSE(decoded.has_value()) << c.name;
            EXPECT_EQ(decoded.error(), c.error) << c.name;
            EXPECT_EQ(image->bitmap(), nullptr) << c.name;
            EXPECT_FALSE(image->hasDecodedPixels()) << c.name;
        }
        auto canvas = ImageRenderer::make(Size{4, 4});
        canvas->draw(*image, Rect{{0, 0}, {4, 4}});
        // The canvas starts transparent, so bytes that are all zero mean that drawing left no mark
        // on it.
        EXPECT_EQ(canvas->image().bitmap()->rgba, std::vector<std::uint8_t>(4 * 4 * 4, 0)) << c.name;
        EXPECT_FALSE(image->pngData().has_value()) << c.name;
    }
}

TEST(ImageTest, ImagesFromDataReadTheHeaderAndDecodeWhenThePixelsAreAskedFor) {
    const Bitmap pixels = checkerboard(6, 4);
    const auto png = encodePng(pixels);
    const auto jpeg = makeJpeg(16, 8, 10, 20, 30);
    for (const auto* bytes : {&png, &jpeg}) {
        SCOPED_TRACE(bytes == &png ? "PNG" : "JPEG");
        // The cache is shared by the whole process and may hold pixels from elsewhere, so the test
        // compares against this figure and not against zero.
        const std::size_t cachedBefore = Image::decodedCacheSize();
        const auto image = Image::fromData(*bytes, 2.0);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), bytes == &png ? (Size{3, 2}) : (Size{8, 4})) << "the header's size over the scale";
        EXPECT_EQ(image->storageSize(), bytes->size()) << "what it holds is the compressed data";
        EXPECT_FALSE(image->hasDecodedPixels());
        EXPECT_EQ(Image::decodedCacheSize(), cachedBefore);

        // Goes through two derived images, so that both the naming and the mode change are shown
        // to keep the data shared and undecoded.
        const Image copy = image->withName("copy").withRenderingMode(ImageRenderingMode::alwaysTemplate);
        EXPECT_EQ(copy.storage(), image->storage()) << "copies share the data";
        EXPECT_FALSE(copy.hasDecodedPixels()) << "naming and modes do not decode";

        const auto decoded = copy.bitmap();
        ASSERT_NE(decoded, nullptr);
        EXPECT_TRUE(image->hasDecodedPixels()) << "the copy's pixels are the original's";
        // Compares pointers, not pixels: a second decoding would give an equal bitmap at another
        // address.
        EXPECT_EQ(image->bitmap(), decoded) << "decoded once, then from the cache";
        // Four bytes a pixel whatever the format: 6 × 4 × 4 = 96 for the PNG and 16 × 8 × 4 = 512
        // for the JPEG, although the latter was made from three channels.
        const std::size_t pixelBytes = bytes == &png ? 6 * 4 * 4 : 16 * 8 * 4;
        EXPECT_EQ(decoded->rgba.size(), pixelBytes);
        EXPECT_EQ(Image::decodedCacheSize(), cachedBefore + pixelBytes);
        // The JPEG is left out because its pixels come back only approximately.
        if (bytes == &png) {
            EXPECT_EQ(*decoded, pixels);
        }
    }
}

/// The last PNG made is kept for its image: asking again, or for a copy, gives it; another image, a tinted one of
/// the same pixels, or a new image made where a gone one lived, gets its own.
TEST(ImageTest, PngDataIsAlwaysThatOfTheImageAsked) {
    const Bitmap first = checkerboard(6, 4);
    const auto image = Image::fromData(encodePng(first));
    ASSERT_TRUE(image.has_value());
    const auto png = image->pngData();
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(*png, encodePng(first));
    // Asks a copy while the base's PNG is the last one made; the expected bytes are the same
    // whether they are kept or encoded anew.
    EXPECT_EQ(Image(*image).pngData(), png) << "a copy shares its pixels";

    const Image red = image->withTint(Color::rgb(1, 0, 0));
    const auto redPixels = red.bitmap();
    ASSERT_NE(redPixels, nullptr);
    // The tinted image comes from the same data as its base, so a kept PNG looked up by the data
    // alone would give the base's bytes here.
    EXPECT_EQ(red.pngData(), encodePng(*redPixels)) << "a tinted image is not its base";
    EXPECT_EQ(image->pngData(), png) << "the base again after the tinted one";

    for (int seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        // The widths run from 9 to 12, so no two of these pictures have equal PNGs and a stale one
        // would be noticed. Each image is destroyed at the end of its round, which lets the next
        // one be allocated at the same address.
        const Bitmap pixels = noise(8 + seed, 8);
        const auto next = Image::fromData(encodePng(pixels));
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->pngData(), encodePng(pixels)) << "each image made after the last is gone";
    }
}

/// What keeps a copy of the pixels of its own (the renderer's surface, a PNG) decodes without leaving the pixels in
/// the cache too, and takes pixels already at hand from there.
TEST(ImageTest, WhatKeepsACopyOfThePixelsLeavesNoDecodedCopyBehind) {
    const Bitmap pixels = checkerboard(6, 4);
    const auto image = Image::fromData(encodePng(pixels));
    ASSERT_TRUE(image.has_value());
    // Taken before the view draws, so pixels left behind by any of the four uses below would raise
    // the figure.
    const std::size_t cachedBefore = Image::decodedCacheSize();

    auto view = make<ImageView>(Rect{{0, 0}, {6, 4}});
    view->setImage(*image);
    // Shows that the picture was really decoded and drawn; otherwise the unchanged cache further
    // down would prove nothing.
    EXPECT_FALSE(isOneColour(renderView(*view))) << "the picture is drawn";
    EXPECT_EQ(image->pngData(), encodePng(pixels));
    const auto copied = image->bitmapForCopying();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied, pixels);
    const auto owned = image->ownedBitmap();
    ASSERT_TRUE(owned.has_value());
    EXPECT_EQ(*owned, pixels);
    EXPECT_FALSE(image->hasDecodedPixels());
    EXPECT_EQ(Image::decodedCacheSize(), cachedBefore);

    // Unlike the calls above, bitmap() leaves its pixels in the cache, which sets up the other
    // case: bitmapForCopying() must now return that very bitmap.
    const auto kept = image->bitmap();
    EXPECT_EQ(image->bitmapForCopying(), kept) << "pixels at hand are handed out, not decoded again";

    // Pixels of one's own are a copy of those at hand: changing them changes no image.
    const Image fromPixels = Image::fromBitmap(pixels);
    // One holder has its pixels in the cache and the other was built around them; ownedBitmap()
    // must copy in both cases.
    for (const Image* holder : {&*image, &fromPixels}) {
        auto mine = holder->ownedBitmap();
        ASSERT_TRUE(mine.has_value());
        // Flipping all the bits changes the byte whatever it held; here 0 becomes 255.
        mine->rgba[0] ^= 0xff;
        EXPECT_EQ(*holder->bitmap(), pixels) << (holder == &fromPixels ? "made from pixels" : "decoded and kept");
    }
    EXPECT_FALSE(Image::withSize({4, 4}).ownedBitmap().has_value()) << "no pixels";
}

TEST(ImageTest, TheDecodedPixelsCacheIsBoundedAndLetsGoOfImagesThatAreGone) {
    // The limit holds for the whole process, so it is kept here and put back at the end of the
    // test.
    const std::size_t limit = Image::decodedCacheLimit();
    EXPECT_EQ(limit, Image::kDefaultDecodedCacheLimit);
    Image::setDecodedCacheLimit(0);  // empties it
    EXPECT_EQ(Image::decodedCacheSize(), 0u);
    // 400 bytes a picture, so a limit of 800 holds two of the three and the third forces a choice.
    const std::size_t each = 10 * 10 * 4;
    Image::setDecodedCacheLimit(2 * each);
    {
        std::vector<Image> images;
        // The pictures are equal, but each image is made from data of its own and counts
        // separately in the cache.
        for (int i = 0; i < 3; ++i) images.push_back(*Image::fromData(encodePng(checkerboard(10, 10))));
        // Held on purpose: it shows below that dropping a bitmap from the cache does not take it
        // from whoever still uses it.
        const auto first = images[0].bitmap();
        images[1].bitmap();
        EXPECT_EQ(Image::decodedCacheSize(), 2 * each);
        images[0].bitmap();  // now the most recently used
        images[2].bitmap();  // pushes out the least recently used: [1]
        EXPECT_EQ(Image::decodedCacheSize(), 2 * each) << "never over the limit";
        EXPECT_TRUE(images[0].hasDecodedPixels());
        EXPECT_FALSE(images[1].hasDecodedPixels());
        EXPECT_TRUE(images[2].hasDecodedPixels());

        // 200 bytes is less than one picture needs, so neither of the two can stay.
        Image::setDecodedCacheLimit(each / 2);
        EXPECT_FALSE(images[0].hasDecodedPixels()) << "a lower limit trims at once";
        EXPECT_FALSE(images[2].hasDecodedPixels());
        EXPECT_EQ(Image::decodedCacheSize(), 0u);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->rgba.size(), each) << "pixels handed out stay with their holder";
        const auto again = images[0].bitmap();
        ASSERT_NE(again, nullptr) << "decoded again when asked for";
        // Compared by content, since the new decoding makes a bitmap separate from the one still
        // held in `first`.
        EXPECT_EQ(*again, *first);
        EXPECT_FALSE(images[0].hasDecodedPixels()) << "a bitmap over the limit is handed out, not kept";

        // Room for all three (1200 bytes), so that the cache is full when the block ends and the
        // images are destroyed.
        Image::setDecodedCacheLimit(3 * each);
        for (const auto& image : images) image.bitmap();
        EXPECT_EQ(Image::decodedCacheSize(), 3 * each);
    }
    EXPECT_EQ(Image::decodedCacheSize(), 0u) << "the pixels of images that are gone leave the cache";
    Image::setDecodedCacheLimit(limit);
}

TEST(ImageTest, PixelsAreDecodedSafelyFromManyThreadsAtOnce) {
    std::vector<Image> images;
    // The widths 5 to 12 tell the images apart, so pixels handed out for the wrong image fail the
    // comparison in the threads.
    for (int i = 0; i < 8; ++i) images.push_back(*Image::fromData(encodePng(checkerboard(5 + i, 4))));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // The images and the counter are shared by reference; `t` is copied because the loop goes
        // on changing it while the threads run.
        threads.emplace_back([&images, &wrong, t] {
            for (int round = 0; round < 20; ++round) {
                // The threads walk the same ring of eight images, each starting one further on, so
                // neighbours ask for the same image at nearly the same time. Twenty rounds take
                // each thread round the ring two and a half times, over pixels both new and
                // already asked for.
                const Image& image = images[static_cast<std::size_t>(round + t) % images.size()];
                const auto pixels = image.bitmap();
                if (!pixels || *pixels != checkerboard(static_cast<int>(image.size().width), 4)) ++wrong;
            }
        });
    }
    // All threads must end before the counter is read and before the images they refer to are
    // destroyed.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ImageTest, NamedReadsTheBundlesImagesFolder) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir / "images");
    const auto png = encodePng(checkerboard(4, 4));
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the bundle reads it.
    std::ofstream(dir / "images" / "logo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(dir / "images" / "broken.png") << "not a png";
    // A valid PNG one level above the images folder: when "../secret" is refused below, it is not
    // because the file is missing or damaged.
    std::ofstream(dir / "secret.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto bundle = foundation::Bundle::at(dir.path());
    ASSERT_NE(bundle, nullptr);

    auto logo = Image::named("logo", *bundle);
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->name(), "logo");
    EXPECT_EQ(logo->size(), (Size{4, 4}));
    EXPECT_FALSE(Image::named("missing", *bundle).has_value());
    EXPECT_FALSE(Image::named("broken", *bundle).has_value());
    EXPECT_FALSE(Image::named("../secret", *bundle).has_value()) << "names stay inside the bundle";
}

TEST(ImageTest, NamedForATraitCollectionPrefersTheVariantOfItsAppearance) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir / "images");
    // The side of the square tells the variants apart, so the size of the image that comes back
    // shows which file was read.
    auto write = [&](const std::string& file, int side) {
        const auto png = encodePng(checkerboard(side, side));
        std::ofstream(dir / "images" / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    };
    write("tick.png", 2);
    write("tick~light.png", 4);
    write("tick~light~highContrast.png", 6);
    write("plain.png", 8);
    auto bundle = foundation::Bundle::at(dir.path());
    ASSERT_NE(bundle, nullptr);
    // Returns an optional so that the table can also hold a case without any traits.
    auto traits = [](UserInterfaceStyle style, Contrast contrast) {
        TraitCollection t;
        t.userInterfaceStyle = style;
        t.accessibilityContrast = contrast;
        return std::optional<TraitCollection>(t);
    };
    struct Case {
        const char* name;
        const char* image;
        std::optional<TraitCollection> traits;
        double side;  // 0: none
    };
    // The high contrast file exists for the light appearance only, so high contrast with an
    // unspecified appearance gets the plain file of side 2, not the one of side 6.
    const Case cases[] = {
        {"no traits", "tick", std::nullopt, 2},
        {"dark: no dark variant", "tick", traits(UserInterfaceStyle::dark, Contrast::normal), 2},
        {"light", "tick", traits(UserInterfaceStyle::light, Contrast::normal), 4},
        {"light, high contrast", "tick", traits(UserInterfaceStyle::light, Contrast::high), 6},
        {"unspecified appearance", "tick", traits(UserInterfaceStyle::unspecified, Contrast::high), 2},
        {"no variants at all", "plain", traits(UserInterfaceStyle::light, Contrast::high), 8},
        {"missing", "missing", traits(UserInterfaceStyle::light, Contrast::normal), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image::named(c.image, *bundle, c.traits);
        if (c.side == 0) {
            EXPECT_FALSE(image.has_value());
            continue;
        }
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), (Size{c.side, c.side}));
        // The name stays the one asked for, without the suffix of the variant that was found.
        EXPECT_EQ(image->name(), c.image);
    }
}

TEST(ImageTest, EmptyRenderingModesAndTint) {
    const Image empty = Image::empty();
    EXPECT_EQ(empty.size(), (Size{0, 0}));
    EXPECT_EQ(empty.bitmap(), nullptr);
    EXPECT_FALSE(empty.pngData().has_value()) << "an image without a bitmap has no PNG data";

    const Image original = Image::fromBitmap(checkerboard(3, 1)).withName("star");
    const Image templated = original.withRenderingMode(ImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(templated.renderingMode(), ImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(original.renderingMode(), ImageRenderingMode::automatic) << "images are values";
    EXPECT_EQ(templated.name(), "star");

    const Image tinted = original.withTint(Color::rgb(1, 0, 0, 0.5));
    EXPECT_EQ(tinted.tintColor(), Color::rgb(1, 0, 0, 0.5));
    // Kept in a variable because `p` points into these pixels.
    const auto tintedPixels = tinted.bitmap();
    const auto* p = tintedPixels->pixel(2, 0);
    // The alpha of column 2 is 255 - 2 × 10 = 235, and 235 × 0.5 = 117.5 rounds to 118. The
    // pixel's own colour (80, 0, 0) does not come through.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 0, 0, 118}))
        << "the tint's colour with the pixel's coverage (235) times the tint's alpha";
    EXPECT_NE(tinted, original);
    // The same picture by the other route: tinting compressed data has to wait for decoding, yet
    // must give the same pixels as tinting a bitmap.
    const Image tintedFromData = Image::fromData(encodePng(checkerboard(3, 1)))->withTint(Color::rgb(1, 0, 0, 0.5));
    EXPECT_FALSE(tintedFromData.hasDecodedPixels()) << "tinted when drawn";
    EXPECT_EQ(*tintedFromData.bitmap(), *tintedPixels);
    EXPECT_EQ(original, Image::fromBitmap(checkerboard(3, 1)).withName("star")) << "equal pixels compare equal";
}

// Returns ints so that a failed comparison prints plain numbers.
std::vector<int> rgbaAt(const Image& image, int x, int y) {
    const auto* p = image.bitmap()->pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageRendererTest, ZeroSizesAreRefused) {
    EXPECT_FALSE(ImageRenderer::make(Size{0, 10}).has_value());
    EXPECT_FALSE(ImageRenderer::make(Size{10, 0}).has_value());
    EXPECT_FALSE(ImageRenderer::make(Size{10, 10}, 0).has_value());
    EXPECT_FALSE(ImageRenderer::make(Size{-1, 10}).has_value());
    // The smallest canvas at scale 1, which shows that the refusals above do not reach too far.
    EXPECT_TRUE(ImageRenderer::make(Size{1, 1}).has_value());
}

TEST(ImageRendererTest, EqualDrawingsGiveEqualPngBytes) {
    auto draw = [](const Color& color) {
        // A new renderer for each call, so equal bytes come from repeating the drawing and not
        // from reading one canvas twice.
        auto renderer = ImageRenderer::make(Size{12, 8}, 2.0);
        renderer->fill(Rect{{0, 0}, {12, 8}}, Color::grey(0.2));
        renderer->clip(Rect{{2, 2}, {8, 4}}, 2);
        renderer->fill(Rect{{0, 0}, {12, 8}}, color);
        renderer->draw(Image::fromBitmap(checkerboard(3, 3)), Rect{{4, 2}, {3, 3}});
        return renderer->pngData();
    };
    const auto first = draw(Color::rgb(0.1, 0.6, 0.9));
    EXPECT_EQ(first, draw(Color::rgb(0.1, 0.6, 0.9)));
    // Blue goes from 0.9 × 255 = 229.5 to 0.91 × 255 = 232.05, so the stored byte differs however
    // it is rounded, and the PNG with it.
    EXPECT_NE(first, draw(Color::rgb(0.1, 0.6, 0.91)));
    auto decoded = Image::fromData(first);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->bitmap()->width, 24) << "size x scale pixels";
}

TEST(ImageRendererTest, ClipRadiusIsLimitedToHalfTheShorterSide) {
    struct Case {
        const char* name;
        Size size;
        double radius;
        std::vector<std::pair<Point, bool>> probes;  // pixel centres, inside or not
    };
    // The probes sit on either side of the curve. With a radius of 2, (0.5, 0.5) is 1.5 from the
    // corner's centre (2, 2) each way: 4.5 > 4, outside. (1.5, 1.5) gives 0.5, inside, and (2.5,
    // 0.5) lies past the corner square, where only the straight edge counts.
    const std::vector<Case> cases = {
        {"a square with a huge radius is a circle",
         {10, 10},
         1000,
         {{{0.5, 0.5}, false}, {{5, 5}, true}, {{5, 0.5}, true}, {{9.5, 9.5}, false}, {{1.5, 5}, true}}},
        {"a wide rectangle becomes a capsule",
         {20, 10},
         50,
         {{{0.5, 0.5}, false}, {{10, 0.5}, true}, {{15, 9.5}, true}, {{19.5, 9.5}, false}, {{0.5, 5}, true}}},
        {"a small radius rounds only the corners",
         {20, 10},
         2,
         {{{0.5, 0.5}, false}, {{1.5, 1.5}, true}, {{2.5, 0.5}, true}, {{19.5, 9.5}, false}}},
        {"no radius is a rectangle", {20, 10}, 0, {{{0.5, 0.5}, true}, {{19.5, 9.5}, true}}},
    };
    for (const auto& c : cases) {
        auto renderer = ImageRenderer::make(c.size);
        // The clip covers the whole canvas, so what stays unpainted is due to the rounding alone.
        renderer->clip(Rect{{0, 0}, c.size}, c.radius);
        renderer->fill(Rect{{0, 0}, c.size}, Color::white());
        const Image image = renderer->image();
        for (const auto& [point, inside] : c.probes) {
            EXPECT_EQ(renderer->isInsideClip(point), inside) << c.name << " at " << point.x << "," << point.y;
            // Checks the canvas against isInsideClip, as the two keep the clip separately. At
            // scale 1 a point's whole part is its pixel, and on the transparent canvas an alpha of
            // 0 means that the fill was held back.
            const int alpha = rgbaAt(image, static_cast<int>(point.x), static_cast<int>(point.y))[3];
            EXPECT_EQ(alpha, inside ? 255 : 0) << c.name << " pixel " << point.x << "," << point.y;
        }
    }
}

TEST(ImageRendererTest, DrawScalesToFillAndBlendsOverOpaqueCanvases) {
    // One opaque red pixel and one blue pixel at alpha 128. Drawn over 4 × 2 without smoothing,
    // each covers a block of 2 × 2, so x = 0 and 1 are red and x = 2 and 3 blue.
    Bitmap two{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
    auto renderer = ImageRenderer::make(Size{4, 2}, 1.0, true);
    renderer->fill(Rect{{0, 0}, {4, 2}}, Color::white());
    renderer->draw(Image::fromBitmap(two), Rect{{0, 0}, {4, 2}});
    const Image out = renderer->image();
    EXPECT_EQ(rgbaAt(out, 0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgbaAt(out, 1, 1), (std::vector<int>{255, 0, 0, 255}));
    // White keeps 127 of 255 parts, giving 127 in red and green; blue gets 128 from the picture
    // and 127 from the white, 255 together.
    EXPECT_EQ(rgbaAt(out, 3, 1), (std::vector<int>{127, 127, 255, 255})) << "half-transparent blue over white";

    auto blank = ImageRenderer::make(Size{2, 2}, 1.0, true);
    blank->draw(Image::empty(), Rect{{0, 0}, {2, 2}});
    EXPECT_EQ(rgbaAt(blank->image(), 1, 1), (std::vector<int>{0, 0, 0, 255})) << "an opaque canvas starts black";
}

}  // namespace
}  // namespace ui
