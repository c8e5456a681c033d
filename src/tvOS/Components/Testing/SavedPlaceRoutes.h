#pragma once
// Test support for the pages that show the place the player has just saved: the app's own user-data layer, signed
// in, against the fake session, whose service keeps one video's place in the recent history.
//
//   keepRecentPlace(*fake, *manager, "EP1", 100, "/show/doctors/video/EP1");
//   fake->setHoldMode(true); manager->updateVideoProgress("EP1", 345, 600, false, {});
//   ... answerReadsUntilQuiet(*fake, [&] { settle(); });   // the save alone stays held
#include <cstddef>
#include <functional>
#include <string>

#include "dispatch/Clock.h"
#include "net/FakeSession.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Components/Testing/BrowsePageFixtures.h"

namespace orvio::testing {

/// Signs `manager` in (profile "p-robin") and routes its services: the recent history keeps `houseNumber` at
/// `seconds`, the catalogue's video of it runs 1200 s and links to `deeplink`, the saved lists are empty and the saves
/// succeed.
inline void keepRecentPlace(net::FakeSession& fake, JEXKolvoManager& manager, const std::string& houseNumber,
                            int seconds, const std::string& deeplink) {
    using Answer = net::FakeSession::Answer;
    restkit::Kolvo::shared().setAuth(restkit::Auth{"at-1", dispatch::now().addingTimeInterval(3600), "rt-1", "Bearer"});
    manager.setUser(KolvoUser{"p-robin", "", ""});
    const auto path = [](const std::string& part) {
        return [part](const foundation::URLRequest& r) { return r.url().path().find(part) != std::string::npos; };
    };
    fake.route(path("/v2/history/video/recent"),
               Answer::json(200, R"({"meta":{"status_code":200},"data":[{"source":"orvio","uid":"p-robin",)"
                                 R"("oid":"h1","slug":"watchlist","namespace":"video","key":")" +
                                     houseNumber + R"(","progress":)" + std::to_string(seconds) +
                                     R"(,"done":false,"lastAccessed":"2024-05-02T09:30:12.345Z"}]})"));
    auto video = videoJson(houseNumber, "episode", deeplink);
    video.insert(video.size() - 1, R"(,"duration":1200)");
    fake.route(path("/v2/videos/"), Answer::json(200, R"({"items":[)" + video + "]}"));
    fake.route(path("/v2/saved/"), Answer::json(200, R"({"data":[]})"));
    fake.route(path("/progress/"), Answer::json(200, R"({"meta":{"status_code":200},"data":[]})"));
}

/// Answers the catalogue's show look-ups, with which a Continue Watching card's link is resolved, with show 345.
inline void answerShowLookUps(net::FakeSession& fake) {
    fake.route([](const foundation::URLRequest& r) { return r.url().path().find("/v2/show/") != std::string::npos; },
               net::FakeSession::Answer::json(200, R"({"_entity":"show","id":345,"_embedded":{"highlightVideo":)"
                                                   R"({"type":"episode","_links":{}}}})"));
}

/// Answers the held requests but the progress saves, round after round (`settle` runs between them), until nothing
/// else is asked; false when the reads go on.
inline bool answerReadsUntilQuiet(net::FakeSession& fake, const std::function<void()>& settle) {
    for (int round = 0; round < 20; ++round) {
        for (const auto& p : fake.pending()) {
            if (p.request.url().path().find("/progress/") == std::string::npos) fake.respondFromRoutes(p.id);
        }
        settle();
        std::size_t reads = 0;
        for (const auto& p : fake.pending()) reads += p.request.url().path().find("/progress/") == std::string::npos;
        if (reads == 0) return true;
    }
    return false;
}

/// The requests sent so far whose path holds `part`.
inline std::size_t sentTo(const net::FakeSession& fake, const std::string& part) {
    std::size_t n = 0;
    for (const auto& r : fake.requests()) n += r.url().path().find(part) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace orvio::testing
