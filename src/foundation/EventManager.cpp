/*
 * Keeps lists of listeners by event name on a scene component that the static calls reach through
 * a cached reference. StartListening and TriggerEvent look the component up when the cache is
 * empty and do nothing, after an error line, when none is found; StopListening uses the cache
 * alone.
 */
#include "foundation/EventManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tv {

Ref<EventManager> EventManager::eventManager;

EventManager* EventManager::instance() {
    if (eventManager) return eventManager.get();
    EventManager* found = FindObjectOfType<EventManager>();
    eventManager = found;
    if (!found) {
        Log::Error("There needs to be one active EventManager on a scene object in your scene.");
        return nullptr;
    }
    found->Init();
    return found;
}

// Duplicates are kept: a listener added twice runs twice, and StopListening removes one entry per
// call.
void EventManager::StartListening(const std::string& eventName, Listener listener) {
    EventManager* bus = instance();
    if (!bus) return;
    bus->eventDictionary[eventName].push_back(std::move(listener));
}

void EventManager::StopListening(const std::string& eventName, const Listener& listener) {
    // No lookup here: scenes being torn down must not log.
    if (!eventManager) return;
    auto it = eventManager->eventDictionary.find(eventName);
    if (it == eventManager->eventDictionary.end()) return;
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), listener);
    if (pos != list.end()) list.erase(pos);
}

void EventManager::TriggerEvent(const std::string& eventName) {
    EventManager* bus = instance();
    if (!bus) return;
    auto it = bus->eventDictionary.find(eventName);
    if (it == bus->eventDictionary.end()) return;
    // A listener removed by another during the round still runs this time, from the copy.
    auto listeners = it->second;  // a listener may stop listening while it runs
    for (auto& l : listeners)
        if (l.call) l.call();
}

TV_COMPONENT(EventManager);

}  // namespace tv
