/*
 * Loads one caption file, keeps its cues and shows them by timers. A load reads and parses on a
 * queue of its own, then hands the list to the main queue, where `loaded` stores it and tells the
 * delegate. From there the delegate drives the sequence: it asks for the next cue from a position,
 * and should ask again when told to display one, since each request arranges a single show. Timers
 * run on the clock, so `followPlayhead` must be called whenever playback jumps, pauses or resumes.
 */
#include "tvOS/Screens/Player/LegacyCaptions/OVCaptionService.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>

#include "foundation/Data.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLRequest.h"
#include "net/Session.h"
#include "shared/Config/JEXConfig.h"

namespace orvio {

namespace {

// The cast to `unsigned char` matters: `std::tolower` is undefined for the negative values a plain
// `char` may hold.
std::string captionServiceLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// The last path component of the URL's path (query and fragment left out).
std::string captionServiceLastComponent(const foundation::URL& url) {
    // Trailing slashes are removed first, so "/a/b.vtt/" still gives "b.vtt"; a path of slashes
    // alone gives an empty name.
    std::string path = url.path();
    while (!path.empty() && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Without a dot the result is empty, which the loader treats as unknown. "Y2.XML" gives "xml".
std::string captionServiceExtension(const std::string& component) {
    const auto dot = component.rfind('.');
    return dot == std::string::npos ? std::string() : captionServiceLower(component.substr(dot + 1));
}

/// Reads the address through the shared session and hands the body (none on failure, with a console line) to
/// `done` on the captions queue.
void captionServiceRead(const foundation::URL& url, dispatch::Queue queue,
                        std::function<void(std::optional<std::string>)> done) {
    foundation::URLRequest request(url, foundation::URLRequestCachePolicy::UseProtocolCachePolicy, 30);
    auto task = net::Session::shared()->dataTask(
        std::move(request),
        [url, queue, done = std::move(done)](const std::optional<foundation::Data>& data,
                                             const net::ResponsePtr& response, const foundation::ErrorPtr& error) {
            auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
            std::optional<std::string> body;
            // The status is checked for HTTP responses; for another kind of response, data without
            // an error is enough.
            if (!error && data && (!http || (http->statusCode() >= 200 && http->statusCode() < 300))) {
                body = std::string(data->begin(), data->end());
            } else {
                std::cerr << "Error loading captions from: " << foundation::maskSecrets(url.absoluteString()) << ": "
                          << (error ? error->localizedDescription()
                                    : "status " + std::to_string(http ? http->statusCode() : 0))
                          << "\n";
            }
            // `done` runs on failure too, with no body, so the load still ends in a report.
            queue.async([done, body = std::move(body)] { done(body); });
        });
    task->resume();
}

}  // namespace

// An empty base passed in is kept; the environment is consulted when none is given. Build services
// here, because `weak_from_this` needs a `shared_ptr` owner.
std::shared_ptr<OVCaptionService> OVCaptionService::make(std::optional<std::string> xmlBaseUrl) {
    if (!xmlBaseUrl) xmlBaseUrl = JEXConfig::shared()->environmentValue("captionXmlBaseUrl").value_or("");
    return std::make_shared<OVCaptionService>(std::move(*xmlBaseUrl));
}

OVCaptionService::OVCaptionService(std::string xmlBaseUrl) : xmlBaseUrl_(std::move(xmlBaseUrl)) {}

std::optional<foundation::URL> OVCaptionService::xmlCaptionURL(const foundation::URL& url, const std::string& baseUrl) {
    // The address as the catalogue wrote it: a marker that only a base address would add does not count.
    const std::string& text = url.relativeString();
    std::string name;
    // Searching from the end picks the last marker, and folders after it stay in the name:
    // "shows/X3.xml" gives "shows/X3".
    const auto marker = text.rfind(kCaptionInstanceMarker);
    if (marker != std::string::npos) {
        name = text.substr(marker + std::char_traits<char>::length(kCaptionInstanceMarker));
        if (auto end = name.find_first_of("?#"); end != std::string::npos) name.resize(end);
    } else {
        name = captionServiceLastComponent(url);
    }
    // A dot counts as the start of an extension when no slash follows it, so a dot in a folder
    // name does not cut the path.
    if (auto dot = name.rfind('.'); dot != std::string::npos && name.find('/', dot) == std::string::npos)
        name.resize(dot);
    if (name.empty() || baseUrl.empty()) return std::nullopt;
    return foundation::URL::parse(baseUrl + name + ".xml");
}

void OVCaptionService::loadCaptionsForUrl(const std::optional<foundation::URL>& url) {
    captionsUrl_ = url;
    const std::string component = url ? captionServiceLastComponent(*url) : std::string();
    const std::string extension = captionServiceExtension(component);
    // A missing URL also ends here, through its empty component. The delegate gets no report in
    // this case.
    if (extension != "vtt" && extension != "xml") {
        std::cerr << "Error: unknown captions file extension: " << component << "\n";
        return;
    }
    std::weak_ptr<OVCaptionService> weak = weak_from_this();
    auto queue = dispatch::SerialQueue::make("captions");
    // Carries the result to the main queue, where the cues and the live flag are written, and
    // holds the service weakly so that a slow read does not keep it alive.
    auto report = [weak](std::vector<OVCaption> captions, bool live) {
        dispatch::Queue::main().async(weak, [captions = std::move(captions), live](OVCaptionService& service) mutable {
            service.loaded(std::move(captions), live);
        });
    };
    if (extension == "vtt") {
        captionServiceRead(*url, queue, [report](std::optional<std::string> text) {
            auto captions = text ? OVCaptionParser::parseVtt(*text) : std::vector<OVCaption>();
            // Worked out before the list is moved into the report.
            const bool live = OVCaptionParser::checkIfLive(captions);
            report(std::move(captions), live);
        });
        return;
    }
    auto address = xmlCaptionURL(*url, xmlBaseUrl_);
    if (!address) {
        // Goes through the queue as a real read does, so the delegate is not called from inside
        // the load.
        queue.async([report] { report({}, false); });
        return;
    }
    captionServiceRead(*address, queue, [report](std::optional<std::string> text) {
        auto captions = text ? OVCaptionParser::parseXml(*text) : std::vector<OVCaption>();
        std::cerr << "Loaded " << captions.size() << " XML captions\n";
        report(std::move(captions), false);
    });
}

// The fields are set before the delegate is told, so it may read them or start scheduling from
// within the call.
void OVCaptionService::loaded(std::vector<OVCaption> captions, bool live) {
    captions_ = std::move(captions);
    isLive_ = live;
    if (auto d = delegate.lock())
        d->captionServiceDidDetermineWhetherCaptionsExist(*this, !captions_.empty(), captionsUrl_);
}

void OVCaptionService::scheduleNextCaptionFromInterval(double position) {
    for (const auto& caption : captions_) {
        const double key = isLive_ ? caption.startTime - 2 : caption.startTime;
        // The comparison is strict: a cue that has just been shown at its own time is passed over
        // when the delegate asks again from that position.
        if (!(key > position)) continue;
        std::weak_ptr<OVCaptionService> weak = weak_from_this();
        pendingShows_.push_back(dispatch::Queue::main().asyncAfterCancellable(key - position, weak,
                                                                              &OVCaptionService::showCaption, caption));
        return;
    }
}

// Used when a cue is reached on time, so it lasts its full length; `followPlayhead` passes the
// remaining time instead.
void OVCaptionService::showCaption(const OVCaption& caption) {
    // Live cues are shown from 2 s before their start until 1 s after their end.
    showCaptionFor(caption, caption.endTime - caption.startTime + (isLive_ ? 3 : 0));
}

void OVCaptionService::showCaptionFor(const OVCaption& caption, double shownFor) {
    // Otherwise the hide of the cue before, still pending when two cues overlap, would take the
    // new one away early.
    liveCaptionHiderTimer_.cancel();
    auto d = delegate.lock();
    if (!d) return;
    d->displayCaption(caption);
    std::weak_ptr<OVCaptionService> weak = weak_from_this();
    // A cue may end before it starts, as an XML title at 1 second with no end does (0 - 1 = -1);
    // the floor of 0 then hides it without delay.
    liveCaptionHiderTimer_ = dispatch::Queue::main().asyncAfterCancellable(
        std::max(0.0, shownFor), weak, [caption](OVCaptionService& service) {
            if (auto target = service.delegate.lock()) target->hideCaption(caption);
        });
}

void OVCaptionService::cancelScheduled() {
    for (auto& work : pendingShows_) work.cancel();
    pendingShows_.clear();
    liveCaptionHiderTimer_.cancel();
}

void OVCaptionService::followPlayhead(double position, bool playing) {
    // Done even when paused, since the old timers would otherwise go on running against a picture
    // that stands still.
    cancelScheduled();
    auto d = delegate.lock();
    if (!d) return;
    for (const auto& caption : captions_) {
        const double from = isLive_ ? caption.startTime - 2 : caption.startTime;
        const double until = isLive_ ? caption.endTime + 1 : caption.endTime;
        // The end is exclusive, so of two cues that meet at 4 seconds the later one is shown at 4.
        if (!(from <= position && position < until)) continue;
        if (playing) {
            // Shows for what is left of the cue: a live cue covered until 43 and entered at 38.5
            // stays 4.5 seconds.
            showCaptionFor(caption, until - position);
        } else {
            d->displayCaption(caption);  // the still picture keeps its words
        }
        return;
    }
    // The caption passed is empty, so a delegate has to clear whatever it shows without matching
    // the text.
    d->hideCaption(OVCaption{});
    if (playing) scheduleNextCaptionFromInterval(position);
}

// With the delegate gone, a load still under way stores its cues but reports to nobody; set
// `delegate` again before reusing the service.
void OVCaptionService::stopCaptions() {
    cancelScheduled();
    delegate.reset();
}

}  // namespace orvio
