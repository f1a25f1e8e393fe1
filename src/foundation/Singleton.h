#pragma once
// A behaviour class with one well-known instance, optionally kept across scene changes.
// In a persistent class the first instance stays and later ones remove themselves; in a
// plain one the last created wins.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

template <class T>
class Singleton : public Behaviour {
  public:
    static inline Ref<T> instance;
    bool isPersistant = false;

    void Awake() override {
        if (isPersistant) {
            if (instance) {
                Destroy(&object());
            } else {
                instance = static_cast<T*>(this);
            }
            DontDestroyOnLoad(&object());
        } else {
            instance = static_cast<T*>(this);
        }
    }

    void Describe(Describer& d) override { d.Field("isPersistant", isPersistant); }
};

}  // namespace tv
