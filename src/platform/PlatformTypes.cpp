/*
 * Makes the engine's component types known by name and attaches the loaders, report hooks and
 * scripting that go with them. The work is split into two independent entry points, and neither
 * calls the other, so a program that wants both the types and the scripted-run support has to call
 * both. Each one is a flat run of calls that returns nothing. No state is kept here; whatever a
 * call records is held by the code it calls.
 */
#include "platform/PlatformTypes.h"

#include "platform/Describe.h"
#include "platform/ads/BannerKeepOut.h"
#include "platform/ads/HouseAdScreen.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerBinding.h"
#include "platform/ui/PulseChildren.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ReservedKeys.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Tween.h"
#include "platform/view/Scenery.h"
#include "platform/view/Sprites.h"
#include "platform/view/View.h"

namespace tv {

// One line a type, grouped by folder.
void RegisterPlatformTypes() {
    TV_REGISTER_TYPE(BannerKeepOut);
    TV_REGISTER_TYPE(HouseAdScreen);
    TV_REGISTER_TYPE(Animator);
    TV_REGISTER_TYPE(AudioSource);
    // No header above carries this type's name, nor those of Camera, Light, Clouds and several
    // others below; they are declared in headers that group related types. An include that seems
    // to match no line in the list may therefore still be needed.
    TV_REGISTER_TYPE(AudioListener);
    TV_REGISTER_TYPE(BoxCollider);
    TV_REGISTER_TYPE(CapsuleCollider);
    TV_REGISTER_TYPE(MeshCollider);
    TV_REGISTER_TYPE(Rigidbody);
    TV_REGISTER_TYPE(SphereCollider);
    TV_REGISTER_TYPE(TerrainCollider);
    TV_REGISTER_TYPE(WheelCollider);
    TV_REGISTER_TYPE(Rigidbody2D);
    TV_REGISTER_TYPE(BoxCollider2D);
    TV_REGISTER_TYPE(CircleCollider2D);
    TV_REGISTER_TYPE(PolygonCollider2D);
    TV_REGISTER_TYPE(Button);
    TV_REGISTER_TYPE(Canvas);
    TV_REGISTER_TYPE(CanvasGroup);
    TV_REGISTER_TYPE(GridLayout);
    TV_REGISTER_TYPE(Image);
    TV_REGISTER_TYPE(PointerBinding);
    TV_REGISTER_TYPE(PulseChildren);
    TV_REGISTER_TYPE(RectTransform);
    TV_REGISTER_TYPE(ReservedKeys);
    TV_REGISTER_TYPE(ScrollRect);
    TV_REGISTER_TYPE(Slider);
    TV_REGISTER_TYPE(Text);
    TV_REGISTER_TYPE(Toggle);
    TV_REGISTER_TYPE(ToggleGroup);
    TV_REGISTER_TYPE(Tween);
    TV_REGISTER_TYPE(Camera);
    TV_REGISTER_TYPE(Light);
    TV_REGISTER_TYPE(RenderSettings);
    TV_REGISTER_TYPE(MeshRenderer);
    TV_REGISTER_TYPE(ModelRenderer);
    TV_REGISTER_TYPE(ParticleSystem);
    TV_REGISTER_TYPE(Terrain);
    TV_REGISTER_TYPE(Clouds);
    TV_REGISTER_TYPE(SpriteRenderer);
    RegisterClipLoader();
    // Qualified because this loader sits in the nested sprites namespace; its declaration comes
    // from an included header, whereas PlatformTypes.h declares the loader and the hooks called on
    // either side of it.
    sprites::RegisterSpriteLoader();
    RegisterUiReportHooks();
}

// Registers no component types, so scenes don't depend on it for the names they use.
void RegisterPlatformScripting() {
    RegisterDeviceScripting();
    RegisterAdScripting();
    RegisterPhysicsScripting();
    RegisterAnalyticsScripting();
}

}  // namespace tv
