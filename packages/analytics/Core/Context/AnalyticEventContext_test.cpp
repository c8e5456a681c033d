/*
 * Tests the common content parameters and the merging of consent entries into a context
 * dictionary. Small fake contexts supply the getters' values, and each test builds a dictionary
 * through eventContext or addUserContext, then reads entries back by key and type. Checks on the
 * dictionary's size catch extra keys that the single lookups would miss.
 */
#include "analytics/Core/Context/AnalyticEventContext.h"

#include <gtest/gtest.h>

namespace analytics {
namespace {

// One value for each getter of the fake context. Everything but the URI starts absent, so a test
// sets just what it wants to see in the dictionary.
struct Params {
    std::string uri = "orvio://show/1";
    std::optional<std::string> environment, contentId, canonical, category, programId, programName, seriesId,
        seriesName, episodeId, episodeName;
    std::optional<ContentType> contentType;
    std::optional<ContentSourceType> contentSource;
    std::optional<UserConsent> consent;
};

// Returns the stored parameters from every getter, so a test can drive each key of the dictionary
// on its own.
class ScreenLikeContext : public EventContextCommonParametersProtocol {
public:
    explicit ScreenLikeContext(Params p) : p_(std::move(p)) {}
    Event::Family eventFamily() const override { return Event::Family::Screen; }
    ContextDict eventContext() const override { return commonEventContextParameters(); }
    std::string uri() const override { return p_.uri; }
    std::optional<std::string> appEnvironment() const override { return p_.environment; }
    std::optional<std::string> contentID() const override { return p_.contentId; }
    std::optional<std::string> canonicalURLString() const override { return p_.canonical; }
    std::optional<std::string> category() const override { return p_.category; }
    std::optional<std::string> programId() const override { return p_.programId; }
    std::optional<std::string> programName() const override { return p_.programName; }
    std::optional<std::string> seriesId() const override { return p_.seriesId; }
    std::optional<std::string> seriesName() const override { return p_.seriesName; }
    std::optional<std::string> episodeId() const override { return p_.episodeId; }
    std::optional<std::string> episodeName() const override { return p_.episodeName; }
    std::optional<ContentType> contentType() const override { return p_.contentType; }
    std::optional<ContentSourceType> contentSource() const override { return p_.contentSource; }
    std::optional<UserConsent> userConsent() const override { return p_.consent; }

private:
    Params p_;
};

// Overrides just the pure virtual methods and the base's defaults supply the rest, which shows
// what a minimal context sends.
class UriOnly : public EventContextCommonParametersProtocol {
public:
    Event::Family eventFamily() const override { return Event::Family::Screen; }
    ContextDict eventContext() const override { return commonEventContextParameters(); }
    std::string uri() const override { return "orvio://home"; }
};

// Supplies one key of its own and one that clashes with the consent's "consented" entry, so a test
// can tell which of the two survives the merge.
class FakeDetails : public UserDetails {
public:
    ContextDict analyticsContext() const override {
        return {{"accountId", ContextValue::text("acc-1")}, {"consented", ContextValue::text("overridden")}};
    }
};

TEST(CommonParameters, OnlyUriGivesUriAndGuestConsent) {
    const UriOnly context;
    const ContextDict d = context.eventContext();
    // The two entries are "URI" and "consented"; absent parameters must not leave empty keys
    // behind.
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(*get_as<std::string>(d, "URI"), "orvio://home");
    EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::Guest);
    // contextInfo is not overridden here, so it must give the same dictionary as eventContext.
    EXPECT_EQ(context.contextInfo(), context.eventContext());
}

// The first half fills every parameter except the content id. The second half changes four of them
// and builds a new dictionary, to cover the other branches.
TEST(CommonParameters, KeysAndFallbacks) {
    Params p;
    p.environment = "prod";
    p.canonical = "https://orvio.example/show/1";
    p.category = "drama";
    p.programId = "P1";
    // A present but empty name must still be written, unlike an absent one.
    p.programName = "";
    p.seriesId = "S1";
    p.seriesName = "Series name";
    p.episodeId = "E1";
    p.episodeName = "Episode";
    p.contentType = ContentType::custom("clip");
    p.contentSource = ContentSourceType::predefined(ContentSource::Recommendation);
    p.consent = UserConsent::disableTracking();
    const ContextDict d = ScreenLikeContext(p).eventContext();

    // "Id" is expected to be "P1" because no content id is set yet and the programme id stands in
    // for it.
    const std::vector<std::pair<std::string, std::string>> texts{{"Environment", "prod"},
                                                                 {"URI", "orvio://show/1"},
                                                                 {"Id", "P1"},
                                                                 {"CanonicalUrl", "https://orvio.example/show/1"},
                                                                 {"Categories", "drama"},
                                                                 {"ProgramID", "P1"},
                                                                 {"ProgramName", ""},
                                                                 {"SeriesID", "S1"},
                                                                 {"showName", "Series name"},
                                                                 {"MediaId", "E1"},
                                                                 {"episodeName", "Episode"},
                                                                 {"ContentType", "clip"}};
    for (const auto& [key, text] : texts) {
        // The assertion ends the test on a missing key or a wrong type, before the next line
        // dereferences a null pointer.
        ASSERT_NE(get_as<std::string>(d, key), nullptr) << key;
        EXPECT_EQ(*get_as<std::string>(d, key), text) << key;
    }
    ASSERT_NE(get_as<ContentSource>(d, "MediaSource"), nullptr);
    EXPECT_EQ(*get_as<ContentSource>(d, "MediaSource"), ContentSource::Recommendation);
    EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::AuthenticatedNoConsent);
    // The 12 texts plus "MediaSource" and "consented" make 14 entries. Those two are counted apart
    // because they hold typed values, not texts.
    EXPECT_EQ(d.size(), texts.size() + 2);

