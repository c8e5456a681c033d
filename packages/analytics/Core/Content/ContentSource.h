#pragma once
// Where content came from: the closed list `ContentSource`, and `ContentSourceType`, a predefined source or a
// free-text one. Reporters send `asString()`.
//
// `ContentSourceType` equality is equality of hash values: the hash is the text hash of "predefined_" plus the
// source's case name, or of "custom_" plus the text, so a custom "orvio" never equals the predefined orvio.
#include <cstddef>
#include <string>

#include "analytics/Core/Helpers/PredefinedOrCustomName.h"

namespace analytics {

enum class ContentSource {
    Corvana,
    Orvio,
    JexBexil,
    OnAir,
    Pelta,
    Mardo,
    Youtube,
    Vimeo,
    MpegMedia,
    MobRix,
    Nevra,
    Apsel,
    Fennic,
    Tervane,
    Recommendation,
    Wumblyorvio,
    Search,
    App,
    Unknown,
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::ContentSource> {
    using S = analytics::ContentSource;
    static constexpr RawTable<S, 19> table{{
        {S::Corvana, "corvana", "corvana"},
        {S::Orvio, "orvio", "orvio"},
        {S::JexBexil, "jexbexil", "jexBexil"},
        {S::OnAir, "onair", "onAir"},
        {S::Pelta, "pelta", "pelta"},
        {S::Mardo, "mardo", "mardo"},
        {S::Youtube, "youtube", "youtube"},
        {S::Vimeo, "vimeo", "vimeo"},
        {S::MpegMedia, "mpegmedia", "mpegMedia"},
        {S::MobRix, "mobrix", "mobRix"},
        {S::Nevra, "nevra", "nevra"},
        {S::Apsel, "apsel", "apsel"},
        {S::Fennic, "fennic", "fennic"},
        {S::Tervane, "tervane", "tervane"},
        {S::Recommendation, "recommendation", "recommendation"},
        {S::Wumblyorvio, "wumblyorvio", "wumblyorvio"},
        {S::Search, "search", "search"},
        {S::App, "app", "app"},
        {S::Unknown, "unknown", "unknown"},
    }};
};

namespace analytics {

class ContentSourceType : public PredefinedOrCustomName<ContentSource> {
public:
    static ContentSourceType predefined(ContentSource source) { return ContentSourceType(Base::predefined(source)); }
    static ContentSourceType custom(std::string text) { return ContentSourceType(Base::custom(std::move(text))); }

    /// The source's raw text, or the custom text unchanged.
    std::string asString() const { return value(); }
    /// The predefined source, or nullptr for a custom one.
    const ContentSource* predefinedSource() const { return predefinedName(); }

    std::size_t hashValue() const;
    friend bool operator==(const ContentSourceType& a, const ContentSourceType& b) {
        return a.hashValue() == b.hashValue();
    }

private:
    using Base = PredefinedOrCustomName<ContentSource>;
    explicit ContentSourceType(Base base) : Base(std::move(base)) {}
};

inline std::size_t hashValue(const ContentSourceType& type) {
    return type.hashValue();
}

}  // namespace analytics
