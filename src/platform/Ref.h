#pragma once
// Weak handles. Every scene object and component owns a life token; a handle reads as
// absent once its target has been destroyed, so game code never holds a dangling pointer.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tv {

struct Life {
    bool alive = true;
};

// Thrown when code reaches through a handle whose target is absent. The engine catches
// it around every callback: the handler that met it is aborted and the game goes on.
class MissingReference : public std::runtime_error {
  public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

class Object {
  public:
    Object() : life_(std::make_shared<Life>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }
    const std::shared_ptr<Life>& life() const { return life_; }
    bool alive() const { return life_->alive; }

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    std::shared_ptr<Life> life_;
};

const char* MissingReferenceTypeName(const std::type_info& t);

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.token()) {}

    T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // For copying handles between types; not for use by game code.
    T* raw() const { return ptr_; }
    const std::shared_ptr<Life>& token() const { return life_; }

  private:
    T* Checked() const {
        T* p = get();
        if (!p) {
            throw MissingReference(
                std::string("The ") + MissingReferenceTypeName(typeid(T)) +
                (ptr_ ? " has been destroyed but is still being accessed." : " is not assigned."));
        }
        return p;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

// A plain pointer that the engine hands out is checked the same way when code wants the
// "missing reference aborts the handler" behaviour.
template <class T>
T& Deref(T* p) {
    if (!p) throw MissingReference(std::string("No ") + MissingReferenceTypeName(typeid(T)) + " was found.");
    return *p;
}

}  // namespace tv
