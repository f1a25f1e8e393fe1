#include "platform/render/RenderTypes.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace tv::gfx {

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(Right(), o.Right()), y1 = std::min(Bottom(), o.Bottom());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

glm::mat4 ViewMatrix(glm::vec3 position, glm::quat rotation) {
    return glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
}

glm::mat4 PerspectiveProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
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

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);  // looking straight up or down
    r = glm::normalize(r);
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
