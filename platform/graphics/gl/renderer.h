// Draws a frame: the 3D scene (instanced, lit, shadowed), its particles, and the 2D interface.
// Needs a current GL 3.3 core or GLES 3.0 context (see window.h); no GL types appear here.
#pragma once
#include "platform/graphics/camera_view.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_list.h"
#include "platform/graphics/handles.h"
#include "platform/graphics/image.h"
#include "platform/graphics/mesh.h"

#include <memory>
#include <string>

namespace hr::gfx {

struct FrameStats {
    int drawCalls = 0;  // every GL draw call since beginFrame, shadow and interface passes included
    int batches = 0;    // instanced scene batches
    int instances = 0;
    long triangles = 0;
};

class Renderer {
public:
    // Nothing when the context lacks what the renderer needs (the reason goes to the log).
    static std::unique_ptr<Renderer> create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    MeshId addMesh(const MeshData& mesh);
    // sRGB pictures (the usual kind) are decoded to linear when sampled; repeat tiles them.
    TextureId addTexture(const Image& image, bool repeat = true, bool srgb = true);
    // Sprites that particles can use; the renderer reads it each frame, re-uploading on change.
    void setSpriteAtlas(const SpriteAtlas* atlas) { particleAtlas_ = atlas; }

    // Starts a frame on the window's framebuffer of the given size in pixels (the clear itself
    // happens when the frame is first drawn to), once the frame ended before is finished.
    void beginFrame(int width, int height, Color clear);
    void drawScene(const CameraView& camera, const DrawList& list, const Light& light);
    void drawCanvas(const Canvas& canvas);
    // Leaves the window's framebuffer bound and cleared, for other GL drawing on top (Dear ImGui)
    // and before swapping: a frame with nothing drawn still gets its clear colour.
    void endFrame();
    const FrameStats& stats() const { return stats_; }

    // The framebuffer as drawn so far, top row first.
    Image readPixels();
    // readPixels written as a PNG; false when the file cannot be written.
    bool saveScreenshot(const std::string& path, std::string* why = nullptr);
    // Draws a scene alone into a picture with a transparent background (weapon icons), top
    // row first, colours not premultiplied.
    Image renderToImage(const CameraView& camera, const DrawList& list, const Light& light, int width, int height);

    bool gles() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    const SpriteAtlas* particleAtlas_ = nullptr;
    FrameStats stats_;
};

} // namespace hr::gfx
