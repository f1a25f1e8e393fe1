/*
 * Carries the scene tree: transforms linked by parent and child pointers, objects that own their
 * components, shared tag texts, and behaviours that pass timing and coroutine work to the engine.
 * A pose write calls BeforeWrite, changes the local value, then calls Moved, which gives the
 * transform and everything below it new stamps. World position and rotation are cached against
 * those stamps, and drawing uses the kept pose to blend between logical frames. Active state flows
 * down from parent to child and is stored on each object. Template objects keep the same
 * structure, but the engine is not told of their components or active changes.
 */
#include "platform/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv {

// The returned text belongs to the type registry or to this thread's cache, so the caller must not
// free it, nor keep a cached one after the thread ends. Cache entries stay in place as the map
// grows.
const char* MissingReferenceTypeName(const std::type_info& t) {
    if (const TypeInfo* info = TypeRegistry::Of(std::type_index(t))) return info->name.c_str();
    // Fall back to the demangled C++ name without the namespace.
    static thread_local std::unordered_map<std::string, std::string> cache;
    auto it = cache.find(t.name());
    if (it != cache.end()) return it->second.c_str();
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    // The text is copied before d is freed. If demangling fails, the raw type name is used.
    std::string name = status == 0 && d ? d : t.name();
    std::free(d);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return cache.emplace(t.name(), name).first->second.c_str();
}

// ---- ObjectTag ----

namespace {
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct TagTexts {
    std::mutex mutex;
    // Nodes stay where they are: pointers to them last.
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
};
TagTexts& Tags() {
    static TagTexts* tags = new TagTexts();  // outlives every scene object
    return *tags;
}
}  // namespace

// Equal texts always yield the same address, and ObjectTag compares tags by that address alone.
// For this reason entries are only ever added.
const std::string& ObjectTag::Intern(std::string_view text) {
    TagTexts& tags = Tags();
    std::lock_guard lock(tags.mutex);
    auto it = tags.texts.find(text);
    if (it == tags.texts.end()) it = tags.texts.emplace(text).first;
    return *it;
}

// Looks up without adding, so asking for an unknown tag does not make the set grow.
const std::string* ObjectTag::Interned(std::string_view text) {
    TagTexts& tags = Tags();
    std::lock_guard lock(tags.mutex);
    auto it = tags.texts.find(text);
    return it == tags.texts.end() ? nullptr : &*it;
}

ObjectTag& ObjectTag::Set(const std::string* text) {
    if (text == text_) return *this;
    // The new text is in place before the engine is told, so the engine needs the old one handed
    // over to know which tag the object left. An object with serial 0 is not live and changes its
    // tag silently.
    const std::string* before = text_;
    text_ = text;
    if (owner_.serial_) owner_.engine().OnTagChanged(owner_, before);
    return *this;
}

void PrintTo(const ObjectTag& t, std::ostream* out) {
    *out << '"' << t.str() << '"';
}

// ---- Component ----

Transform& Component::transform() const {
    // object_ is null until the component is attached, so this and the accessors below must not be
    // used in a component's constructor.
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
const std::string& Component::name() const {
    return object_->name;
}
const std::string& Component::tag() const {
    return object_->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return object_->tag == t;
}
const char* Component::TypeName() const {
    const TypeInfo* info = TypeRegistry::Of(*this);
    return info ? info->name.c_str() : MissingReferenceTypeName(typeid(*this));
}

// ---- Transform ----

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (positionStamp_ != worldStamp_) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        positionStamp_ = worldStamp_;
    }
    return worldPosition_;
}

void Transform::setPosition(Vector3 p) {
    // Must come before the write: it keeps the pose that drawing blends from. Moved must come
    // after it, or children would go on using cached world poses.
    BeforeWrite();
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (rotationStamp_ != worldStamp_) {
        // Scale plays no part here. Normalising at each level stops rounding errors from building
        // up along a deep chain.
        worldRotation_ = (parent_->rotation() * localRotation_).normalized();
        rotationStamp_ = worldStamp_;
    }
    return worldRotation_;
}

void Transform::setRotation(Quaternion q) {
    BeforeWrite();
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
    Moved();
}

// Multiplies the scales axis by axis and ignores rotation. Under a parent scaled (2,1,1), a child
// turned 90 degrees about z still reports (2,1,1), although it is the child's y axis that is
// stretched.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

