// The media stand-in's hot paths. Targets: an hour of playback on the virtual clock with a one-second periodic
// observer (3,600 callbacks) within 5 ms; parsing a 10,000-segment media playlist within 2 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "media/Player.h"
#include "media/Playlist.h"
#include "media/StreamScripts.h"

namespace {

std::string mediaPlaylist(int segments) {
    std::string text =
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-PLAYLIST-TYPE:VOD\n"
        "#EXT-X-MEDIA-SEQUENCE:0\n";
    for (int i = 0; i < segments; ++i)
        text += "#EXTINF:6.000,\nseg-" + std::to_string(i) +
                ".ts?hdnea=v1-1714572000-HRBL0103-0123456789abcdef&cdn=local\n";
    text += "#EXT-X-ENDLIST\n";
    return text;
}

void BM_ParseMediaPlaylist(benchmark::State& state) {
    const std::string text = mediaPlaylist(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = media::hls::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseMediaPlaylist)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_HourOfPlaybackWithOneSecondObserver(benchmark::State& state) {
    dispatch::RunLoop::main().bindToCurrentThread();
    media::ScopedStreamScripts scripts;
    const std::string source = "https://cdn.example/vod/A/720.m3u8";
    scripts->set(source, media::StreamScript::onDemand(4000));
    std::int64_t callbacks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto clock = std::make_shared<dispatch::VirtualClock>();
        dispatch::installClock(clock);
        auto player = media::Player::make(*foundation::URL::parse(source));
        auto token = player->addPeriodicTimeObserver(media::Time::seconds(1), [&](media::Time) { ++callbacks; });
        clock->advance(0);  // ready
        player->play();
        clock->advance(0);
        state.ResumeTiming();
        clock->advance(3600);
    }
    state.counters["callbacks/iteration"] =
        benchmark::Counter(static_cast<double>(callbacks) / static_cast<double>(state.iterations()));
    dispatch::installClock(std::make_shared<dispatch::RealClock>());
}
BENCHMARK(BM_HourOfPlaybackWithOneSecondObserver)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
