#pragma once
// A sound clip as the game holds it: mono float samples in -1..1 at one sample rate.
// Clips are immutable once made and shared between voices.

#include <string>
#include <utility>
#include <vector>

namespace tv {

struct AudioClip {
    AudioClip() = default;
    AudioClip(std::string clipName, int rate, std::vector<float> data, bool seamless = false)
        : name(std::move(clipName)),
          sampleRate(rate > 0 ? rate : 44100),
          samples(std::move(data)),
          length(static_cast<float>(samples.size()) / static_cast<float>(sampleRate)),
          loopable(seamless) {}

    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    float length = 0.0f;    // seconds
    bool loopable = false;  // made so that its end runs into its start without a click

    size_t SampleCount() const { return samples.size(); }
};

}  // namespace tv
