/*
 * Fetches a JSON list of pictures, turns its entries into addresses and downloads them, handing
 * the results to the main queue. Both public requests take the same path: descriptor() yields the
 * list or a built-in replacement, the caller chooses an address for each entry, and download()
 * collects the bytes. A picture that fails is left out instead of failing the request. The
 * downloads of one call share a counter and result slots under a lock, and the one that finishes
 * last delivers. The callbacks hold a shared pointer to the manager, so it must be owned by one,
 * as make() arranges.
 */
#include "tvOS/Application/JEXStaticContentManager.h"

#include <cmath>
#include <mutex>

#include "dispatch/Queue.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLRequest.h"
#include "json/Decoder.h"
#include "net/Session.h"

namespace orvio {
namespace {

struct Descriptor {
    std::vector<StaticImageDescriptor> images;

    // A missing or mistyped "images" list fails the whole descriptor, whereas a bad entry inside
    // the list is only skipped.
    static Descriptor decode(json::Reader& r) {
        Descriptor d;
        for (const json::Value& element : r.req<std::vector<json::Value>>("images")) {
            auto image = json::decode<StaticImageRecord>(element);
            if (image) d.images.push_back(image->value);
        }
        return d;
    }

    // Gives json::decode a type with a static decode function, which the public
    // StaticImageDescriptor does not have. The address and both dimensions are required; altText
    // may be absent.
    struct StaticImageRecord {
        StaticImageDescriptor value;
        static StaticImageRecord decode(json::Reader& r) {
            StaticImageRecord out;
            out.value.url = r.req<std::string>("url");
            out.value.width = r.req<std::int64_t>("width");
            out.value.height = r.req<std::int64_t>("height");
            out.value.altText = r.soft<std::string>("altText");
            return out;
        }
    };
};

/// "https://host:port" of a URL text; the whole text when it has no path.
std::string originOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const auto slash = url.find('/', scheme + 3);
    return slash == std::string::npos ? url : url.substr(0, slash);
}

// Needs a body and an HTTP response with a status from 200 to 299. A response of another kind
// casts to null and counts as a failure, as does a missing one.
bool succeeded(const std::optional<foundation::Data>& data, const net::ResponsePtr& response) {
    auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
    return data && http && http->statusCode() >= 200 && http->statusCode() < 300;
}

}  // namespace

std::shared_ptr<JEXStaticContentManager> JEXStaticContentManager::make(std::shared_ptr<const JEXConfig> config) {
    // Without a config the shared one is used. The object is created in a shared_ptr because the
    // picture requests call shared_from_this().
    return std::make_shared<JEXStaticContentManager>(config ? std::move(config) : JEXConfig::shared());
}

JEXStaticContentManager::JEXStaticContentManager(std::shared_ptr<const JEXConfig> config)
    : config_(std::move(config)) {}

std::optional<std::string> JEXStaticContentManager::sizedURL(const StaticImageDescriptor& descriptor,
                                                             const Size& size) {
    const auto at = descriptor.url.find("/i/");
    if (at == std::string::npos) return std::nullopt;
    std::string segment;
    if (const auto* w = std::get_if<Width>(&size)) {
        if (w->value <= 0) return std::nullopt;
        segment = std::to_string(w->value);
    } else if (const auto* h = std::get_if<Height>(&size)) {
        // The descriptor's height is the divisor below, so zero must be refused here. The width
        // branch never looks at the descriptor's dimensions.
        if (h->value <= 0 || descriptor.width <= 0 || descriptor.height <= 0) return std::nullopt;
        // Scales the width by the picture's aspect: a height of 540 for a 1920 by 1080 picture
        // gives 540 * 1920 / 1080 = 960, hence "960x540".
        const auto width = static_cast<std::int64_t>(
            std::llround(static_cast<double>(h->value) * static_cast<double>(descriptor.width) /
                         static_cast<double>(descriptor.height)));
        segment = std::to_string(width) + "x" + std::to_string(h->value);
    } else {
        const auto& both = std::get<Both>(size);
        // NaN, infinities and huge values are refused before llround, whose result is unspecified
        // when it does not fit. The limits apply before rounding, so 0.6 is refused although it
        // would round to 1.
        if (!std::isfinite(both.width) || !std::isfinite(both.height) || both.width < 1 || both.height < 1 ||
            both.width > 1e6 || both.height > 1e6) {
            return std::nullopt;
        }
        segment = std::to_string(std::llround(both.width)) + "x" + std::to_string(std::llround(both.height));
    }
    std::string out = descriptor.url;
    // The three characters of the first "/i/" are replaced, so "/images/i/static/" becomes
    // "/images/960x540/static/".
    out.replace(at, 3, "/" + segment + "/");
    return out;
}

std::vector<StaticImageDescriptor> JEXStaticContentManager::builtInDescriptor(const std::string& name) const {
    // With no location configured the origin is empty and the addresses below have no host, which
    // download() turns into no picture.
    const std::string origin = originOf(config_->environmentValue("staticContentBaseUrl").value_or(""));
    if (name == kLinkTutorialName) {
        return {{origin + "/images/i/static/link-tutorial-16x9.png", 1920, 1080, "Enter the code on your phone"}};
    }
    // Any name other than the tutorial's gets the login background.
    return {{origin + "/images/i/static/login-background-16x9.png", 1920, 1080, std::nullopt}};
}

