// orvio_crawl: the app, started as `orvio-tv --virtual-clock` starts it (AppLaunch, the services in this process),
// driven from a fresh device by the crawl (Crawler.h) or the random walk (RandomWalk.h) through the terminal host's
// presses, each step a Tour's (Tour.h).
//
//   orvio_crawl --data-dir DIR [--profile N] [--tabs 0,2,3]        the crawl of profile N's tabs (default: all)
//   orvio_crawl --data-dir DIR --walk --seed S [--presses N]       the random walk (1,000 presses by default)
//   orvio_crawl --data-dir DIR --open-catalogue shows [--open URL]  the crawl from deep links (each show's page)
//   ... --require JEXShowViewController,...                         fails unless those screen families were reached
//
// The data directory is emptied first. A failure prints what failed, the route of keys (or the walk's seed and
// press), the last steps and the screen; an abort or a sanitizer's report prints the same before the process dies.
//
// Exit status: 0 when every check held, 1 when one failed, 2 when the host could not run a line, 64 for bad
// arguments, 70 when the app or the services cannot start.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "AppLaunch.h"
#include "Crawler.h"
#include "RandomWalk.h"
#include "Tour.h"
#include "dispatch/Activity.h"
#include "foundation/ProcessInfo.h"
#include "json/Parse.h"
#include "services/Fixtures.h"
#include "services/Server.h"
#include "ui/terminal/TerminalHost.h"

