// What a scripted-run report says about an interface object it names: the label's text,
// an image's fill, a slider's value, a toggle's state, a button's interactable flag and
// the anchored position.

#include "platform/Describe.h"
#include "platform/PlatformTypes.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

namespace {

void Report(const SceneObject& o, Json& out) {
    const Text* label = o.GetComponent<Text>();
    if (!label) label = o.GetComponentInChildren<Text>(true);
    if (label) out["text"] = label->text;
    if (const auto* image = o.GetComponent<Image>()) out["fill"] = image->fillAmount();
    if (const auto* slider = o.GetComponent<Slider>()) out["value"] = slider->value();
    if (const auto* toggle = o.GetComponent<Toggle>()) out["isOn"] = toggle->isOn();
    if (const auto* s = o.GetComponent<Selectable>()) out["interactable"] = s->interactable;
    if (const auto* rt = o.GetComponent<RectTransform>())
        out["position"] = Json::array({rt->anchoredPosition.x, rt->anchoredPosition.y});
}

}  // namespace

void RegisterUiReportHooks() {
    ReportHooks::Add(Report);
}

}  // namespace tv
