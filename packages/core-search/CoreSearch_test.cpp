/*
 * Runs the engine against a fake backend and a hand-stepped main loop, and checks both directions:
 * the client, settings, queries and clicks that reach the fake, and the results that come back.
 * Tests change the filter objects after the engine is made, which works because it holds the same
 * objects and reads them at each search. Insights registrations are shared state as well and are
 * reset around each test.
 */
#include "core-search/CoreSearch.h"

#include <gtest/gtest.h>

#include "core-search/JEXAlgoliaSearchFilter.h"
#include "hostedsearch/FakeHostedSearch.h"
#include "json/Parse.h"
#include "testing/MainLoopTest.h"

namespace coresearch {
namespace {

using hostedsearch::FakeHostedSearch;

struct TextFilter final : FilterProtocol {
    std::optional<std::string> text;
    std::optional<std::string> filterQuery() const override { return text; }
};
struct TextParental final : ParentalFilterProvider {
    std::optional<std::string> text;
    std::optional<std::string> parentalFilterQuery() const override { return text; }
};

class Context final : public CoreSearchContextProtocol {
public:
    // The app is passed in so that a test can pick one without a parental filter. userToken()
    // isn't overridden, so the registration carries the base class's none.
    explicit Context(App app, std::vector<std::string> attributes = {"id", "title", "synopsis", "_embedded"})
        : app_(std::move(app)), attributes_(std::move(attributes)) {}
    std::string indexName() const override { return "idx"; }
    std::string instanceID() const override { return "APPID00001"; }
    std::string apiKey() const override { return "dummy-key"; }
    std::vector<std::string> analyticsTags() const override { return {"tag"}; }
    std::vector<std::string> facets() const override { return {"*"}; }
    App app() const override { return app_; }
    std::vector<std::string> attributesToFetch() const override { return attributes_; }

private:
    App app_;
    std::vector<std::string> attributes_;
};

json::Value parse(const char* text) {
    return *json::parse(text);
}

class CoreSearchTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // Registrations are held outside the engine, behind Insights::shared(). One test registers
        // a second app, which leaves no shared instance, and without the resets a later test could
        // start in that state.
        hostedsearch::Insights::resetForTesting();
    }
    void TearDown() override {
        hostedsearch::Insights::resetForTesting();
        MainLoopTest::TearDown();
    }

    std::shared_ptr<CoreSearch> make(std::vector<std::string> attributes = {"id", "title", "synopsis", "_embedded"}) {
        return std::make_shared<CoreSearch>(
            std::make_shared<Context>(App::orvio(filter_, parental_), std::move(attributes)));
    }
    // Stores each result under its search text, so a search that is cancelled shows as a missing
    // entry.
    void run(CoreSearch& engine, const std::string& text, std::uint64_t page = 0, std::uint64_t perPage = 40) {
        engine.search(text, true, page, perPage,
                      [this, text](SearchResult r) { results_.emplace_back(text, std::move(r)); });
    }

    std::shared_ptr<FakeHostedSearch> fake_ = FakeHostedSearch::make();
    // fake_ has to be declared before this member, whose initializer uses it; members are
    // destroyed in reverse, so the override goes first.
    core::ScopedOverride<hostedsearch::Backend> installed_ = hostedsearch::Backend::overrideSharedForTest(fake_);
    std::shared_ptr<TextFilter> filter_ = std::make_shared<TextFilter>();
    std::shared_ptr<TextParental> parental_ = std::make_shared<TextParental>();
    std::vector<std::pair<std::string, SearchResult>> results_;
};

TEST_F(CoreSearchTest, SetUpMakesTheClientRegistersInsightsAndWritesTheAttributesOnce) {
    auto engine = make();
    ASSERT_EQ(fake_->clients().size(), 1u);
    EXPECT_EQ(fake_->clients()[0].appId, "APPID00001");
    EXPECT_EQ(fake_->clients()[0].apiKey, "dummy-key");
    ASSERT_EQ(fake_->registrations().size(), 1u);
    EXPECT_EQ(fake_->registrations()[0].userToken, std::nullopt);
    ASSERT_EQ(fake_->settingsWrites().size(), 1u);
    EXPECT_EQ(fake_->settingsWrites()[0].settings,
              parse(R"({"attributesToRetrieve":["id","title","synopsis","_embedded"]})"));
    auto bare = make({});
    EXPECT_EQ(fake_->settingsWrites().size(), 1u);  // an empty list writes nothing
}

