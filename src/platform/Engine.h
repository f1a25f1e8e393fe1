#pragma once
// The engine: the live scene's objects, the frame loop, time, delayed calls, timed
// sequences, destruction, finding, copies of templates and scene changes.
//
// One frame, in order: input is polled; fixed physics steps (FixedUpdate, physics,
// contact reports); Start; Update; delayed calls then timed sequences that are due;
// animations; LateUpdate; destructions; a finished scene load is activated; drawing,
// sound and the interface.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Describe.h"
#include "platform/Input.h"
#include "platform/Object.h"

namespace tv {

class SceneLoader;
struct SceneFile;

namespace engine_detail {
size_t NewSystemSlot();
// A number of its own for each system type asked for, to keep the answer by.
template <class S>
size_t SystemSlot() {
    static const size_t slot = NewSystemSlot();
    return slot;
}
}  // namespace engine_detail

// Subsystems (physics, animation, drawing, sound, interface) hook into the frame here.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void BeforeFixedUpdate() {}
    virtual void FixedStep(float /*dt*/) {}  // after every FixedUpdate pass: step and report contacts
    virtual void BeforeUpdate() {}           // interface events, after Start
    virtual void Animate(float /*dt*/) {}    // step 6
    virtual void AfterLateUpdate() {}
    virtual void Present(float /*realDt*/) {}  // step 10: drawing, sound, interface
    virtual void OnSceneActivated() {}
    // The old scene is gone and the new one's objects are not made yet (each scene's physics
    // starts afresh here; a recorded flight sets its start up here).
    virtual void BeforeSceneActivated(const std::string& /*name*/) {}
    // At the start and at the end of every logical frame, before anything of the frame reads
    // the input and after the last of it has: a replay puts a recorded frame's input in place
    // and then the live input back.
    virtual void BeginFrame(InputState& /*input*/) {}
    virtual void EndFrame(InputState& /*input*/) {}
    // The application is being paused or resumed (focus, minimised, an ad on top): true
    // keeps it from the behaviours (a replay delivers the recorded ones instead).
    virtual bool HoldApplicationPause(bool /*paused*/) { return false; }
    virtual int Order() const { return 0; }  // lower first
};

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

  private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    int frames_ = 0;
    std::shared_ptr<void> job_;  // the worker's parse result
};

