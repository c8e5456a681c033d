/*
 * Runs a content provider the way a host would and turns its answer into JSON. `Plugin::open`
 * loads a library and finds its factory, `makePrincipal` creates the provider, `load` waits for
 * its answer, and `carouselJSON` prints the result. The waiting thread and the provider's
 * completion share one reference-counted state behind a mutex, so an answer after the time limit
 * still has somewhere to go.
 */
#include "topshelf/HostDriver.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/Misuse.h"
#include "json/Serialize.h"

namespace topshelf {
namespace {

/// Shared by the waiting driver and the provider's completion, which may outlive the wait.
struct HostLoadState {
    std::mutex mutex;
    std::condition_variable answered;
    // Counts completions rather than looking at `content`, because an answer with no content is a
    // valid answer too.
    int answers = 0;
    std::optional<CarouselContent> content;
};

json::Value hostOptionalText(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

json::Value hostOptionalURL(const std::optional<foundation::URL>& url) {
    return url ? json::Value(url->absoluteString()) : json::Value();
}

json::Value hostOptionalAction(const std::optional<Action>& action) {
    return action ? json::Value(action->url.absoluteString()) : json::Value();
}

}  // namespace

LoadOutcome load(TopShelfContentProvider& provider, double timeoutSeconds) {
    auto state = std::make_shared<HostLoadState>();
    // The completion holds the state by shared pointer and nothing from this stack frame, so the
    // provider may keep it and call it after `load` has returned.
    TopShelfContentProvider::Completion completion = [state](std::optional<CarouselContent> content) {
        std::lock_guard lock(state->mutex);
        // The first answer wins: a second call raises the count to 2, is reported, and leaves the
        // stored content as it was.
        if (++state->answers > 1) {
            core::misuse("topshelf: the provider answered a load more than once");
            return;
        }
        state->content = std::move(content);
        state->answered.notify_all();
    };
    std::thread caller([&provider, completion] { provider.loadTopShelfContent(completion); });
    caller.join();  // the call itself returns at once; the answer comes later

    std::unique_lock lock(state->mutex);
    // The predicate covers an answer given during the call itself, before this wait began, as well
    // as spurious wake-ups. The limit is counted from here.
    const bool answered = state->answered.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                                   [&] { return state->answers > 0; });
    LoadOutcome outcome;
    outcome.answered = answered;
    if (answered) outcome.content = state->content;
    return outcome;
}

json::Value carouselValue(const std::optional<CarouselContent>& content) {
    // No content becomes JSON null, whereas a carousel without items becomes an object with an
    // empty "items" array.
    if (!content) return json::Value();
    json::Array items;
    for (const CarouselItem& item : content->items) {
        // The order of the appends here and below is the member order of the output, so moving a
        // line changes the printed text.
        json::Object images;
        images.appendUnchecked("1x", hostOptionalURL(item.imageURL(ImageTraits::screenScale1x)));
        images.appendUnchecked("2x", hostOptionalURL(item.imageURL(ImageTraits::screenScale2x)));
        json::Object entry;
        entry.appendUnchecked("identifier", item.identifier());
        entry.appendUnchecked("title", hostOptionalText(item.title));
        entry.appendUnchecked("summary", item.summary);
        entry.appendUnchecked("duration", item.duration ? json::Value(*item.duration) : json::Value());
        entry.appendUnchecked("mediaOptions", json::Value(item.mediaOptions));
        entry.appendUnchecked("genre", hostOptionalText(item.genre));
        entry.appendUnchecked("imageURLs", std::move(images));
        entry.appendUnchecked("displayAction", hostOptionalAction(item.displayAction));
        entry.appendUnchecked("playAction", hostOptionalAction(item.playAction));
        items.emplace_back(std::move(entry));
    }
    json::Object root;
    root.appendUnchecked("style", content->style == CarouselStyle::details ? "details" : "actions");
    root.appendUnchecked("items", std::move(items));
    return root;
}

std::string carouselJSON(const std::optional<CarouselContent>& content, bool prettyPrinted) {
    json::WriteOptions options;
    options.prettyPrinted = prettyPrinted;
    auto text = json::serialize(carouselValue(content), options);
    // Texts that are not UTF-8 cannot be written; the content is then shown as none rather than half.
    return text ? *text : "null";
}

core::Result<std::unique_ptr<Plugin>, std::string> Plugin::open(const std::filesystem::path& library) {
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps the
    // plug-in's symbols from resolving those of other libraries, and RTLD_NODELETE keeps its code
    // mapped even after `dlclose`.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        // `dlerror` clears the message as it returns it and may give null, so it is read once and
        // checked.
        const char* reason = dlerror();
        return core::fail(std::string("cannot load ") + library.string() + ": " + (reason ? reason : "unknown"));
    }
    void* symbol = dlsym(handle, kPrincipalSymbol);
    if (!symbol) {
        dlclose(handle);
        return core::fail(library.string() + " is not a Top Shelf plug-in (no " + kPrincipalSymbol + ")");
    }
    // The constructor is private, which rules out `std::make_unique`.
    return std::unique_ptr<Plugin>(new Plugin(handle, reinterpret_cast<PrincipalFactory>(symbol)));
}

std::unique_ptr<TopShelfContentProvider> Plugin::makePrincipal(const PluginEnvironment& environment) const {
    // Takes ownership of the raw pointer the plug-in returns; a null result passes through as an
    // empty pointer.
    return std::unique_ptr<TopShelfContentProvider>(factory_(&environment));
}

}  // namespace topshelf
