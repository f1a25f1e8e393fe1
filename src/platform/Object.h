#pragma once
// Scene objects, components, transforms and behaviours: the tree every scene is made of.

#include <algorithm>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/KindCast.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace tv {

class Engine;
class SceneObject;
class Transform;
class Describer;
class Collider;
class Collision;
class Collider2D;
class Collision2D;

class Component : public Object {
  public:
    ~Component() override = default;
    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Fields, operations and statics, for scene files, bindings, delayed calls and reports.
    virtual void Describe(Describer&) {}
    // Registered type name ("AeroplaneController").
    const char* TypeName() const;

    // Behaviours (and a few built-ins) can be switched off; plain components are always on.
    virtual bool IsBehaviour() const { return false; }

    // Called by the scene loader once every field and "set" override of its file is in
    // place, before any creation step runs (a layout places its children here).
    virtual void AfterLoad() {}

  protected:
    Component() = default;

  private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
};

enum class Space { Self, World };

class Transform final : public Component {
  public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void setLocalPosition(Vector3 p) {
        BeforeWrite();
        localPosition_ = p;
        Moved();
    }
    void setLocalRotation(Quaternion q) {
        BeforeWrite();
        localRotation_ = q.normalized();
        Moved();
    }
    void setLocalScale(Vector3 s) {
        BeforeWrite();
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalEulerTurn(Quaternion::Euler(e)); }
    // As setLocalEulerAngles(e), with Quaternion::Euler(e) already worked out (kept as it is).
    void setLocalEulerTurn(Quaternion euler) {
        BeforeWrite();
        localRotation_ = euler;
        Moved();
    }
    // Counts every write of the local position, rotation, scale or parent: a transform whose
    // count and whose parents' counts are unchanged is where it was.
    unsigned long long poseVersion() const { return poseVersion_; }
    // Taken anew, from one clock for all transforms, by every write of this transform or of
    // any of its parents: while it is the same, the world pose is unchanged.
    unsigned long long worldStamp() const { return worldStamp_; }

    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // Where drawing shows it: between its pose at the end of the logical frame before the
    // last and its pose now, at the drawing's blend (see Engine::Advance). A transform that
    // neither moved nor had a parent move in the last logical frame is drawn where it is;
    // so is one made in it, or given a new parent (never drawn sliding in from elsewhere).
    Matrix4x4 drawnMatrix() const;
    Vector3 drawnPosition() const;
    Quaternion drawnRotation() const;
    // A jump (a backdrop copy moved round to the front, a respawn): drawn where it is now
    // from this logical frame on, not slid there from where it was.
    void DrawnWhereItIs() {
        fromFrame_ = frameClock_;
        fromPosition_ = localPosition_;
        fromRotation_ = localRotation_;
        fromScale_ = localScale_;
    }
    // The engine's side of drawing between logical frames.
    static void BeginLogicalFrame() { ++frameClock_; }
    static void SetDrawBlend(float blend) { drawBlend_ = blend; }

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or a path of names ("Wing/Flap").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void DetachChildren();
    // "Root/Child/Grandchild".
    std::string Path() const;

  private:
    friend class SceneObject;
    friend class Engine;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    // Keeps the local pose as it was when this logical frame began, for drawing between
    // logical frames; called before every write of the local pose.
    void BeforeWrite() {
        if (fromFrame_ == frameClock_) return;
        fromFrame_ = frameClock_;
        fromPosition_ = localPosition_;
        fromRotation_ = localRotation_;
        fromScale_ = localScale_;
    }
    void Moved() {
        ++poseVersion_;
        worldStamp_ = ++stampClock_;
        movedFrame_ = frameClock_;
        if (!children_.empty()) RestampChildren();
    }
    void RestampChildren();
    // The local pose drawing uses: between the kept one and now, when this one moved in the
    // last logical frame.
    Matrix4x4 DrawnLocal() const;
    bool DrawnBetween() const {
        return drawBlend_ < 1.0f && movedFrame_ == frameClock_ && bornFrame_ != frameClock_;
    }
    static inline unsigned long long stampClock_ = 0;
    static inline unsigned long long frameClock_ = 1;  // the logical frame being run or drawn
    static inline float drawBlend_ = 1.0f;
    // The last logical frame in which this one's local pose was written (its pose before
    // that frame kept in from*_), in which it or a parent moved, and in which it was made.
    unsigned long long fromFrame_ = 0, movedFrame_ = 0, bornFrame_ = frameClock_;
    Vector3 fromPosition_;
    Quaternion fromRotation_;
    Vector3 fromScale_{1, 1, 1};
    unsigned long long poseVersion_ = 0;
    unsigned long long worldStamp_ = ++stampClock_;
    // The world position and rotation of a child transform as last worked out, and the
    // world stamp then: while the stamp is the same, so are they (0: not worked out).
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable unsigned long long positionStamp_ = 0;
    mutable unsigned long long rotationStamp_ = 0;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool IsBehaviour() const override { return true; }