// Scales, rotates, then moves, and hands the result up the chain. With scale 2 and position
// (1,0,0), the local point (1,0,0) comes out at (3,0,0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * Vector3::Scale(p, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes the chain from the root downwards, and within each level in the reverse order of
// TransformPoint. An axis with zero scale cannot be undone and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    auto safe = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
    return {safe(v.x, localScale_.x), safe(v.y, localScale_.y), safe(v.z, localScale_.z)};
}

// Like TransformPoint without the positions; scale still applies, unlike in TransformDirection.
Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Vector3::Scale(v, localScale_);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 r = Quaternion::Inverse(localRotation_) * inParent;
    auto safe = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
    return {safe(r.x, localScale_.x), safe(r.y, localScale_.y), safe(r.z, localScale_.z)};
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::DrawnLocal() const {
    // When only a parent moved, this local pose was not written in the current frame and the kept
    // one is out of date, so the present pose is used as it is.
    if (!DrawnBetween() || fromFrame_ != frameClock_)
        return Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const float t = drawBlend_;
    return Matrix4x4::TRS(Vector3::Lerp(fromPosition_, localPosition_, t),
                          Quaternion::Slerp(fromRotation_, localRotation_, t),
                          Vector3::Lerp(fromScale_, localScale_, t));
}

Matrix4x4 Transform::drawnMatrix() const {
    // Testing this transform alone is enough, because a move of any parent also marks its children
    // as moved in that frame.
    if (!DrawnBetween()) return localToWorldMatrix();
    return parent_ ? parent_->drawnMatrix() * DrawnLocal() : DrawnLocal();
}

Vector3 Transform::drawnPosition() const {
    if (!DrawnBetween()) return position();
    return drawnMatrix().MultiplyPoint(Vector3::zero());
}

Quaternion Transform::drawnRotation() const {
    if (!DrawnBetween()) return rotation();
    Quaternion local = fromFrame_ == frameClock_
                           ? Quaternion::Slerp(fromRotation_, localRotation_, drawBlend_)
                           : localRotation_;
    return parent_ ? (parent_->drawnRotation() * local).normalized() : local;
}

void Transform::Translate(Vector3 delta, Space space) {
    // Rotates the offset but does not scale it, so the distance stays in world units even on a
    // scaled object.
    if (space == Space::Self) delta = TransformDirection(delta);
    setPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion r = Quaternion::Euler(eulers);
    if (space == Space::Self) {
        BeforeWrite();
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left.
        localRotation_ = (localRotation_ * r).normalized();
        Moved();
    } else
        setRotation(r * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self) axis = TransformDirection(axis);
    setRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Swings the offset from the point, then turns the object by the same amount. At (1,0,0), 90
    // degrees about z around the origin leads to (0,1,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 d = worldPosition - position();
    // A target at the transform's own position gives no direction, so the rotation is left alone.
    if (d.sqrMagnitude() > 0) setRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making a transform its own parent is refused
    // too. A loop would keep every walk up the tree from ending.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) {
            Log::Error("A transform cannot become a child of its own child.");
            return;
        }
    // The world pose has to be read while the old parent is still linked; it is put back below
    // relative to the new one.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Moved();
    // Under an inactive parent the object is inactive too (without OnDisable, as ever).
    object().RefreshActive();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A world scale of 2 under a parent scale of 4 gives a local 0.5. Where the parent's scale
        // is 0, the world value is kept as the local one.
        auto safe = [](float a, float s) { return s != 0 ? a / s : a; };
        localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
        Moved();  // the scale too is a write
    }
    // Its local pose now means something else: drawn where it is, not slid from the old one.
    fromFrame_ = frameClock_;
    fromPosition_ = localPosition_;
    fromRotation_ = localRotation_;
    fromScale_ = localScale_;
}

// Marks the whole subtree as moved in the world. poseVersion_ is left alone, since the children's
// own local poses were not written.
void Transform::RestampChildren() {
    for (Transform* c : children_) {
        c->worldStamp_ = ++stampClock_;
        c->movedFrame_ = frameClock_;
        if (!c->children_.empty()) c->RestampChildren();
    }
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int i) const {
    // A bad index throws instead of returning null, so callers looping over children should stay
    // below childCount.
    if (i < 0 || i >= childCount()) throw MissingReference("Transform child out of bounds.");
    return children_[static_cast<size_t>(i)];
}

