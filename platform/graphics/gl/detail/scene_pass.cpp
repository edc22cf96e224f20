/*
 * Draws the frame's meshes in instanced batches, lit by one directional light with an optional
 * shadow map. prepare() groups the items, uploads their instances, chooses the light's volume and
 * renders the depth map; draw() then shades the same batches from that state, so it has to follow
 * prepare(). The instance buffer must not be refilled in between. prepare() may leave the shadow
 * framebuffer and its viewport bound, so the caller sets the real target before draw(). If the
 * shadow framebuffer is incomplete, the scene is still drawn without shadows.
 */
#include "platform/graphics/gl/detail/scene_pass.h"

#include "platform/core/log.h"
#include "platform/graphics/gl/detail/shader_sources.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace hr::gfx {
namespace {

glm::vec3 linear(Color c, float scale = 1)
{
    return glm::vec3(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)) * scale;
}

void drawBatch(const Batch& b, const GpuMesh& mesh, GLuint instanceBuffer, FrameStats& stats)
{
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    GpuResources::pointInstances(b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
    ++stats.drawCalls;
    // 36 indices drawn for 10 instances add 12 * 10 = 120 triangles. A caster counts once in the
    // shadow pass and again when shaded.
    stats.triangles += static_cast<long>(mesh.indexCount / 3) * b.instanceCount;
}

} // namespace

bool ScenePass::init(bool gles, int shadowSize)
{
    if (!lit_.build("scene", shaders::sceneVertex, shaders::sceneFragment, gles) ||
        !shadow_.build("shadow", shaders::shadowVertex, shaders::shadowFragment, gles))
        return false;
    lit_.use();
    glUniform1i(lit_.uniform("u_texture"), 0);
    glUniform1i(lit_.uniform("u_shadowMap"), 1);

    shadowSize_ = shadowSize;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the result of the depth test instead of the depth
    // itself; it passes where the reference is no farther than the stored value.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Lit without shadows rather than not at all.
        log::warning("shadow map framebuffer incomplete; shadows off");
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
    }
    return true;
}

ScenePass::~ScenePass()
{
    if (shadowFbo_)
        glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_)
        glDeleteTextures(1, &shadowTexture_);
}

glm::mat4 ScenePass::lightMatrix(glm::vec3 direction, glm::vec3 centre, float radius)
{
    glm::vec3 d = glm::normalize(direction);
    // When the light points almost straight up or down, the y axis is nearly parallel to the view
    // direction and lookAt could not build a basis from it.
    glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye sits two radii before the centre and the depth range is four radii, which leaves one
    // radius of slack at each end. For radius 10 the sphere covers depths 10 to 30 of 0 to 40.
    glm::mat4 view = glm::lookAtLH(centre - d * radius * 2.0f, centre, up);
    glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    return proj * view;
}

