/*
 * Describes the marker's single value under its field name, "myState".
 */
#include "menu/StateValue.h"

namespace tv {

void StateValue::Describe(Describer& d) {
    d.Field("myState", myState);
}

TV_COMPONENT(StateValue);

}  // namespace tv
