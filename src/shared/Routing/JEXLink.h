#pragma once
// The value passed wherever the viewer can navigate: the destination's path, what the element that shows it
// draws and speaks, and one type-erased value for data the path cannot carry. Nothing is resolved when a link is
// made; the screen-type resolver turns the path into a screen type.
//
// `userInfo` holds exactly one C++ type per use: `analytics::LinkReferrer` (play, show, video and playlist links),
// `std::int64_t` (the show id of a watchlist-state link), `bool` (profile list), `restkit::Subprofile` (edit
// profile), `SubprofileScreenContext` (creation and edit steps), `SubprofileAvatarListInfo` (avatar step) and
// `devicelink::LinkedAccountConsent` (re-consent). Read it with `userInfoAs<T>()`: a value of another type counts
// as absent.
#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "analytics/Core/Content/LinkReferrer.h"
#include "rest-kit/orvio/Video/Video.h"

namespace orvio {

class JEXLink {
public:
    /// Every field given.
    JEXLink(std::string path, std::optional<std::string> imageResource, std::optional<std::string> title,
            std::optional<std::string> accessibilityText, std::any userInfo)
        : path_(std::move(path)),
          imageResource_(std::move(imageResource)),
          title_(std::move(title)),
          accessibilityText_(std::move(accessibilityText)),
          userInfo(std::move(userInfo)) {}
    /// The path alone.
    explicit JEXLink(std::string path) : path_(std::move(path)) {}

    /// The title is also the spoken text.
    static JEXLink withTitle(std::string path, std::optional<std::string> title) {
        auto spoken = title;
        return JEXLink(std::move(path), std::nullopt, std::move(title), std::move(spoken), {});
    }
    /// The title is also the spoken text.
    static JEXLink withTitle(std::string path, std::optional<std::string> title,
                             std::optional<std::string> imageResource) {
        auto spoken = title;
        return JEXLink(std::move(path), std::move(imageResource), std::move(title), std::move(spoken), {});
    }
    static JEXLink withUserInfo(std::string path, std::any userInfo) {
        return JEXLink(std::move(path), std::nullopt, std::nullopt, std::nullopt, std::move(userInfo));
    }
    /// The title is also the spoken text.
    static JEXLink withTitleAndUserInfo(std::string path, std::optional<std::string> title, std::any userInfo) {
        auto spoken = title;
        return JEXLink(std::move(path), std::nullopt, std::move(title), std::move(spoken), std::move(userInfo));
    }

    const std::string& path() const { return path_; }
    const std::optional<std::string>& imageResource() const { return imageResource_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& accessibilityText() const { return accessibilityText_; }

    /// The user information when it holds exactly a T; null otherwise.
    template <class T>
    const T* userInfoAs() const {
        return std::any_cast<T>(&userInfo);
    }

    /// Path, title, spoken text and image compared; `userInfo` takes no part. Absent never equals "".
    friend bool operator==(const JEXLink& a, const JEXLink& b) {
        return a.path_ == b.path_ && a.title_ == b.title_ && a.accessibilityText_ == b.accessibilityText_ &&
               a.imageResource_ == b.imageResource_;
    }

private:
    std::string path_;
    std::optional<std::string> imageResource_;
    std::optional<std::string> title_;
    std::optional<std::string> accessibilityText_;

public:
    /// Data for the destination that the path cannot carry; empty when there is none.
    std::any userInfo;
};

/// The arguments of a video's play link beyond the video.
struct PlayLinkOptions {
    std::optional<std::string> imageResource = std::nullopt;
    /// The play flag of the resume query.
    bool shouldResumePlay = true;
    /// The saved position in whole seconds; none when there is none.
    std::optional<std::uint64_t> progressSeconds = std::nullopt;
    /// Appended to the spoken text.
    std::optional<std::string> audioDescriptionAccessibilityText = std::nullopt;
    std::optional<analytics::LinkReferrer> userInfo = std::nullopt;
};

/// The Watch or Resume link of a catalogue video; none without `selfHref` or `houseNumber`. A live stream always
/// gets "Watch", its bare path and no duration clause.
std::optional<JEXLink> toPlayLink(const restkit::Video& video, const PlayLinkOptions& options = {});

}  // namespace orvio
