/*
 * Resolves key names to codes in Awake and registers with the UiSystem while enabled, so changing
 * the names later has no effect until Awake runs again.
 */
#include "platform/ui/ReservedKeys.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/UiSystem.h"

namespace tv {

TV_COMPONENT(ReservedKeys);

void ReservedKeys::Describe(Describer& d) {
    d.Field("keys", keys);
}

void ReservedKeys::Awake() {
    codes_.clear();
    // The direction keys stand in only for an empty list. If names are given but none is known,
    // each is warned about and no key is reserved.
    if (keys.empty()) {
        codes_ = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};
        return;
    }
    for (const std::string& name : keys) {
        KeyCode k = KeyFromName(name);
        if (k == KeyCode::None)
            Log::Warningf("ReservedKeys on \"{}\": there is no key \"{}\".", transform().Path(), name);
        else
            codes_.push_back(k);
    }
}

void ReservedKeys::OnEnable() {
    engine().System<UiSystem>().Register(*this);
}

void ReservedKeys::OnDisable() {
    if (auto* ui = engine().FindSystem<UiSystem>()) ui->Unregister(*this);
}

}  // namespace tv
