/*
 * Turns tracker calls into comparable records kept in memory. Each send operation wraps its
 * parameters with the arg overloads, gathers them into a vector in declaration order, and passes
 * that with its own name to record, which appends under the mutex. Operations that take
 * CommonArguments go through withCommon, which puts the five common values between the leading and
 * trailing ones; the others build their list with args alone. calls, callCount and clear work on
 * the same guarded list, and the stream operator renders one call through Printer.
 */
#include "tracker/FakeTracker.h"

#include <cctype>
#include <ostream>
#include <utility>

#include "foundation/UUID.h"

namespace tracker {

namespace {

using Argument = FakeTracker::Argument;

// An unset optional becomes monostate, while a set but empty value keeps its own type, so an empty
// text prints as "" and an empty experiment list as ProductExperiments(0), neither equal to nil.
// The parameter is taken by value so the content can be moved out of it.
template <class T>
Argument arg(std::optional<T> value) {
    if (!value) return std::monostate{};
    return Argument(std::move(*value));
}

// Codes and doubles get separate overloads so that each lands in its own variant alternative: code
// 2 and value 2.0 never compare equal. A plain int argument would be ambiguous between the two, so
// pass a std::uint32_t or a double.
Argument arg(std::uint32_t code) {
    return code;
}
Argument arg(double value) {
    return value;
}

// The push order here fixes the positions tests compare against: accountId, accountType,
// subprofile, consentStatus, productExperiments. Reordering these lines, or adding a field, shifts
// the arguments of every operation that uses withCommon.
void spread(std::vector<Argument>& out, CommonArguments common) {
    out.push_back(arg(std::move(common.accountId)));
    out.push_back(arg(common.accountType));
    out.push_back(arg(std::move(common.subprofile)));
    out.push_back(arg(common.consentStatus));
    out.push_back(arg(std::move(common.productExperiments)));
}

// Lets callers write a braced list, whose elements are evaluated left to right. An
// initializer_list exposes its elements as const, so they are copied into the vector rather than
// moved.
std::vector<Argument> args(std::initializer_list<Argument> list) {
    return std::vector<Argument>(list);
}

// Builds head, then the five common values, then each tail value in the order given. For
// trackMediaEvent that is 7 + 5 + 3 = 15 arguments. The comma fold runs left to right, and with no
// tail it does nothing.
template <class... Tail>
std::vector<Argument> withCommon(std::vector<Argument> head, CommonArguments common, Tail... tail) {
    spread(head, std::move(common));
    (head.push_back(arg(std::move(tail))), ...);
    return head;
}

// Visitor with one overload for each Argument alternative; a new alternative needs one here too.
// Records are cut down to an identifying field or a count, so two calls that differ in another
// field are unequal yet can print the same text.
struct Printer {
    std::ostream& out;
    void operator()(std::monostate) const { out << "nil"; }
    // The quotes keep a text "nil" apart from an unset argument, which prints as bare nil.
    void operator()(const std::string& text) const { out << '"' << text << '"'; }
    void operator()(double value) const { out << value; }
    // The u suffix marks codes: with default stream formatting the double 2.0 prints as 2 and the
    // code 2 as 2u.
    void operator()(std::uint32_t code) const { out << code << 'u'; }
    void operator()(const LinkReferrer& r) const { out << "LinkReferrer(" << r.contentId.value_or("nil") << ")"; }
    void operator()(const RenderContext& r) const { out << "RenderContext(" << r.contentId.value_or("nil") << ")"; }
    void operator()(const CollectionContext& c) const {
        out << "CollectionContext(" << c.contentId.value_or("nil") << ", " << c.items.size() << " items)";
    }
    void operator()(const SubprofileInfo& s) const {
        out << "SubprofileInfo(" << s.subprofileId.value_or("nil") << ")";
    }
    void operator()(const MediaMetadata& m) const { out << "MediaMetadata(" << m.audio.size() << " audio)"; }
    void operator()(const TracksPreference& t) const {
        out << "TracksPreference(" << t.tracksAudio.value_or("nil") << ")";
    }
    void operator()(const MediaContext& m) const { out << "MediaContext(" << m.mediaType.value_or("nil") << ")"; }
    void operator()(const ProductExperiments& list) const { out << "ProductExperiments(" << list.size() << ")"; }
};

}  // namespace

std::shared_ptr<FakeTracker> FakeTracker::make() {
    return std::make_shared<FakeTracker>();
}

// The random id is put in lower case once, here, and not written again, which is why sessionUserId
// can read it without the mutex.
FakeTracker::FakeTracker() : sessionId_(foundation::UUID::random().text()) {
    // std::tolower is undefined for negative values other than EOF, and char may be signed, hence
    // the cast to unsigned char first.
    for (char& c : sessionId_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Copies the list while the lock is held, so the caller's snapshot stays unchanged by later
// records or a clear.
std::vector<FakeTracker::Call> FakeTracker::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t FakeTracker::callCount() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
}

// Drops the recorded calls only; the session id stays the same, so one fake can serve several
// phases of a test.
void FakeTracker::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// The name and arguments are already built when the lock is taken, so only the append is guarded.
// With several threads, the list order is the order in which they got the mutex.
void FakeTracker::record(std::string operation, std::vector<Argument> arguments) {
    std::lock_guard lock(mutex_);
    calls_.push_back(Call{std::move(operation), std::move(arguments)});
}

void FakeTracker::trackEventForCategory(Text category, Text action, Text label, Text property, double value,
                                        std::optional<LinkReferrer> linkReferrer,
                                        std::optional<CollectionContext> collectionContext,
                                        std::optional<RenderContext> renderContext, CommonArguments common) {
    record("trackEventForCategory",
           withCommon(args({arg(std::move(category)), arg(std::move(action)), arg(std::move(label)),
                            arg(std::move(property)), arg(value), arg(std::move(linkReferrer)),
                            arg(std::move(collectionContext)), arg(std::move(renderContext))}),
                      std::move(common)));
}

void FakeTracker::trackEventLabel(Text label, Text property, Text action, CommonArguments common) {
    record(
        "trackEventLabel",
        withCommon(args({arg(std::move(label)), arg(std::move(property)), arg(std::move(action))}), std::move(common)));
}

// With source icon, contentId "home" and default common arguments, the record prints as
// trackAppLaunch(0u, "home", nil, 2u, nil, 0u, nil): 2u is account::unknown and the last 0u is
// consent::guest.
void FakeTracker::trackAppLaunch(AppLaunchSource source, Text contentId, CommonArguments common) {
    record("trackAppLaunch", withCommon(args({arg(source), arg(std::move(contentId))}), std::move(common)));
}

// Takes no common arguments, so the record holds exactly two entries.
void FakeTracker::trackUnstructuredEvent(Text event, Text action) {
    record("trackUnstructuredEvent", args({arg(std::move(event)), arg(std::move(action))}));
}

// The media metadata and tracks preference follow the common values, as in the signature, and give
// 5 + 5 + 2 = 12 entries. Left unset they still take their places as nil, so the count does not
// vary.
void FakeTracker::trackViewEventWithReferrer(ContentType view, Text contentId, ContentSource contentSource,
                                             std::optional<LinkReferrer> linkReferrer,
                                             std::optional<RenderContext> renderContext, CommonArguments common,
                                             std::optional<MediaMetadata> mediaMetadata,
                                             std::optional<TracksPreference> tracksPreference) {
    record("trackViewEventWithReferrer",
           withCommon(args({arg(view), arg(std::move(contentId)), arg(contentSource), arg(std::move(linkReferrer)),
                            arg(std::move(renderContext))}),
                      std::move(common), std::move(mediaMetadata), std::move(tracksPreference)));
}

void FakeTracker::trackViewEventWithCustomSourceAndReferrer(ContentType view, Text contentId, Text customContentSource,
                                                            std::optional<LinkReferrer> linkReferrer,
                                                            std::optional<RenderContext> renderContext,
                                                            CommonArguments common) {
    record("trackViewEventWithCustomSourceAndReferrer",
           withCommon(args({arg(view), arg(std::move(contentId)), arg(std::move(customContentSource)),
                            arg(std::move(linkReferrer)), arg(std::move(renderContext))}),
                      std::move(common)));
}

void FakeTracker::trackViewEvent(ContentType view, Text contentId, ContentSource contentSource, CommonArguments common,
                                 std::optional<MediaMetadata> mediaMetadata,
                                 std::optional<TracksPreference> tracksPreference) {
    record("trackViewEvent", withCommon(args({arg(view), arg(std::move(contentId)), arg(contentSource)}),
                                        std::move(common), std::move(mediaMetadata), std::move(tracksPreference)));
}

// The third entry is a text or nil here, whereas trackViewEvent records a numeric code in that
// place.
void FakeTracker::trackViewEventWithCustomSource(ContentType view, Text contentId, Text customContentSource,
                                                 CommonArguments common, std::optional<MediaMetadata> mediaMetadata,
                                                 std::optional<TracksPreference> tracksPreference) {
    record("trackViewEventWithCustomSource",
           withCommon(args({arg(view), arg(std::move(contentId)), arg(std::move(customContentSource))}),
                      std::move(common), std::move(mediaMetadata), std::move(tracksPreference)));
}

void FakeTracker::trackViewEventWithCollection(ContentType view, Text contentId, ContentSource contentSource,
                                               std::optional<CollectionContext> collectionContext,
                                               CommonArguments common) {
    record(
        "trackViewEventWithCollection",
        withCommon(args({arg(view), arg(std::move(contentId)), arg(contentSource), arg(std::move(collectionContext))}),
                   std::move(common)));
}

// Only the experiments are passed, not a whole CommonArguments, so they come fifth and last, with
// no account or consent entries before them.
void FakeTracker::trackViewEventWithExperiments(ContentType view, Text contentId, ContentSource contentSource,
                                                std::optional<LinkReferrer> linkReferrer,
                                                std::optional<ProductExperiments> productExperiments) {
    record("trackViewEventWithExperiments", args({arg(view), arg(std::move(contentId)), arg(contentSource),
                                                  arg(std::move(linkReferrer)), arg(std::move(productExperiments))}));
}

void FakeTracker::trackMediaEvent(Text event, ContentType contentType, Text contentId, ContentSource contentSource,
                                  double value, std::optional<LinkReferrer> linkReferrer,
                                  std::optional<RenderContext> renderContext, CommonArguments common,
                                  std::optional<MediaMetadata> mediaMetadata,
                                  std::optional<TracksPreference> tracksPreference,
                                  std::optional<MediaContext> mediaContext) {
    record(
        "trackMediaEvent",
        withCommon(args({arg(std::move(event)), arg(contentType), arg(std::move(contentId)), arg(contentSource),
                         arg(value), arg(std::move(linkReferrer)), arg(std::move(renderContext))}),
                   std::move(common), std::move(mediaMetadata), std::move(tracksPreference), std::move(mediaContext)));
}

// Both trackSharedEvent overloads record under the same name. This one yields 5 + 5 = 10 entries,
// with value third and sharedTo fourth; the shorter one yields 9, with sharedTo third. The entry
// count tells them apart.
void FakeTracker::trackSharedEvent(ContentType contentType, Text context, Text value, Text sharedTo,
                                   ContentSource contentSource, CommonArguments common) {
    record("trackSharedEvent", withCommon(args({arg(contentType), arg(std::move(context)), arg(std::move(value)),
                                                arg(std::move(sharedTo)), arg(contentSource)}),
                                          std::move(common)));
}

void FakeTracker::trackSharedEvent(ContentType contentType, Text context, Text sharedTo, ContentSource contentSource,
                                   CommonArguments common) {
    record("trackSharedEvent",
           withCommon(args({arg(contentType), arg(std::move(context)), arg(std::move(sharedTo)), arg(contentSource)}),
                      std::move(common)));
}

void FakeTracker::trackPingEvent(ContentType contentType, Text contentId, ContentSource contentSource, Text value,
                                 std::optional<LinkReferrer> linkReferrer, CommonArguments common) {
    record("trackPingEvent", withCommon(args({arg(contentType), arg(std::move(contentId)), arg(contentSource),
                                              arg(std::move(value)), arg(std::move(linkReferrer))}),
                                        std::move(common)));
}

// The account values arrive as separate parameters and there is no experiments list, so this goes
// through args and ends at consentStatus, with seven entries.
void FakeTracker::trackExperimentEvent(Text variantId, Text experimentId, Text value, Text accountId,
                                       AccountType accountType, std::optional<SubprofileInfo> subprofile,
                                       ConsentStatus consentStatus) {
    record("trackExperimentEvent",
           args({arg(std::move(variantId)), arg(std::move(experimentId)), arg(std::move(value)),
                 arg(std::move(accountId)), arg(accountType), arg(std::move(subprofile)), arg(consentStatus)}));
}

// Writes the name and then the arguments in recorded order, with a separator before each one but
// the first; a call without arguments would print as name().
std::ostream& operator<<(std::ostream& out, const FakeTracker::Call& call) {
    out << call.operation << '(';
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        if (i) out << ", ";
        std::visit(Printer{out}, call.arguments[i]);
    }
    return out << ')';
}

}  // namespace tracker