namespace {

/// The deep links of the stand-in catalogue's shows (orvio://show/<slug>) or playlists (orvio://playlist/<id>), as
/// the services read them from their fixtures, in the order of their files.
core::Result<std::vector<std::string>, std::string> catalogueLinks(const std::string& kind) {
    namespace fs = std::filesystem;
    const fs::path directory =
        orvio::services::defaultFixturesDirectory() / "catalogue" / (kind == "shows" ? "shows" : "collections");
    std::error_code error;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory, error))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (error) return core::fail(directory.string() + ": " + error.message());
    std::sort(files.begin(), files.end());
    // A playlist is opened on the channel the remote configuration gives the playlists, as its cards link it.
    std::string playlistQuery;
    if (kind == "playlists") {
        const fs::path remote = orvio::services::defaultFixturesDirectory() / "remote-config.json";
        auto config = orvio::services::Fixtures::readJson(remote);
        if (!config) return core::fail(config.error());
        const json::Value* entries = config->find("entries");
        const std::string* text = entries ? orvio::services::textMember(*entries, "playlistConfigs") : nullptr;
        auto configs = json::parse(text ? *text : std::string());
        const json::Value* first =
            configs && configs->isArray() && !configs->asArray().empty() ? &configs->asArray().front() : nullptr;
        const std::string* channel = first ? orvio::services::textMember(*first, "channelID") : nullptr;
        if (!channel) return core::fail(remote.string() + ": no channelID in playlistConfigs");
        playlistQuery = "?channelid=" + *channel;
    }
    std::vector<std::string> links;
    for (const auto& file : files) {
        auto record = orvio::services::Fixtures::readJson(file);
        if (!record) return core::fail(record.error());
        if (kind == "shows") {
            const std::string* slug = orvio::services::textMember(*record, "slug");
            if (!slug) return core::fail(file.string() + ": a show without a slug");
            links.push_back("orvio://show/" + *slug);
        } else {
            const std::string* type = orvio::services::textMember(*record, "type");
            const auto id = record->find("id") ? orvio::services::integerOf(*record->find("id")) : std::nullopt;
            if (type && *type == "playlist" && id)
                links.push_back("orvio://playlist/" + std::to_string(*id) + playlistQuery);
        }
    }
    if (links.empty()) return core::fail("the catalogue under " + directory.string() + " has no " + kind);
    return links;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App cli{"orvio_crawl: the app crawled, or walked at random, from a fresh device"};
    std::string dataDir, tabsText, requiredText;
    bool walk = false, trace = false, listLayoutFaults = false;
    orvio::crawl::CrawlOptions crawl;
    orvio::crawl::WalkOptions walkOptions;
    cli.add_option("--data-dir", dataDir, "The device's data directory (emptied first)")->required();
    cli.add_option("--profile", crawl.profile, "The crawl: the profile to pick, by its place in the picker");
    cli.add_option("--tabs", tabsText, "The crawl: the tabs to crawl, by place, comma-separated (default: all)");
    cli.add_option("--max-depth", crawl.maxDepth, "The crawl: how deep opened screens are explored");
    cli.add_option("--budget", crawl.totalBudget, "The crawl: the most steps it takes");
    cli.add_flag("--trace", trace, "Print each step and the screen it led to");
    cli.add_flag("--list-layout-faults", listLayoutFaults,
                 "Print each fault the layout check or the terminal check finds with the route to it and go on (the "
                 "run then fails at its end), rather than stop at the first");
    cli.add_flag("--walk", walk, "The random walk instead of the crawl");
    cli.add_option("--seed", walkOptions.seed, "The walk's seed");
    cli.add_option("--presses", walkOptions.presses, "The walk's number of presses")->check(CLI::Range(1, 1000000));
    std::vector<std::string> catalogueKinds;
    cli.add_option("--open", crawl.links, "The crawl: a deep link to open after the tabs and crawl from (repeatable)");
    cli.add_option("--open-catalogue", catalogueKinds,
                   "The crawl: open each show (shows) or each playlist (playlists) of the stand-in catalogue")
        ->check(CLI::IsMember({"shows", "playlists"}));
    cli.add_option("--full-players", crawl.fullPlayers, "The crawl: how many players get every control tried");
    cli.add_flag("--explore-picker", crawl.explorePicker,
                 "The crawl: explore the profile picker the device shows first before picking the profile");
    cli.add_option("--plays-to-end", crawl.playsToEnd, "The crawl: how many programmes it plays to their end");
    cli.add_option("--minutes-to-the-end", crawl.minutesToTheEnd, "The crawl: the most minutes each of them runs");
    cli.add_option("--programmes-to-the-end", crawl.programmesToTheEnd,
                   "The crawl: how many programmes each of them plays (the next ones after up next or in a playlist)")
        ->check(CLI::Range(1, 100));
    cli.add_option("--require", requiredText,
                   "The crawl: screen families it must reach, comma-separated (JEXShowViewController,...)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = cli.exit(e);
        return status == 0 ? 0 : orvio::AppLaunchError::kUsage;
    }
    std::istringstream required(requiredText);
    for (std::string name; std::getline(required, name, ',');)
        if (!name.empty()) crawl.required.push_back(name);
    for (const auto& kind : catalogueKinds) {
        auto links = catalogueLinks(kind);
        if (!links) {
            std::fprintf(stderr, "orvio_crawl: %s\n", links.error().c_str());
            return orvio::AppLaunchError::kStart;
        }
        crawl.links.insert(crawl.links.end(), links->begin(), links->end());
    }
    std::istringstream tabs(tabsText);
    for (std::string tab; std::getline(tabs, tab, ',');) {
        try {
            crawl.tabs.push_back(std::stoi(tab));
        } catch (const std::exception&) {
            std::fprintf(stderr, "orvio_crawl: --tabs takes places like 0,2,3, not \"%s\"\n", tabsText.c_str());
            return orvio::AppLaunchError::kUsage;
        }
    }
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
    if (error) {
        std::fprintf(stderr, "orvio_crawl: cannot empty %s: %s\n", dataDir.c_str(), error.message().c_str());
        return orvio::AppLaunchError::kStart;
    }

    foundation::ProcessInfo::processInfo()->setArguments({argv[0], "--data-dir", dataDir});
    auto launch = orvio::AppLaunch::start({});
    if (!launch) {
        std::fprintf(stderr, "orvio_crawl: %s\n", launch.error().message.c_str());
        return launch.error().status;
    }
    orvio::crawl::installAbortReport();
    bool held = false;
    orvio::crawl::Tour* running = nullptr;
    ui::TerminalHostOptions hostOptions;
    hostOptions.virtualClock = true;
    hostOptions.stopAtFirstFailure = true;
    hostOptions.failureDetails = [&](std::ostream& err) {
        if (running) err << running->describeWhere();
    };
    hostOptions.driver = [&](const std::function<bool(const std::string&)>& runLine) {
        orvio::crawl::Tour tour(runLine, std::cerr);
        running = &tour;
        if (trace) tour.setTrace(&std::cout);
        tour.setLayoutFaultsListed(listLayoutFaults);
        // Background work that never settles is a hang: reported with where the run is, then the run stops.
        dispatch::setSettleFailureHandler(
            [&tour](const std::string& pending) { tour.fail("the app did not settle: " + pending); });
        if (walk) {
            held = orvio::crawl::randomWalk(tour, walkOptions, std::cout);
        } else {
            orvio::crawl::Crawler crawler(tour, crawl, std::cout);
            held = crawler.run();
        }
        if (tour.listedLayoutFaults() > 0)
            std::cerr << "crawl: the layout check found " << tour.listedLayoutFaults() << " fault(s) on the way\n";
        held = held && tour.held();
        dispatch::setSettleFailureHandler(nullptr);
        running = nullptr;
    };
    ui::TerminalHost host(hostOptions);
    const int status = (*launch)->run(host, {});
    if (status != 0) return status;
    return held ? 0 : 1;
}
