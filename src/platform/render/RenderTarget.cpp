/*
 * Builds an offscreen framebuffer from two renderbuffers and copies framebuffer pixels back into
 * an Image. Create hands a target over once the driver calls it complete, and the destructor
 * deletes its three GL names, so both need the context current. ReadPixels binds the target,
 * leaves it bound, and shares ReadFramebufferPixels with callers that bind a framebuffer
 * themselves.
 */
#include "platform/render/RenderTarget.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace tv::gfx {

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "an offscreen target needs a size above 0";
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->width_ = width;
    t->height_ = height;
    glGenRenderbuffers(1, &t->color_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &t->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &t->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // On failure t goes out of scope at the return, and its destructor deletes the names made
    // above.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error)
            *error = "the driver refused an offscreen target of " + std::to_string(width) + "x" +
                     std::to_string(height);
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

Image RenderTarget::ReadPixels() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Image img = ReadFramebufferPixels(width_, height_);
    return img;
}

Image ReadFramebufferPixels(int width, int height) {
    Image img(std::max(width, 0), std::max(height, 0));
    if (img.Empty()) return img;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // GL's rows start at the bottom.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps each row of the lower half with its mirror. With height 5 that is 0 with 4 and 1 with
    // 3; the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = img.pixels.data() + size_t(y) * row;
        uint8_t* b = img.pixels.data() + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Overwrites whatever alpha blending left in the framebuffer.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // frames are opaque
    return img;
}

}  // namespace tv::gfx
