#pragma once
// What the fuzz targets share: each input starts as a fresh run would (an empty log, settings
// in memory), and bytes become JSON without exceptions. A target returns 0 for every input;
// a crash, a sanitizer report or a broken promise (an abort) is the finding.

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

inline void FreshRun() {
    RegisterTypes();
    Log::Clear();
    Prefs::Use(std::make_unique<MemorySettingsStore>());
}

// A promise the code under test makes; breaking it is a finding like a crash.
#define TV_FUZZ_REQUIRE(cond, what)                                         \
    do {                                                                    \
        if (!(cond)) {                                                      \
            std::fprintf(stderr, "broken promise: %s (%s)\n", what, #cond); \
            std::abort();                                                   \
        }                                                                   \
    } while (0)

}  // namespace tv::fuzz
