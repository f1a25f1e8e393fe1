#include "monetisation/MonetisationTypes.h"

#include "monetisation/AdsManager.h"
#include "platform/Describe.h"

namespace tv {

// One line a type, grouped by folder.
void RegisterMonetisationTypes() {
    TV_REGISTER_TYPE(AdsManager);
}

}  // namespace tv
