#pragma once
// Events that interface widgets and animations raise: calls bound in the scene file
// ({"target": "Canvas/Menu", "call": "MenuManager.ChangeState", "args": [3]}) and
// listeners added in code.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Describe.h"

namespace tv {

struct CallBinding {
    Ref<SceneObject> target;
    std::string type;    // component type on the target ("MenuManager")
    std::string method;  // its operation ("ChangeState")
    Json args;           // null: pass the event's own value, if any
};

// Runs one bound call; a failure is logged and does not stop the other calls.
void RunBinding(const CallBinding& binding, const Json& eventArgs);

template <>
struct Codec<CallBinding> {
    static bool Load(const Json& j, CallBinding& v, LoadContext& c);
    static Json Save(const CallBinding& v);
    static void Copy(const CallBinding& s, CallBinding& d, const CopyContext& c) {
        d = s;
        d.target = c.Remap(s.target.get());
    }
};

template <class... A>
class Event {
  public:
    std::vector<CallBinding> calls;

    // A listener added while the event runs hears it from the next time on; one removed
    // while it runs is still called by that run (as the listeners were when it began).
    int AddListener(std::function<void(A...)> f) {
        (invoking_ ? joining_ : listeners_).push_back({++nextId_, std::move(f)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(joining_, [id](auto& l) { return l.id == id; });
        if (!invoking_) {
            std::erase_if(listeners_, [id](auto& l) { return l.id == id; });
            return;
        }
        for (auto& l : listeners_)
            if (l.id == id && !l.goneAfter) l.goneAfter = passes_;
    }
    void RemoveAllListeners() {
        joining_.clear();
        if (!invoking_) {
            listeners_.clear();
            return;
        }
        for (auto& l : listeners_)
            if (!l.goneAfter) l.goneAfter = passes_;
    }
    size_t listenerCount() const {
        size_t n = joining_.size();
        for (auto& l : listeners_) n += l.goneAfter ? 0 : 1;
        return n;
    }

    // Pressed every frame a control is held: the event's value is made into a list only for
    // calls bound in the scene, and the listeners run where they are, not from a copy. A call
    // or listener may destroy the event's owner (a scene loaded at once): the run ends there.
    void Invoke(A... a) const {
        bool ended = false;
        bool* const outer = watch_.ended;
        watch_.ended = &ended;
        auto over = [&] {
            if (outer) *outer = true;  // a run of this event that this one is inside ends too
        };
        if (!calls.empty()) {
            Json args = Json::array();
            (args.push_back(Codec<std::decay_t<A>>::Save(a)), ...);
            for (size_t i = 0; i < calls.size(); ++i) {
                RunBinding(calls[i], args);
                if (ended) {
                    over();
                    return;
                }
            }
        }
        if (!listeners_.empty()) {
            ++invoking_;
            const unsigned long long pass = ++passes_;
            for (size_t i = 0; i < listeners_.size(); ++i) {
                if (listeners_[i].goneAfter && listeners_[i].goneAfter < pass) continue;
                auto call = [&] { listeners_[i].call(a...); };
                Guard([&call] { call(); });  // one reference: kept inside the function, no heap
                if (ended) {
                    over();
                    return;
                }
            }
            if (--invoking_ == 0) {
                std::erase_if(listeners_, [](auto& l) { return l.goneAfter != 0; });
                for (auto& l : joining_) listeners_.push_back(std::move(l));
                joining_.clear();
            }
        }
        watch_.ended = outer;
    }

  private:
    struct Listener {
        int id;
        std::function<void(A...)> call;
        unsigned long long goneAfter = 0;  // removed after the run of this number began
    };
    static void Guard(const std::function<void()>& f);
    mutable std::vector<Listener> listeners_;
    mutable std::vector<Listener> joining_;  // added while the event runs
    // Tells a run of the event that it was destroyed under it; neither copied nor moved.
    struct Watch {
        bool* ended = nullptr;
        Watch() = default;
        Watch(const Watch&) {}
        Watch& operator=(const Watch&) { return *this; }
        ~Watch() {
            if (ended) *ended = true;
        }
    };
    mutable Watch watch_;
    mutable int invoking_ = 0;
    mutable unsigned long long passes_ = 0;  // runs begun
    int nextId_ = 0;
};

void GuardCall(const std::function<void()>& f, const char* what);

template <class... A>
void Event<A...>::Guard(const std::function<void()>& f) {
    GuardCall(f, "event listener");
}

template <class... A>
struct Codec<Event<A...>> {
    static bool Load(const Json& j, Event<A...>& v, LoadContext& c) {
        const Json& list = j.is_object() && j.contains("calls") ? j["calls"] : j;
        return Codec<std::vector<CallBinding>>::Load(list, v.calls, c);
    }
    static Json Save(const Event<A...>& v) { return Codec<std::vector<CallBinding>>::Save(v.calls); }
    static void Copy(const Event<A...>& s, Event<A...>& d, const CopyContext& c) {
        Codec<std::vector<CallBinding>>::Copy(s.calls, d.calls, c);
    }
};

}  // namespace tv
