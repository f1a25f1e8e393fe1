#include "platform/Scripting.h"

#include <map>

namespace tv::Scripting {

namespace {
struct State {
    std::map<std::string, Verb> verbs;
    std::map<std::string, Section> sections;
    ClickHook click;
    ScreenshotHook screenshot;
    PointerHook pointer;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void AddVerb(const std::string& name, Verb verb) {
    S().verbs[name] = std::move(verb);
}
const Verb* FindVerb(const std::string& name) {
    auto it = S().verbs.find(name);
    return it == S().verbs.end() ? nullptr : &it->second;
}
void AddSection(const std::string& name, Section section) {
    S().sections[name] = std::move(section);
}
Json Sections() {
    Json j = Json::object();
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
void SetScreenshotHook(ScreenshotHook hook) {
    S().screenshot = std::move(hook);
}
const ScreenshotHook& screenshotHook() {
    return S().screenshot;
}

}  // namespace tv::Scripting
