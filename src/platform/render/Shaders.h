#pragma once
// GLSL ES 3.00 sources of the renderer (internal to platform/render).

namespace tv::gfx::shaders {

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

inline constexpr const char* kFogFunction = R"(
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uCameraPos;
vec3 ApplyFog(vec3 c, vec3 world) {
    if (uFogMode == 0) return c;
    float d = length(world - uCameraPos);
    float f;
    if (uFogMode == 1) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.z * d);
    else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    return mix(uFogColor, c, f);
}
)";

inline constexpr const char* kMeshFragment = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLit;
uniform int uTextured;
uniform sampler2D uTexture;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uTextured == 1) c *= texture(uTexture, vUv);
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        c.rgb *= ambient + uLightColor * diffuse;
    }
    oColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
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
