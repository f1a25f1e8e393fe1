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

    int AddListener(std::function<void(A...)> f) {
        listeners_.push_back({++nextId_, std::move(f)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(A... a) const {
        Json args = Json::array();
        (args.push_back(Codec<std::decay_t<A>>::Save(a)), ...);
        for (auto& c : calls) RunBinding(c, args);
        auto copy = listeners_;  // a listener may remove itself
        for (auto& l : copy) Guard([&] { l.second(a...); });
    }

  private:
    static void Guard(const std::function<void()>& f);
    std::vector<std::pair<int, std::function<void(A...)>>> listeners_;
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