TEST_F(CoreSearchTest, EachSearchSendsTheSharedQueryWithItsPageSizeFilterAndText) {
    auto engine = make();
    filter_->text = R"((docType:"Program"))";
    // The three searches start without waiting for one another, yet the fake records all of them
    // as sent.
    run(*engine, " Harbour ", 2, 0);
    parental_->text = R"((tags:"kids"))";  // read anew at each search
    engine->search("x", false, 0, 7, [](SearchResult) {});
    // With both texts gone the third search has neither part to send, which shows that nothing of
    // the second search's filter stays behind in the shared query.
    filter_->text.reset();
    parental_->text.reset();
    run(*engine, "y");
    settle();
    const auto sent = fake_->searches();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].indexName, "idx");
    EXPECT_EQ(sent[0].query.query, " Harbour ");  // unchanged
    EXPECT_EQ(sent[0].query.page, 2u);
    EXPECT_EQ(sent[0].query.hitsPerPage, 20u);  // 0 asks for 20
    EXPECT_EQ(sent[0].query.filters, R"((docType:"Program"))");
    EXPECT_EQ(sent[0].query.analytics, true);
    EXPECT_EQ(sent[0].query.clickAnalytics, true);
    EXPECT_EQ(sent[0].query.facets, std::vector<std::string>{"*"});
    EXPECT_EQ(sent[0].query.analyticsTags, std::vector<std::string>{"tag"});
    EXPECT_EQ(sent[1].query.hitsPerPage, 7u);
    EXPECT_EQ(sent[1].query.analytics, false);
    EXPECT_EQ(sent[1].query.filters, R"((docType:"Program") AND (tags:"kids"))");
    EXPECT_EQ(sent[2].query.filters, "");  // an empty filter is still set
    // The second search set the flag to false in the same Query object; it is true again because
    // search() writes it each time.
    EXPECT_EQ(sent[2].query.analytics, true);
}

TEST_F(CoreSearchTest, TheParentalFilterJoinsOnlyWhenAProviderGivesOne) {
    auto withBoth = make();
    filter_->text = "A";
    parental_->text = "P";
    EXPECT_EQ(withBoth->filter(), "A AND P");
    filter_->text = "";
    EXPECT_EQ(withBoth->filter(), "P");  // never " AND P"
    parental_->text.reset();
    filter_->text = "A";
    EXPECT_EQ(withBoth->filter(), "A");
    parental_->text = "P";
    // This app has no parental provider, so the P set just before has no effect and the filter
    // stays A.
    CoreSearch talvery(std::make_shared<Context>(App::jextalvery(filter_)));
    EXPECT_EQ(talvery.parentalFilterProvider(), nullptr);
    EXPECT_EQ(talvery.filter(), "A");
}

TEST_F(CoreSearchTest, ANewerSearchCancelsTheRunningOneWhichNeverCompletes) {
    auto engine = make();
    fake_->setLatency(1.0);
    run(*engine, "first");
    advance(0.5);
    run(*engine, "second");
    // The first search would have ended at 1.0 s and the second ends at 1.5 s. The clock is now at
    // 2.5 s, so the single result shows that the first was dropped and isn't just late.
    advance(2.0);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].first, "second");
    EXPECT_EQ(fake_->cancellations(), (std::vector<std::uint64_t>{1}));

    run(*engine, "third");  // the previous search finished: nothing to cancel
    advance(2.0);
    EXPECT_EQ(results_.size(), 2u);
    EXPECT_EQ(fake_->cancellations().size(), 1u);

    // Hold mode keeps the search pending, so the explicit cancel has something running to stop;
    // the empty pending list confirms that it is gone.
    fake_->setHoldMode(true);
    run(*engine, "held");
    engine->cancelAnyPendingRequest();
    EXPECT_EQ(fake_->cancellations().size(), 2u);
    EXPECT_TRUE(fake_->pending().empty());
}

