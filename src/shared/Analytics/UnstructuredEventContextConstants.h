/*
 * Holds three scoped enumerations and, for each, a `core::RawValues` specialization with its
 * conversion table. A caller picks an enumerator, and the table supplies the text that goes into
 * the event. The specializations stand outside the vocabulary's namespace because C++ requires
 * them in a scope that encloses the primary template. Adding an enumerator means adding a row and
 * raising the table's size argument with it.
 */
#pragma once
// The vocabulary of the player's unstructured analytics events: event labels, parameter keys and fixed
// parameter values, so that every sender spells them the same way. Each enumeration converts from its raw text
// (exactly; no value for any other text) and back with core::fromRaw / core::toRaw.
#include "core/RawTable.h"

namespace orvio::UnstructuredEventContextConstants {

// The raw texts follow no single pattern: four start with "orvio: " and five with "ue_". They
// cannot be derived from the enumerator names and have to be looked up.
enum class EventAction {
    WatchFromStartButtonClick,
    ReturnToLiveButtonClick,
    SeekStart,
    SeekEnd,
    EndframButtonTapped,
    VidPlayed,
    UpNextEpisodeTapped,
    NewsVidPlayed,
    InPlayerRecButtonTapped,
};

// Some keys differ from their names, such as `InPlayerRecAccepted`, which is sent as
// "watch_button_tapped".
enum class ParametersKeys {
    Label,
    Category,
    Action,
    ButtonName,
    VidPlayOriginalScreen,
    VidPlayEpisodeID,
    VidPlayShowSlug,
    VidPlayChannelID,
    EpisodeTapped,
    VariantID,
    CategoryID,
    ShowID,
    TriggerViaNavID,
    InPlayerRecAccepted,
    InPlayerRecRejected,
};

// `Category` exists here and among the keys with different texts: the key is "category" and its
// value "unstructured event". Scoped enumerations keep the two from being mixed up.
enum class ParametersValues { Category, HomeButton, PlayAgain, PlayNext };

}  // namespace orvio::UnstructuredEventContextConstants

template <>
struct core::RawValues<orvio::UnstructuredEventContextConstants::EventAction> {
    using E = orvio::UnstructuredEventContextConstants::EventAction;
    // The second column is the raw text used for conversion and the third is a name only: "orvio:
    // seekEnd" converts to `SeekEnd`, while "seekEnd" alone does not.
    static constexpr RawTable<E, 9> table{{
        {E::WatchFromStartButtonClick, "orvio: watch_from_start_button_click", "watchFromStartButtonClick"},
        {E::ReturnToLiveButtonClick, "orvio: return_to_live_button_click", "returnToLiveButtonClick"},
        {E::SeekStart, "orvio: seekStart", "seekStart"},
        {E::SeekEnd, "orvio: seekEnd", "seekEnd"},
        {E::EndframButtonTapped, "ue_pl_endframe_button", "endframButtonTapped"},
        {E::VidPlayed, "ue_vid_played", "vidPlayed"},
        {E::UpNextEpisodeTapped, "ue_pl_player_upnext", "upNextEpisodeTapped"},
        {E::NewsVidPlayed, "ue_news_vid_played", "newsVidPlayed"},
        {E::InPlayerRecButtonTapped, "ue_in_pl_rec_button", "inPlayerRecButtonTapped"},
    }};
};

template <>
struct core::RawValues<orvio::UnstructuredEventContextConstants::ParametersKeys> {
    using K = orvio::UnstructuredEventContextConstants::ParametersKeys;
    // One row for each of the fifteen keys, in the order of the enumeration; the size argument
    // matches that count.
    static constexpr RawTable<K, 15> table{{
        {K::Label, "label", "label"},
        {K::Category, "category", "category"},
        {K::Action, "action", "action"},
        {K::ButtonName, "button_name", "buttonName"},
        {K::VidPlayOriginalScreen, "origin_screen", "vidPlayOriginalScreen"},
        {K::VidPlayEpisodeID, "episode_id", "vidPlayEpisodeID"},
        {K::VidPlayShowSlug, "show_slug", "vidPlayShowSlug"},
        {K::VidPlayChannelID, "channel_id", "vidPlayChannelID"},
        {K::EpisodeTapped, "episode_tapped", "episodeTapped"},
        {K::VariantID, "variant_id", "variantID"},
        {K::CategoryID, "category_id", "categoryID"},
        {K::ShowID, "show_id", "showID"},
        {K::TriggerViaNavID, "triggered_via_nav_id", "triggerViaNavID"},
        {K::InPlayerRecAccepted, "watch_button_tapped", "inPlayerRecAccepted"},
        {K::InPlayerRecRejected, "dismiss_button_tapped", "inPlayerRecRejected"},
    }};
};

template <>
struct core::RawValues<orvio::UnstructuredEventContextConstants::ParametersValues> {
    using V = orvio::UnstructuredEventContextConstants::ParametersValues;
    // These are values to send under a key, not keys themselves.
    static constexpr RawTable<V, 4> table{{
        {V::Category, "unstructured event", "category"},
        {V::HomeButton, "ue_home", "homeButton"},
        {V::PlayAgain, "ue_play_again", "playAgain"},
        {V::PlayNext, "ue_play_next", "playNext"},
    }};
};
