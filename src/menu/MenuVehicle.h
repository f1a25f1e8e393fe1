#pragma once
// One plane of the garage catalogue (scene data).

#include <string>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

struct MenuVehicle {
    std::string name;        // ownership is stored under name + "Unlocked"
    Ref<Transform> vehicle;  // the model on the garage stage
    int price = 0;
    bool unlocked = false;  // owned from the start; the stored key wins at every menu start
    float speed = 0, handling = 0, power = 0;  // stat-bar targets, 0..1
    void Describe(Describer& d);
};

}  // namespace tv
