#pragma once
// Plain values the drawing layer takes from the engine each frame. Colours are sRGB
// 0..1 straight alpha; matrices are glm's column-major mat4. Space is the game's: x
// right, y up, z forward (left-handed); cameras look along their +z.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tv::gfx {

using Rgba = glm::vec4;

// 0xRRGGBB with an optional alpha, for readable colour constants in code.
constexpr Rgba Hex(uint32_t rgb, float alpha = 1.0f) {
    return Rgba(float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
                float(rgb & 0xff) / 255.0f, alpha);
}

// Screen or world rectangle; for the overlay x/y is the top-left corner in pixels.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
    bool Empty() const { return width <= 0 || height <= 0; }
    // Overlap of two rectangles (empty when they do not touch).
    Rect Intersect(const Rect& o) const;
};

// Mesh and texture handles; 0 is "none". A handle to a resource that has gone reads as none.
using MeshId = uint32_t;
using TextureId = uint32_t;

// Who holds drawing resources (see Renderer::NewOwner). kShared holds them for the
// renderer's whole life.
using OwnerId = uint32_t;
inline constexpr OwnerId kShared = 0;

enum class Blend : uint8_t { Opaque, Alpha, Additive };

// How a surface is shaded beyond plain colour: water moves (waves in its normals, the sky
// and sun mirrored in it); ground gets fine detail from the texture, sampled in world space
// at two scales, so height and speed can be read from it.
enum class Surface : uint8_t { Plain, Water, Ground };

struct Material {
    Rgba color{1.0f};             // multiplies vertex colour and texture
    TextureId texture = 0;        // 0: untextured
    glm::vec2 textureScale{1};    // uv repeat (runway stripes along a long strip)
    Blend blend = Blend::Opaque;  // Alpha/Additive are drawn after opaque, back to front
    bool lit = true;              // false: flat colour, still fogged (sky props, glows)
    bool fog = true;
    bool doubleSided = false;  // thin parts such as propeller blades and flags
    bool castShadows = true;   // opaque meshes only; terrain and clouds do not
    Surface surface = Surface::Plain;
};

enum class FogMode : uint8_t { Off, Linear, Exponential, ExponentialSquared };

// Light, ambient, fog and sky of one view.
struct Environment {
    glm::vec3 lightDirection{0.35f, -0.8f, 0.45f};  // direction the light travels
    Rgba lightColor = Hex(0xfff4e0);
    float lightIntensity = 1.0f;
    Rgba ambientSky = Hex(0x9fb6d6);     // ambient from above...
    Rgba ambientGround = Hex(0x6b6252);  // ...and from below (a cheap hemisphere light)
    float ambientIntensity = 0.55f;

    FogMode fog = FogMode::Off;
    Rgba fogColor = Hex(0xc9dcec);
    float fogStart = 60.0f, fogEnd = 600.0f;  // linear
    float fogDensity = 0.004f;                // exponential

    Rgba skyTop = Hex(0x3f7fd0);
    Rgba skyHorizon = Hex(0xc9dcec);
    Rgba skyGround = Hex(0x8c9aa6);
    bool sunDisc = true;  // a soft glow where the light comes from

    // Sun shadows: a depth map this many texels a side over the ground the camera sees up to
    // `shadowDistance` metres ahead (0: no shadow map).
    int shadowMapSize = 0;
    float shadowDistance = 220.0f;
    float shadowStrength = 0.65f;  // fraction of the sun's light a full shadow takes away
    float time = 0;                // seconds, for moving surfaces
};

enum class ClearMode : uint8_t { Sky, SolidColor, DepthOnly, Nothing };

// One camera's picture: matrices, what fills the background, and where on screen.
struct View {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    bool orthographic = false;
    ClearMode clear = ClearMode::Sky;
    Rgba background = Hex(0x30343c);
    Rect viewport{0, 0, 1, 1};  // fraction of the frame, y from the top
};

// World-from-camera rotation and position to a view matrix (inverse of the camera's transform).
glm::mat4 ViewMatrix(glm::vec3 position, glm::quat rotation);
// Left-handed projections (depth -1..1) matching the game's space.
glm::mat4 PerspectiveProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane);
glm::mat4 OrthographicProjection(float halfHeight, float aspect, float nearPlane, float farPlane);

View PerspectiveView(glm::vec3 position, glm::quat rotation, float fovYDegrees, float aspect, float nearPlane,
                     float farPlane);
View OrthographicView(glm::vec3 position, glm::quat rotation, float halfHeight, float aspect, float nearPlane,
                      float farPlane);

// The sun's orthographic view for shadows: a box around the part of a perspective camera's
// frustum up to `distance` ahead, looking along `lightDirection`. Its size depends only on
// the camera's lens, and its centre moves in whole texels of a `mapSize` map, so shadows
// neither swim nor shimmer as the camera turns and flies.
struct ShadowFrame {
    glm::mat4 viewProj{1.0f};  // world to the map's clip space (-1..1 on every axis)
    glm::vec3 centre{0};       // of the covered ball
    float radius = 0;          // of the covered ball, metres
    float texel = 0;           // metres per texel
};
// `cameraViewProj` is the camera's projection * view; `reach` is how far towards the sun
// casters are taken in (tall towers and a plane high above the covered ground).
ShadowFrame FitShadowFrame(const glm::mat4& cameraViewProj, float distance, glm::vec3 lightDirection,
                           int mapSize, float reach = 600.0f);

// Rotation whose +z looks along `forward` with +y as close to `up` as it can be.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));

// Euler degrees applied z, then x, then y (the game's order) as a rotation matrix.
glm::mat4 EulerDegreesToMatrix(glm::vec3 degrees);

}  // namespace tv::gfx