void ScenePass::fitShadow(const DrawList& list, const GpuResources& resources, glm::vec3& centre, float& radius) const
{
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const DrawItem& item : list.items) {
        const GpuMesh* m = resources.mesh(item.mesh);
        if (!m || !item.castShadow)
            continue;
        // The bits of i pick min or max per axis: 5 is binary 101, so max x, min y, max z. All
        // eight corners are needed because a rotated box can reach its extremes at any of them.
        for (int i = 0; i < 8; ++i) {
            glm::vec3 corner{i & 1 ? m->boundsMax.x : m->boundsMin.x, i & 2 ? m->boundsMax.y : m->boundsMin.y,
                             i & 4 ? m->boundsMax.z : m->boundsMin.z};
            glm::vec3 w = glm::vec3(item.world * glm::vec4(corner, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    // Still inverted means no caster was found; a unit sphere at the origin keeps the matrix
    // valid.
    if (lo.x > hi.x) {
        centre = glm::vec3(0);
        radius = 1;
        return;
    }
    centre = (lo + hi) * 0.5f;
    // Half the diagonal encloses the box: from (0,0,0) to (2,4,4) it is 6 long, so the radius is
    // 3. The floor of 0.5 prevents a zero-sized projection.
    radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
}

void ScenePass::shadowPass(const std::vector<Batch>& batches, const glm::mat4& lightViewProjection,
                           GpuResources& resources, FrameStats& stats)
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST); // without it nothing is written to the depth map
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces, with a slope-scaled offset: thin parts (a plane, a blade) still cast.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    shadow_.use();
    glUniformMatrix4fv(shadow_.uniform("u_lightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    for (const Batch& b : batches)
        if (b.castsShadow && !b.transparent)
            if (const GpuMesh* m = resources.mesh(b.mesh))
                drawBatch(b, *m, resources.instanceBuffer(), stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void ScenePass::prepare(const DrawList& list, const Light& light, GpuResources& resources, FrameStats& stats)
{
    batches_ = buildBatches(list.items, instances_);
    stats.batches += static_cast<int>(batches_.size());
    stats.instances += static_cast<int>(instances_.size());
    shadowsDrawn_ = false;
    if (batches_.empty())
        return;

    glBindBuffer(GL_ARRAY_BUFFER, resources.instanceBuffer());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)), instances_.data(), GL_STREAM_DRAW);

    glm::vec3 centre = light.shadowCentre;
    float radius = light.shadowRadius;
    // A radius of zero or less asks for an automatic fit, which also replaces the given centre.
    if (radius <= 0)
        fitShadow(list, resources, centre, radius);
    lightViewProjection_ = lightMatrix(light.direction, centre, radius);
    shadowsDrawn_ = light.shadows && shadowFbo_ != 0;
    if (shadowsDrawn_)
        shadowPass(batches_, lightViewProjection_, resources, stats);
}

void ScenePass::draw(const CameraView& camera, const Light& light, GpuResources& resources, FrameStats& stats, bool encodeSrgb)
{
    if (batches_.empty())
        return;
    const std::vector<Batch>& batches = batches_;
    glm::mat4 lightVP = lightViewProjection_;
    bool shadows = shadowsDrawn_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // see mesh.h: outward faces are clockwise in a left-handed world
    lit_.use();
    glUniformMatrix4fv(lit_.uniform("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(camera.viewProjection()));
    glUniformMatrix4fv(lit_.uniform("u_lightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightVP));
    glUniform3fv(lit_.uniform("u_cameraPosition"), 1, glm::value_ptr(camera.position));
    glm::vec3 dir = glm::normalize(light.direction);
    glUniform3fv(lit_.uniform("u_lightDirection"), 1, glm::value_ptr(dir));
    glUniform3fv(lit_.uniform("u_lightColor"), 1, glm::value_ptr(linear(light.color, light.intensity)));
    glUniform3fv(lit_.uniform("u_sky"), 1, glm::value_ptr(linear(light.sky, light.ambient)));
    glUniform3fv(lit_.uniform("u_ground"), 1, glm::value_ptr(linear(light.ground, light.ambient)));
    glUniform1f(lit_.uniform("u_rim"), light.rim);
    // The map holds this frame's depths only if prepare() rendered it, so the strength is zero
    // otherwise.
    glUniform1f(lit_.uniform("u_shadowStrength"), shadows ? 0.85f : 0.0f);
    glUniform2f(lit_.uniform("u_shadowTexel"), 1.0f / std::max(shadowSize_, 1), 1.0f / std::max(shadowSize_, 1));
    glUniform1i(lit_.uniform("u_encodeSrgb"), encodeSrgb ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);

    bool blending = false;
    for (const Batch& b : batches) {
        const GpuMesh* m = resources.mesh(b.mesh);
        if (!m)
            continue;
        // This state stays on for the rest of the loop, so an opaque batch placed after a
        // transparent one would be blended and write no depth.
        if (b.transparent && !blending) {
            // Transparent batches come last, blended over what is already there.
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives
            // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        glBindTexture(GL_TEXTURE_2D, resources.texture(b.texture));
        drawBatch(b, *m, resources.instanceBuffer(), stats);
    }
    if (blending) {
        glDisable(GL_BLEND);
        // glClear obeys the depth mask, so a later depth clear would do nothing with it left off.
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
}

} // namespace hr::gfx
