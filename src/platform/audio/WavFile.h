#pragma once
// Writes a clip as a 16-bit mono WAV file, so a made sound can be listened to or measured
// outside the game.

#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"

namespace tv {

// False, with an error line naming the file, when it cannot be written.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& file);

}  // namespace tv
