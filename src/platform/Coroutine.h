#pragma once
// Timed sequences as C++20 coroutines, started on a behaviour:
//
//   Coroutine Splash::LoadingScene(std::string name) {
//       co_await WaitForSeconds{1.0f};      // scaled time
//       co_await NextFrame{};
//   }
//   StartCoroutine(LoadingScene("Menu"));
//
// A sequence runs at once up to its first wait; later steps run after Update each
// frame. It ends with its behaviour's object (deactivated or destroyed) or when stopped.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace tv {

enum class WaitKind { None, NextFrame, Seconds, Realtime, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;   // game time (scaled or real) at which the wait ends
    long long frame = 0;  // frame at which the wait was made
    std::function<bool()> predicate;
};

class Coroutine {
  public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Coroutine get_return_object() {
            return Coroutine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

  private:
    Handle handle_;
};

// The engine's clocks, as the waits see them (set by the engine each frame).
namespace CoroutineClock {
double Scaled();
double Real();
long long Frame();
}  // namespace CoroutineClock

// Waits. Each may be made once and awaited again and again.
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        h.promise().wait = {
            WaitKind::Seconds, CoroutineClock::Scaled() + seconds, CoroutineClock::Frame(), {}};
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        h.promise().wait = {
            WaitKind::Realtime, CoroutineClock::Real() + seconds, CoroutineClock::Frame(), {}};
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        h.promise().wait = {WaitKind::NextFrame, 0.0, CoroutineClock::Frame(), {}};
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Coroutine::Handle h) const {
        h.promise().wait = {WaitKind::Until, 0.0, CoroutineClock::Frame(), predicate};
    }
    void await_resume() const noexcept {}
};

// Identifies a running sequence for StopCoroutine.
struct CoroutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const CoroutineId&) const = default;
};

}  // namespace tv
