/*
 * Chooses the sound output: silent when headless is asked for, otherwise OpenAL, with the silent
 * device as fallback so that callers get a device either way.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/Log.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/OpenALAudioDevice.h"

namespace tv {

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) {
    if (headless) return std::make_unique<HeadlessAudioDevice>();
    if (auto device = OpenALAudioDevice::Open()) return device;
    Log::Warning("No sound device: the game runs silent");
    return std::make_unique<HeadlessAudioDevice>();
}

}  // namespace tv