    // Callbacks, all optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // FixedUpdate, Update and LateUpdate are declared privately below: a behaviour that
    // does not override one leaves the engine's list for it on the first call.
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnCollisionEnter2D(Collision2D&) {}
    virtual void OnCollisionExit2D(Collision2D&) {}
    virtual void OnApplicationPause(bool) {}

    // Delayed calls of a described operation, by name, counted in scaled time.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;

    // Timed sequences.
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    // Calls a described operation by name with JSON-like arguments; false when unknown.
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

  protected:
    Behaviour() = default;

  private:
    friend class Engine;
    friend class SceneObject;
    // The per-frame callbacks. Private here so that no behaviour calls these empty bodies
    // itself: reaching one tells the engine the behaviour has no such callback, and the
    // engine stops calling it (derived classes override them as usual).
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;   // OnEnable ran without a matching OnDisable
    bool listed_ = false;           // in the engine's call lists: live, enabled and active
    unsigned char lacks_ = 0;       // per-frame callbacks found not overridden (Engine::kFixed...)
    unsigned long long order_ = 0;  // place in the live scene's call order; 0 = not live
};

// A scene object's tag. Reads and compares as text; each distinct text is kept once, so the
// engine can keep its objects by tag and be told of every change.
class ObjectTag {
  public:
    ObjectTag(const ObjectTag&) = delete;
    ObjectTag& operator=(const ObjectTag& other) { return Set(other.text_); }
    ObjectTag& operator=(std::string_view text) { return Set(&Intern(text)); }
    ObjectTag& operator=(const std::string& text) { return *this = std::string_view(text); }
    ObjectTag& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    const char* c_str() const { return text_->c_str(); }
    bool empty() const { return text_->empty(); }
    // The one kept copy of this text (never freed), or null if no tag was ever `text`.
    static const std::string* Interned(std::string_view text);
    const std::string* interned() const { return text_; }

    friend bool operator==(const ObjectTag& a, const ObjectTag& b) { return a.text_ == b.text_; }
    friend bool operator==(const ObjectTag& a, std::string_view b) { return *a.text_ == b; }
    friend bool operator==(const ObjectTag& a, const char* b) { return *a.text_ == b; }
    friend bool operator==(const ObjectTag& a, const std::string& b) { return *a.text_ == b; }
    friend void PrintTo(const ObjectTag& t, std::ostream* out);

  private:
    friend class SceneObject;
    explicit ObjectTag(SceneObject& owner) : owner_(owner), text_(&Intern("Untagged")) {}
    static const std::string& Intern(std::string_view text);
    ObjectTag& Set(const std::string* text);
    SceneObject& owner_;
    const std::string* text_;
};

class SceneObject final : public Object {
  public:
    std::string name;
    ObjectTag tag{*this};
    int layer = 0;

    ~SceneObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    unsigned long long serial() const { return serial_; }  // creation order in the live scene; 0: not live
    // Template objects (from template files) live outside the scene: no callbacks, never found.
    bool isTemplate() const { return template_; }
    bool destroyRequested() const { return destroyRequested_; }

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // By registered type name; null (with an error line) when the name is unknown.
    Component* AddComponent(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = KindCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = KindCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class ObjectTag;
    SceneObject(Engine& engine, std::string name, bool isTemplate);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;
    // Works activeInHierarchy out again from the parent's, and so for the children whose
    // own changes; the engine hears of every behaviour whose object switched.
    void RefreshActive();

    Engine* engine_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool activeInHierarchy_ = true;  // kept up to date by RefreshActive
    bool template_ = false;
    bool destroyRequested_ = false;
    bool survivesSceneChange_ = false;
    unsigned long long serial_ = 0;  // creation order
};

// ---- templates ----

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = KindCast<T>(c.get())) {
            out.push_back(t);
            if (first) return;
        }
    for (Transform* child : transform_->children()) {
        if (first && !out.empty()) return;
        child->object().CollectInChildren(out, includeInactive, first);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->object().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace tv
