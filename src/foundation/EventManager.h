#pragma once
// A bus of named events with parameterless listeners, found in the scene on first use.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

// A listener is known by its owner and a name, so the same one can be removed again.
struct Listener {
    const void* owner = nullptr;
    std::string name;
    std::function<void()> call;
    bool operator==(const Listener& o) const { return owner == o.owner && name == o.name; }
};

class EventManager : public Behaviour {
  public:
    static Ref<EventManager> eventManager;
    std::map<std::string, std::vector<Listener>> eventDictionary;

    // The bus of the scene: looked up when needed; none (with an error line) if there is none.
    static EventManager* instance();
    static void StartListening(const std::string& eventName, Listener listener);
    static void StopListening(const std::string& eventName, const Listener& listener);
    static void TriggerEvent(const std::string& eventName);

    void Init() {}
    void Describe(Describer&) override {}
};

}  // namespace tv
