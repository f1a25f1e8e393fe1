#pragma once
// An offscreen picture (colour + depth) to draw into instead of the window: exact-size
// screenshots, tests and benchmarks that must not depend on the window's size.

#include <memory>
#include <string>

#include "platform/render/Image.h"

namespace tv::gfx {

class RenderTarget {
  public:
    // Needs a current GL ES context; null with the reason in `error` when the driver refuses.
    static std::unique_ptr<RenderTarget> Create(int width, int height, std::string* error = nullptr);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned Framebuffer() const { return fbo_; }
    // What was drawn into it, top row first.
    Image ReadPixels() const;

  private:
    RenderTarget() = default;
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
};

// Reads the bound framebuffer's pixels (rows flipped to top-first).
Image ReadFramebufferPixels(int width, int height);

}  // namespace tv::gfx
