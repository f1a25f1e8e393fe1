/*
 * Holds the verbs, report sections and hooks that subsystems register, in one state shared by the
 * whole process, and hands them back on request. Setting a hook or reusing a name replaces what
 * was there. A hook is empty until it is set, so callers test it before calling. Nothing here
 * locks.
 */
#include "platform/Scripting.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace tv::Scripting {

namespace {
struct State {
    std::map<std::string, Verb> verbs;
    std::map<std::string, Section> sections;
    ClickHook click;
    ScreenshotHook screenshot;
    DrawHook draw;
    PointerHook pointer;
    KeyHook key;
    PadHook pad;
    WindowSizeHook windowSize;
};
// Built on first use, so registering from another file's static initialiser works whatever the
// initialisation order.
State& S() {
    static State s;
    return s;
}
}  // namespace

void AddVerb(const std::string& name, Verb verb) {
    S().verbs[name] = std::move(verb);
}
// The pointer survives later additions, since map entries do not move.
const Verb* FindVerb(const std::string& name) {
    auto it = S().verbs.find(name);
    return it == S().verbs.end() ? nullptr : &it->second;
}
bool WholeIn(const Json& j, long long lo, long long hi, long long& out) {
    // Tested first because the JSON library also counts unsigned values as integers.
    // 9223372036854775808 is refused here instead of wrapping to a negative number.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
    } else if (j.is_number_integer()) {
        out = j.get<long long>();
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

bool FloatIn(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Checked before narrowing: 1e39 is a finite double but past a float's range. A refused value
    // leaves `out` untouched.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

void AddSection(const std::string& name, Section section) {
    S().sections[name] = std::move(section);
}
Json Sections() {
    Json j = Json::object();
    // Sections are computed at the time of this call, in name order.
    for (auto& [name, f] : S().sections) j[name] = f();
    return j;
}
void SetClickHook(ClickHook hook) {
    S().click = std::move(hook);
}
const ClickHook& clickHook() {
    return S().click;
}
void SetPointerHook(PointerHook hook) {
    S().pointer = std::move(hook);
}
const PointerHook& pointerHook() {
    return S().pointer;
}
void SetKeyHook(KeyHook hook) {
    S().key = std::move(hook);
}
const KeyHook& keyHook() {
    return S().key;
}
void SetPadHook(PadHook hook) {
    S().pad = std::move(hook);
}
const PadHook& padHook() {
    return S().pad;
}
void SetWindowSizeHook(WindowSizeHook hook) {
    S().windowSize = std::move(hook);
}
const WindowSizeHook& windowSizeHook() {
    return S().windowSize;
}
void SetScreenshotHook(ScreenshotHook hook) {
    S().screenshot = std::move(hook);
}
const ScreenshotHook& screenshotHook() {
    return S().screenshot;
}
void SetDrawHook(DrawHook hook) {
    S().draw = std::move(hook);
}
const DrawHook& drawHook() {
    return S().draw;
}

}  // namespace tv::Scripting
