#include "platform/graphics/gl/renderer.h"

#include "platform/core/log.h"
#include "platform/graphics/gl/gl.h"
#include "platform/graphics/gl/gl_program.h"
#include "platform/graphics/gl/gpu_resources.h"
#include "platform/graphics/gl/particle_pass.h"
#include "platform/graphics/gl/scene_pass.h"
#include "platform/graphics/gl/ui_pass.h"

#include <algorithm>

namespace hr::gfx {

struct Renderer::Impl {
    bool gles = false;
    bool srgbFramebuffer = false; // the default framebuffer encodes when GL_FRAMEBUFFER_SRGB is on
    GpuResources resources;
    ScenePass scene;
    ParticlePass particles;
    UiPass ui;
    int width = 0, height = 0;
    bool clearPending = false;
    Color clear{1.0f};
    GLsync frameDone = nullptr; // signalled when the last frame ended is finished

    ~Impl()
    {
        if (frameDone)
            glDeleteSync(frameDone);
    }

    // A frame is drawn only once the one before it is finished. Queued further ahead a frame
    // only shows the player's taps later, and a software rasterizer (Mesa's llvmpipe: offscreen
    // runs, machines without a GPU driver) queues frames without limit, each holding its binned
    // triangles: tens of MB a frame in a room full of turrets, so memory grew with how far it
    // fell behind. The game's update still runs while the last frame is rasterized.
    void waitForFrameBefore()
    {
        if (!frameDone)
            return;
        while (glClientWaitSync(frameDone, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{100000000}) == GL_TIMEOUT_EXPIRED) {
        }
        glDeleteSync(frameDone);
        frameDone = nullptr;
    }

    // Binds the window's framebuffer and does the frame's clear if it has not happened yet.
    void target()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        if (!clearPending)
            return;
        clearPending = false;
        // The clear colour is written as given (sRGB), so it matches the same colour in the interface.
        setSrgbWrites(false);
        glDepthMask(GL_TRUE);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void setSrgbWrites(bool on) const
    {
        if (gles || !srgbFramebuffer)
            return;
        if (on)
            glEnable(GL_FRAMEBUFFER_SRGB);
        else
            glDisable(GL_FRAMEBUFFER_SRGB);
    }
    // Whether shaders must do the sRGB encoding themselves on the window's framebuffer.
    bool shaderEncodes() const { return !srgbFramebuffer; }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create()
{
    if (!glGetString(GL_VERSION)) {
        log::error("renderer: no current GL context");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->gles = contextIsGles();
    GLint encoding = GL_LINEAR;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, impl->gles ? GL_BACK : GL_BACK_LEFT,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    while (glGetError() != GL_NO_ERROR) {
    }
    impl->srgbFramebuffer = encoding == GL_SRGB;
    if (!impl->scene.init(impl->gles) || !impl->particles.init(impl->gles) || !impl->ui.init(impl->gles))
        return nullptr;
    log::info(std::string("renderer: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              (impl->srgbFramebuffer ? ", sRGB framebuffer" : ", sRGB in shaders"));
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

MeshId Renderer::addMesh(const MeshData& mesh) { return impl_->resources.addMesh(mesh); }

TextureId Renderer::addTexture(const Image& image, bool repeat, bool srgb)
{
    return impl_->resources.addTexture(image, repeat, srgb);
}

bool Renderer::gles() const { return impl_->gles; }

void Renderer::beginFrame(int width, int height, Color clear)
{
    stats_ = {};
    impl_->waitForFrameBefore();
    impl_->width = std::max(width, 1);
    impl_->height = std::max(height, 1);
    // Cleared when first drawn to, after the shadow map is made.
    impl_->clear = clear;
    impl_->clearPending = true;
}

void Renderer::drawScene(const CameraView& camera, const DrawList& list, const Light& light)
{
    impl_->scene.prepare(list, light, impl_->resources, stats_);
    impl_->target();
    impl_->setSrgbWrites(true);
    impl_->scene.draw(camera, light, impl_->resources, stats_, impl_->shaderEncodes());
    impl_->particles.draw(camera, list.particles, particleAtlas_, impl_->resources, stats_, impl_->shaderEncodes());
    impl_->setSrgbWrites(false);
}

void Renderer::drawCanvas(const Canvas& canvas)
{
    impl_->target();
    impl_->setSrgbWrites(false);
    impl_->ui.draw(canvas, impl_->resources, stats_, impl_->width, impl_->height, impl_->gles && impl_->srgbFramebuffer);
}

void Renderer::endFrame()
{
    impl_->target();
    impl_->setSrgbWrites(false);
#ifndef __EMSCRIPTEN__ // a browser draws one frame at a time itself, and WebGL cannot wait on a fence
    if (impl_->frameDone)
        glDeleteSync(impl_->frameDone);
    impl_->frameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

Image Renderer::readPixels()
{
    Image img(impl_->width, impl_->height);
    impl_->target();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width(), img.height(), GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    img.flipVertically();
    return img;
}

bool Renderer::saveScreenshot(const std::string& path, std::string* why)
{
    return writePng(readPixels(), path, why);
}

Image Renderer::renderToImage(const CameraView& camera, const DrawList& list, const Light& light, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    samples = std::min(samples, 4);

    // Multisampled target for smooth edges, resolved into a plain one to read back.
    GLuint fbo[2], rb[3];
    glGenFramebuffers(2, fbo);
    glGenRenderbuffers(3, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[2]);

    Image img(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        impl_->scene.prepare(list, light, impl_->resources, stats_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
        impl_->setSrgbWrites(false);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        impl_->scene.draw(camera, light, impl_->resources, stats_, true);
        impl_->particles.draw(camera, list.particles, particleAtlas_, impl_->resources, stats_, true);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo[1]);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
        img.flipVertically();
        // Edge pixels were averaged with the transparent black background: undo that darkening.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Rgba8& p = img.at(x, y);
                if (p.a > 0 && p.a < 255) {
                    auto un = [&](std::uint8_t c) { return static_cast<std::uint8_t>(std::min(255, c * 255 / p.a)); };
                    p = {un(p.r), un(p.g), un(p.b), p.a};
                }
            }
    } else {
        log::error("renderer: offscreen target incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, fbo);
    glDeleteRenderbuffers(3, rb);
    glViewport(0, 0, impl_->width, impl_->height);
    return img;
}

} // namespace hr::gfx
