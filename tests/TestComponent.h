#pragma once
// Component types that only tests (and benchmarks) define. The game's modules register
// their types from explicit lists; a test binary links its own object files whole, so a
// test type may register itself when the binary starts, next to its definition.

#include "platform/Describe.h"

#define TV_TEST_COMPONENT(Type) \
    TV_COMPONENT(Type);         \
    [[maybe_unused]] static const bool tv_test_type_##Type = TV_REGISTER_TYPE(Type)
