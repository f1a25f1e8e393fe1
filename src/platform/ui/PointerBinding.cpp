/*
 * Counts the presses holding an object and raises the down and up events, with pointer and submit
 * input sharing one counter. Awake resolves the optional hold key, warning about an unknown name
 * and leaving it as None.
 */
#include "platform/ui/PointerBinding.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/UiSystem.h"

namespace tv {

TV_COMPONENT(PointerBinding);

void PointerBinding::Describe(Describer& d) {
    d.Field("onPointerDown", onPointerDown);
    d.Field("onPointerUp", onPointerUp);
    d.Field("holdKey", holdKey);
}

void PointerBinding::Awake() {
    key_ = holdKey.empty() ? KeyCode::None : KeyFromName(holdKey);
    if (!holdKey.empty() && key_ == KeyCode::None)
        Log::Warningf("PointerBinding on \"{}\": there is no key \"{}\".", transform().Path(), holdKey);
}

void PointerBinding::OnEnable() {
    engine().System<UiSystem>().Register(*this);
}

void PointerBinding::OnDisable() {
    if (auto* ui = engine().FindSystem<UiSystem>()) ui->Unregister(*this);
    if (presses_ > 0) {
        // Zeroed before the call, so listeners see held() false and a release arriving later is
        // ignored. Several presses end in a single up event here.
        presses_ = 0;
        onPointerUp.Invoke();
    }
}

void PointerBinding::Press() {
    ++presses_;
    onPointerDown.Invoke();
}

void PointerBinding::Release() {
    if (presses_ == 0) return;
    --presses_;
    onPointerUp.Invoke();
}

}  // namespace tv
