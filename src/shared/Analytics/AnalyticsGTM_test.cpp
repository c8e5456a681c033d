// The screen analytics context: the defaults an adopter gets and the screen-event record built from its answers.
#include "shared/Analytics/AnalyticsGTM.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "analytics/Core/Content/ContentType.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Testing/AppTest.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

using analytics::ContentSource;
using analytics::ContentType;
using analytics::MediaType;
using analytics::PredefinedContentType;

/// Answers only what it must, plus whatever a test sets.
struct Adopter final : AnalyticsGTM {
    // Null unless a test sets it; the record then reports "non production", which is why tests
    // that don't look at the environment can skip the configuration.
    std::shared_ptr<const JEXConfig> config;
    std::optional<std::string> screen;
    std::optional<std::string> identifier, type, title, canonical, analyticsUri, program, programTitle;
    std::optional<analytics::LinkReferrer> referrer;
    std::optional<MediaType> renderType;
    std::optional<std::string> renderId;
    std::optional<std::string> adAvailable;
    std::optional<bool> adEnabled;
    // Counts calls of renderContextId(); mutable because that override is const. It lets a test
    // tell "not asked" from "asked and ignored".
    mutable int renderIdReads = 0;

    std::shared_ptr<const JEXConfig> jexConfig() const override { return config; }
    std::optional<std::string> screenType() const override { return screen; }
    std::optional<std::string> id() const override { return identifier; }
    std::optional<std::string> contentType() const override { return type; }
    std::optional<std::string> gTitle() const override { return title; }
    std::optional<std::string> canonicalUrl() const override { return canonical; }
    std::optional<std::string> uri() const override { return analyticsUri; }
    std::optional<std::string> programId() const override { return program; }
    std::optional<std::string> programName() const override { return programTitle; }
    std::optional<analytics::LinkReferrer> linkReferrer() const override { return referrer; }
    std::optional<MediaType> renderContextType() const override { return renderType; }
    std::optional<std::string> renderContextId() const override {
        ++renderIdReads;
        return renderId;
    }
    std::optional<std::string> audioDescriptionAvailable() const override { return adAvailable; }
    std::optional<bool> audioDescriptionEnabled() const override { return adEnabled; }
};

/// The adopter's defaults, seen through a minimal adopter.
struct Minimal final : AnalyticsGTM {
    // Only the two pure virtual methods are overridden, so every other answer comes from the base
    // class.
    std::shared_ptr<const JEXConfig> jexConfig() const override { return nullptr; }
    std::optional<std::string> screenType() const override { return std::nullopt; }
};

// Gives an absent type a visible text, so that a failed comparison prints "<absent>" instead of
// dereferencing an empty optional.
std::string contentTypeText(const analytics::EventContextCommonParametersProtocol& record) {
    return record.contentType() ? record.contentType()->value() : "<absent>";
}
// Looks at which alternative the variant holds, because value() returns plain text for predefined
// and custom types alike and cannot tell them apart.
bool isCustom(const ContentType& type) {
    return std::holds_alternative<ContentType::Custom>(type.kind());
}

/// A linked account that allows tracking.
struct TrackingAccount final : GigyaUserContextProvider {
    bool isLoggedIn() const override { return true; }
    bool isConsentGranted() const override { return true; }
    std::optional<std::string> displayName() const override { return "Alex"; }
    // The consent test at the end expects this id back under "accountId".
    std::optional<std::string> uid() const override { return "acct-1"; }
    std::optional<std::string> accountType() const override { return "JEX_Kid"; }
    std::optional<std::string> email() const override { return std::nullopt; }
};

/// The records read the user consent of the shared profile manager: here one over the test environment's
/// configuration and an account that allows tracking.
class AnalyticsGTMTest : public testing::AppTest {
protected:
    // The account is set before makeSubprofilesManager() is called, so the tracking account is
    // already in place when the manager is made.
    AnalyticsGTMTest() {
        account = std::make_shared<TrackingAccount>();
        subprofiles = makeSubprofilesManager();
    }
};

TEST_F(AnalyticsGTMTest, DefaultsAreAbsentExceptTheContentSource) {
    const Minimal gtm;
    EXPECT_EQ(gtm.contentSource(), "orvio");
    // These ten answers share the type optional<string> and fit in one list; the three checked
    // after the loop have other types. href() is not part of the record, so this is where its
    // default gets checked.
    for (const auto& answer :
         {gtm.id(), gtm.contentType(), gtm.gTitle(), gtm.canonicalUrl(), gtm.uri(), gtm.programId(), gtm.programName(),
          gtm.href(), gtm.renderContextId(), gtm.audioDescriptionAvailable()}) {
        EXPECT_EQ(answer, std::nullopt);
    }
    EXPECT_FALSE(gtm.linkReferrer());
    EXPECT_FALSE(gtm.renderContextType());
    EXPECT_FALSE(gtm.audioDescriptionEnabled());
}

