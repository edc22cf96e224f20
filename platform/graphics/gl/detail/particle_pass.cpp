/*
 * Draws a frame's particles as instanced quads in up to four runs, one per pairing of blend mode
 * and texture. draw() filters and sorts pointers to the particles, writes one instance for each
 * into data_, uploads that array in one go and lets drawGroup() draw each run from its own offset.
 * init() has to succeed before draw(), and both need a current GL context. The soft glow disc
 * belongs to the pass; the atlas texture comes from GpuResources.
 */
#include "platform/graphics/gl/detail/particle_pass.h"

#include "platform/graphics/gl/detail/shader_sources.h"
#include "platform/graphics/patterns.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace hr::gfx {

bool ParticlePass::init(bool gles)
{
    if (!program_.build("particles", shaders::particleVertex, shaders::particleFragment, gles))
        return false;
    program_.use();
    glUniform1i(program_.uniform("u_texture"), 0);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenBuffers(1, &quad_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &instances_);
    // Only the enables and divisors are fixed here; drawGroup() sets the pointers, as their
    // offsets change with each run.
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    Bitmap disc = makeSoftDisc(64);
    glGenTextures(1, &glow_);
    glBindTexture(GL_TEXTURE_2D, glow_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, disc.width(), disc.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, disc.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

ParticlePass::~ParticlePass()
{
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &quad_);
    glDeleteBuffers(1, &instances_);
    glDeleteTextures(1, &glow_);
}

void ParticlePass::drawGroup(std::size_t first, std::size_t count, GLuint texture, FrameStats& stats)
{
    if (count == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    std::size_t base = first * sizeof(ParticleInstance);
    // These calls record the bound GL_ARRAY_BUFFER, so draw() must have vao_ and instances_ bound
    // by now.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, positionSize)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, uvRect)));
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, rotation)));
    // The four corners run round the square, so a fan gives two triangles per particle.
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += static_cast<long>(count) * 2;
}

void ParticlePass::draw(const CameraView& camera, const std::vector<Particle>& particles, const SpriteAtlas* atlas,
                        GpuResources& resources, FrameStats& stats, bool encodeSrgb)
{
    if (particles.empty())
        return;
    // Groups: alpha with the glow, alpha with atlas sprites, additive with each; alpha ones far to near.
    std::vector<const Particle*> order;
    order.reserve(particles.size());
    for (const Particle& p : particles)
        if (p.color.a > 0 && p.size > 0)
            order.push_back(&p);
    // A missing atlas or an out-of-range sprite index falls back to the glow.
    auto usesAtlas = [&](const Particle* p) { return atlas && p->sprite >= 0 && static_cast<std::size_t>(p->sprite) < atlas->size(); };
    // Bit 1 is additive blending and bit 0 the atlas texture, giving groups 0 to 3 in drawing
    // order.
    auto group = [&](const Particle* p) { return (p->blend == ParticleBlend::additive ? 2 : 0) + (usesAtlas(p) ? 1 : 0); };
    auto depth = [&](const Particle* p) { return (camera.view * glm::vec4(p->position, 1)).z; };
    std::stable_sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
        if (group(a) != group(b))
            return group(a) < group(b);
        // Additive particles compare equal, since the order of a sum does not matter; the stable
        // sort leaves them as submitted.
        return group(a) < 2 && depth(a) > depth(b);
    });

    data_.clear();
    std::size_t starts[5] = {0, 0, 0, 0, 0};
    for (const Particle* p : order) {
        glm::vec4 uv{0, 0, 1, 1};
        if (usesAtlas(p)) {
            const Sprite& s = atlas->sprite(p->sprite);
            uv = {s.u0, s.v0, s.u1, s.v1};
        }
        const Color& c = p->color;
        data_.push_back({{p->position, p->size}, {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b), c.a}, uv, p->rotation});
        // Counts go one slot up so that the running sum turns them into start offsets. With 3, 0,
        // 2 and 1 particles in the groups, starts becomes 0, 3, 0, 2, 1 and then 0, 3, 3, 5, 6:
        // group 2 begins at 3 and holds 5 - 3 = 2.
        ++starts[group(p) + 1];
    }
    for (int g = 1; g < 5; ++g)
        starts[g] += starts[g - 1];

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(ParticleInstance)), data_.data(), GL_STREAM_DRAW);
    program_.use();
    glUniformMatrix4fv(program_.uniform("u_view"), 1, GL_FALSE, glm::value_ptr(camera.view));
    glUniformMatrix4fv(program_.uniform("u_projection"), 1, GL_FALSE, glm::value_ptr(camera.projection));
    glUniform1i(program_.uniform("u_encodeSrgb"), encodeSrgb ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written, so geometry already in the depth buffer hides particles
    // while particles do not cut each other out.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    GLuint atlasTexture = atlas ? resources.atlasTexture(*atlas) : glow_;
    for (int g = 0; g < 4; ++g) {
        // Groups 1 and 3 inherit the blend function from the group before, which is set even when
        // that group is empty.
        if (g == 2)
            glBlendFunc(GL_ONE, GL_ONE);
        else if (g == 0)
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawGroup(starts[g], starts[g + 1] - starts[g], g % 2 ? atlasTexture : glow_, stats);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace hr::gfx
