/*
 * Holds the GLSL text for meshes, quads, shadow depth and sky, and builds the prefix that selects
 * a fragment variant. kMeshFragment, kQuadFragment, kDepthFragment and kFogFunction have no
 * version line, so they compile only behind ShadingPrefix. kFogFunction has to sit between that
 * prefix and the mesh or quad body, because both bodies call ApplyFog and the water branch also
 * reads the uCameraPos it declares. kMeshVertex serves the lit meshes and the depth pass alike, so
 * a change to its attributes or outputs touches both.
 */
#pragma once
// GLSL ES 3.00 sources of the renderer (internal to platform/render).

#include <string>

namespace tv::gfx::shaders {

// What one compiled mesh or quad shader does; the features below are compiled in or out.
struct Shading {
    // Reaches the shader as SURFACE. Water throws away the mesh normal, builds one from the wave
    // slopes and mixes in the sky colour along the reflected ray. Ground samples the texture by
    // world x and z, not by the mesh's texture coordinates, so neighbouring pieces join without a
    // seam. Its two factors are centred on 1: samples of 0.5 and 0.5 give (0.84 + 0.16) * (0.82 +
    // 0.18) = 1, so a mid-grey detail texture leaves the colour as it was.
    int surface = 0;  // 0 plain, 1 water, 2 ground
    // SunLight is called inside the LIT block alone, so `shadowed` has no effect without `lit`;
    // the water glint is added there too. The four shadow taps are averaged and weighted by
    // strength: with two of four lit, strength 0.6 and no edge fade, the sun term is 1 - (1 - 0.5)
    // * 0.6 = 0.7. The fade starts at 0.875 of the way from the map's centre to its edge, where (1
    // - 0.875) * 8 = 1, and points outside the map count as fully lit.
    bool textured = false, lit = false, shadowed = false;
    // Picks how ApplyFog works out f, the share of the surface's own colour that survives. Linear
    // fog with start 100 and end 300 gives (300 - 150) / 200 = 0.75 at distance 150; the 1e-3
    // floor keeps equal start and end from dividing by zero. With density 0.01, both exponential
    // forms give about 0.37 at distance 100, but at 50 the plain one gives 0.61 and the squared
    // one 0.78, so the squared form stays clearer up close.
    int fogMode = 0;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
};

// The version line, precision and feature switches a fragment source starts with.
inline std::string ShadingPrefix(const Shading& s) {
    // GLSL ES needs the version line before everything else, and a fragment shader has no default
    // float precision, so both come ahead of any appended source. The flags are written as 0 or 1
    // because the sources test them with #if. Each directive ends its own line, which lets the
    // caller append the next piece directly.
    return "#version 300 es\nprecision highp float;\n#define SURFACE " + std::to_string(s.surface) +
           "\n#define TEXTURED " + std::to_string(s.textured ? 1 : 0) + "\n#define LIT " +
           std::to_string(s.lit ? 1 : 0) + "\n#define SHADOWED " + std::to_string(s.shadowed ? 1 : 0) +
           "\n#define FOG_MODE " + std::to_string(s.fogMode) + "\n";
}

// Lit meshes, one instance per drawn copy (model matrix, normal matrix, colour).
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec2 uUvScale;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = aColor * iColor;
    vUv = aUv * uUvScale;
    gl_Position = uViewProj * world;
}
)";

// FOG_MODE: 0 off, 1 linear, 2 exponential, 3 exponential squared (see ShadingPrefix).
inline constexpr const char* kFogFunction = R"(
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uCameraPos;
vec3 ApplyFog(vec3 c, vec3 world) {
#if FOG_MODE == 0
    return c;
#else
    float d = length(world - uCameraPos);
#if FOG_MODE == 1
    float f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
#elif FOG_MODE == 2
    float f = exp(-uFogParams.z * d);
#else
    float f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
#endif
    return mix(uFogColor, c, f);
#endif
}
)";

// Each feature is compiled in or out (SURFACE 0 plain, 1 water, 2 ground; TEXTURED, LIT,
// SHADOWED 0 or 1): a software rasteriser runs both sides of a branch on a uniform, so one
// shader with every feature behind uniforms would pay for water waves on every tree.
inline constexpr const char* kMeshFragment = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform float uTime;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowParams;  // metres per texel, strength, 1 / texels per side
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;

#if SHADOWED == 1
// Light reaching this point from the sun, 0..1: four filtered taps of the depth map, fading
// out towards the map's edge.
float SunLight(vec3 n) {
    vec4 p = uShadowMatrix * vec4(vWorld + n * (uShadowParams.x * 1.5), 1.0);
    vec3 q = p.xyz * 0.5 + 0.5;
    vec2 edge = abs(q.xy * 2.0 - 1.0);
    float fade = clamp((1.0 - max(edge.x, edge.y)) * 8.0, 0.0, 1.0);
    if (fade <= 0.0 || q.z >= 1.0) return 1.0;
    float o = uShadowParams.z * 0.75;
    float lit = texture(uShadowMap, vec3(q.xy + vec2(-o, -o), q.z)) + texture(uShadowMap, vec3(q.xy + vec2(o, -o), q.z)) +
                texture(uShadowMap, vec3(q.xy + vec2(-o, o), q.z)) + texture(uShadowMap, vec3(q.xy + vec2(o, o), q.z));
    return 1.0 - (1.0 - lit * 0.25) * uShadowParams.y * fade;
}
#else
float SunLight(vec3 n) { return 1.0; }
#endif

