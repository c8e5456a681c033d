// The app as a whole process, spawned fresh each time:
//  - cold start: orvio-tv on a data directory already linked (made once, by a linking run before the timing),
//    with the stand-in services in its process, from the spawn until it has shown its first screen (the profile
//    picker, checked by its script) and quit. Counters: the median and the slowest run (ms); target: 400 ms.
//  - peak memory: the whole process's peak resident set (the child's own ru_maxrss) through the watching journey
//    (home, a show, its first episode played for 61 virtual seconds, Menu, continue watching), run by
//    orvio_journeys from a fresh data directory with the services in its process. Target: 64 MiB.
//  - peak memory with pictures: the same through tab-pictures.journey, which takes the full-size picture of each
//    of an adult's tabs (home, Search, Watch Live, Channels & Categories, a channel, settings) and of a show page,
//    as `s` does. Target: 100 MiB.
//  - peak memory with pictures on a terminal of 120x40: the same journey, run by picture_journey, which also draws
//    the screen after every line as the terminal shows it with the picture on (`p`): block symbols on 120 columns
//    and 39 rows (the status line keeps the last), cells of 16 x 32 pixels as tmux tells them. Target: 100 MiB.
//  - the same through adult-pictures.journey: an adult's profile made and browsed (shows opened, films played, the
//    rails walked, the tabs saved), meeting more artwork than the image cache's memory budget. Target: 100 MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FailingRuns.h"

namespace {

/// A linked device's data directory and the cold start's script, made once for the whole run.
struct LinkedDevice {
    benchsupport::ScratchDir work{"orvio-bench-coldstart"};
    std::filesystem::path dataDir;
    std::filesystem::path script;
    std::string error;

