/*
 * Runs a world of objects frame by frame: it owns them, calls their behaviours in the order they
 * were enlisted, and makes, copies, finds and destroys them. Step and Advance drive Tick, which
 * moves time on, runs the callbacks, delayed calls and timed sequences, and then carries out
 * queued destructions and a pending scene load. Copies, scenes and templates are built in a
 * staging list first, and Adopt registers and wakes what is to live. Destroying an object only
 * marks it dead; CompactLists frees it later, so pointers to it stay usable until then.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <atomic>
#include <future>

#include "platform/Log.h"
#include "platform/SceneLoader.h"

namespace tv {

namespace {
// The engine constructed last. Each engine keeps the one before it in previous_ and puts it back
// when destroyed, so nested engines must end in reverse order of their making.
Engine* g_current = nullptr;
}

// Gives out 0, 1, 2 and so on, each number once per process, also when called from several
// threads.
size_t engine_detail::NewSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

namespace CoroutineClock {
// The three clocks read zero when no engine exists, so they can be asked at any moment, unlike
// Current, which throws.
double Scaled() {
    return g_current ? g_current->time() : 0.0;
}
double Real() {
    return g_current ? g_current->unscaledTime() : 0.0;
}
long long Frame() {
    return g_current ? g_current->frameCount() : 0;
}
}  // namespace CoroutineClock

Engine::Engine(EngineConfig config) : config_(std::move(config)), rng_(config_.seed) {
    // The bit a behaviour carries in lacks_ once it is known to have no such callback. Join
    // refuses a behaviour that carries the list's bit.
    fixedUpdates_.lack = kLacksFixedUpdate;
    updates_.lack = kLacksUpdate;
    lateUpdates_.lack = kLacksLateUpdate;
    // The engine is made current before the loader is built, so code reached from there already
    // finds it through Current.
    previous_ = g_current;
    g_current = this;
    loader_ = std::make_unique<SceneLoader>(*this);
    if (!config_.assetFolder.empty()) Assets::SetFolder(config_.assetFolder);
    Log::SetClock([this] { return time_; });
}

// Order matters: objects end while the systems still exist, and the systems go last of the owned
// lists. The log clock and g_current are then handed back to the engine before this one.
Engine::~Engine() {
    // Objects go first (their OnDisable/OnDestroy may still talk to subsystems).
    destroying_ = true;
    // Over a copy of the roots: OnDestroy may still make objects.
    for (SceneObject* o : RootObjects())
        if (o->alive()) DestroyNow(*o);
    // Retire has already ended the sequences of what was destroyed. This frees coroutine frames
    // still held, such as those started on objects that OnDestroy made.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    tagged_.clear();
    objects_.clear();
    behaviours_.clear();
    templates_.clear();
    systemPasses_.clear();
    systemFound_.clear();
    systems_.clear();
    // The clock set in the constructor captures this engine, so it has to be replaced before the
    // engine is gone.
    Log::SetClock(previous_ ? std::function<double()>([p = previous_] { return p->time(); }) : nullptr);
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw MissingReference("No engine is running.");
    return *g_current;
}
bool Engine::HasCurrent() {
    return g_current != nullptr;
}

// One flag for all engines. RunPass clears it before a callback and looks at it afterwards; if it
// is set, the behaviour leaves that list for good.
bool Engine::reachedEmpty_ = false;

// Logs and returns, so an exception ends only the callback that threw it and the pass goes on to
// the next behaviour.
void Engine::ReportFailure(Component& where, const char* callback, const std::exception& e) {
    Log::Errorf("{} in {}.{} on \"{}\": {}",
                dynamic_cast<MissingReference const*>(&e) ? "MissingReference" : "Error", where.TypeName(),
                callback, where.object().name, e.what());
}

// ---- call lists ----

namespace {
// Binary search, so slots must stay sorted by order. It gives the first slot whose order is not
// below the one asked for, which may be the end or another behaviour's slot; callers have to
// compare.
template <class Slots>
auto SlotOf(Slots& slots, unsigned long long order) {
    return std::lower_bound(slots.begin(), slots.end(), order,
                            [](const auto& s, unsigned long long o) { return s.order < o; });
}
}  // namespace

// Puts a behaviour at the place its order gives it, whenever it joins. One that was switched off
// and on again thus keeps its old turn instead of going to the back.
void Engine::CallList::Join(Behaviour& b) {
    if (b.lacks_ & lack) return;
    auto it = SlotOf(slots, b.order_);
    if (it != slots.end() && it->order == b.order_) {
        // The slot may be a hole left by Leave and not swept yet. It is filled again, so the count
        // of holes drops.
        if (!it->behaviour) --holes;
        it->behaviour = &b;
        return;
    }
    // With orders 3, 5, 8 and the cursor at 1 (calling 5), a joining 4 goes in at index 1 and
    // pushes 5 to index 2. The cursor moves to 2 as well, so 8 comes next and 5 is not called
    // twice.
    size_t at = static_cast<size_t>(it - slots.begin());
    slots.insert(it, {b.order_, &b});
    // Earlier in the order than the one being called: its turn in this pass is over.
    if (passing && at <= cursor) ++cursor;
}

// Blanks the slot instead of erasing it, so indices hold while a walk is under way. The order
// number stays in place, which keeps the slots sorted and lets Join find the slot again.
void Engine::CallList::Leave(const Behaviour& b) {
    auto it = SlotOf(slots, b.order_);
    if (it == slots.end() || it->order != b.order_ || it->behaviour != &b) return;
    it->behaviour = nullptr;
    ++holes;
}

// Does nothing during a walk, since erasing would shift the slots under the cursor.
void Engine::CallList::Sweep() {
    if (!holes || passing) return;
    std::erase_if(slots, [](const Slot& s) { return !s.behaviour; });
    holes = 0;
}

// Brings the call lists in line with the behaviour's state, so it has to be called after each
// change of its being alive, enabled or active. An order of 0 means it was never enlisted, as with
// staged objects. The starts list takes only behaviours not started yet, so Start is not called
// again after a later enabling.
void Engine::Relist(Behaviour& b) {
    bool on = b.order_ != 0 && b.alive() && b.enabled_ && b.object().activeInHierarchy();
    if (on == b.listed_) return;
    b.listed_ = on;
    for (CallList* list : {&starts_, &fixedUpdates_, &updates_, &lateUpdates_}) {
        if (!on)
            list->Leave(b);
        else if (list != &starts_ || !b.started_)
            list->Join(b);
    }
}

// ---- objects ----

void Engine::Register(SceneObject& o) {
    // Serials only grow, so adding at the end keeps each tag's list sorted by serial. OnTagChanged
    // relies on that for its binary search.
    o.serial_ = ++serial_;
    tagged_[o.tag.interned()].push_back(&o);
    for (auto& c : o.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) Enlist(*b);
}

// Order numbers rise and are not reused, so a new behaviour comes after all others. WalkList uses
// this to tell newcomers apart.
void Engine::Enlist(Behaviour& b) {
    b.order_ = ++behaviourOrder_;
    behaviours_.push_back(&b);
    Relist(b);
}

// The engine owns the object through objects_; the returned pointer is good until CompactLists
// drops the object after its destruction.
SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), false));
    SceneObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    Register(*raw);
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

// Like CreateObject, but the object is marked as a template and owned by the staging list. It is
// in no engine list and none of its callbacks run until Adopt takes it; dropping the staging list
// discards it.
SceneObject* Engine::StageObject(std::string name, Transform* parent,
                                 std::vector<std::unique_ptr<SceneObject>>& staging) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), true));
    SceneObject* raw = obj.get();
    staging.push_back(std::move(obj));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

// First half of a copy: makes the objects and components and notes in ctx.map which copy stands
// for which original. Field values wait for CopyFields. Parents enter the staging list before
// their children, and Adopt wakes them in that order.
SceneObject* Engine::CloneTree(const SceneObject& src, Transform* parent, CopyContext& ctx,
                               std::vector<std::unique_ptr<SceneObject>>& staging) {
    SceneObject* dst = StageObject(src.name, nullptr, staging);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->active_ = src.active_;
    dst->RefreshActive();
    Transform& st = const_cast<SceneObject&>(src).transform();
    Transform& dt = dst->transform();
    dt.localPosition_ = st.localPosition_;
    dt.localRotation_ = st.localRotation_;
    dt.localScale_ = st.localScale_;
    dt.Moved();
    if (parent) dt.SetParent(parent, false);
    ctx.map[&src] = dst;
    ctx.map[&st] = &dt;
    for (auto& c : src.components_) {
        // The new object already has its transform, whose pose was copied above, so it must not
        // get a second one.
        if (dynamic_cast<Transform*>(c.get())) continue;
        const TypeInfo* info = TypeRegistry::Of(*c);
        // Only registered types can be created anew. Others are logged and left out, and the rest
        // of the tree is still copied.
        if (!info) {
            Log::Errorf("\"{}\": a component of an unregistered type cannot be copied.", src.name);
            continue;
        }
        auto copy = info->create();
        Component* raw = copy.get();
        dst->Attach(std::move(copy));
        if (auto* sb = dynamic_cast<Behaviour*>(c.get()))
            static_cast<Behaviour*>(raw)->enabled_ = sb->enabled_;
        ctx.map[c.get()] = raw;
    }
    for (Transform* child : st.children_) CloneTree(child->object(), &dt, ctx, staging);
    return dst;
}

// Second half of a copy. It needs the finished map, because a field of an early component may
// refer to an object that is cloned later. Components that CloneTree left out have no entry and
// are skipped.
static void CopyFields(const SceneObject& src, const CopyContext& ctx) {
    for (auto& c : src.components()) {
        if (dynamic_cast<Transform*>(c.get())) continue;
        auto it = ctx.map.find(c.get());
        if (it == ctx.map.end()) continue;
        auto* dst = static_cast<Component*>(it->second);
        auto sf = FieldsOf(*c), df = FieldsOf(*dst);
        // Fields are paired by index, which works because both components are of the same type.
        for (size_t i = 0; i < sf.size() && i < df.size(); ++i) sf[i].ops->copy(sf[i].ptr, df[i].ptr, ctx);
    }
    for (Transform* child : src.transform().children()) CopyFields(child->object(), ctx);
}

SceneObject* Engine::StageCopy(const SceneObject& original, Transform* parent,
                               std::vector<std::unique_ptr<SceneObject>>& staging) {
    CopyContext ctx;
    SceneObject* root = CloneTree(original, parent, ctx, staging);
    CopyFields(original, ctx);
    return root;
}

// Takes over a finished staging list in two rounds. All objects are registered before the first
// Awake runs, so an Awake can find any other object of the same batch, whatever their order.
void Engine::Adopt(std::vector<std::unique_ptr<SceneObject>>& staging) {
    std::vector<SceneObject*> adopted;
    for (auto& o : staging) {
        o->template_ = false;
        adopted.push_back(o.get());
        Register(*o);
        objects_.push_back(std::move(o));
    }
    staging.clear();
    // Creation steps in file order; an object made inactive meanwhile waits for activation.
    for (SceneObject* o : adopted) {
        // An earlier object's Awake may have destroyed or switched off this one, so both are asked
        // again just before its turn.
        if (!o->alive() || !o->activeInHierarchy()) continue;
        // By index with the size read anew each time, since Awake may attach further components to
        // the same object.
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                if (!o->activeInHierarchy()) break;
                AwakenBehaviour(*b);
            }
    }
}

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent) {
    return Copy(original, parent, nullptr);
}

SceneObject* Engine::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
    std::pair<Vector3, Quaternion> pose{position, rotation};
    return Copy(original, parent, &pose);
}

// Shared by both forms of Instantiate. Without a pose the copy keeps the placement taken over by
// CloneTree. The name is changed before Adopt too, so Awake already sees "Coin (Clone)" for an
// original called "Coin".
SceneObject* Engine::Copy(const SceneObject& original, Transform* parent,
                          const std::pair<Vector3, Quaternion>* pose) {
    std::vector<std::unique_ptr<SceneObject>> staging;
    SceneObject* root = StageCopy(original, parent, staging);
    root->name = original.name + " (Clone)";
    if (pose) {
        // Placed before its creation steps run, so Awake sees where it is.
        root->transform().setPosition(pose->first);
        root->transform().setRotation(pose->second);
    }
    Adopt(staging);
    return root;
}

// Awake runs once in a behaviour's life, even if it is disabled; OnEnable runs once for each time
// it is switched on. Both flags are set before the call, so a callback that leads back here does
// not repeat itself.
void Engine::AwakenBehaviour(Behaviour& b) {
    if (!b.awoken_) {
        b.awoken_ = true;
        Guard(b, "Awake", [&] { b.Awake(); });
    }
    // Tested after Awake, which may have disabled or destroyed the behaviour or switched its
    // object off.
    if (b.enabled_ && !b.onEnableCalled_ && b.alive() && b.object().activeInHierarchy()) {
        b.onEnableCalled_ = true;
        Guard(b, "OnEnable", [&] { b.OnEnable(); });
    }
}

// On an active object Awake and OnEnable have run by the time this returns. On an inactive one
// they wait for OnActiveChanged.
void Engine::Attached(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    Enlist(*b);
    if (c.object().activeInHierarchy()) AwakenBehaviour(*b);
}

// Lists the object and all below it, parents first. Callers walk this snapshot because callbacks
// may change the children of a transform.
static void CollectTree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) CollectTree(c->object(), out);
}

// `before` is whether the object was active in the hierarchy before the change. Switching an
// object under an inactive parent changes nothing there, so no callbacks run.
void Engine::OnActiveChanged(SceneObject& o, bool before) {
    bool after = o.activeInHierarchy();
    if (before == after) return;
    std::vector<SceneObject*> tree;
    CollectTree(o, tree);
    for (SceneObject* s : tree) {
        if (!s->activeInHierarchy() && after) continue;  // a child that stays inactive
        for (size_t i = 0; i < s->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(s->components_[i].get());
            if (!b) continue;
            if (after) {
                // Asked again for each behaviour, as the one woken before it may have switched the
                // object off.
                if (s->activeInHierarchy()) AwakenBehaviour(*b);
            } else {
                Disable(*b);
            }
        }
    }
    if (!after) StopRoutinesUnder(o);
}

// `wasOn` is the state before the change. The lists are updated first, so OnEnable and OnDisable
// run with the behaviour already in or out of them.
void Engine::OnBehaviourEnabledChanged(Behaviour& b, bool wasOn) {
    if (b.object().isTemplate()) return;
    Relist(b);
    bool on = b.isActiveAndEnabled();
    if (on == wasOn) return;
    if (on) {
        AwakenBehaviour(b);
    } else {
        Disable(b);
    }
}

// Only queues: the object lives on until FinishDestroy at the end of the frame. With a delay of 2
// at time 10 the entry is due at 12, and FinishDestroy then calls this again to queue it. Null or
// dead objects are ignored.
void Engine::Destroy(SceneObject* object, float delay) {
    if (!object || !object->alive()) return;
    if (delay > 0.0f) {
        delayedDestroys_.push_back({Ref<Object>(object), true, time_ + delay});
        return;
    }
    // Keeps an object from being queued twice. FindByPath also uses the mark to pass over objects
    // that are about to go.
    if (object->destroyRequested_) return;
    object->destroyRequested_ = true;
    destroyQueue_.push_back(Ref<SceneObject>(object));
}

void Engine::Destroy(Component* component, float delay) {
    if (!component || !component->alive()) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its object.");
        return;
    }
    if (delay > 0.0f) {
        delayedDestroys_.push_back({Ref<Object>(component), false, time_ + delay});
        return;
    }
    componentDestroyQueue_.push_back(Ref<Component>(component));
}

// The mark goes on the root, because ActivateScene asks only roots. It therefore keeps the whole
// tree, not just the object given.
void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    object->transform().root()->object().survivesSceneChange_ = true;
}

// Pairs each OnDisable with an earlier OnEnable. The flag is cleared first, so an OnDisable that
// leads back here is not called twice.
void Engine::Disable(Behaviour& b) {
    if (!b.onEnableCalled_) return;
    b.onEnableCalled_ = false;
    Guard(b, "OnDisable", [&] { b.OnDisable(); });
}

// Sequences are stopped last, which also ends those that OnDisable or OnDestroy started. A
// behaviour that never woke gets no OnDestroy.
void Engine::Retire(Behaviour& b) {
    Disable(b);
    if (b.awoken_) Guard(b, "OnDestroy", [&] { b.OnDestroy(); });
    StopRoutines(b);
}

// Two rounds: the callbacks of the whole tree run while all of it is still alive, and only then is
// everything marked dead. OnDestroy can thus still use its parents, children and neighbours.
void Engine::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    for (SceneObject* s : tree) {
        for (size_t i = 0; i < s->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(s->components_[i].get())) Retire(*b);
        }
    }
    // Taken out of its parent, which may live on and must not keep a child that will be freed.
    root.transform().SetParent(nullptr, false);
    // Marked dead here; CompactLists drops them from the lists before they are freed.
    listsDirty_ = true;
    for (SceneObject* s : tree) {
        s->MarkDead();
        for (auto& c : s->components_) {
            // Relist has to come after the mark: it sees the behaviour dead and takes it off the
            // call lists.
            static_cast<Object*>(c.get())->life()->alive = false;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) Relist(*b);
        }
    }
}

// Unlike an object, a component is freed here and not in CompactLists, so the caller's reference
// is dead once this returns.
void Engine::DestroyComponentNow(Component& c) {
    if (!c.alive()) return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        Retire(*b);
        // Freed below, at once: take it off the lists now.
        static_cast<Object*>(b)->life()->alive = false;
        Relist(*b);
        // Replaced by null and not erased, so a walk by index, as in DeliverApplicationPause,
        // keeps its place. CompactLists drops the nulls.
        std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
        listsDirty_ = true;
    }
    SceneObject& o = c.object();
    auto it =
        std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

// Carries out what Destroy has queued, delayed requests that are due first. At most eight rounds
// run in one frame; what callbacks queue beyond that waits for the next frame.
void Engine::FinishDestroy() {
    for (auto& d : delayedDestroys_) {
        // The margin of 1e-9 absorbs the rounding of summed frame times, so a request due at this
        // frame's time is not put off by one. Targets that died meanwhile are skipped here and
        // erased below.
        if (d.due > time_ + 1e-9 || !d.target) continue;
        if (d.isObject)
            Destroy(static_cast<SceneObject*>(d.target.get()));
        else
            Destroy(static_cast<Component*>(d.target.get()));
        d.target.reset();
    }
    std::erase_if(delayedDestroys_, [](auto& d) { return !d.target; });

    // Destruction may queue more (OnDestroy that destroys others): loop until quiet.
    for (int guard = 0; guard < 8 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
        // Moved to a local list, so callbacks can queue more into the member while this round
        // walks its own.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            // A component whose object is queued as well is left to DestroyNow, which retires the
            // whole tree in order.
            bool ownerGoing = false;
            for (auto& q : destroyQueue_)
                if (q && c->transform().IsChildOf(q->transform())) ownerGoing = true;
            if (!ownerGoing) DestroyComponentNow(*c);
        }
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& o : queue)
            if (o) DestroyNow(*o);
    }
    CompactLists();
}

void Engine::CompactLists() {
    // Only a destruction leaves dead entries behind; a quiet frame does not walk the scene.
    if (!listsDirty_) return;
    listsDirty_ = false;
    // These lists hold raw pointers and look through them to see who is dead, so they are cleaned
    // before objects_ frees the objects.
    std::erase_if(behaviours_, [](Behaviour* b) { return !b || !b->alive(); });
    for (auto& [text, objects] : tagged_) std::erase_if(objects, [](SceneObject* o) { return !o->alive(); });
    std::erase_if(objects_, [](auto& o) { return !o->alive(); });
    std::erase_if(invokes_, [](auto& i) { return !i.owner; });
    std::erase_if(routines_, [](auto& r) { return !r.handle; });
}

// ---- finding ----

static std::string_view StripSlash(std::string_view p) {
    return !p.empty() && p[0] == '/' ? p.substr(1) : p;
}

// For "/UI/Menu/Play" it tries each root named "UI" and asks its transform for "Menu/Play". If a
// root has no match, or only an inactive one that is not wanted, the next root of that name is
// tried.
SceneObject* Engine::FindByPath(std::string_view rawPath, bool includeInactive) const {
    std::string_view path = StripSlash(rawPath);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (!o->alive() || o->destroyRequested_ || o->transform().parent() || o->name != first) continue;
        if (!includeInactive && !o->activeSelf()) continue;
        if (slash == std::string_view::npos) return o.get();
        Transform* t = o->transform().Find(path.substr(slash + 1));
        if (t && (includeInactive || t->object().activeInHierarchy())) return &t->object();
    }
    // A name without a slash that fits no root may still belong to an object further down, so all
    // objects are tried.
    if (slash == std::string_view::npos)
        for (auto& o : objects_)
            if (o->alive() && !o->destroyRequested_ && o->name == path &&
                (includeInactive || o->activeInHierarchy()))
                return o.get();
    return nullptr;
}

// Finds active objects only and gives the earliest registered match. Any slash in the text makes
// it a path.
SceneObject* Engine::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(nameOrPath, false);
    for (auto& o : objects_)
        if (o->alive() && o->name == nameOrPath && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// Tags are looked up by the address of their interned text, not by comparing strings. A text that
// was never interned belongs to no object. The list may hold dead or inactive objects, which
// callers filter out.
const std::vector<SceneObject*>* Engine::Tagged(std::string_view tag) const {
    const std::string* text = ObjectTag::Interned(tag);
    if (!text) return nullptr;
    auto it = tagged_.find(text);
    return it == tagged_.end() ? nullptr : &it->second;
}

// Runs after the tag has changed; `before` is the interned text of the old one.
void Engine::OnTagChanged(SceneObject& o, const std::string* before) {
    if (auto it = tagged_.find(before); it != tagged_.end()) std::erase(it->second, &o);
    auto& now = tagged_[o.tag.interned()];
    // Put in by serial, not at the end: among serials 2 and 7, object 5 goes between them.
    // FindWithTag thus keeps giving the object registered first.
    auto at = std::lower_bound(now.begin(), now.end(), o.serial_,
                               [](const SceneObject* a, unsigned long long s) { return a->serial_ < s; });
    now.insert(at, &o);
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    if (const auto* objects = Tagged(tag))
        for (SceneObject* o : *objects)
            if (o->alive() && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    if (const auto* objects = Tagged(tag))
        for (SceneObject* o : *objects)
            if (o->alive() && o->activeInHierarchy()) out.push_back(o);
    return out;
}

Component* Engine::FindComponentByTypeName(std::string_view type, bool activeOnly) const {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) return nullptr;
    for (auto& o : objects_) {
        if (!o->alive() || (activeOnly && !o->activeInHierarchy())) continue;
        for (auto& c : o->components_)
            if (info->isInstance(*c)) return c.get();
    }
    return nullptr;
}

// Returns a new list, so callers may make or destroy objects while walking it. An earlier
// destruction may have killed a later entry, hence their alive() tests.
std::vector<SceneObject*> Engine::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->alive() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// Includes objects that are dead but not yet dropped by CompactLists; staged and template objects
// are not counted.
size_t Engine::objectCount() const {
    return objects_.size();
}

// ---- random ----

void Engine::Seed(unsigned seed) {
    rng_.seed(seed);
}

// Scales a 32-bit draw to the span by multiplying and keeping the upper half. For 0 to 10 a draw
// of 2147483648 gives 5 and the highest draw gives 9, so the upper bound is never returned.
int Engine::RandomRange(int minInclusive, int maxExclusive) {
    // An empty or reversed range takes no number from the generator, so later draws are not
    // shifted.
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<unsigned long long>(static_cast<long long>(maxExclusive) - minInclusive);
    auto r = (static_cast<unsigned long long>(rng_()) * span) >> 32;
    return minInclusive + static_cast<int>(r);
}

// Both ends can come up: a draw of 0 gives 0 and a draw of 4294967295 gives exactly 1.
float Engine::RandomValue() {
    return static_cast<float>(static_cast<double>(rng_()) / 4294967295.0);
}

float Engine::RandomRange(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * RandomValue();
}

// ---- delayed calls ----

void Engine::ScheduleInvoke(Behaviour& b, const std::string& method, float delay, float repeat) {
    // The method is kept by name and looked up only when the call is due. A negative delay counts
    // as none, and a repeat of zero or less means a single call. The rising order number settles
    // ties in RunInvokes.
    invokes_.push_back({Ref<Behaviour>(&b), method, time_ + std::max(0.0f, delay), repeat, ++invokeOrder_});
}

// A null method cancels all calls of the behaviour. Entries are only emptied, because RunInvokes
// may be walking the list by index at the time; it erases them when it is done.
void Engine::CancelInvokes(const Behaviour& b, const std::string* method) {
    for (auto& i : invokes_)
        if (i.owner.get() == &b && (!method || i.method == *method)) i.owner.reset();
}

bool Engine::HasInvoke(const Behaviour& b, const std::string* method) const {
    for (auto& i : invokes_)
        if (i.owner.get() == &b && (!method || i.method == *method)) return true;
    return false;
}

// Runs the calls that were due when it began. Calls scheduled by these wait for the next frame,
// even with no delay.
void Engine::RunInvokes() {
    std::vector<size_t> due;
    for (size_t i = 0; i < invokes_.size(); ++i)
        if (invokes_[i].owner && invokes_[i].due <= time_ + 1e-9) due.push_back(i);
    // Earliest due first, and among equal times the one scheduled first, whatever their places in
    // the list.
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        if (invokes_[a].due != invokes_[b].due) return invokes_[a].due < invokes_[b].due;
        return invokes_[a].order < invokes_[b].order;
    });
    for (size_t idx : due) {
        Invocation inv = invokes_[idx];      // the list may grow while calls run
        if (!invokes_[idx].owner) continue;  // cancelled by an earlier call
        // Settled before the call, so the method can cancel its own repetition. The next time
        // counts from the due time, not from now: due at 2.0 with a repeat of 0.5 and run at 2.01,
        // it is next due at 2.5. An entry runs at most once per frame.
        if (inv.repeat > 0)
            invokes_[idx].due += inv.repeat;
        else
            invokes_[idx].owner.reset();
        Behaviour* b = inv.owner.get();
        if (!b) continue;
        const TypeInfo* info = TypeRegistry::Of(*b);
        const MethodEntry* m = info ? info->meta().FindMethod(inv.method) : nullptr;
        if (!m || m->arity != 0) {
            Log::Warningf("Trying to invoke {}.{}: no such operation without arguments.", b->TypeName(),
                          inv.method);
            continue;
        }
        LoadContext ctx;
        ctx.file = "delayed call";
        Guard(*b, inv.method.c_str(), [&] { m->call(*b, Json::array(), ctx); });
    }
    std::erase_if(invokes_, [](auto& i) { return !i.owner; });
}

// ---- timed sequences ----

CoroutineId Engine::StartRoutine(Behaviour& b, Coroutine routine) {
    // The handle now belongs to the engine, so every way out from here must destroy it or store
    // it.
    auto handle = routine.release();
    if (!handle) return {};
    if (b.object().isTemplate() || !b.object().activeInHierarchy()) {
        Log::Warningf("A timed sequence of {} could not start: object \"{}\" is inactive.", b.TypeName(),
                      b.object().name);
        handle.destroy();
        return {};
    }
    unsigned long long id = ++routineIds_;
    routines_.push_back({Ref<Behaviour>(&b), handle, id});
    // The first stretch, up to the first wait, runs before this returns. The id is returned even
    // if the sequence has already ended by then.
    Resume(routines_.back());
    return {id};
}

// Runs a sequence to its next wait and clears up if it ended, failed or was told to stop.
void Engine::Resume(Routine& rRef) {
    // The list may grow while the sequence runs, so find it again by id afterwards.
    unsigned long long id = rRef.id;
    auto handle = rRef.handle;
    Behaviour* owner = rRef.owner.get();
    // While this is set, StopRoutine and StopRoutines only leave a request, since a coroutine must
    // not be destroyed while it is executing.
    rRef.running = true;
    handle.resume();
    auto it = std::find_if(routines_.begin(), routines_.end(), [id](auto& r) { return r.id == id; });
    if (it == routines_.end()) return;
    it->running = false;
    if (handle.done() || it->stopRequested) {
        // The coroutine keeps its exception in the promise. It is thrown again here only to learn
        // its type and text for the log.
        if (handle.done() && handle.promise().error) {
            try {
                std::rethrow_exception(handle.promise().error);
            } catch (const std::exception& e) {
                Log::Errorf("{} in a timed sequence of {} on \"{}\": {}",
                            dynamic_cast<MissingReference const*>(&e) ? "MissingReference" : "Error",
                            owner && owner->alive() ? owner->TypeName() : "a behaviour",
                            owner && owner->alive() ? owner->object().name : "", e.what());
            }
        }
        handle.destroy();
        // The entry stays with an empty handle, so RunRoutines can go on by index; it is erased
        // after the walk.
        it->handle = {};
    }
}

// Needs both the id and the owner to match, so one behaviour cannot stop another's sequence. One
// that stops itself runs on to its next wait, and Resume then destroys it.
void Engine::StopRoutine(const Behaviour& b, CoroutineId id) {
    for (auto& r : routines_)
        if (r.id == id.value && r.owner.raw() == &b && r.handle) {
            if (r.running) {
                r.stopRequested = true;
            } else {
                r.handle.destroy();
                r.handle = {};
            }
        }
}

void Engine::StopRoutines(const Behaviour& b) {
    for (auto& r : routines_)
        if (r.owner.raw() == &b && r.handle) {
            if (r.running) {
                r.stopRequested = true;
            } else {
                r.handle.destroy();
                r.handle = {};
            }
        }
}

// Looks at all sequences and stops those whose owner's object is now inactive, which covers the
// whole tree that was switched off. Disabling only a behaviour does not lead here, and its
// sequences go on.
void Engine::StopRoutinesUnder(SceneObject&) {
    for (auto& r : routines_) {
        Behaviour* b = r.owner.get();
        if (!r.handle || !b) continue;
        if (!b->object().activeInHierarchy()) StopRoutines(*b);
    }
}

static bool WaitOver(const WaitState& w, long long frame, double time, double real) {
    // Whatever its kind, no wait ends before a frame later than the one it recorded, so even a
    // wait of zero seconds lasts until the next frame.
    if (frame <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        // Waits are given in float seconds; allow for their rounding.
        case WaitKind::Seconds:
            // As a float, 0.1 is slightly more than 0.1, so a wait begun at 1.0 ends a hair after
            // 1.1. Without the margin a frame at 1.1 would miss it and the wait would take one
            // frame more.
            return time + 1e-6 >= w.until;
        case WaitKind::Realtime:
            return real + 1e-6 >= w.until;
        case WaitKind::Until:
            // The condition is asked once per frame; an empty one counts as met.
            return !w.predicate || w.predicate();
    }
    return true;
}

void Engine::RunRoutines() {
    // Sequences started during this walk have already run their first stretch in StartRoutine, so
    // they are left for the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        Routine& r = routines_[i];
        if (!r.handle || r.running) continue;
        // The owner is gone, so the frame is destroyed without being resumed.
        if (!r.owner) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        bool over = false;
        try {
            over = WaitOver(r.handle.promise().wait, frame_, time_, unscaledTime_);
        } catch (const std::exception& e) {
            Log::Errorf("A wait condition failed: {}", e.what());
            // A condition that throws counts as met, so the sequence goes on and the error is not
            // logged again each frame.
            over = true;
        }
        // Looked up by index again: the condition may have started a sequence and made the list
        // move, leaving r dangling.
        if (over) Resume(routines_[i]);
    }
    std::erase_if(routines_, [](auto& r) { return !r.handle; });
}

// ---- frame ----

// A walk visits the behaviours on a list in order. Those that join during it (made by an
// earlier one) wait for the next walk.
template <class Visit>
void Engine::WalkList(CallList& list, Visit&& visit) {
    list.Sweep();
    // If the last order is 40, a behaviour made during the walk gets 41 and ends the loop when it
    // is reached, as only newcomers can follow it.
    const unsigned long long last = behaviourOrder_;
    list.passing = true;
    for (list.cursor = 0; list.cursor < list.slots.size(); ++list.cursor) {
        // Copied, because the visit may insert slots and move the storage.
        const CallList::Slot slot = list.slots[list.cursor];
        if (slot.order > last) break;
        if (slot.behaviour) visit(*slot.behaviour);
    }
    list.passing = false;
}

// A pass calls the started behaviours on its list; one found lacking the callback leaves it.
template <class Call>
void Engine::RunPass(CallList& list, const char* callback, Call&& call) {
    WalkList(list, [&](Behaviour& b) {
        // A behaviour whose Start has not run gets no other pass callback; RunStarts comes first.
        if (!b.started_) return;
        reachedEmpty_ = false;
        try {
            call(b);
        } catch (const std::exception& e) {
            ReportFailure(b, callback, e);
        }
        if (reachedEmpty_) {
            // Only the empty body does nothing, so the behaviour is still there.
            b.lacks_ |= list.lack;
            list.Leave(b);
        }
    });
}

template <class F>
void Engine::EachSystem(F&& f) {
    // The sorted list is rebuilt only when no walk is under way, so a system added from inside one
    // is first called in a later walk. Systems of equal Order keep the order in which they were
    // added.
    if (systemsChanged_ && systemWalks_ == 0) {
        systemPasses_.clear();
        for (auto& s : systems_) systemPasses_.push_back(s.get());
        std::stable_sort(systemPasses_.begin(), systemPasses_.end(),
                         [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
        systemsChanged_ = false;
    }
    // Counts walks, which may be nested, and counts down even if a system throws; otherwise the
    // list would never be rebuilt.
    struct Walk {
        int& walks;
        explicit Walk(int& w) : walks(w) { ++walks; }
        ~Walk() { --walks; }
    } walk(systemWalks_);
    // By index and count taken now: the list is not rebuilt while a walk is under way.
    for (size_t i = 0, n = systemPasses_.size(); i < n; ++i) f(*systemPasses_[i]);
}

// Turns the scaled frame time into steps of fixed length and carries the rest over: 0.05 seconds
// with steps of 0.02 gives two steps and leaves 0.01. At a time scale of 0 nothing is added. The
// step length must be above zero for the loop to end.
void Engine::RunFixedSteps() {
    fixedAccumulator_ += deltaTime_;
    while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_) {
        fixedAccumulator_ -= fixedDeltaTime_;
        inFixed_ = true;
        EachSystem([](EngineSystem& s) { s.BeforeFixedUpdate(); });
        RunPass(fixedUpdates_, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
        EachSystem([this](EngineSystem& s) { s.FixedStep(fixedDeltaTime_); });
        // Moved on after the step, so FixedUpdate sees the time at which its step begins.
        fixedTime_ += fixedDeltaTime_;
        inFixed_ = false;
    }
}

void Engine::RunStarts() {
    WalkList(starts_, [this](Behaviour& b) {
        // A behaviour that has not woken yet stays on the list and is tried again next frame.
        if (!b.awoken_ || b.started_) return;
        b.started_ = true;
        // Blanked before Start runs. Start may insert slots, and until then the cursor still
        // points at this behaviour's slot.
        starts_.slots[starts_.cursor].behaviour = nullptr;
        ++starts_.holes;
        Guard(b, "Start", [&b] { b.Start(); });
    });
}

void Engine::RunUpdates() {
    RunPass(updates_, "Update", [](Behaviour& b) { b.Update(); });
}

void Engine::RunLateUpdates() {
    RunPass(lateUpdates_, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
}

// The order is a promise to behaviours: Start comes before the first Update in the same frame, and
// LateUpdate sees the results of updates, delayed calls, sequences and animation. Fixed steps come
// before the starts, so a new behaviour gets FixedUpdate from the next frame on.
void Engine::Tick(double dt) {
    ++frame_;
    EachSystem([this](EngineSystem& s) { s.BeginFrame(input_); });
    Transform::BeginLogicalFrame();
    // A long frame counts as a third of a second at most, which also limits how many fixed steps
    // it can cause.
    dt = std::clamp(dt, 0.0, 1.0 / 3.0);
    unscaledDeltaTime_ = static_cast<float>(dt);
    // At a time scale of 0.5 a frame of 0.02 seconds moves time_ by 0.01 and unscaledTime_ by
    // 0.02.
    deltaTime_ = static_cast<float>(dt * timeScale_);
    unscaledTime_ += dt;
    time_ += dt * timeScale_;

    RunFixedSteps();
    RunStarts();
    EachSystem([](EngineSystem& s) { s.BeforeUpdate(); });
    RunUpdates();
    RunInvokes();
    RunRoutines();
    EachSystem([this](EngineSystem& s) { s.Animate(deltaTime_); });
    RunLateUpdates();
    EachSystem([](EngineSystem& s) { s.AfterLateUpdate(); });
    // Destructions and scene changes wait until all passes are over, so objects queued in this
    // frame are gone before a pending scene takes over.
    FinishDestroy();
    ProcessSceneLoad();
    EachSystem([this](EngineSystem& s) { s.EndFrame(input_); });
}

void Engine::Draw(double realDt) {
    EachSystem([realDt](EngineSystem& s) { s.Present(static_cast<float>(realDt)); });
}

// One logical frame of the given length and one drawing of it, with no blending between frames;
// Advance instead fits logical frames of fixed length to real time.
void Engine::Step(double dt) {
    auto t0 = std::chrono::steady_clock::now();
    Tick(dt);
    Transform::SetDrawBlend(1.0f);
    Draw(std::clamp(dt, 0.0, 1.0 / 3.0));
    float cost = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
    // The cap keeps the record of frame costs from growing without end in a long run.
    if (frameCosts_.size() < 1000000) frameCosts_.push_back(cost);
}

int Engine::Advance(double realDt) {
    auto t0 = std::chrono::steady_clock::now();
    const double step = config_.frameStep;
    // A stall (a dragged window, a debugger) is not caught up on: at most a third of a
    // second of play follows it, as Step caps one frame's time.
    realDt = std::clamp(realDt, 0.0, 1.0 / 3.0);
    // lead_ is how far play is ahead of real time. With steps of 1/60, a lead of 0 and 0.025
    // seconds passed, it falls to -0.025; two frames bring it to about 0.0083, half a step, so the
    // drawing is blended at 0.5.
    lead_ -= realDt * playRate_;
    // Play runs until it has reached real time. A frame time a hair off the logical one
    // (1/60 given as 0.0166667) only moves, rarely, which real frame a logical one runs in.
    constexpr double kSame = 1e-7;
    int ran = 0;
    while (lead_ < -kSame) {
        if (frameInput_) frameInput_(input_, static_cast<float>(step));
        Tick(step);
        input_.BeginFrame();
        lead_ += step;
        ++ran;
    }
    // A shortfall within kSame counts as having caught up.
    lead_ = std::max(lead_, 0.0);
    // Frames asked for beyond real time, undrawn, until the wall-clock budget of this real
    // frame is spent (so a long seek still shows its progress and the window answers).
    constexpr double kAheadBudget = 0.02;
    // The budget counts from the start of this call, so frames run above use it up too. These
    // frames leave lead_ alone, so they do not shift play against real time.
    while (ahead_ > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < kAheadBudget) {
        if (frameInput_) frameInput_(input_, static_cast<float>(step));
        Tick(step);
        input_.BeginFrame();
        --ahead_;
        ++ran;
    }
    // Real time now lies between the last two logical frames: drawn at its place there.
    Transform::SetDrawBlend(static_cast<float>(std::clamp(1.0 - lead_ / step, 0.0, 1.0)));
    Draw(realDt);
    Transform::SetDrawBlend(1.0f);
    float cost = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
    if (frameCosts_.size() < 1000000) frameCosts_.push_back(cost);
    return ran;
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    // The owning list only grows; a system stays where it was made, so a reference a
    // caller holds to one never dangles.
    systems_.push_back(std::move(system));
    systemsChanged_ = true;
}

void Engine::SetApplicationPaused(bool paused) {
    bool held = false;
    // The call stands left of the ||, so every system is told of the pause even after one has
    // asked to hold it.
    EachSystem([&](EngineSystem& s) { held = s.HoldApplicationPause(paused) || held; });
    if (!held) DeliverApplicationPause(paused);
}

void Engine::DeliverApplicationPause(bool paused) {
    // By index and with the count taken now: the callbacks may add behaviours, which are not told
    // of this pause, or destroy components, which leaves nulls.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->awoken_ && b->isActiveAndEnabled())
            Guard(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    }
}

// ---- scenes ----

static std::string ScenePath(const std::string& name) {
    return Assets::Folder() + "/scenes/" + name + ".json";
}

using SceneJob = std::shared_future<std::shared_ptr<const SceneFile>>;

// Only reading the file happens on another thread; objects are built later in ProcessSceneLoad, on
// the thread that runs the frames. The path is made here, and the task holds its own copies of
// path and name.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    std::string path = ScenePath(name);
    auto job = std::make_shared<SceneJob>(
        std::async(std::launch::async, [path, name] { return ReadSceneFile(path, name); }).share());
    op->job_ = job;
    if (pendingLoad_ && !pendingLoad_->done_)
        Log::Warningf("Scene \"{}\" is loaded in place of \"{}\", which was still loading.", name,
                      pendingLoad_->scene_);
    pendingLoad_ = op;
    return op;
}

bool Engine::sceneLoadPending() const {
    return pendingLoad_ && !pendingLoad_->done_;
}

void Engine::ProcessSceneLoad() {
    // A copy of the pointer, which keeps the operation alive after pendingLoad_ is reset.
    auto op = pendingLoad_;
    if (!op || op->done_) return;
    op->frames_++;
    int n = std::max(1, config_.loadFrames);
    if (op->frames_ < n) {
        // Progress counts frames, not bytes: with loadFrames at 3 it goes 0.3, 0.6 and then 0.9,
        // where it stays until activation is allowed.
        op->progress_ = 0.9f * static_cast<float>(op->frames_) / static_cast<float>(n);
        return;
    }
    op->progress_ = 0.9f;
    if (!op->allowSceneActivation) return;
    auto job = std::static_pointer_cast<SceneJob>(op->job_);
    // Waits here if the file has not been read in full yet, so this frame may take longer.
    std::shared_ptr<const SceneFile> file = job->get();
    // Cleared before the scene is activated, so an Awake in the new scene can ask for another load
    // without having it wiped out here.
    pendingLoad_.reset();
    op->done_ = true;
    if (!file->error.empty()) {
        Log::Errorf("Scene \"{}\" could not be loaded: {}", op->scene_, file->error);
        op->failed_ = true;
        return;
    }
    if (!ActivateScene(op->scene_, file)) {
        op->failed_ = true;
        return;
    }
    op->progress_ = 1.0f;
}

// The new scene is built completely before the old one is touched. If it has errors, the staged
// objects are dropped and the running scene stays as it was.
bool Engine::ActivateScene(const std::string& name, const std::shared_ptr<const SceneFile>& file) {
    std::vector<std::unique_ptr<SceneObject>> staging;
    std::vector<SceneObject*> roots;
    std::vector<std::string> errors;
    bool ok = loader_->Build(*file, false, staging, roots, errors);
    if (!ok) {
        Log::Errorf("Scene \"{}\" was not loaded ({} error{}):", name, errors.size(),
                    errors.size() == 1 ? "" : "s");
        for (auto& e : errors) Log::Error(e);
        return false;
    }
    // The old scene goes, except what survives scene changes.
    for (SceneObject* o : RootObjects())
        if (o->alive() && !o->survivesSceneChange_) DestroyNow(*o);
    // Frees the old objects before anything of the new scene wakes.
    CompactLists();
    EachSystem([&name](EngineSystem& s) { s.BeforeSceneActivated(name); });
    activeScene_ = name;
    // A scene starts at the normal pace: a pause or a slow motion belongs to the scene that
    // set it, and one left in force froze the next scene's waits (a level left while an ad
    // had slowed it).
    timeScale_ = 1.0f;
    // Comes after the scene name and the time scale are set, so Awake sees the new name and a slow
    // motion it sets itself is kept.
    Adopt(staging);
    EachSystem([](EngineSystem& s) { s.OnSceneActivated(); });
    return true;
}

// Reads and switches within the call, without waiting for the end of the frame as LoadSceneAsync
// does.
bool Engine::LoadScene(const std::string& name) {
    auto file = ReadSceneFile(ScenePath(name), name);
    if (!file->error.empty()) {
        Log::Errorf("Scene \"{}\" could not be loaded: {}", name, file->error);
        return false;
    }
    return ActivateScene(name, file);
}

bool Engine::LoadSceneFromJson(const std::string& name, const Json& scene, const std::string& path) {
    auto file = std::make_shared<SceneFile>();
    file->name = name;
    file->path = path;
    file->root = scene;
    return ActivateScene(name, file);
}

// Reads and builds a template file into `staging` (nothing in it registered or awake yet);
// its first root, or null with `error`. A template that includes itself, directly or
// through others, names the chain.
SceneObject* Engine::BuildTemplateFile(const std::string& name,
                                       std::vector<std::unique_ptr<SceneObject>>& staging,
                                       std::string& error) {
    std::string path = Assets::Folder() + "/templates/" + name + ".json";
    // templatesLoading_ holds the paths being built, outermost first. If a includes b and b
    // includes a, the second request for a finds its path here and the error reads a -> b -> a.
    if (auto from = std::find(templatesLoading_.begin(), templatesLoading_.end(), path);
        from != templatesLoading_.end()) {
        error = "template cycle: ";
        for (auto it = from; it != templatesLoading_.end(); ++it) error += *it + " -> ";
        error += path;
        return nullptr;
    }
    auto file = ReadSceneFile(path, name);
    if (!file->error.empty()) {
        error = "template \"" + name + "\": " + file->error;
        return nullptr;
    }
    std::vector<SceneObject*> roots;
    std::vector<std::string> errors;
    SceneLoader loader(*this);  // a scene being built may be asking for this template
    // On the list only while Build runs, since nested templates are asked for from there. Two uses
    // of one template side by side are therefore no cycle.
    templatesLoading_.push_back(path);
    bool built = loader.Build(*file, true, staging, roots, errors);
    templatesLoading_.pop_back();
    // A file without any root object is refused too, even if the loader reported no error.
    if (!built || roots.empty()) {
        error = "template \"" + name + "\" has errors:";
        for (auto& e : errors) error += "\n  " + e;
        return nullptr;
    }
    return roots.front();
}

// Reads the file anew on each call. `admit` can look at the built root and refuse it; the staged
// objects are then dropped without any of them having woken.
SceneObject* Engine::InstantiateFile(const std::string& name, std::string& error, const AdmitBuilt& admit) {
    std::vector<std::unique_ptr<SceneObject>> staging;
    SceneObject* root = BuildTemplateFile(name, staging, error);
    if (!root || (admit && !admit(*root, error))) return nullptr;
    // Named as a copy is, so what wakes in it sees what it would have seen in a copy.
    root->name += " (Clone)";
    Adopt(staging);
    return root;
}

// Reads a template once and keeps it under its name. The objects are never adopted, so they stay
// asleep and serve only as originals for Instantiate. A failed load is not remembered, so the next
// request reads the file again.
SceneObject* Engine::LoadTemplate(const std::string& name, std::string& error) {
    for (auto& [n, o] : templateIndex_)
        if (n == name) return o;
    std::vector<std::unique_ptr<SceneObject>> staging;
    SceneObject* root = BuildTemplateFile(name, staging, error);
    if (!root) return nullptr;
    // The whole tree is kept, not just the root. Moving the owning pointers leaves the objects
    // where they are, so root stays valid.
    for (auto& o : staging) templates_.push_back(std::move(o));
    templateIndex_.emplace_back(name, root);
    return root;
}

}  // namespace tv
