#pragma once
// The Top Shelf: what an app's extension hands the home screen. A plug-in implements `TopShelfContentProvider`;
// the system (here the host driver) makes its principal object and asks it for content, which is a carousel of
// items with images, texts and two actions (display and play) that open URLs in the app.
//
//   topshelf::CarouselItem item("/show/xyz");
//   item.title = "Show";
//   item.setImageURL(url, topshelf::ImageTraits::screenScale1x);
//   item.displayAction = topshelf::Action{*foundation::URL::parse("orvio://show/xyz")};
//   completion(topshelf::CarouselContent{topshelf::CarouselStyle::details, {item}});
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/URL.h"

namespace topshelf {

/// How the carousel lays out its items (the platform's raw values).
enum class CarouselStyle : int { actions = 0, details = 1 };
/// The screen scale an image URL is for (the platform's raw values).
enum class ImageTraits : unsigned { screenScale1x = 1, screenScale2x = 2 };

/// Media options of an item, an option set (the platform's raw values).
namespace MediaOptions {
inline constexpr std::uint64_t none = 0;
inline constexpr std::uint64_t hasAudioDescription = 1 << 12;
inline constexpr std::uint64_t hasClosedCaptioning = 1 << 13;  // 8192
}  // namespace MediaOptions

/// Opens a URL in the app.
struct Action {
    foundation::URL url;
};

class CarouselItem {
public:
    explicit CarouselItem(std::string identifier) : identifier_(std::move(identifier)) {}
    const std::string& identifier() const { return identifier_; }

    std::optional<std::string> title;
    std::string summary;
    /// Seconds; unset means none is shown.
    std::optional<double> duration;
    std::uint64_t mediaOptions = MediaOptions::none;
    std::optional<std::string> genre;
    std::optional<Action> displayAction;
    std::optional<Action> playAction;

    /// Sets (or, with none, clears) the image URL for one screen scale.
    void setImageURL(std::optional<foundation::URL> url, ImageTraits traits);
    std::optional<foundation::URL> imageURL(ImageTraits traits) const;

private:
    std::string identifier_;
    std::map<ImageTraits, foundation::URL> imageURLs_;
};

/// A carousel; an empty item list is content too (the shelf shows nothing), unlike no content at all.
struct CarouselContent {
    CarouselStyle style = CarouselStyle::details;
    std::vector<CarouselItem> items;
};

/// The principal object of a Top Shelf plug-in. The system calls `loadTopShelfContent` from a background thread;
/// the provider answers exactly once, with content or with none, on any thread.
class TopShelfContentProvider {
public:
    using Completion = std::function<void(std::optional<CarouselContent>)>;
    virtual ~TopShelfContentProvider() = default;
    virtual void loadTopShelfContent(Completion completion) = 0;
};

/// What the host tells a plug-in about the process it runs in (the system gives an extension its own bundle, data
/// container and trust settings). Texts are paths; a null one means "none".
struct PluginEnvironment {
    const char* resourcesDirectory = nullptr;  ///< the plug-in's bundle
    const char* dataDirectory = nullptr;       ///< where the stores (the application group's included) live
    const char* trustedCertificate = nullptr;  ///< a PEM file to trust for HTTPS besides the system's
};

/// What a plug-in exports: `extern "C" topshelf::TopShelfContentProvider* <kPrincipalSymbol>(const
/// topshelf::PluginEnvironment*)`, making a new principal object (the host deletes it); null when it cannot.
inline constexpr const char* kPrincipalSymbol = "orvio_topshelf_make_principal";
using PrincipalFactory = TopShelfContentProvider* (*)(const PluginEnvironment* environment);

}  // namespace topshelf