#if SURFACE == 1
// Slope of a few travelling waves at p. Each wave fades out where it would change faster
// than the pixels can show (far away, at a slant), so distant water does not shimmer.
vec2 Wave(vec2 p, vec2 dir, float k, float speed, float amplitude) {
    float phase = dot(p, dir) * k + uTime * speed;
    float blur = clamp(1.0 - fwidth(phase) * 0.5, 0.0, 1.0);
    return dir * (cos(phase) * amplitude * blur);
}
vec2 WaveSlope(vec2 p) {
    vec2 g = Wave(p, vec2(0.80, 0.60), 0.11, 0.9, 0.10);
    g += Wave(p, vec2(-0.47, 0.88), 0.23, 1.3, 0.08);
    g += Wave(p, vec2(0.97, -0.24), 0.53, 2.1, 0.06);
    g += Wave(p, vec2(-0.31, -0.95), 1.13, 3.0, 0.05);
    g += Wave(p, vec2(0.62, -0.78), 2.31, 4.4, 0.04);
    return g;
}
#endif

void main() {
    vec4 c = vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#if SURFACE == 2
    // Two scales of detail, so the ground reads at a hundred metres and at ten.
    float fine = texture(uTexture, vWorld.xz * 0.11).r, coarse = texture(uTexture, vWorld.xz * 0.013).r;
    c.rgb *= (0.84 + 0.32 * fine) * (0.82 + 0.36 * coarse);
#elif TEXTURED == 1
    c *= texture(uTexture, vUv);
#endif
    vec3 glint = vec3(0.0);
#if SURFACE == 1
    vec2 g = WaveSlope(vWorld.xz);
    n = normalize(vec3(-g.x, 1.0, -g.y));
    vec3 v = normalize(uCameraPos - vWorld);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    vec3 r = reflect(-v, n);
    vec3 sky = mix(uSkyHorizon, uSkyTop, clamp(r.y * 1.6, 0.0, 1.0));
    c.rgb = mix(c.rgb, sky, 0.08 + 0.5 * fresnel);
    c.a = mix(c.a, 1.0, fresnel);
    glint = uLightColor * pow(max(dot(r, -uLightDir), 0.0), 120.0) * 1.4;
#endif
#if LIT == 1
    float sun = SunLight(n);
    float diffuse = max(dot(n, -uLightDir), 0.0) * sun;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    c.rgb = c.rgb * (ambient + uLightColor * diffuse) + glint * sun;
#endif
    oColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// Depth from the sun for the shadow map; the mesh vertex shader places the copies.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// Every quad: interface panels, glyphs, sprites and particles. A rounded-rectangle
// distance gives anti-aliased edges at any size; fwidth keeps the edge one pixel wide in
// pixel and world units alike.
inline constexpr const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;  // half width, half height, corner radius, outline width
layout(location = 5) in vec4 aExtra;  // mode, radial fill amount, start angle, direction
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vExtra;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vExtra = aExtra;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// RoundedBox is negative inside the shape and zero on its edge, so cover is 0.5 on the edge and 1
// from half a pixel inwards. An outline keeps the band between -width and 0: at width 2 and one
// unit per pixel, a point 1 inside is covered and one 3 inside is not. The radial fill turns the
// angle from the start in the given direction, so an amount of 0.25 keeps the first quarter turn.
// An amount of 0 is forced empty, since the half-pixel smoothing would otherwise leave a faint
// line at the start angle.
inline constexpr const char* kQuadFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vExtra;
in vec3 vWorld;
out vec4 oColor;
float RoundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    int mode = int(vExtra.x + 0.5);  // 0 shape, 1 textured shape, 2 glyph
    vec4 c = vColor;
    if (mode == 1) c *= texture(uTexture, vUv);
    if (mode == 2) {
        c.a *= texture(uTexture, vUv).r;
    } else {
        float d = RoundedBox(vLocal, vShape.xy, vShape.z);
        float aa = max(fwidth(d), 1e-5);
        float cover = clamp(0.5 - d / aa, 0.0, 1.0);
        if (vShape.w > 0.0) cover *= clamp(0.5 + (d + vShape.w) / aa, 0.0, 1.0);
        if (vExtra.y < 1.0) {
            float a = (atan(vLocal.y, vLocal.x) - vExtra.z) * vExtra.w;
            a = mod(a, 6.2831853);
            cover *= clamp((vExtra.y * 6.2831853 - a) / max(fwidth(a), 1e-4) + 0.5, 0.0, 1.0);
            if (vExtra.y <= 0.0) cover = 0.0;
        }
        c.a *= cover;
    }
    if (c.a <= 0.002) discard;
    oColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// Sky: one triangle over the screen at the far plane, coloured by view direction.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
uniform mat4 uInverseViewProj;
uniform int uOrthographic;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uLightDir;
uniform vec3 uSunColor;
uniform int uSun;
in vec2 vNdc;
out vec4 oColor;
void main() {
    vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = uOrthographic == 1 ? vNdc.y * 0.6 + 0.15 : dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.55))
                      : mix(uHorizon, uGround, pow(clamp(-y * 4.0, 0.0, 1.0), 0.7));
    if (uSun == 1 && uOrthographic == 0) {
        float s = max(dot(dir, -uLightDir), 0.0);
        c += uSunColor * (pow(s, 900.0) * 1.5 + pow(s, 40.0) * 0.18 + pow(s, 6.0) * 0.06);
    }
    oColor = vec4(c, 1.0);
}
)";

}  // namespace tv::gfx::shaders
