// orvio_crawl: the app, started as `orvio-tv --virtual-clock` starts it (AppLaunch, the services in this process),
// driven from a fresh device by the crawl or the random walk (Crawl.h) through the terminal host's presses.
//
//   orvio_crawl --data-dir DIR [--profile N] [--tabs 0,2,3]        the crawl of profile N's tabs (default: all)
//   orvio_crawl --data-dir DIR --walk --seed S [--presses N]       the random walk (1,000 presses by default)
//
// The data directory is emptied first. A failure prints what failed, the route of keys (or the walk's seed and
// press), the last steps and the screen; an abort or a sanitizer's report prints the same before the process dies.
//
// Exit status: 0 when every check held, 1 when one failed, 2 when the host could not run a line, 64 for bad
// arguments, 70 when the app or the services cannot start.
#include <CLI/CLI.hpp>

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
#include "Crawl.h"
#include "dispatch/Activity.h"
#include "foundation/ProcessInfo.h"
#include "ui/TerminalHost.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App cli{"orvio_crawl: the app crawled, or walked at random, from a fresh device"};
    std::string dataDir, tabsText;
    bool walk = false, trace = false;
    orvio::crawl::CrawlOptions crawl;
    orvio::crawl::WalkOptions walkOptions;
    cli.add_option("--data-dir", dataDir, "The device's data directory (emptied first)")->required();
    cli.add_option("--profile", crawl.profile, "The crawl: the profile to pick, by its place in the picker");
    cli.add_option("--tabs", tabsText, "The crawl: the tabs to crawl, by place, comma-separated (default: all)");
    cli.add_option("--max-depth", crawl.maxDepth, "The crawl: how deep opened screens are explored");
    cli.add_option("--budget", crawl.totalBudget, "The crawl: the most steps it takes");
    cli.add_flag("--trace", trace, "Print each step and the screen it led to");
    cli.add_flag("--walk", walk, "The random walk instead of the crawl");
    cli.add_option("--seed", walkOptions.seed, "The walk's seed");
    cli.add_option("--presses", walkOptions.presses, "The walk's number of presses")->check(CLI::Range(1, 1000000));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = cli.exit(e);
        return status == 0 ? 0 : orvio::AppLaunchError::kUsage;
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
    orvio::crawl::Session* running = nullptr;
    ui::TerminalHostOptions hostOptions;
    hostOptions.virtualClock = true;
    hostOptions.stopAtFirstFailure = true;
    hostOptions.failureDetails = [&](std::ostream& err) {
        if (running) err << running->describeWhere();
    };
    hostOptions.driver = [&](const std::function<bool(const std::string&)>& runLine) {
        orvio::crawl::Session session(runLine, std::cerr);
        running = &session;
        if (trace) session.setTrace(&std::cout);
        // Background work that never settles is a hang: reported with where the run is, then the run stops.
        dispatch::setSettleFailureHandler(
            [&session](const std::string& pending) { session.fail("the app did not settle: " + pending); });
        if (walk) {
            held = orvio::crawl::randomWalk(session, walkOptions, std::cout);
        } else {
            orvio::crawl::Crawler crawler(session, crawl, std::cout);
            held = crawler.run();
        }
        dispatch::setSettleFailureHandler(nullptr);
        running = nullptr;
    };
    ui::TerminalHost host(hostOptions);
    const int status = (*launch)->run(host, {});
    if (status != 0) return status;
    return held ? 0 : 1;
}
