#pragma once
// What a voice has been told (clip, levels, place), kept the same way by every audio device,
// and the loudness rule both devices follow.

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace tv {

struct VoiceSettings {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0.0f;
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float dopplerLevel = 1.0f;
    glm::vec3 velocity{0.0f};

    // Keep every value in range whatever a scene or script sends (NaN falls back to the default).
    static float Clean(float v, float lo, float hi, float fallback) {
        if (!std::isfinite(v)) return fallback;
        return std::clamp(v, lo, hi);
    }
    void SetVolume(float v) { volume = Clean(v, 0.0f, 1.0f, 1.0f); }
    void SetPitch(float v) { pitch = Clean(v, 0.0f, 16.0f, 1.0f); }
    void SetSpatialBlend(float v) { spatialBlend = Clean(v, 0.0f, 1.0f, 0.0f); }
    void SetDopplerLevel(float v) { dopplerLevel = Clean(v, 0.0f, 5.0f, 1.0f); }
    void SetDistances(float lo, float hi) {
        minDistance = Clean(lo, 0.01f, 1e6f, 1.0f);
        maxDistance = std::max(minDistance, Clean(hi, 0.01f, 1e6f, 500.0f));
    }

    // Where the voice is heard: a 2D voice sits on the listener, a partly 3D one part of the way
    // out to its real position.
    glm::vec3 HeardPosition(glm::vec3 listener) const {
        return listener + (position - listener) * spatialBlend;
    }

    // Distance fall-off (inverse distance, clamped to the min/max distances).
    float DistanceGain(glm::vec3 listener) const {
        float d = glm::length(HeardPosition(listener) - listener);
        d = std::clamp(d, minDistance, maxDistance);
        return minDistance / d;
    }
};

}  // namespace tv