void JEXStaticContentManager::descriptor(const std::string& name,
                                         std::function<void(std::vector<StaticImageDescriptor>)> completion) {
    const std::string base = config_->environmentValue("staticContentBaseUrl").value_or("");
    // The two parts are joined without a separator, so the configured location has to end with a
    // slash.
    auto url = foundation::URL::parse(base + name);
    if (!url || !url->host()) return completion(builtInDescriptor(name));
    // Worked out before the request starts, so the network callback needs only its captured values
    // and not this object.
    auto fallback = builtInDescriptor(name);
    auto task = net::Session::shared()->dataTask(
        foundation::URLRequest(*url),
        [completion, fallback](const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                               const foundation::ErrorPtr&) {
            if (!succeeded(data, response)) return completion(fallback);
            auto decoded =
                json::decode<Descriptor>(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
            // A descriptor whose entries were all skipped ends up empty and is replaced in the
            // same way as one that could not be read.
            if (!decoded || decoded->images.empty()) return completion(fallback);
            completion(decoded->images);
        });
    task->resume();
}

// Starts the downloads side by side and calls the completion once, after the last has ended. Each
// result goes into the slot of its target, so the order follows targets and not the order of
// arrival.
void JEXStaticContentManager::download(std::vector<std::pair<StaticImageDescriptor, std::string>> targets,
                                       std::function<void(std::vector<StaticImage>)> completion) {
    auto finish = [completion](std::vector<StaticImage> images) {
        dispatch::Queue::main().async([completion, images = std::move(images)] { completion(images); });
    };
    // With no targets nothing would ever call done, and the completion would never run.
    if (targets.empty()) return finish({});
    struct Pending {
        std::mutex mutex;
        std::vector<std::optional<StaticImage>> results;
        std::size_t remaining = 0;
    };
    auto pending = std::make_shared<Pending>();
    pending->results.resize(targets.size());
    // Set to the full count before the first task starts. Counting up in the loop could reach zero
    // early if a download finished before the next was added.
    pending->remaining = targets.size();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Plain variables, not structured bindings: the completion captures them, which clang 15 does not allow.
        auto descriptor = targets[i].first;
        auto address = targets[i].second;
        auto url = foundation::URL::parse(address);
        // Must run exactly once per target, with none for a failure. The call that brings the
        // counter to zero gathers the filled slots and delivers them after releasing the lock.
        auto done = [pending, finish, i](std::optional<StaticImage> image) {
            std::vector<StaticImage> all;
            {
                std::lock_guard lock(pending->mutex);
                pending->results[i] = std::move(image);
                if (--pending->remaining > 0) return;
                for (auto& result : pending->results) {
                    if (result) all.push_back(std::move(*result));
                }
            }
            finish(std::move(all));
        };
        // An unusable address still has to be counted as done, or the counter would never reach
        // zero.
        if (!url || !url->host()) {
            done(std::nullopt);
            continue;
        }
        auto task = net::Session::shared()->dataTask(
            foundation::URLRequest(*url),
            [done, descriptor, address](const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                                        const foundation::ErrorPtr&) {
                // A successful status with an empty body also counts as a failure, so a delivered
                // StaticImage has bytes.
                if (!succeeded(data, response) || data->empty()) return done(std::nullopt);
                done(StaticImage{descriptor, address, *data});
            });
        task->resume();
    }
}

void JEXStaticContentManager::linkAccountTutorialImage(Size size,
                                                       std::function<void(std::optional<StaticImage>)> completion) {
    auto self = shared_from_this();
    descriptor(kLinkTutorialName, [self, size, completion](std::vector<StaticImageDescriptor> images) {
        std::vector<std::pair<StaticImageDescriptor, std::string>> targets;
        for (const auto& image : images) {
            // Entries that cannot be sized are dropped. If none is left, download() finishes at
            // once and the caller gets no picture.
            if (auto url = sizedURL(image, size)) targets.emplace_back(image, *url);
        }
        self->download(std::move(targets), [completion](std::vector<StaticImage> downloaded) {
            // The first in the descriptor's order among those that succeeded. The completion waits
            // for all the downloads, even when the first is already there.
            completion(downloaded.empty() ? std::nullopt : std::optional<StaticImage>(std::move(downloaded.front())));
        });
    });
}

void JEXStaticContentManager::upliftBackgroundImage(std::function<void(std::vector<StaticImage>)> completion) {
    auto self = shared_from_this();
    descriptor(kLoginBackgroundName, [self, completion](std::vector<StaticImageDescriptor> images) {
        std::vector<std::pair<StaticImageDescriptor, std::string>> targets;
        // The address is used as the descriptor gives it, with no size put in.
        for (const auto& image : images) targets.emplace_back(image, image.url);
        self->download(std::move(targets), std::move(completion));
    });
}

}  // namespace orvio
