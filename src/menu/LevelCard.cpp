/*
 * Turns one optional total into the card's look: a value shows tick and text, none hides both.
 */
#include "menu/LevelCard.h"

#include "menu/NumberText.h"
#include "platform/ui/Text.h"

namespace tv {

void LevelCard::ShowRecord(std::optional<int> bestTotal) {
    if (done) done->SetActive(bestTotal.has_value());
    if (!best) return;
    // A best total of 0 still shows.
    best->text = bestTotal ? "BEST " + FormatN0(*bestTotal) : std::string();
    best->object().SetActive(bestTotal.has_value());
}

void LevelCard::Describe(Describer& d) {
    d.Field("done", done);
    d.Field("best", best);
}

TV_COMPONENT(LevelCard);

}  // namespace tv
