#pragma once
// A marker on a plane's wheels; it has no behaviour of its own.

#include "platform/Object.h"

namespace tv {

class planeWheelCollider : public Behaviour {};

}  // namespace tv
