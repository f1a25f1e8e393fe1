/*
 * Defines the component for a type that adds no members.
 */
#include "simulator/planeWheelCollider.h"

#include "platform/Describe.h"

namespace tv {

TV_COMPONENT(planeWheelCollider);

}  // namespace tv