    LinkedDevice() {
        if (!work.ok()) {
            error = "cannot make a scratch directory";
            return;
        }
        dataDir = work.path() / "data";
        script = work.path() / "first-screen.script";
        if (auto failed = benchsupport::prepareLinkedDataDir(ORVIO_TV_EXECUTABLE, dataDir, work.path())) {
            error = *failed;
            return;
        }
        // The first screen of a linked device without an active profile; the app quits after the check.
        if (!benchsupport::writeFile(script, "expect \"Who's watching\"\n")) error = "cannot write " + script.string();
    }
};

LinkedDevice& linkedDevice() {
    static LinkedDevice device;
    return device;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_ColdStartToFirstScreen(benchmark::State& state) {
    auto& device = linkedDevice();
    if (!device.error.empty()) {
        state.SkipWithError(device.error.c_str());
        return;
    }
    const std::vector<std::string> argv{ORVIO_TV_EXECUTABLE, "--data-dir", device.dataDir.string(),
                                        "--virtual-clock",   "--script",   device.script.string()};
    std::vector<double> millis;
    for (auto _ : state) {
        const auto run = benchsupport::runChild(argv, device.work.path() / "cold-start.log");
        if (!run.succeeded()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        millis.push_back(run.wallSeconds * 1e3);
    }
    if (millis.empty()) return;
    state.counters["median_ms"] = medianOf(millis);
    state.counters["slowest_ms"] = *std::max_element(millis.begin(), millis.end());
}
BENCHMARK(BM_ColdStartToFirstScreen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

#ifdef ORVIO_JOURNEYS_EXECUTABLE
/// Runs `argv` (a journey from a fresh data directory), once an iteration, and reports the child's peak resident
/// set: the highest (`peak_rss_MiB`) and the median (`median_peak_rss_MiB`).
void measurePeakOfChild(benchmark::State& state, const benchsupport::ScratchDir& work,
                        const std::vector<std::string>& argv) {
    long peakKiB = 0;
    std::vector<double> peaks;
    for (auto _ : state) {
        const auto run = benchsupport::runChild(argv, work.path() / "journey.log");
        if (!run.succeeded()) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        peakKiB = std::max(peakKiB, run.maxRssKiB);
        peaks.push_back(static_cast<double>(run.maxRssKiB));
    }
    if (peaks.empty()) return;
    state.counters["peak_rss_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["median_peak_rss_MiB"] = medianOf(peaks) / 1024.0;
}

/// Runs `journey` with orvio_journeys from a fresh data directory in `work` (see measurePeakOfChild).
void measurePeakOfJourney(benchmark::State& state, const benchsupport::ScratchDir& work,
                          const std::filesystem::path& journey) {
    measurePeakOfChild(state, work,
                       {ORVIO_JOURNEYS_EXECUTABLE, "--fresh", "--data-dir", (work.path() / "data").string(), "--script",
                        journey.string()});
}

void BM_PeakMemoryThroughWatchJourney(benchmark::State& state) {
    benchsupport::ScratchDir work("orvio-bench-watch");
    if (!work.ok()) {
        state.SkipWithError("cannot make a scratch directory");
        return;
    }
    measurePeakOfJourney(state, work, ORVIO_WATCH_JOURNEY);
}
BENCHMARK(BM_PeakMemoryThroughWatchJourney)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// The pictures journey `source` with each `snapshot NAME` writing into `dir` (the journey names files only).
std::optional<std::string> writePicturesJourney(const std::filesystem::path& source,
                                                const std::filesystem::path& journey,
                                                const std::filesystem::path& dir) {
    std::ifstream in(source);
    if (!in) return "cannot read " + source.string();
    std::string text, line;
    const std::string command = "snapshot ";
    while (std::getline(in, line)) {
        if (line.rfind(command, 0) == 0) line = command + (dir / line.substr(command.size())).string();
        text += line + "\n";
    }
    if (!benchsupport::writeFile(journey, text)) return "cannot write " + journey.string();
    return std::nullopt;
}

/// The pictures journey `source` written into `work` (its pictures under it); none, with the benchmark skipped, on
/// failure.
std::optional<std::filesystem::path> picturesJourneyIn(
    benchmark::State& state, const benchsupport::ScratchDir& work,
    const std::filesystem::path& source = ORVIO_TAB_PICTURES_JOURNEY) {
    if (!work.ok()) {
        state.SkipWithError("cannot make a scratch directory");
        return std::nullopt;
    }
    auto journey = work.path() / source.filename();
    if (auto failed = writePicturesJourney(source, journey, work.path() / "pictures")) {
        state.SkipWithError(failed->c_str());
        return std::nullopt;
    }
    return journey;
}

void BM_PeakMemoryThroughTabPictures(benchmark::State& state) {
    benchsupport::ScratchDir work("orvio-bench-pictures");
    if (const auto journey = picturesJourneyIn(state, work)) measurePeakOfJourney(state, work, *journey);
}
BENCHMARK(BM_PeakMemoryThroughTabPictures)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// Runs the pictures journey `source` with picture_journey on a terminal of the benchmark's two arguments.
void measurePeakOnTerminal(benchmark::State& state, const benchsupport::ScratchDir& work,
                           const std::filesystem::path& source) {
    const auto journey = picturesJourneyIn(state, work, source);
    if (!journey) return;
    const std::string terminal = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    measurePeakOfChild(state, work,
                       {ORVIO_PICTURE_JOURNEY_EXECUTABLE, "--data-dir", (work.path() / "data").string(), "--script",
                        journey->string(), "--terminal", terminal, "--cell", "16x32"});
}

void BM_PeakMemoryThroughTabPicturesOnTerminal(benchmark::State& state) {
    benchsupport::ScratchDir work("orvio-bench-terminal-pictures");
    measurePeakOnTerminal(state, work, ORVIO_TAB_PICTURES_JOURNEY);
}
BENCHMARK(BM_PeakMemoryThroughTabPicturesOnTerminal)
    ->Args({120, 40})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_PeakMemoryThroughAdultPicturesOnTerminal(benchmark::State& state) {
    benchsupport::ScratchDir work("orvio-bench-adult-pictures");
    measurePeakOnTerminal(state, work, ORVIO_ADULT_PICTURES_JOURNEY);
}
BENCHMARK(BM_PeakMemoryThroughAdultPicturesOnTerminal)
    ->Args({120, 40})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return benchsupport::runBenchmarksCountingErrors();
}
