/*
 * Turns camera, light and rotation values into the matrices the renderer draws with. The two View
 * builders pair ViewMatrix with a projection, while FitShadowFrame combines it with LookRotation
 * to look along the light. Projections here are left-handed with depth from -1 to 1, which
 * FitShadowFrame relies on when it unprojects the corners of clip space. The functions share no
 * state.
 */
#include "platform/render/RenderTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace tv::gfx {

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(Right(), o.Right()), y1 = std::min(Bottom(), o.Bottom());
    // Rectangles that lie apart give a negative span, held at 0: x 0..10 against 20..30 gives
    // width 0.
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

glm::mat4 ViewMatrix(glm::vec3 position, glm::quat rotation) {
    return glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
}

glm::mat4 PerspectiveProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    // The projection divides by the aspect, so 0 must not reach it.
    return glm::perspectiveLH_NO(glm::radians(fovYDegrees), std::max(aspect, 1e-4f), nearPlane, farPlane);
}

glm::mat4 OrthographicProjection(float halfHeight, float aspect, float nearPlane, float farPlane) {
    float halfWidth = halfHeight * aspect;
    return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}

View PerspectiveView(glm::vec3 position, glm::quat rotation, float fovYDegrees, float aspect, float nearPlane,
                     float farPlane) {
    View v;
    v.view = ViewMatrix(position, rotation);
    v.projection = PerspectiveProjection(fovYDegrees, aspect, nearPlane, farPlane);
    return v;
}

View OrthographicView(glm::vec3 position, glm::quat rotation, float halfHeight, float aspect, float nearPlane,
                      float farPlane) {
    View v;
    v.view = ViewMatrix(position, rotation);
    v.projection = OrthographicProjection(halfHeight, aspect, nearPlane, farPlane);
    v.orthographic = true;
    v.clear = ClearMode::SolidColor;
    return v;
}

ShadowFrame FitShadowFrame(const glm::mat4& cameraViewProj, float distance, glm::vec3 lightDirection,
                           int mapSize, float reach) {
    const glm::mat4 inv = glm::inverse(cameraViewProj);
    auto corner = [&](float x, float y, float z) {
        glm::vec4 p = inv * glm::vec4(x, y, z, 1.0f);
        return glm::vec3(p) / p.w;
    };
    // The frustum's four edges, cut at `distance` past the near plane.
    std::array<glm::vec3, 8> points;
    glm::vec3 nearMid(0), farMid(0);
    for (int i = 0; i < 4; ++i) {
        float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f;
        points[size_t(i)] = corner(x, y, -1);
        points[size_t(i) + 4] = corner(x, y, 1);
        nearMid += points[size_t(i)] * 0.25f;
        farMid += points[size_t(i) + 4] * 0.25f;
    }
    const float depth = glm::length(farMid - nearMid);
    // Corner edges 1000 long and a distance of 220 give t = 0.22; a distance beyond the far plane
    // keeps the whole frustum.
    const float t = depth > 0 ? std::clamp(distance / depth, 0.0f, 1.0f) : 1.0f;
    for (int i = 0; i < 4; ++i) points[size_t(i) + 4] = glm::mix(points[size_t(i)], points[size_t(i) + 4], t);

    // The smallest ball about the slice's axis through both of its end quads.
    ShadowFrame f;
    glm::vec3 sliceMid(0);
    for (int i = 4; i < 8; ++i) sliceMid += points[size_t(i)] * 0.25f;
    const float length = glm::length(sliceMid - nearMid);
    const float nearHalf = glm::length(points[0] - nearMid), farHalf = glm::length(points[4] - sliceMid);
    // The axis point equally far from the corners of both quads. Length 10, nearHalf 1 and farHalf
    // 7 give (100 + 49 - 1) / 20 = 7.4. A wide lens can put it past the far quad, and the clamp
    // then centres the ball there.
    float along =
        length > 1e-4f ? (length * length + farHalf * farHalf - nearHalf * nearHalf) / (2 * length) : 0;
    along = std::clamp(along, 0.0f, length);
    glm::vec3 axis = length > 1e-4f ? (sliceMid - nearMid) / length : glm::vec3(0);
    f.centre = nearMid + axis * along;
    for (const glm::vec3& p : points) f.radius = std::max(f.radius, glm::length(p - f.centre));
    // Whole decimetres: the radius comes from the lens alone, so rounding keeps it from
    // flickering with float noise as the camera turns.
    f.radius = std::ceil(f.radius * 10.0f + 0.5f) / 10.0f;
    const int size = std::max(mapSize, 1);
    f.texel = 2.0f * f.radius / float(size);

    // A view turned to the sun about the world's origin: world points keep their place in it
    // as the camera moves, and the box's centre snaps to the texel grid.
    glm::vec3 dir =
        glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
    const glm::mat4 view = ViewMatrix(glm::vec3(0), LookRotation(dir));
    glm::vec3 c = glm::vec3(view * glm::vec4(f.centre, 1.0f));
    // With a texel of 0.5, 3.3 snaps to floor(7.1) * 0.5 = 3.5. z stays unsnapped because it
    // shifts depth only, not the grid.
    c.x = std::floor(c.x / f.texel + 0.5f) * f.texel;
    c.y = std::floor(c.y / f.texel + 0.5f) * f.texel;
    // The view looks along the light, so smaller z is nearer the sun and reach is taken off the
    // near side only.
    const glm::mat4 proj = glm::orthoLH_NO(c.x - f.radius, c.x + f.radius, c.y - f.radius, c.y + f.radius,
                                           c.z - f.radius - std::max(reach, 0.0f), c.z + f.radius);
    f.viewProj = proj * view;
    return f;
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    // The quaternion takes w first, so this is no rotation.
    if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);  // looking straight up or down
    r = glm::normalize(r);
    // The columns are right, up and forward, where the camera's x, y and z axes end up.
    return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

glm::mat4 EulerDegreesToMatrix(glm::vec3 d) {
    const glm::mat4 I(1.0f);
    glm::mat4 rz = glm::rotate(I, glm::radians(d.z), {0, 0, 1});
    glm::mat4 rx = glm::rotate(I, glm::radians(d.x), {1, 0, 0});
    glm::mat4 ry = glm::rotate(I, glm::radians(d.y), {0, 1, 0});
    return ry * rx * rz;
}

}  // namespace tv::gfx
