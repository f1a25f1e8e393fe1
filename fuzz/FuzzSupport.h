#pragma once
// What the fuzz targets share: set-up that is done once per process (from
// LLVMFuzzerInitialize), each input starting as a fresh run would (an empty log, settings in
// memory), and bytes becoming JSON without exceptions. A target returns 0 for every input;
// a crash, a sanitizer report or a broken promise (an abort) is the finding.
//
// An input leaves nothing behind: what it logged, stored or sent is dropped when it ends, not
// when the next one starts. libFuzzer runs an input a second time, under the leak checker,
// whenever it allocated more than it freed, so state left over from one input to the next
// would cost a run in two.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/TypeLists.h"
#include "platform/Describe.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv::fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input as JSON, or a discarded value when it is not JSON.
inline Json Parse(const std::uint8_t* data, std::size_t size) {
    return Json::parse(data, data + size, nullptr, false);
}

// Once per process: the game's types, and a quiet terminal (refusals are what the fuzzer
// expects; they would only slow it down on the way to the screen).
inline void Initialize() {
    RegisterTypes();
    Log::SetEcho(false);
    Prefs::Use(std::make_unique<MemorySettingsStore>());
}

// One input's run: what it logged and stored goes when it ends.
class FreshRun {
  public:
    FreshRun() { Reset(); }
    ~FreshRun() { Reset(); }
    FreshRun(const FreshRun&) = delete;
    FreshRun& operator=(const FreshRun&) = delete;

  private:
    static void Reset() {
        Log::Clear();
        Prefs::ClearRunValues();
        Prefs::Use(std::make_unique<MemorySettingsStore>());
    }
};

// A promise the code under test makes; breaking it is a finding like a crash.
#define TV_FUZZ_REQUIRE(cond, what)                                         \
    do {                                                                    \
        if (!(cond)) {                                                      \
            std::fprintf(stderr, "broken promise: %s (%s)\n", what, #cond); \
            std::abort();                                                   \
        }                                                                   \
    } while (0)

}  // namespace tv::fuzz
