/*
 * Ties the names used in scene data to a catalogue entry's members, so these strings must match
 * the scenes.
 */
#include "menu/MenuVehicle.h"

namespace tv {

void MenuVehicle::Describe(Describer& d) {
    d.Field("name", name);
    d.Field("vehicle", vehicle);
    d.Field("price", price);
    d.Field("unlocked", unlocked);
    d.Field("speed", speed);
    d.Field("handling", handling);
    d.Field("power", power);
}

}  // namespace tv