// Searches direct children only, one level for each name, and the first match wins. An empty path
// returns this transform, and inactive children are found as well.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->object().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed before the index is limited, so the index refers to the list without it: moving A to
    // 1 in A, B, C gives B, A, C. Limiting also lets SetAsLastSibling pass the full count.
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop needs its own copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr);
}

std::string Transform::Path() const {
    std::string p = object().name;
    for (Transform* t = parent_; t; t = t->parent_) p = t->object().name + "/" + p;
    return p;
}

// ---- Behaviour ----

void Behaviour::setEnabled(bool on) {
    if (on == enabled_) return;
    // Taken before the change, so that the engine can tell whether the behaviour really switched
    // or was held off by its object anyway.
    bool was = isActiveAndEnabled();
    enabled_ = on;
    engine().OnBehaviourEnabledChanged(*this, was);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && object().activeInHierarchy();
}

void Behaviour::FixedUpdate() {
    Engine::ReachedEmptyCallback();
}
void Behaviour::Update() {
    Engine::ReachedEmptyCallback();
}
void Behaviour::LateUpdate() {
    Engine::ReachedEmptyCallback();
}

void Behaviour::Invoke(const std::string& method, float delay) {
    // The negative rate marks a single call; InvokeRepeating passes a real one.
    engine().ScheduleInvoke(*this, method, delay, -1.0f);
}
void Behaviour::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
    engine().ScheduleInvoke(*this, method, delay, repeatRate);
}
void Behaviour::CancelInvoke() {
    // A null name means every pending call of this behaviour; the same holds for HasInvoke below.
    engine().CancelInvokes(*this, nullptr);
}
void Behaviour::CancelInvoke(const std::string& method) {
    engine().CancelInvokes(*this, &method);
}
bool Behaviour::IsInvoking() const {
    return engine().HasInvoke(*this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& method) const {
    return engine().HasInvoke(*this, &method);
}
CoroutineId Behaviour::StartCoroutine(Coroutine routine) {
    return engine().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopCoroutine(CoroutineId id) {
    engine().StopRoutine(*this, id);
}
void Behaviour::StopAllCoroutines() {
    engine().StopRoutines(*this);
}

// ---- SceneObject ----

SceneObject::SceneObject(Engine& engine, std::string n, bool isTemplate)
    : name(std::move(n)), engine_(&engine), template_(isTemplate) {
    // Every object gets its transform first in components_, which owns it; transform_ only points
    // to it. It does not pass through Attach, so the engine gets no Attached call for it.
    auto t = std::unique_ptr<Transform>(new Transform());
    t->object_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Marked dead before any component goes, so their destructors already run on a dead object.
    // The transform is first in the list and goes first, so other components must not use it in
    // their destructors.
    MarkDead();
    for (auto& c : components_) c.reset();
}

void SceneObject::RefreshActive() {
    const Transform* parent = transform_->parent();
    bool on = active_ && (!parent || parent->object().activeInHierarchy_);
    // Children depend on this flag alone, so if it did not change, nothing below can have changed
    // either. It is stored before the recursion because each child reads it from its parent.
    if (on == activeInHierarchy_) return;
    activeInHierarchy_ = on;
    if (!template_)
        for (auto& c : components_)
            if (auto* b = KindCast<Behaviour>(c.get())) engine_->Relist(*b);
    for (Transform* child : transform_->children()) child->object().RefreshActive();
}

void SceneObject::SetActive(bool active) {
    if (active == active_) return;
    // Under an inactive parent active_ can change while the state in the hierarchy does not. The
    // engine is told once, for this object, after the whole subtree is up to date.
    bool before = activeInHierarchy();
    active_ = active;
    RefreshActive();
    if (!template_) engine_->OnActiveChanged(*this, before);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    // Must be set before the engine hears of the component, because its accessors go through
    // object_.
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (!template_) engine_->Attached(*raw);
}

Component* SceneObject::AddComponent(const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info) {
        Log::Errorf("Unknown component type \"{}\" added to \"{}\".", typeName, name);
        return nullptr;
    }
    auto c = info->create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

}  // namespace tv
