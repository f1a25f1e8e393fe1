// Replay files, as the game reads one from its data folder or from `--replay FILE`. An input
// that starts with the file's magic is a whole file (header, CRC, deflate); any other input is
// taken as a file's inner payload, wrapped in a sound header, so the fuzzer's changes reach
// the reader of every field and of the input tape instead of stopping at the checksum. What
// is read must be a sound flight: written again it reads back to the same bytes, and its tape
// holds exactly its frames.

#include <cstring>

#include "FuzzSupport.h"
#include "platform/Deflate.h"
#include "simulator/replay/FlightRecording.h"
#include "simulator/replay/InputTape.h"

namespace {

// Payloads of an odd length are read as format 1, the others as the format written now, so
// both tape readers are reached.
std::vector<std::uint8_t> Wrapped(const std::uint8_t* data, std::size_t size) {
    const auto version = static_cast<std::uint8_t>(size % 2 ? 1 : tv::FlightRecording::kVersion);
    std::vector<std::uint8_t> out = {'T', 'V', 'R', 'P', version, 0, 0, 0};
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(static_cast<std::uint32_t>(size));
    u32(static_cast<std::uint32_t>(size));
    u32(tv::Deflate::Crc32(data, size));
    out.insert(out.end(), data, data + size);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    tv::fuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    const bool file = size >= 4 && std::memcmp(data, "TVRP", 4) == 0;
    std::vector<std::uint8_t> bytes = file ? std::vector<std::uint8_t>(data, data + size) : Wrapped(data, size);
    FlightRecording r;
    std::string why;
    if (!DecodeRecording(bytes.data(), bytes.size(), r, why)) {
        TV_FUZZ_REQUIRE(!why.empty(), "a refused file says why");
        return 0;
    }
    TV_FUZZ_REQUIRE(CheckTape(r.tape, r.frames, r.format).empty(), "a file that was read has a whole tape");
    TV_FUZZ_REQUIRE(r.checks.size() <= r.steps / r.checkEvery + 1, "no more checksums than steps");
    // Compared as bytes: a float read from anywhere (a NaN too) must come back to the bit.
    FlightRecording back;
    std::vector<std::uint8_t> again = EncodeRecording(r);
    TV_FUZZ_REQUIRE(DecodeRecording(again.data(), again.size(), back, why), "what was read can be written and read");
    TV_FUZZ_REQUIRE(EncodeRecording(back) == again, "written again, it reads back the same");
    return 0;
}