TEST_F(AnalyticsGTMTest, RecordOfAnAdopterThatAnswersNothingElse) {
    testing::ConfigFixture f;
    Adopter gtm;
    // No environment id is stored in this fixture, and the record is expected to say "production";
    // the next test stores "staging" and gets the other text.
    gtm.config = f.make({.unitTestHost = true, .withRemote = true});
    const auto record = gtm.screenAnalyticsContext();
    // An assertion that ends the test here, since the lines below dereference the record.
    ASSERT_TRUE(record);
    // The four plain-string answers come out empty, while the optional ones checked after them
    // stay absent.
    EXPECT_EQ(record->screenID(), "");
    EXPECT_EQ(record->title(), "");
    EXPECT_EQ(record->type(), "");
    EXPECT_EQ(record->uri(), "");
    EXPECT_EQ(record->contentID(), std::nullopt);
    EXPECT_EQ(record->canonicalURLString(), std::nullopt);
    // The adopter gave no content type, so this is the Screen fallback, and it must be the
    // predefined type rather than a custom one with the same text.
    EXPECT_EQ(contentTypeText(*record), "screen");
    EXPECT_FALSE(isCustom(*record->contentType()));
    EXPECT_EQ(record->contentSource(), analytics::ContentSourceType::predefined(ContentSource::Orvio));
    EXPECT_FALSE(record->linkReferrer());
    EXPECT_FALSE(record->renderContext());
    EXPECT_EQ(record->audioDescriptionAvailable(), std::nullopt);
    EXPECT_EQ(record->audioDescriptionEnabled(), std::nullopt);
    EXPECT_EQ(record->appEnvironment(), "production");
    EXPECT_EQ(record->eventFamily(), analytics::Event::Family::Screen);
}

TEST_F(AnalyticsGTMTest, RecordCarriesTheAdoptersAnswers) {
    testing::ConfigFixture f;
    // Stored before the configuration is made below; it is what turns the expected environment
    // into "non production".
    f.storage->setEnvironmentId("staging");
    // Kept in a local so that the same value can be handed to the adopter and compared with what
    // the record returns.
    const analytics::LinkReferrer referrer(MediaType::Show, "1001", ContentSource::Orvio, 2, "Popular", "m1",
                                           std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt);
    Adopter gtm;
    gtm.config = f.make({.unitTestHost = true, .withRemote = true});
    gtm.screen = "Show";
    gtm.identifier = "1001";
    gtm.title = "Harbour Lights";
    gtm.analyticsUri = "orvio://show/harbour-lights";
    gtm.canonical = "https://www.orvio.example/show/harbour-lights";
    gtm.program = "1001";
    gtm.programTitle = "Harbour Lights";
    gtm.referrer = referrer;
    gtm.adAvailable = "true";
    // Deliberately false rather than true: an optional holding false is not equal to an absent
    // one, so the check below would notice if the answer were dropped.
    gtm.adEnabled = false;
    const auto record = gtm.screenAnalyticsContext();
    // The screen type is both the screen's name and its type.
    EXPECT_EQ(record->screenID(), "Show");
    EXPECT_EQ(record->type(), "Show");
    EXPECT_EQ(record->title(), "Harbour Lights");
    EXPECT_EQ(record->uri(), "orvio://show/harbour-lights");
    EXPECT_EQ(record->contentID(), "1001");
    EXPECT_EQ(record->canonicalURLString(), "https://www.orvio.example/show/harbour-lights");
    EXPECT_EQ(record->programId(), "1001");
    EXPECT_EQ(record->programName(), "Harbour Lights");
    EXPECT_EQ(record->linkReferrer(), referrer);
    EXPECT_EQ(record->audioDescriptionAvailable(), "true");
    EXPECT_EQ(record->audioDescriptionEnabled(), false);
    EXPECT_EQ(record->appEnvironment(), "non production");
    // The adopter interface has no question for series or category, so they stay absent even when
    // nearly everything else is answered.
    EXPECT_EQ(record->seriesId(), std::nullopt);
    EXPECT_EQ(record->category(), std::nullopt);
}

