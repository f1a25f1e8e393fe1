#pragma once
// Pictures in a 2D world (the mini mode): a sprite renderer draws a sprite art file of
// assets/sprites (vector shapes, drawn into a texture by our own rasteriser when first
// seen) at its object, turned and scaled with it, on a layer. Plain data when headless;
// with a window, the render system draws them each frame, layer by layer.
//
//   {"type": "SpriteRenderer", "sprite": "mini/Scout", "order": 20}
//
// The same art serves interface images and particles by name: an Image's or a particle
// system's "texture": "mini/BombIcon".

#include <memory>
#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/render/SpriteArt.h"

namespace tv {

namespace gfx {
class Renderer;
}

class SpriteRenderer : public Behaviour {
  public:
    std::shared_ptr<gfx::SpriteArt> sprite;
    // World units; 0 on an axis takes the art's own size there (keeping its proportions
    // when the other axis is given).
    Vector2 size{0, 0};
    Color color = Color::white();  // multiplies the picture
    int order = 0;                 // layer: higher is drawn later, on top
    bool flipX = false, flipY = false;

    // The size drawn before the object's scale.
    Vector2 DrawnSize() const;
    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
};

namespace sprites {
// Sprite files named in scene files ("mini/Scout" is assets/sprites/mini/Scout.json): read
// once while anything holds them, checked, with errors naming the file, shape and field.
void RegisterSpriteLoader();
// Lets the renderer make textures of sprite art by name (interface images, particles); from
// then on pictures are drawn as they are read (on the loading thread), ready for it.
void UseSpriteTextures(gfx::Renderer& r);
// The texture of a picture, made the first time it is asked for.
unsigned TextureOf(gfx::Renderer& r, const gfx::SpriteArt& art);
// Draws every enabled sprite renderer of the list into the current view.
void DrawSprites(gfx::Renderer& r, const std::vector<SpriteRenderer*>& list);
}  // namespace sprites

}  // namespace tv
