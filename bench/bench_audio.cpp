// How long making clips and stepping voices take: music is made while a scene loads, and the
// device's Update runs every frame.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Synth.h"

namespace {

std::string Recipe(const std::string& name) {
    std::ifstream in(std::string(TOLVARA_ASSET_DIR) + "/sounds/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Making a clip from its recipe, bypassing the cache (a game makes each clip once).
void BM_MakeClip(benchmark::State& state, const std::string& name) {
    std::string text = Recipe(name);
    for (auto _ : state) {
        auto clip = tv::Synth::FromText(text, name, name);
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK_CAPTURE(BM_MakeClip, click, std::string("click"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, explosion, std::string("explosion"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, engine, std::string("engine"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, music_menu, std::string("music_menu"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeClip, music_flight, std::string("music_flight"))->Unit(benchmark::kMillisecond);

// One frame of the silent device with many voices, each with one-shots going.
void BM_HeadlessUpdate(benchmark::State& state) {
    tv::HeadlessAudioDevice device;
    auto clip = std::make_shared<tv::AudioClip>("c", 1000, std::vector<float>(1000, 0.1f));
    for (int i = 0; i < state.range(0); ++i) {
        tv::VoiceHandle v = device.CreateVoice();
        device.SetClip(v, clip);
        device.SetLoop(v, true);
        device.Play(v);
    }
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 10 == 0) device.PlayOneShot(1 + frame % state.range(0), clip);
        device.Update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_HeadlessUpdate)->Arg(32)->Arg(256);

}  // namespace