TEST_F(AnalyticsGTMTest, ContentTypeTextsMapExactlyOntoPredefinedTypes) {
    struct Case {
        std::optional<std::string> text;
        std::string value;
        bool custom;
    };
    // Each row gives the adopter's text, the expected value and whether the type is custom.
    // "video" matches a predefined raw text exactly, "Video" differs in case and turns custom, and
    // the empty text is custom too, unlike the absent one, which becomes "screen".
    const Case cases[] = {
        {std::nullopt, "screen", false},
        {"video", "video", false},
        {"channel", "channel", false},
        {"Video", "Video", true},
        {"", "", true},
        {"Sub Profile", "Sub Profile", true},
    };
    for (const auto& c : cases) {
        // A new adopter for each row, so nothing carries over; its configuration stays null.
        Adopter gtm;
        gtm.type = c.text;
        const auto record = gtm.screenAnalyticsContext();
        const auto label = c.text.value_or("<absent>");
        // Ends the whole test on failure, so the rows after it would not run; the next two checks
        // dereference the optional.
        ASSERT_TRUE(record->contentType()) << label;
        EXPECT_EQ(record->contentType()->value(), c.value) << label;
        EXPECT_EQ(isCustom(*record->contentType()), c.custom) << label;
    }
}

TEST_F(AnalyticsGTMTest, RenderContextNeedsBothTypeAndId) {
    Adopter gtm;
    // First half: an id without a type. The constructor of the record tests the type first and
    // never reaches the id.
    gtm.renderId = "1001";
    EXPECT_FALSE(gtm.screenAnalyticsContext()->renderContext());
    EXPECT_EQ(gtm.renderIdReads, 0);  // not read without a type

    gtm.renderType = MediaType::Show;
    // Second half: a type without an id, which also leaves the render context absent.
    gtm.renderId = std::nullopt;
    EXPECT_FALSE(gtm.screenAnalyticsContext()->renderContext());

    gtm.renderId = "1001";
    // renderContext() returns by value, so the result stays valid after the temporary record is
    // gone at the end of this statement.
    const auto render = gtm.screenAnalyticsContext()->renderContext();
    ASSERT_TRUE(render);
    EXPECT_EQ(render->source(), ContentSource::Orvio);
    EXPECT_EQ(render->type(), MediaType::Show);
    EXPECT_EQ(render->id(), "1001");
    // The generator is not an adopter's answer; it is the raw text of the content source.
    EXPECT_EQ(render->generator(), "orvio");
}

TEST_F(AnalyticsGTMTest, EachReadBuildsAFreshRecord) {
    Adopter gtm;
    gtm.title = "First";
    // The title is copied while this record is built, so the assignment on the next line reaches
    // only the record built after it.
    const auto first = gtm.screenAnalyticsContext();
    gtm.title = "Second";
    EXPECT_EQ(first->title(), "First");
    EXPECT_EQ(gtm.screenAnalyticsContext()->title(), "Second");
}

TEST_F(AnalyticsGTMTest, UriFormatPrefixesTheSchemeWithoutEscaping) {
    using S = AnalyticsURISchemeType;
    EXPECT_EQ(schemeValue(S::app), "app://screen/");
    EXPECT_EQ(schemeValue(S::orvio), "orvio://");
    EXPECT_EQ(AnalyticsGTM::uriFormat(S::orvio, std::nullopt), std::nullopt);
    // An empty path is still a path: the result is the bare prefix, not an absent value.
    EXPECT_EQ(AnalyticsGTM::uriFormat(S::app, ""), "app://screen/");
    EXPECT_EQ(AnalyticsGTM::uriFormat(S::orvio, "screen/edit-avatar-sub-profile"),
              "orvio://screen/edit-avatar-sub-profile");
    // The space, the accented letter and the query characters come through unchanged, so a caller
    // that needs an escaped URI has to escape the path beforehand.
    EXPECT_EQ(AnalyticsGTM::uriFormat(S::app, "a b/é?x=1"), "app://screen/a b/é?x=1");
}

TEST_F(AnalyticsGTMTest, RecordCarriesTheProfileModelsUserConsent) {
    // The minimal adopter is enough, because the consent comes from the shared profile manager the
    // fixture made and not from the adopter.
    const Minimal adopter;
    const auto consent = adopter.screenAnalyticsContext()->userConsent();
    ASSERT_TRUE(consent);
    EXPECT_EQ(consent->consentStatus(), analytics::ConsentStatus::Authenticated);
    // Starts from an empty dictionary, so an "accountId" found in the result was put there by the
    // consent. The result is kept in a local because the pointer from find() is used afterwards.
    const auto context = consent->addUserContext({});
    const auto* accountId = context.find("accountId");
    // Two assertions before the dereference: the key must be present, and its value must be text.
    ASSERT_NE(accountId, nullptr);
    ASSERT_NE(accountId->asText(), nullptr);
    EXPECT_EQ(*accountId->asText(), "acct-1");
}

}  // namespace
}  // namespace orvio
