/*
 * Turns dictionaries of analytics parameters into the fields of Google Analytics hits, along two
 * separate paths. One path renames keys: it loads a specification by prefix and app name, picks
 * the target whose name matches the mapper's tool name, and copies each value across. The other
 * path builds the hit's category, action, label and value from the parameters, with small lookup
 * helpers deciding whether a missing key becomes a fallback text, a null pointer or no result. The
 * media builders share the same content type and title logic, so their hits describe one item
 * alike. The mapper's own fields are set at construction and only read afterwards; the progress
 * and search builders also change the dictionary passed in.
 */
#include "analytics/GA/GAMapper.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "analytics/Core/Content/ContentSource.h"
#include "analytics/GA/EventSpec.h"
#include "foundation/Format.h"

namespace analytics {
namespace {

// Stands in for a missing content type, pre-roll title or stream type, so the text built around it
// still forms: without a content type, the pre-roll category becomes " -  pre-roll".
constexpr std::string_view kPlaceholder = " - ";

// The fallback applies only when the key is absent; a key that is present with an empty value
// returns the empty text.
std::string valueOr(const ParameterDict& p, std::string_view key, std::string_view fallback) {
    auto it = p.find(std::string(key));
    return it == p.end() ? std::string(fallback) : it->second;
}

// Lets callers tell an absent key from an empty value. The pointer refers into the dictionary, so
// it must not be used after that entry is erased.
const std::string* find(const ParameterDict& p, std::string_view key) {
    auto it = p.find(std::string(key));
    return it == p.end() ? nullptr : &it->second;
}

std::string contentType(const ParameterDict& p) {
    return valueOr(p, "d_contenttype", kPlaceholder);
}
std::string prerollTitle(const ParameterDict& p) {
    return valueOr(p, "e_prerolltitle", kPlaceholder);
}
std::string streamType(const ParameterDict& p) {
    return valueOr(p, "d_streamtype", kPlaceholder);
}
std::string source(const ParameterDict& p) {
    return valueOr(p, "e_source", "");
}

std::optional<ContentSource> contentSource(const ParameterDict& p) {
    const std::string* s = find(p, "d_contentsource");
    // The second spelling is consulted only when the first key is absent; an empty first value
    // still wins.
    if (!s) s = find(p, "e_contentSource");
    return fromRaw<ContentSource>(s ? std::string_view(*s) : kPlaceholder);
}

}  // namespace

// The app's raw text selects the specification file in map, and the fixed tool name selects the
// target inside it.
GAMapper::GAMapper(GADirectSupportedApps app, std::vector<std::string> ignoreableScreenTypes)
    : toolName_("GA"), appName_(toRaw(app)), ignoreableScreenTypes_(std::move(ignoreableScreenTypes)) {}

ParameterDict GAMapper::map(const ParameterDict& parameters, std::string_view prefix) const {
    auto eventSpec = EventSpec::load(prefix, appName_);
    // Without a specification the input goes back as it came, so "aid" is not added on this path,
    // nor on the one below.
    if (!eventSpec) return parameters;
    auto target = std::find_if(eventSpec->targets.begin(), eventSpec->targets.end(),
                               [&](const DataTool& tool) { return tool.name == toolName_; });
    if (target == eventSpec->targets.end() || target->parameters.empty()) return parameters;
    ParameterDict result;
    for (const auto& [key, value] : parameters) {
        bool translated = false;
        // There is no break after a match: when several entries share a friendly name, the value
        // is written under each of their names.
        for (const EventParameter& entry : target->parameters) {
            if (entry.friendlyName != key) continue;
            result[entry.name] = value;
            translated = true;
        }
        // Keys the target doesn't know keep their own name, which lets fields already in protocol
        // form pass through. If two keys end up under one name, the later in the dictionary's
        // sorted order wins.
        if (!translated) result[key] = value;
    }
    // Set after the loop so that it replaces any "aid" the parameters carried.
    result["aid"] = AppInfo::appID();
    return result;
}

std::string GAMapper::getFormattedScreenName(const ParameterDict& p) const {
    std::string contentSourceText = valueOr(p, "d_contentsource", "");
    std::string screenType = valueOr(p, "e_screentype", "undefined");
    // The comparison runs after the fallback, so listing "undefined" as ignorable also blanks a
    // missing screen type.
    if (std::find(ignoreableScreenTypes_.begin(), ignoreableScreenTypes_.end(), screenType) !=
        ignoreableScreenTypes_.end()) {
        screenType.clear();
    }
    std::string title;
    // Order is priority: the first key present supplies the title, even when its value is empty.
    // With screen type "home", title "Home" and no source, the result is "home Home : ".
    for (std::string_view key :
         {"d_title_title", "e_program_name", "d_program_name", "e_series_name", "d_series_name", "e_title_title"}) {
        if (const std::string* t = find(p, key)) {
            title = *t;
            break;
        }
    }
    return screenType + " " + title + " : " + contentSourceText;
}

std::string GAMapper::majorMediaTitle(const ParameterDict& p) {
    auto source = contentSource(p);
    std::string programOrEmpty = valueOr(p, "d_program_name", "");
    if (!source) return programOrEmpty;
    // The program name is read twice on purpose of the two fallbacks: "unknown" is used when
    // joining with an episode, the empty text when the program stands alone.
    std::string program = valueOr(p, "d_program_name", "unknown");
    const std::string* episodePtr = find(p, "e_episode_name");
    if (!episodePtr) episodePtr = find(p, "d_episode_name");
    std::string episode = episodePtr ? *episodePtr : "unknown";
    std::string title;
    if (*source == ContentSource::Corvana) {
        // Here an empty program or episode prevents the join, and the title falls back below to
        // the program alone. The Orvio branch joins regardless: program "A" without an episode key
        // gives "A unknown".
        if (!program.empty() && !episode.empty()) title = program + " " + episode;
    } else if (*source == ContentSource::Orvio) {
        title = program + " " + episode;
    } else {
        title = programOrEmpty;
    }
    if (title.empty()) title = programOrEmpty;
    return title;
}

std::string GAMapper::progressPercentSuffix(double percent) {
    // These are exact comparisons, so only these six values get a percent label; 97, for example,
    // reaches the last line and is worded as seconds.
    if (percent == 100) return "complete 100%";
    if (percent == 98) return "complete 98%";
    if (percent == 95) return "complete 95%";
    if (percent == 75) return "progress 75%";
    if (percent == 50) return "progress 50%";
    if (percent == 25) return "progress 25%";
    return "progress " + foundation::text::swiftDescription(percent) + " seconds";
}

ParameterDict GAMapper::mandatoryMediaPrerollEventParameters(const ParameterDict& p) const {
    std::string t = contentType(p);
    return {{"ec", t + " pre-roll"}, {"ea", t + " pre-roll start"}, {"el", "preroll: " + prerollTitle(p)}, {"ev", "0"}};
}

ParameterDict GAMapper::mandatoryMediaPlayEventParameters(const ParameterDict& p) const {
    // The content type prefixes both category and action; "video" gives "video start" as the
    // action. Of the media hits, this is the one that sends "ev" as "1".
    std::string t = contentType(p);
    return {{"ec", t + " "}, {"ea", t + " start"}, {"el", majorMediaTitle(p)}, {"ev", "1"}};
}

ParameterDict GAMapper::mandatoryMediaPauseEventParameters(const ParameterDict& p) const {
    std::string t = contentType(p);
    return {{"ec", t}, {"ea", t + " paused"}, {"ev", "0"}};
}

ParameterDict GAMapper::mandatoryMediaCompleteParameters(const ParameterDict& p) const {
    std::string t = contentType(p);
    return {{"ec", t}, {"ea", t + " complete "}, {"el", majorMediaTitle(p)}, {"ev", "0"}};
}

ParameterDict GAMapper::mandatoryMediaProgressEventParameters(ParameterDict& p, double progress,
                                                              std::optional<double> last) const {
    std::string t = contentType(p);
    std::string title = majorMediaTitle(p);
    std::string stream = streamType(p);
    std::string screenName = getFormattedScreenName(p);
    std::string position = foundation::text::format("%.0f", progress);
    // The interval counts from the last report only if that report was at 60 seconds or later.
    // Progress 120 after 60 gives 60, while 65 after 30 gives the full 65, since earlier reports
    // don't count.
    double interval = (last && *last >= 60) ? progress - *last : progress;
    ParameterDict result{
        {"ni", "0"}, {"cd", screenName},      {"ec", t}, {"ea", t + " " + position + " seconds"}, {"el", title},
        {"ev", "0"}, {"d_streamtype", stream}};
    // The test uses the unrounded progress: 59.6 is written as "60" in the action but still takes
    // this branch. The fields above were copied out beforehand, so the erase doesn't affect them.
    if (progress < 60) {
        p.erase("e_elapsedseconds");
        result["cm7"] = "1";
    }
    // Live streams from 60 seconds on replace the per-position action with one constant text and
    // carry the elapsed time in "cm3". As the branch above needs less than 60, a hit never gets
    // both "cm7" and "cm3" here.
    if (stream == "live" && progress >= 60) {
        result["ea"] = "video livestream progress interval";
        result["cm3"] = foundation::text::format("%.0f", interval);
    }
    return result;
}

ParameterDict GAMapper::mandatoryMediaProgressPercentEventParameters(const ParameterDict& p, double percent) const {
    std::string t = contentType(p);
    return {{"ec", t}, {"ea", t + " " + progressPercentSuffix(percent)}, {"el", majorMediaTitle(p)}, {"ev", "0"}};
}

std::optional<ParameterDict> GAMapper::mandatoryDeeplinkingEventParameters(const ParameterDict& p) const {
    const std::string* src = find(p, "AnalyticsParameterSource");
    const std::string* medium = find(p, "AnalyticsParameterMedium");
    const std::string* campaign = find(p, "AnalyticsParameterCampaign");
    if (!src || !medium || !campaign) return std::nullopt;
    return ParameterDict{{"ec", "campaign passthru"},
                         {"ea", "dynamic_link_app_open"},
                         {"el", *src + " / " + *campaign + " /  /"},
                         {"ev", "0"},
                         {"ni", "0"},
                         {"cn", *campaign},
                         {"cm", *medium},
                         {"cs", *src}};
}

std::optional<ParameterDict> GAMapper::mandatoryUnstructuredEventParameters(const ParameterDict& p) const {
    const std::string* label = find(p, "ue_label");
    const std::string* action = find(p, "ue_action");
    if (!label || !action) return std::nullopt;
    return ParameterDict{{"ec", "unstructured event"}, {"ea", *action}, {"el", *label}, {"ev", "0"}};
}

ParameterDict GAMapper::mandatoryUserEventParameters(Event::User event, const ParameterDict& p) const {
    switch (event) {
        case Event::User::LinkedDevice:
        case Event::User::UnlinkedDevice:
            return {{"ec", "profile"},
                    {"ea", event == Event::User::LinkedDevice ? "login" : "logout"},
                    {"el", source(p)},
                    {"ev", "0"}};
        case Event::User::AcceptedReconsent:
        case Event::User::RejectedReconsent:
            return {{"ec", "reconsent"}, {"ea", valueOr(p, "e_action", "reject")}, {"el", "screen"}, {"ev", "0"}};
        // The remaining events are listed without a default label, so a compiler that checks enum
        // switches can point out a newly added event. They leave the switch and yield an empty
        // dictionary.
        case Event::User::Created:
        case Event::User::Switched:
        case Event::User::Liked:
        case Event::User::Disliked:
        case Event::User::Enabled:
        case Event::User::Disabled:
        case Event::User::Synced:
        case Event::User::Reviewed:
        case Event::User::SendFeedback:
        case Event::User::Clicked:
        case Event::User::Added:
        case Event::User::Removed:
        case Event::User::AddIDFA:
        case Event::User::RemoveIDFA:
        case Event::User::Modify:
            break;
    }
    return {};
}

void GAMapper::addMandatorySearchEventParameter(ParameterDict& p) const {
    // Extracting removes the entry, so the value isn't also sent under its old key. When a key is
    // absent, the matching field keeps whatever the dictionary already held.
    if (auto node = p.extract("e_query")) p["el"] = std::move(node.mapped());
    // A search index of "3" becomes "index: 3".
    if (auto node = p.extract("e_searchindex")) p["ea"] = "index: " + node.mapped();
    if (auto node = p.extract("e_searchpage")) p["ev"] = std::move(node.mapped());
    p["ec"] = "internal search";
    p["ni"] = "0";
    p["cd161"] = "none - REST API";
}

// The event itself is not used; all text comes from the context. A missing entry is logged and
// gives an empty dictionary, not an absent result as in the deep-link and unstructured builders,
// so callers must check for emptiness.
ParameterDict GAMapper::mandatoryModuleEventparameters(Event::Module, const ContextDict& context) const {
    const std::string* subCategory = get_as<std::string>(context, "ModuleSubCategoryKey");
    const std::string* action = get_as<std::string>(context, "ModuleActionKey");
    const std::string* richLabel = get_as<std::string>(context, "ModuleRichLabelKey");
    if (!subCategory || !action || !richLabel) {
        std::cerr << "analytics: Mandatory parameter Module Category or Action or label is missing" << std::endl;
        return {};
    }
    return {{"ec", *subCategory}, {"ea", *action}, {"el", *richLabel}, {"ev", "0"}, {"ni", "0"}};
}

}  // namespace analytics