struct EngineConfig {
    unsigned seed = 1;
    bool headless = true;
    std::string assetFolder;  // empty: the build's assets folder
    // Frames a scene load takes to reach 0.9 (so headless runs are the same every time).
    int loadFrames = 3;
    // The length of a logical frame in Advance (the window and scripted runs): play steps
    // in these whatever the real frame rate, and drawing blends between the last two.
    double frameStep = 1.0 / 60.0;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // ---- objects ----
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of a scene object or template: the whole sub-tree with its component values,
    // named after the template with " (Clone)"; inactive if the template is inactive.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // Takes effect at the end of the frame (or after `delay` seconds of scaled time).
    void Destroy(SceneObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    void DontDestroyOnLoad(SceneObject* object);

    // Active objects only. A path "A/B/C" starts at a root object.
    SceneObject* Find(std::string_view nameOrPath) const;
    // Any object, active or not (scene references and scripted runs).
    SceneObject* FindByPath(std::string_view path, bool includeInactive = true) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (auto& o : objects_) {
            if (!o || o->destroyRequested_ || !o->activeInHierarchy()) continue;
            for (auto& c : o->components_)
                if (auto* t = KindCast<T>(c.get())) {
                    if constexpr (std::is_base_of_v<Behaviour, T>) {
                        if (!t->enabled()) continue;
                    }
                    return t;
                }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (!o || !o->activeInHierarchy()) continue;
            for (auto& c : o->components_)
                if (auto* t = KindCast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    Component* FindComponentByTypeName(std::string_view type, bool activeOnly = true) const;
    std::vector<SceneObject*> RootObjects() const;
    size_t objectCount() const;

    // ---- frame ----
    // One logical frame of `dt` seconds, then the drawing (tests step the engine this way;
    // the caller rolls the input over).
    void Step(double dt);
    // One real frame of `realDt` seconds, as the window and scripted runs take them: the
    // logical frames of config().frameStep that real time has now reached, each seeing the
    // presses made since the one before, then the drawing, which shows what moved at its
    // place between the last two logical frames. What is played is the same at any frame
    // rate: only when a logical frame runs, never what it does, depends on `realDt`.
    // Returns how many logical frames ran (0 when this one came before the next was due).
    int Advance(double realDt);
    // Called before each logical frame of Advance with its length: the window's input layer
    // eases what it emulates (the device tilt) by logical frames, so it too is the same at
    // any frame rate. After each logical frame Advance rolls the presses over.
    void SetFrameInput(std::function<void(InputState&, float)> feed) { frameInput_ = std::move(feed); }
    long long frameCount() const { return frame_; }
    // How fast play goes against real time in Advance (a replay's slow motion, fast play and
    // pause): 1 runs a logical frame per frameStep of real time, 0.25 one per four, 0 none.
    // What a logical frame does never changes; only how many run in a real frame.
    void SetPlayRate(double rate) { playRate_ = rate < 0 ? 0 : rate; }
    double playRate() const { return playRate_; }
    // Logical frames Advance runs at once, beyond what real time asks, before it draws (a
    // replay seeking): as many as fit in a fiftieth of a second of wall time each real frame,
    // the rest in the next ones.
    void RunAhead(long long frames) { ahead_ = frames < 0 ? 0 : frames; }
    long long framesAhead() const { return ahead_; }
    // The next physics step falls a whole fixed step after the present time: a recorded flight
    // and its replay start their physics on the same beat, whatever ran before them.
    void RestartFixedSteps() { fixedAccumulator_ = 0; }

    // ---- time ----
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    bool inFixedStep() const { return inFixed_; }

    // ---- random (seeded) ----
    int RandomRange(int minInclusive, int maxExclusive);
    float RandomRange(float minInclusive, float maxInclusive);
    float RandomValue();
    void Seed(unsigned seed);

    // ---- scenes ----
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Loads and activates at once (tests and the first scene of a run). False on error.
    bool LoadScene(const std::string& name);
    // Builds a scene from JSON in memory, replacing the current one (tests).
    bool LoadSceneFromJson(const std::string& name, const Json& scene, const std::string& file = "<memory>");
    const std::string& activeSceneName() const { return activeScene_; }
    bool sceneLoadPending() const;

    // Template files under assets/templates (cached; they live outside the scene).
    SceneObject* LoadTemplate(const std::string& name, std::string& error);
    // What Instantiate(*LoadTemplate(name)) gives, for a file that is copied once (a level's
    // world): its objects are made straight into the scene, not made, kept and copied, so a
    // world of a hundred thousand coins is built once and not held twice. Null with `error`.
    // `admit`, when given, sees the built root before anything in it wakes or joins a system
    // (a world whose numbers the physics cannot hold must never reach it); false drops it all.
    using AdmitBuilt = std::function<bool(SceneObject& root, std::string& error)>;
    SceneObject* InstantiateFile(const std::string& name, std::string& error, const AdmitBuilt& admit = {});

    // ---- subsystems ----
    template <class S>
    S& System() {
        if (S* found = FindSystem<S>()) return *found;
        auto sys = std::make_unique<S>(*this);
        S& ref = *sys;
        AddSystem(std::move(sys));
        return ref;
    }
    // Asked for on every ray and many times a frame, so the answer for each type is kept:
    // the list only grows and a system stays where it was made, so a system found stays
    // the one found, and "none" holds until the next system comes.
    template <class S>
    S* FindSystem() const {
        const size_t slot = engine_detail::SystemSlot<S>();
        if (slot < systemFound_.size()) {
            const FoundSystem& f = systemFound_[slot];
            if (f.system || f.seen == systems_.size()) return static_cast<S*>(f.system);
        }
        S* found = nullptr;
        for (auto& s : systems_)
            if (auto* p = KindCast<S>(s.get())) {
                found = p;
                break;
            }
        if (!destroying_) {
            if (slot >= systemFound_.size()) systemFound_.resize(slot + 1);
            systemFound_[slot] = {found, systems_.size()};
        }
        return found;
    }
    // Safe at any time, also from inside a frame pass (a system made on first use): the
    // pass that is walking the systems goes on over the list it started with, and the new
    // system joins from the next pass on.
    void AddSystem(std::unique_ptr<EngineSystem> system);

    InputState& input() { return input_; }
    const EngineConfig& config() const { return config_; }

    // Application pause and resume (focus lost or window minimised): to every behaviour, unless
    // a system holds it back.
    void SetApplicationPaused(bool paused);
    // To every behaviour now, whatever the systems would hold back (a replay's recorded ones).
    void DeliverApplicationPause(bool paused);

    // Sends a callback to every enabled behaviour on an active object.
    template <class F>
    void SendToBehaviours(SceneObject& o, F&& f) {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            auto* b = KindCast<Behaviour>(o.components_[i].get());
            if (b && b->enabled() && b->awoken_ && o.activeInHierarchy())
                Guard(*b, "contact", [&] { f(*b); });
        }
    }

    // Runs `f`, logging a failure (a missing reference or any error) instead of ending the game.
    template <class F>
    static void Guard(Component& where, const char* callback, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportFailure(where, callback, e);
        }
    }
    static void ReportFailure(Component& where, const char* callback, const std::exception& e);

    // Frame cost statistics (for reports and benchmarks).
    const std::vector<float>& frameCosts() const { return frameCosts_; }

    // ---- internals used by objects and the scene loader ----
    // Objects that run no callbacks until adopted into the live scene.
    SceneObject* StageObject(std::string name, Transform* parent,
                             std::vector<std::unique_ptr<SceneObject>>& staging);
    SceneObject* StageCopy(const SceneObject& original, Transform* parent,
                           std::vector<std::unique_ptr<SceneObject>>& staging);
    // Moves staged objects into the live scene and gives them their creation steps.
    void Adopt(std::vector<std::unique_ptr<SceneObject>>& staging);
    void OnActiveChanged(SceneObject& o, bool wasActiveInHierarchy);
    void OnBehaviourEnabledChanged(Behaviour& b, bool wasOn);
    void OnTagChanged(SceneObject& o, const std::string* before);
    // Puts a behaviour on or takes it off the per-frame call lists, as it is now live,
    // enabled and active or not. Called at once on every such change, so a pass that has
    // not reached a behaviour yet sees it as a walk over every behaviour would.
    void Relist(Behaviour& b);
    // The empty FixedUpdate, Update or LateUpdate of Behaviour was reached.
    static void ReachedEmptyCallback() { reachedEmpty_ = true; }
    void Attached(Component& c);
    void ScheduleInvoke(Behaviour& b, const std::string& method, float delay, float repeat);
    void CancelInvokes(const Behaviour& b, const std::string* method);
    bool HasInvoke(const Behaviour& b, const std::string* method) const;
    CoroutineId StartRoutine(Behaviour& b, Coroutine routine);
    void StopRoutine(const Behaviour& b, CoroutineId id);
    void StopRoutines(const Behaviour& b);
    void StopRoutinesUnder(SceneObject& o);

  private:
    friend class SceneLoader;
    struct Invocation {
        Ref<Behaviour> owner;
        std::string method;
        double due;
        float repeat;
        unsigned long long order;
    };
    struct Routine {
        Ref<Behaviour> owner;
        Coroutine::Handle handle;
        unsigned long long id;
        bool running = false;
        bool stopRequested = false;
    };
    struct DelayedDestroy {
        Ref<Object> target;  // SceneObject or Component
        bool isObject;
        double due;
    };
    // The behaviours a pass calls, in call order (Behaviour::order_). Leaving makes a hole
    // (the slot keeps its order, so coming back fills it again); holes are swept out
    // between passes. A behaviour joining during a pass goes in after the cursor, and is
    // called in this pass, only when it comes later in the order than the one running.
    struct CallList {
        struct Slot {
            unsigned long long order;
            Behaviour* behaviour;  // null: a hole
        };
        std::vector<Slot> slots;
        size_t cursor = 0;  // the slot being called, while `passing`
        size_t holes = 0;
        bool passing = false;
        unsigned char lack = 0;  // the Behaviour::lacks_ bit that keeps a behaviour off; 0: Start

        void Join(Behaviour& b);
        void Leave(const Behaviour& b);
        void Sweep();
    };
    static constexpr unsigned char kLacksFixedUpdate = 1, kLacksUpdate = 2, kLacksLateUpdate = 4;
    template <class Visit>
    void WalkList(CallList& list, Visit&& visit);
    template <class Call>
    void RunPass(CallList& list, const char* callback, Call&& call);

    void Register(SceneObject& o);
    const std::vector<SceneObject*>* Tagged(std::string_view tag) const;
    void Enlist(Behaviour& b);  // joins the live scene's call order
    SceneObject* Copy(const SceneObject& original, Transform* parent,
                      const std::pair<Vector3, Quaternion>* pose);
    void AwakenTree(SceneObject& root);
    void AwakenBehaviour(Behaviour& b);
    void Disable(Behaviour& b);  // OnDisable, if OnEnable ran
    void Retire(Behaviour& b);   // OnDisable, OnDestroy and its sequences stopped
    void ApplyActivation(SceneObject& o, bool before, bool after);
    SceneObject* BuildTemplateFile(const std::string& name,
                                   std::vector<std::unique_ptr<SceneObject>>& staging, std::string& error);
    void DestroyNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void FinishDestroy();
    // Calls `f` on every system by Order(). The walked list is rebuilt only when no walk is
    // under way, so a system added from inside one never moves what it is walking.
    template <class F>
    void EachSystem(F&& f);
    void Tick(double dt);      // one logical frame, steps 1 to 9
    void Draw(double realDt);  // step 10
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates();
    void RunInvokes();
    void RunRoutines();
    void RunLateUpdates();
    void ProcessSceneLoad();
    bool ActivateScene(const std::string& name, const std::shared_ptr<const SceneFile>& file);
    void Resume(Routine& r);
    void CompactLists();
    SceneObject* CloneTree(const SceneObject& src, Transform* parent, CopyContext& ctx,
                           std::vector<std::unique_ptr<SceneObject>>& staging);

    EngineConfig config_;
    std::vector<std::unique_ptr<SceneObject>> objects_;    // live scene, creation order
    std::vector<std::unique_ptr<SceneObject>> templates_;  // template files' objects
    std::vector<std::pair<std::string, SceneObject*>> templateIndex_;
    std::vector<std::string> templatesLoading_;  // the chain of template files being built now
    std::vector<Behaviour*> behaviours_;         // every live behaviour, in call order
    CallList starts_, fixedUpdates_, updates_, lateUpdates_;
    // The live objects of each tag (by its kept text), in creation order.
    std::unordered_map<const std::string*, std::vector<SceneObject*>> tagged_;
    unsigned long long behaviourOrder_ = 0;
    static bool reachedEmpty_;
    // Handles, not pointers: what is queued may be destroyed by other means before its turn.
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Invocation> invokes_;
    std::vector<Routine> routines_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;  // owned, in the order they came
    std::vector<EngineSystem*> systemPasses_;             // what a pass walks, by Order()
    struct FoundSystem {
        void* system = nullptr;                 // the S* FindSystem<S> gave
        size_t seen = static_cast<size_t>(-1);  // the systems there were when it gave none
    };
    mutable std::vector<FoundSystem> systemFound_;  // by engine_detail::SystemSlot<S>()
    bool systemsChanged_ = false;
    int systemWalks_ = 0;  // walks under way (a pass may run inside another's callback)
    std::unique_ptr<SceneLoader> loader_;
    std::shared_ptr<AsyncOperation> pendingLoad_;
    std::string activeScene_;
    InputState input_;
    std::mt19937 rng_;
    unsigned long long serial_ = 0, invokeOrder_ = 0, routineIds_ = 0;
    long long frame_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1.0f;
    bool inFixed_ = false;
    bool destroying_ = false;
    bool listsDirty_ = false;  // something died since the lists were last compacted
    std::vector<float> frameCosts_;
    // How far play is ahead of real time in Advance (0 up to one logical frame).
    double lead_ = 0;
    double playRate_ = 1.0;
    long long ahead_ = 0;
    std::function<void(InputState&, float)> frameInput_;
    Engine* previous_ = nullptr;
};

// ---- the game's static view of the engine ----

namespace Time {
inline float deltaTime() {
    return Engine::Current().deltaTime();
}
inline float unscaledDeltaTime() {
    return Engine::Current().unscaledDeltaTime();
}
inline float fixedDeltaTime() {
    return Engine::Current().fixedDeltaTime();
}
inline float time() {
    return static_cast<float>(Engine::Current().time());
}
inline float unscaledTime() {
    return static_cast<float>(Engine::Current().unscaledTime());
}
inline float realtimeSinceStartup() {
    return static_cast<float>(Engine::Current().unscaledTime());
}
inline float timeScale() {
    return Engine::Current().timeScale();
}
inline void setTimeScale(float s) {
    Engine::Current().setTimeScale(s);
}
inline long long frameCount() {
    return Engine::Current().frameCount();
}
}  // namespace Time

namespace Random {
// Integers: max exclusive. Floats: both ends inclusive.
inline int Range(int minInclusive, int maxExclusive) {
    return Engine::Current().RandomRange(minInclusive, maxExclusive);
}
inline float Range(float minInclusive, float maxInclusive) {
    return Engine::Current().RandomRange(minInclusive, maxInclusive);
}
inline float value() {
    return Engine::Current().RandomValue();
}
}  // namespace Random

namespace SceneManager {
inline std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
    return Engine::Current().LoadSceneAsync(name);
}
inline bool LoadScene(const std::string& name) {
    return Engine::Current().LoadScene(name);
}
inline const std::string& ActiveSceneName() {
    return Engine::Current().activeSceneName();
}
}  // namespace SceneManager

inline SceneObject* Find(std::string_view nameOrPath) {
    return Engine::Current().Find(nameOrPath);
}
inline SceneObject* FindWithTag(std::string_view tag) {
    return Engine::Current().FindWithTag(tag);
}
inline std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) {
    return Engine::Current().FindObjectsWithTag(tag);
}
template <class T>
T* FindObjectOfType() {
    return Engine::Current().FindObjectOfType<T>();
}
inline SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, parent);
}
inline SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(SceneObject* object, float delay = 0.0f) {
    Engine::Current().Destroy(object, delay);
}
inline void Destroy(Component* component, float delay = 0.0f) {
    Engine::Current().Destroy(component, delay);
}
inline void DontDestroyOnLoad(SceneObject* object) {
    Engine::Current().DontDestroyOnLoad(object);
}
inline SceneObject* NewObject(std::string name) {
    return Engine::Current().CreateObject(std::move(name));
}

}  // namespace tv
