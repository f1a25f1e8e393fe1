/*
 * Points a mesh's per-copy attributes at a run of copies in the instance buffer, and leaves its
 * vertex array bound.
 */
#include "platform/render/DrawQueue.h"

#include <cstddef>

namespace tv::gfx {

void BindInstances(const GpuMesh& g, GLuint instanceVbo, size_t first) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = sizeof(InstanceData);
    // GLES 3.0 has no base-instance draw, so the start goes into the pointers: first = 10 gives 10
    // * 116 = 1160 bytes.
    const uintptr_t base = uintptr_t(first) * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + c * 16));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride, (void*)(base + 64 + c * 12));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(InstanceData, color)));
}

}  // namespace tv::gfx