    // Now that a content id is present, "Id" must switch to it while "ProgramID" keeps the
    // programme id.
    p.contentId = "C9";
    p.contentSource = ContentSourceType::custom("orvio");
    p.contentType = ContentType::predefined(PredefinedContentType::VideoEpisode);
    p.consent = UserConsent::allowTracking(std::make_shared<FakeDetails>());
    const ContextDict e = ScreenLikeContext(p).eventContext();
    EXPECT_EQ(*get_as<std::string>(e, "Id"), "C9");
    EXPECT_EQ(*get_as<std::string>(e, "ProgramID"), "P1");
    // The source is now a custom one, which has no predefined value to store, so the key must be
    // missing altogether.
    EXPECT_FALSE(e.contains("MediaSource"));
    EXPECT_EQ(*get_as<std::string>(e, "ContentType"), "videoepisode");
    EXPECT_EQ(*get_as<std::string>(e, "accountId"), "acc-1");
    EXPECT_EQ(*get_as<ConsentStatus>(e, "consented"), ConsentStatus::Authenticated);  // the consent's own wins
}

// Calls addUserContext directly: a text already stored under "consented" must give way to the
// typed status, while an unrelated key keeps its value.
TEST(UserConsentEntries, ConsentValuesWinOverTheContext) {
    const ContextDict base{{"consented", ContextValue::text("x")}, {"other", ContextValue::int64(1)}};
    const ContextDict guest = addUserContext(std::nullopt, base);
    EXPECT_EQ(*get_as<ConsentStatus>(guest, "consented"), ConsentStatus::Guest);
    EXPECT_EQ(*get_as<std::int64_t>(guest, "other"), 1);
    EXPECT_EQ(consentStatus(UserConsent::guest()), ConsentStatus::Guest);
    // An absent consent must count as guest, just as an explicit guest consent does.
    EXPECT_EQ(consentStatus(std::nullopt), ConsentStatus::Guest);
    EXPECT_EQ(toRaw(ConsentStatus::AuthenticatedNoConsent), "authenticated-no-consent");
}

}  // namespace
}  // namespace analytics
