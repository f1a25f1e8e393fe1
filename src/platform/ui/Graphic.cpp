/*
 * Describes the fields graphics share; Image::Describe calls it before adding its own.
 */
#include "platform/ui/Graphic.h"

namespace tv {

void Graphic::Describe(Describer& d) {
    d.Field("color", color);
    d.Field("raycastTarget", raycastTarget);
}

}  // namespace tv
