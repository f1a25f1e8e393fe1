#pragma once
// Draws the house network's ads with the interface widgets, over everything else: the
// banners at their positions (the rectangle banner clear of the dialogs, BannerKeepOut.h), the full-screen ad
// with its countdown and close button, and the consent form with its two choices. One lives for the whole run
// (it survives scene changes); the network's frame step creates it when the first ad needs the screen.

#include <memory>
#include <optional>
#include <vector>

#include "platform/Engine.h"

namespace tv {

class Image;
class Text;
class Button;
class BannerView;

class HouseAdScreen : public Behaviour {
  public:
    void Awake() override;
    void LateUpdate() override;

    // Creates the screen once per engine (nothing when one exists).
    static void Ensure(Engine& engine);

  private:
    struct Panel {
        Ref<SceneObject> root;
        Ref<Image> background;
        Ref<Text> title;
        Ref<Text> text;
    };
    Panel MakePanel(const char* name, Transform* parent);
    Ref<SceneObject> MakeButton(const char* name, Transform* parent, const char* label, Ref<Text>* labelOut);
    void ShowBanner(Panel& p, const BannerView* b);
    // The rectangle banner's rect beside the dialogs on screen (BannerKeepOut), if it fits.
    std::optional<Rect> RectBannerRoom(Vector2 standard);

    Panel banner_, rect_, full_;
    Ref<Text> badge_, countdown_, closeLabel_;
    Ref<SceneObject> close_;
    Ref<SceneObject> consent_;
};

}  // namespace tv
