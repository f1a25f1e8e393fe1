/*
 * Writes a clip's float samples as a canonical PCM WAV file. WriteWav puts the header and then the
 * samples straight to the stream, and Put32 and Put16 split each number into bytes, low byte
 * first, so the file is little-endian whatever the host's byte order.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/Log.h"

namespace tv {

namespace {
void Put32(std::ofstream& out, std::uint32_t v) {
    char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.write(b, 4);
}
void Put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    out.write(b, 2);
}
}  // namespace

bool WriteWav(const AudioClip& clip, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Errorf("Cannot write sound file {}", file.string());
        return false;
    }
    const std::uint32_t rate = static_cast<std::uint32_t>(clip.sampleRate);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data header make 36. 100 samples give 200 data bytes and a size of 236.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : clip.samples) {
        // Clamped before scaling so loud samples flatten instead of wrapping: 1.5 gives 32767, -1
        // gives -32767.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    if (!out) {
        Log::Errorf("Cannot write sound file {}", file.string());
        return false;
    }
    return true;
}

}  // namespace tv
