#include "mini/MiniTypes.h"

namespace tv {

// One line a type, grouped by folder.
void RegisterMiniTypes() {
    // The list is empty until the mini mode has components.
}

}  // namespace tv