TEST_F(CoreSearchTest, ResponsesBecomeHitsQueryIdsAndPagingRecords) {
    struct Case {
        const char* name;
        const char* response;
        std::size_t hits;
        std::optional<std::string> queryId;
        std::optional<CoreSearchPage> page;
        bool next;
    };
    // The paging record and the hits fail separately: a page of -1 or 1.5 drops the whole record
    // but keeps the one hit. A numeric query id is ignored. For the next page, 0 + 1 < 2 holds, 1
    // + 1 < 2 doesn't, and with no pages 0 + 1 < 0 doesn't either.
    const Case cases[] = {
        {"first of two pages",
         R"({"hits":[{"objectID":"a"},{"objectID":"b"}],"queryID":"q","nbHits":45,"nbPages":2,"hitsPerPage":40,"page":0})",
         2, "q", CoreSearchPage{45, 40, 2, 0}, true},
        {"last page", R"({"hits":[],"queryID":"q","nbHits":45,"nbPages":2,"hitsPerPage":40,"page":1})", 0, "q",
         CoreSearchPage{45, 40, 2, 1}, false},
        {"no pages", R"({"hits":[],"nbHits":0,"nbPages":0,"hitsPerPage":40,"page":0})", 0, std::nullopt,
         CoreSearchPage{0, 40, 0, 0}, false},
        {"whole double", R"({"hits":[],"nbHits":45.0,"nbPages":2,"hitsPerPage":40,"page":0})", 0, std::nullopt,
         CoreSearchPage{45, 40, 2, 0}, true},
        {"negative page", R"({"hits":[{}],"queryID":"q","nbHits":45,"nbPages":2,"hitsPerPage":40,"page":-1})", 1, "q",
         std::nullopt, false},
        {"fractional page", R"({"hits":[{}],"nbHits":45,"nbPages":2,"hitsPerPage":40,"page":1.5})", 1, std::nullopt,
         std::nullopt, false},
        {"no total", R"({"hits":[{}],"nbPages":2,"hitsPerPage":40,"page":0})", 1, std::nullopt, std::nullopt, false},
        {"hits as object", R"({"hits":{"a":{}},"queryID":7})", 0, std::nullopt, std::nullopt, false},
        {"hits with a non-object", R"({"hits":[{},3]})", 0, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = CoreSearch::interpret(parse(c.response), nullptr);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->results.size(), c.hits);
        EXPECT_EQ(result->queryId, c.queryId);
        EXPECT_EQ(result->page, c.page);
        // The && guards the dereference, so a missing record counts as no next page.
        EXPECT_EQ(result->page && result->page->isNextPageAvailable(), c.next);
        // The raw dictionary keeps what the typed fields rejected, such as the page of -1 or the
        // numeric queryID.
        EXPECT_EQ(json::Value(result->rawDictionary), parse(c.response));
    }
    auto error = foundation::Error::make("x", 1);
    auto wins = CoreSearch::interpret(parse(R"({"hits":[]})"), error);  // a response wins over an error beside it
    EXPECT_TRUE(wins.has_value());
    auto failed = CoreSearch::interpret(std::nullopt, error);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), CoreSearchError::serverError(error));
    auto empty = CoreSearch::interpret(std::nullopt, nullptr);
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind(), CoreSearchError::Kind::general);
    EXPECT_EQ(empty.error().message(), "empty response");
}

TEST_F(CoreSearchTest, ClicksNeedATextObjectIdAndOneRegisteredApp) {
    // Making the engine registers its app, which gives the clicks a shared instance to go through.
    auto engine = make();
    engine->sendClikedEvent("interact", parse(R"({"objectID":"show-1"})").asObject(), 3, "q1");
    // A numeric id and an empty hit are both skipped, so the count of 1 below is the first click
    // alone.
    engine->sendClikedEvent("interact", parse(R"({"objectID":1001})").asObject(), 4, "q1");
    engine->sendClikedEvent("interact", Hit{}, 5, "q1");
    ASSERT_EQ(fake_->clicks().size(), 1u);
    const auto click = fake_->clicks()[0];
    EXPECT_EQ(click.eventName, "interact");
    EXPECT_EQ(click.indexName, "idx");
    EXPECT_EQ(click.objectIds, std::vector<std::string>{"show-1"});
    EXPECT_EQ(click.positions, std::vector<std::int64_t>{3});
    EXPECT_EQ(click.queryId, "q1");

    // The click that follows has the same content as the first, which was sent; the count stays at
    // 1 because of this second registration alone.
    hostedsearch::Insights::registerApp("ANOTHERAPP", "dummy-key");  // two apps: no shared instance
    engine->sendClikedEvent("interact", parse(R"({"objectID":"show-1"})").asObject(), 3, "q1");
    EXPECT_EQ(fake_->clicks().size(), 1u);
}

}  // namespace
}  // namespace coresearch
