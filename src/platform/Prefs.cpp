/*
 * Answers setting reads from up to three layers and sends each write to one of them. An overlay,
 * when on, is asked first; a key it neither holds nor hides falls through to the run values and
 * then to the installed store. Typed reads and writes first pass the key to the watch, which
 * records its earlier state, and only then touch a layer. All the state sits in function-local
 * statics, shared by the whole process and without locks.
 */
#include "platform/Prefs.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/store/MemorySettingsStore.h"

namespace tv {

namespace {
// Built on first call, so settings work even before Use is called and regardless of the order in
// which other statics are initialised.
std::unique_ptr<SettingsStore>& Installed() {
    static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}
std::map<std::string, int, std::less<>>& RunValues() {
    static std::map<std::string, int, std::less<>> values;
    return values;
}

// A replay's settings: what it holds and what it holds as not stored.
struct Overlay {
    MemorySettingsStore values;
    std::set<std::string, std::less<>> absent;
    bool cleared = false;  // DeleteAll: every key outside `values` reads as missing
};
// Null means no overlay is on; an overlay that exists but holds no keys still captures writes.
std::unique_ptr<Overlay>& Layer() {
    static std::unique_ptr<Overlay> layer;
    return layer;
}

struct Watch {
    bool on = false;
    std::vector<SettingSnapshot> notes;
};
Watch& Watched() {
    static Watch watch;
    return watch;
}

// Where a read of `key` is answered from: the overlay's own store, nowhere (missing), or the
// run values and the store.
enum class Source { Overlay, Missing, Below };
// The overlay's values are checked before its cleared flag, so a key written after DeleteAll is
// found again. Say the store has a=5 and the overlay is cleared: a is Missing; after SetInt(a, 7)
// it is Overlay and reads 7, while the store keeps 5.
Source SourceOf(const std::string& key) {
    const Overlay* o = Layer().get();
    if (!o) return Source::Below;
    if (o->values.HasKey(key)) return Source::Overlay;
    if (o->cleared || o->absent.count(key)) return Source::Missing;
    return Source::Below;
}

// Looks the key up without going through the public getters, which call Note and would come back
// here.
std::optional<SettingValue> Effective(const std::string& key) {
    switch (SourceOf(key)) {
        case Source::Overlay:
            return Layer()->values.Value(key);
        case Source::Missing:
            return std::nullopt;
        case Source::Below:
            break;
    }
    auto it = RunValues().find(key);
    if (it != RunValues().end()) return SettingValue(static_cast<std::int32_t>(it->second));
    return Prefs::Store().Value(key);
}

// Has to run before the caller changes anything, or the note would hold the new value. With a=1,
// SetInt(a, 2) followed by SetInt(a, 3) leaves the single note a=1. The search is linear, so its
// cost grows with the number of distinct keys touched.
void Note(const std::string& key) {
    Watch& w = Watched();
    if (!w.on) return;
    for (const SettingSnapshot& n : w.notes)
        if (n.key == key) return;
    w.notes.push_back({key, Effective(key)});
}

// The overlay takes the write when it is on; true when it did.
template <class Write>
bool IntoOverlay(const std::string& key, Write&& write) {
    Overlay* o = Layer().get();
    if (!o) return false;
    write(o->values);
    // Keeps a key from being listed as both held and absent.
    o->absent.erase(key);
    return true;
}
}  // namespace

void Prefs::SetInt(const std::string& key, int value) {
    Note(key);
    if (IntoOverlay(key, [&](SettingsStore& s) { s.SetInt(key, value); })) return;
    // A run value left in place would hide the number just stored, since GetInt looks there first.
    RunValues().erase(key);
    Store().SetInt(key, value);
}
int Prefs::GetInt(const std::string& key, int def) {
    Note(key);
    switch (SourceOf(key)) {
        case Source::Overlay:
            return Layer()->values.GetInt(key, def);
        case Source::Missing:
            return def;
        case Source::Below:
            break;
    }
    auto it = RunValues().find(key);
    return it != RunValues().end() ? it->second : Store().GetInt(key, def);
}
void Prefs::SetFloat(const std::string& key, float value) {
    Note(key);
    if (IntoOverlay(key, [&](SettingsStore& s) { s.SetFloat(key, value); })) return;
    RunValues().erase(key);
    Store().SetFloat(key, value);
}
float Prefs::GetFloat(const std::string& key, float def) {
    Note(key);
    switch (SourceOf(key)) {
        case Source::Overlay:
            return Layer()->values.GetFloat(key, def);
        case Source::Missing:
            return def;
        case Source::Below:
            break;
    }
    return Store().GetFloat(key, def);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Note(key);
    if (IntoOverlay(key, [&](SettingsStore& s) { s.SetString(key, value); })) return;
    RunValues().erase(key);
    Store().SetString(key, value);
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    Note(key);
    switch (SourceOf(key)) {
        case Source::Overlay:
            return Layer()->values.GetString(key, def);
        case Source::Missing:
            return def;
        case Source::Below:
            break;
    }
    return Store().GetString(key, def);
}
bool Prefs::HasKey(const std::string& key) {
    Note(key);
    switch (SourceOf(key)) {
        case Source::Overlay:
            return true;
        case Source::Missing:
            return false;
        case Source::Below:
            break;
    }
    return RunValues().count(key) || Store().HasKey(key);
}
void Prefs::DeleteAll() {
    if (Overlay* o = Layer().get()) {
        o->values.DeleteAll();
        // The cleared flag already makes every key without an overlay value read as missing, so
        // the separate list is no longer needed.
        o->absent.clear();
        o->cleared = true;
        return;
    }
    Store().DeleteAll();
}

// Goes beneath the overlay even while one is on: a key the overlay holds or hides keeps its
// overlay answer until EndOverlay.
void Prefs::SetIntForRun(const std::string& key, int value) {
    RunValues()[key] = value;
}
void Prefs::ClearRunValues() {
    RunValues().clear();
}

// If a key is listed twice, once with a value and once without, the value wins in either order,
// because SourceOf checks values first.
void Prefs::BeginOverlay(const std::vector<SettingSnapshot>& keys) {
    auto o = std::make_unique<Overlay>();
    for (const SettingSnapshot& k : keys) {
        if (!k.value) {
            o->absent.insert(k.key);
            continue;
        }
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The type test runs at compile time for each alternative of SettingValue;
                // whatever is neither int32 nor float must be accepted by SetString.
                if constexpr (std::is_same_v<T, std::int32_t>)
                    o->values.SetInt(k.key, v);
                else if constexpr (std::is_same_v<T, float>)
                    o->values.SetFloat(k.key, v);
                else
                    o->values.SetString(k.key, v);
            },
            *k.value);
    }
    // Replaces any overlay already on, dropping its writes; overlays don't nest.
    Layer() = std::move(o);
}
void Prefs::EndOverlay() {
    Layer().reset();
}
bool Prefs::overlayOn() {
    return Layer() != nullptr;
}

void Prefs::BeginWatch() {
    Watch& w = Watched();
    w.on = true;
    w.notes.clear();
    // Room for 64 notes up front, so the vector itself doesn't regrow until the 65th key.
    w.notes.reserve(64);
}
std::vector<SettingSnapshot> Prefs::EndWatch() {
    Watch& w = Watched();
    w.on = false;
    // Leaves an empty list behind, so a second EndWatch returns nothing.
    return std::exchange(w.notes, {});
}
bool Prefs::watching() {
    return Watched().on;
}

// Destroys the previous backend without copying its values over, so a reference obtained earlier
// from Store must not be kept across this call.
void Prefs::Use(std::unique_ptr<SettingsStore> store) {
    Installed() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

// The dereference needs no check because Use swaps null for a memory store.
SettingsStore& Prefs::Store() {
    return *Installed();
}

}  // namespace tv
