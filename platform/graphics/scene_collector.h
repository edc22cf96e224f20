// Gathers what the 3D scene looks like this frame: every visible MeshRenderer and every
// particle of the live scene, as plain draw data for the renderer. Needs no GL, so what is
// drawn can be checked headless.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "platform/core/types.h"
#include "platform/graphics/draw_list.h"
#include "platform/graphics/mesh.h"

namespace hr {

class GameObject;
class MeshRenderer;
class World;
class WorldText;

namespace present {

// Uploads a mesh and names it (the renderer in the window; a counter in tests).
using MeshUpload = std::function<gfx::MeshId(const gfx::MeshData&)>;

// One procedural mesh per shape and measure. Shapes that scale exactly (box, sphere, cylinder,
// cone) share one unit mesh and carry their size in the matrix, so a room of differently
// sized boxes is still a single instanced batch; rounded boxes, capsules and planes keep their
// size in the mesh, where stretching would bend corners, caps or texture tiling.
class MeshCache {
public:
    explicit MeshCache(MeshUpload upload) : upload_(std::move(upload)) {}

    struct Entry {
        gfx::MeshId mesh = 0;
        glm::vec3 scale{1.0f}; // what the matrix adds to fit the mesh to the renderer's size
    };
    // Nothing (mesh 0) for a size with no extent.
    // `tiling`: texture repeats across a plane (0: about one every three units).
    Entry get(const std::string& shape, const glm::vec3& size, float roundness, float tiling = 0);
    std::size_t size() const { return meshes_.size(); }
    // The corners of a mesh made here (for framing icons); a unit cube for others.
    void bounds(gfx::MeshId mesh, glm::vec3& lo, glm::vec3& hi) const;

private:
    using Key = std::tuple<std::string, float, float, float, float>;
    gfx::MeshId mesh(const Key& key, const std::function<gfx::MeshData()>& make);

    MeshUpload upload_;
    std::map<Key, gfx::MeshId> meshes_;
    std::map<gfx::MeshId, std::pair<glm::vec3, glm::vec3>> bounds_;
    std::set<std::string> warned_;
};

struct SceneTextures {
    gfx::TextureId checker = gfx::noTexture;
    gfx::TextureId wood = gfx::noTexture;
    gfx::TextureId stripes = gfx::noTexture;
};

class SceneCollector {
public:
    SceneCollector(MeshUpload upload, SceneTextures textures) : meshes_(std::move(upload)), textures_(textures) {}

    // The live scene, in creation order: objects active in the hierarchy and not being removed.
    void collect(const World& world, gfx::DrawList& out);
    // One object tree as if its root stood at `rootWorld` (templates, for icons). The root is
    // drawn whatever its own flag (an item not worn yet still has an icon); inactive objects
    // below it are left out as in the scene.
    void collectTree(const GameObject& root, const glm::mat4& rootWorld, gfx::DrawList& out);

    // The drawing of one MeshRenderer at an object's world matrix.
    void add(const MeshRenderer& look, const glm::mat4& objectWorld, gfx::DrawList& out);
    // A card of words, upright and readable from the side its object faces.
    void add(const WorldText& card, const glm::mat4& objectWorld, gfx::DrawList& out);
    gfx::TextureId texture(const std::string& name);
    // Paints cards of words (the window's renderer; none headless, where a card is its colour).
    using CardPainter = std::function<gfx::TextureId(const WorldText&)>;
    void setCardPainter(CardPainter painter) { paintCard_ = std::move(painter); }

    MeshCache& meshes() { return meshes_; }

private:
    MeshCache meshes_;
    SceneTextures textures_;
    std::set<std::string> warned_;
    CardPainter paintCard_;
};

// The light of a room: one sun from above and to the side, with soft sky and floor ambient.
gfx::Light sunLight();

} // namespace present
} // namespace hr
