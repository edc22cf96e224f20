/*
 * Turns scene objects into draw items and particles in a DrawList. collect clears the list and
 * walks the world, handing components to the matching add function; collectTree appends one tree's
 * meshes to whatever the list already holds. Both get their meshes from MeshCache, which builds
 * and uploads on the first request for a key and returns the stored id afterwards. The cache and
 * the sets of warned names outlive a single call, so repeated frames neither upload the same mesh
 * again nor repeat a warning.
 */
#include "platform/graphics/scene_collector.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/graphics/world_text.h"

namespace hr::present {

// Bounds are computed before the upload, so the uploader receives them with the data. The key must
// hold whatever changes the geometry, because a hit returns the stored id without calling make.
gfx::MeshId MeshCache::mesh(const Key& key, const std::function<gfx::MeshData()>& make)
{
    auto it = meshes_.find(key);
    if (it != meshes_.end())
        return it->second;
    gfx::MeshData data = make();
    data.computeBounds();
    const gfx::MeshId id = upload_(data);
    meshes_.emplace(key, id);
    bounds_[id] = {data.boundsMin, data.boundsMax};
    return id;
}

// These are corners of the mesh as built, before Entry::scale: for shapes sharing a unit mesh the
// caller has to apply the scale as well.
void MeshCache::bounds(gfx::MeshId mesh, glm::vec3& lo, glm::vec3& hi) const
{
    auto it = bounds_.find(mesh);
    lo = it == bounds_.end() ? glm::vec3(-0.5f) : it->second.first;
    hi = it == bounds_.end() ? glm::vec3(0.5f) : it->second.second;
}

namespace {

// Round shapes get fewer segments the smaller they are: a bullet five centimetres across
// looks the same with eight sides as with twenty-four, and there are thousands of them.
int segmentsFor(float diameter) { return diameter < 0.12f ? 8 : diameter < 0.4f ? 14 : 24; }

} // namespace

MeshCache::Entry MeshCache::get(const std::string& shape, const glm::vec3& rawSize, float roundness, float tiling)
{
    // A negative size would turn the mesh inside out; the magnitude is what content means.
    const glm::vec3 s = glm::abs(rawSize);
    auto unit = [&](const char* name, int detail, auto make, glm::vec3 scale) -> Entry {
        // Written as a negated test so that NaN is rejected along with zero.
        if (!(scale.x > 0 && scale.y > 0 && scale.z > 0))
            return {};
        // The key holds just the name and the segment count, so boxes of 1 and 5 units share a
        // mesh and differ in scale.
        return {mesh({name, float(detail), 0, 0, 0}, make), scale};
    };
    if (shape == "sphere") {
        const int n = segmentsFor(s.x);
        // The diameter comes from x alone; y and z are ignored, which keeps the sphere round.
        return unit("sphere", n, [n] { return gfx::makeSphere(0.5f, n, std::max(4, n * 2 / 3)); }, glm::vec3(s.x));
    }
    if (shape == "cylinder") {
        const int n = segmentsFor(s.x);
        return unit("cylinder", n, [n] { return gfx::makeCylinder(0.5f, 1.0f, n); }, {s.x, s.y, s.x});
    }
    if (shape == "cone") {
        const int n = segmentsFor(s.x);
        return unit("cone", n, [n] { return gfx::makeCone(0.5f, 1.0f, n); }, {s.x, s.y, s.x});
    }
    if (shape == "roundedBox") {
        if (!(s.x > 0 && s.y > 0 && s.z > 0))
            return {};
        // The radius cannot exceed half the shortest side: a 1 x 0.2 x 1 box with roundness 0.3
        // gets 0.1. The clamped value goes into the key, so larger requests share that mesh.
        const float r = std::clamp(roundness, 0.0f, std::min({s.x, s.y, s.z}) * 0.5f);
        const int corner = r < 0.02f ? 2 : 4;
        return {mesh({shape, s.x, s.y, s.z, r}, [&] { return gfx::makeRoundedBox(s, r, corner); }), glm::vec3(1.0f)};
    }
    if (shape == "capsule") {
        if (!(s.x > 0 && s.y > 0))
            return {};
        // A capsule is never shorter than its two caps.
        const float h = std::max(s.y, s.x);
        const int n = segmentsFor(s.x);
        // The key uses the corrected height, so widths of 1 with heights 0.4 and 1 find the same
        // capsule.
        return {mesh({shape, s.x, h, 0, 0}, [&] { return gfx::makeCapsule(s.x * 0.5f, h, n, std::max(2, n / 3)); }),
                glm::vec3(1.0f)};
    }
    if (shape == "plane") {
        // Height plays no part in a plane, so a zero y is accepted.
        if (!(s.x > 0 && s.z > 0))
            return {};
        // About one texture tile every three units, so a big floor shows planks of a sensible size.
        const float tiles = tiling > 0 ? tiling : std::max(1.0f, std::round(std::max(s.x, s.z) / 3.0f));
        // A 10 x 6 floor with no tiling given has round(10 / 3) = 3 repeats. The count is in the
        // key because it is built into the mesh.
        return {mesh({shape, s.x, 0, s.z, tiles}, [&] { return gfx::makePlane(s.x, s.z, tiles); }), glm::vec3(1.0f)};
    }
    // insert reports true just the first time a name is seen, which limits the log to one warning
    // per name.
    if (shape != "box" && warned_.insert(shape).second)
        log::warning("MeshRenderer: unknown shape \"" + shape + "\", drawn as a box");
    return unit("box", 0, [] { return gfx::makeBox(glm::vec3(1.0f)); }, s);
}


gfx::TextureId SceneCollector::texture(const std::string& name)
{
    if (name.empty())
        return gfx::noTexture;
    if (name == "checker")
        return textures_.checker;
    if (name == "wood")
        return textures_.wood;
    if (name == "stripes")
        return textures_.stripes;
    if (warned_.insert(name).second)
        log::warning("MeshRenderer: unknown texture \"" + name + "\"");
    return gfx::noTexture;
}

void SceneCollector::add(const MeshRenderer& look, const glm::mat4& objectWorld, gfx::DrawList& out)
{
    if (!look.visible)
        return;
    const MeshCache::Entry e = meshes_.get(look.shape, look.size, look.roundness, look.tiling);
    if (e.mesh == 0)
        return;
    // Applied to a vertex, the order is scale, rotation, offset, then the object's matrix. Scaling
    // last in code keeps the mesh's size from stretching its offset or skewing its rotation.
    glm::mat4 m = glm::translate(objectWorld, look.offset);
    if (look.rotation != glm::vec3(0.0f))
        m = m * glm::mat4_cast(eulerToQuat(look.rotation));
    m = glm::scale(m, e.scale);
    gfx::DrawItem& item = out.add(e.mesh, m, look.color, texture(look.texture));
    item.emissive = look.emissive;
    item.castShadow = look.castShadow;
}

void SceneCollector::add(const WorldText& card, const glm::mat4& objectWorld, gfx::DrawList& out)
{
    if (!(card.size.x > 0 && card.size.y > 0))
        return;
    // Upright in the object's frame but never mirrored: the card's right is the right of
    // someone looking at its readable side, however the object is scaled.
    glm::vec3 up(objectWorld[1]), facing(objectWorld[2]);
    // An axis scaled to zero has no direction, and normalizing it would divide by zero.
    if (glm::length(up) <= 0 || glm::length(facing) <= 0)
        return;
    facing = glm::normalize(facing);
    // Removes the part of up that lies along facing, so the card stays rectangular even when the
    // object's axes are sheared.
    up -= facing * glm::dot(up, facing);
    if (glm::length(up) <= 0)
        return;
    up = glm::normalize(up);
    // Facing +z with up +y gives -x. The object's own x axis is not consulted, so mirroring it
    // cannot flip the words.
    const glm::vec3 right = glm::cross(facing, up);
    // The unit plane lies across x and z with its face up: x goes right, its face towards the
    // reader and z up, which keeps its faces turning the right way round.
    glm::mat4 m(1.0f);
    // The card's size is used as it stands, without the object's scale; the offset below does pass
    // through the full matrix and is scaled.
    m[0] = glm::vec4(right * card.size.x, 0);
    m[1] = glm::vec4(facing, 0);
    m[2] = glm::vec4(up * card.size.y, 0);
    m[3] = objectWorld * glm::vec4(card.offset, 1.0f);
    // A fixed size and tiling of 1 let all cards share one mesh, with the picture laid across it
    // once.
    const MeshCache::Entry e = meshes_.get("plane", glm::vec3(1, 0, 1), 0, 1);
    if (e.mesh == 0)
        return;
    const gfx::TextureId t = paintCard_ ? paintCard_(card) : gfx::noTexture;
    // A painted picture already contains the background, so it is tinted white; without a picture
    // the background colour fills the card.
    gfx::DrawItem& item = out.add(e.mesh, m, t == gfx::noTexture ? card.background : Color(1, 1, 1, 1), t);
    item.castShadow = false;
}

namespace {

void addParticles(const ParticleSystem& ps, gfx::DrawList& out)
{
    const GameObject& o = ps.gameObject();
    // World-space particles already hold world positions, so moving the emitter must not carry
    // them along.
    const glm::mat4 local = ps.worldSpace ? glm::mat4(1.0f) : o.localToWorld();
    const gfx::ParticleBlend blend = ps.additive ? gfx::ParticleBlend::additive : gfx::ParticleBlend::alpha;
    for (const ParticleSystem::Particle& p : ps.particles()) {
        // A life of zero would divide by zero; such a particle takes its end-of-life look.
        const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
        gfx::Particle q;
        q.position = glm::vec3(local * glm::vec4(p.position, 1.0f));
        q.size = ps.startSize + (ps.endSize - ps.startSize) * t;
        q.color = ps.colorOverLifetimeEnabled ? ps.colorOverLifetime.evaluate(t) : Color(1.0f);
        q.blend = blend;
        if (q.size > 0 && q.color.a > 0)
            out.particles.push_back(q);
    }
}

} // namespace

void SceneCollector::collect(const World& world, gfx::DrawList& out)
{
    out.clear();
    for (const GameObject* o : world.objects()) {
        if (o->removalPending() || !o->activeInHierarchy())
            continue;
        // A first pass over the components spares objects with nothing to draw the cost of their
        // world matrix.
        bool any = false;
        for (const auto& c : o->components())
            if (!c->removalPending() && (dynamic_cast<const MeshRenderer*>(c.get()) || dynamic_cast<const ParticleSystem*>(c.get()) ||
                                         dynamic_cast<const WorldText*>(c.get())))
                any = true;
        if (!any)
            continue;
        const glm::mat4 m = o->localToWorld();
        for (const auto& c : o->components()) {
            if (c->removalPending())
                continue;
            if (auto* look = dynamic_cast<const MeshRenderer*>(c.get()))
                add(*look, m, out);
            else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get()))
                addParticles(*ps, out);
            else if (auto* card = dynamic_cast<const WorldText*>(c.get()))
                add(*card, m, out);
        }
    }
}

void SceneCollector::collectTree(const GameObject& root, const glm::mat4& rootWorld, gfx::DrawList& out)
{
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(const GameObject&, const glm::mat4&)> walk = [&](const GameObject& o, const glm::mat4& m) {
        for (const auto& c : o.components())
            if (auto* look = dynamic_cast<const MeshRenderer*>(c.get()))
                add(*look, m, out);
        // World matrices are built down from rootWorld, which replaces the root's own placement in
        // the scene.
        for (const GameObject* ch : o.children())
            if (ch->activeSelf())
                walk(*ch, m * ch->localMatrix());
    };
    walk(root, rootWorld);
}

gfx::Light sunLight()
{
    gfx::Light l;
    l.direction = glm::normalize(glm::vec3(-0.45f, -1.0f, 0.5f));
    l.ambient = 0.68f;
    return l;
}

} // namespace hr::present
