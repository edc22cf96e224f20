// What the window draws of the 3D scene, checked without GL: MeshRenderers and particles of a
// small scene built in the test, the mesh cache, and the camera the renderer is given.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/graphics/scene_collector.h"
#include "platform/graphics/screen.h"
#include "platform/graphics/world_text.h"
#include "tests/support/ui_fixture.h"

using namespace hr;
using present::SceneCollector;

namespace {

class PresentScene : public ::testing::Test {
protected:
    void TearDown() override { screen::setSize(1280, 720); }

    // Every upload gets the next id and is kept, so tests can see what was built.
    SceneCollector collector{[this](const gfx::MeshData& m) {
                                 uploads.push_back(m);
                                 return gfx::MeshId(uploads.size());
                             },
                             {11, 12, 13}};
    std::vector<gfx::MeshData> uploads;
    Engine engine{uitest::logicOnly()};
    World& world = engine.world();

    MeshRenderer& look(GameObject* o, const std::string& shape, glm::vec3 size)
    {
        auto& m = o->add<MeshRenderer>();
        m.shape = shape;
        m.size = size;
        return m;
    }
    gfx::DrawList collect()
    {
        gfx::DrawList list;
        collector.collect(world, list);
        return list;
    }
};

glm::vec3 apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void expectNear(glm::vec3 a, glm::vec3 b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

} // namespace

TEST_F(PresentScene, PartsLandAtTheirObjectsWithOffsetRotationAndScale)
{
    // A parent moved, turned and scaled; a child box with an offset and a turn of its own.
    GameObject* parent = world.createObject("sofa");
    parent->setPosition({1, 0, 2});
    parent->setEulerAngles({0, 90, 0});
    parent->setLocalScale(glm::vec3(2.0f));
    GameObject* cushion = world.createObject("cushion", parent);
    cushion->setLocalPosition({0, 1, 0});
    MeshRenderer& m = look(cushion, "box", {1, 0.5f, 3});
    m.offset = {0, 0, 1};
    m.rotation = {0, 0, 90};
    m.color = {1, 0, 0, 0.5f};
    m.texture = "wood";
    m.emissive = true;
    m.castShadow = false;

    const gfx::DrawList list = collect();
    ASSERT_EQ(list.items.size(), 1u);
    const gfx::DrawItem& item = list.items[0];
    // The unit box's centre: parent position + parent turn (z to x) of 2 x (child position + offset).
    expectNear(apply(item.world, {0, 0, 0}), {1 + 2 * 1, 2 * 1, 2}, "centre");
    // Its +x half-extent: size x, turned by the part's 90 degrees about z to +y, then by the parent.
    expectNear(apply(item.world, {0.5f, 0, 0}) - apply(item.world, {0, 0, 0}), {0, 2 * 0.5f, 0}, "x axis");
    // Its +z half-extent: size z (3), along the parent's turned z axis, scaled by 2.
    expectNear(apply(item.world, {0, 0, 0.5f}) - apply(item.world, {0, 0, 0}), {2 * 1.5f, 0, 0}, "z axis");
    EXPECT_EQ(item.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(item.texture, 12);
    EXPECT_TRUE(item.emissive);
    EXPECT_FALSE(item.castShadow);
}

TEST_F(PresentScene, MeshesAreSharedWhereScalingIsExactAndMadePerSizeWhereNot)
{
    struct Case {
        const char* shape;
        glm::vec3 a, b;
        bool shared; // two sizes, one mesh
    };
    const Case cases[] = {
        {"box", {1, 2, 3}, {4, 5, 6}, true},
        {"sphere", {1, 1, 1}, {3, 3, 3}, true},
        {"cylinder", {1, 2, 1}, {0.5f, 4, 0.5f}, true},
        {"cone", {1, 2, 1}, {2, 1, 2}, true},
        {"roundedBox", {1, 2, 3}, {4, 5, 6}, false},
        {"capsule", {0.5f, 2, 0.5f}, {1, 2, 1}, false},
        {"plane", {2, 0, 2}, {12, 0, 12}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        present::MeshCache cache([n = 0](const gfx::MeshData&) mutable { return ++n; });
        const auto a = cache.get(c.shape, c.a, 0.1f);
        const auto a2 = cache.get(c.shape, c.a, 0.1f);
        const auto b = cache.get(c.shape, c.b, 0.1f);
        EXPECT_EQ(a.mesh, a2.mesh) << "the same size is one mesh";
        EXPECT_EQ(a.mesh == b.mesh, c.shared);
        EXPECT_EQ(cache.size(), c.shared ? 1u : 2u);
    }
    // A rounded box's corner radius is part of the mesh too.
    present::MeshCache cache([n = 0](const gfx::MeshData&) mutable { return ++n; });
    EXPECT_NE(cache.get("roundedBox", {1, 1, 1}, 0.1f).mesh, cache.get("roundedBox", {1, 1, 1}, 0.3f).mesh);
}

TEST_F(PresentScene, SizesMeanWhatTheirShapeSays)
{
    // The drawn extent along each axis of the object, from the mesh bounds times the matrix.
    struct Case {
        const char* shape;
        glm::vec3 size;
        glm::vec3 extent;
    };
    const Case cases[] = {
        {"box", {1, 2, 3}, {1, 2, 3}},
        {"sphere", {2, 9, 9}, {2, 2, 2}},          // x is the diameter
        {"cylinder", {0.5f, 2, 9}, {0.5f, 2, 0.5f}}, // x diameter, y height
        {"capsule", {1, 3, 9}, {1, 3, 1}},
        {"capsule", {2, 1, 9}, {2, 2, 2}},          // never shorter than its caps
        {"plane", {4, 9, 6}, {4, 0, 6}},
        {"roundedBox", {-1, 2, 3}, {1, 2, 3}},      // a negative size means its magnitude
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.size.x));
        GameObject* o = world.createObject("part");
        look(o, c.shape, c.size);
        const gfx::DrawList list = collect();
        ASSERT_EQ(list.items.size(), 1u);
        const gfx::DrawItem& item = list.items[0];
        glm::vec3 lo, hi;
        collector.meshes().bounds(item.mesh, lo, hi);
        const glm::vec3 extent = apply(item.world, hi) - apply(item.world, lo);
        expectNear(glm::abs(extent), c.extent, "extent");
        world.destroy(o);
        engine.frames(1);
    }
}

TEST_F(PresentScene, OnlyWhatIsShownIsDrawn)
{
    GameObject* shown = world.createObject("shown");
    look(shown, "box", glm::vec3(1));
    GameObject* off = world.createObject("off");
    look(off, "box", glm::vec3(1));
    off->setActive(false);
    GameObject* hiddenParent = world.createObject("hiddenParent");
    hiddenParent->setActive(false);
    look(world.createObject("child", hiddenParent), "box", glm::vec3(1));
    look(world.createObject("invisible"), "box", glm::vec3(1)).visible = false;
    look(world.createObject("flat"), "sphere", glm::vec3(0));
    GameObject* going = world.createObject("going");
    look(going, "box", glm::vec3(1));
    world.destroy(going); // fails existence at once, freed at the end of the frame

    const gfx::DrawList list = collect();
    ASSERT_EQ(list.items.size(), 1u);
    expectNear(apply(list.items[0].world, {0, 0, 0}), shown->position(), "the shown box");
}

TEST_F(PresentScene, TexturesByNameAndUnknownOnesWarnOnce)
{
    log::Capture logs;
    logs.mute();
    struct Case {
        const char* name;
        gfx::TextureId id;
    };
    const Case cases[] = {{"", gfx::noTexture}, {"checker", 11}, {"wood", 12}, {"stripes", 13}, {"marble", gfx::noTexture}};
    for (const Case& c : cases)
        EXPECT_EQ(collector.texture(c.name), c.id) << c.name;
    collector.texture("marble");
    EXPECT_EQ(logs.count(log::Level::warning), 1);
    EXPECT_TRUE(logs.contains(log::Level::warning, "MeshRenderer: unknown texture \"marble\""));

    // An unknown shape is a box, with one warning however often it is drawn.
    logs.clear();
    look(world.createObject("a"), "teapot", glm::vec3(1));
    look(world.createObject("b"), "teapot", glm::vec3(1));
    EXPECT_EQ(collect().items.size(), 2u);
    EXPECT_EQ(logs.count(log::Level::warning), 1);
}

TEST_F(PresentScene, ParticlesTakeColorAndSizeFromTheirAge)
{
    GameObject* o = world.createObject("sparks");
    o->setPosition({0, 1, 0});
    auto& ps = o->add<ParticleSystem>();
    ps.rate = 0;
    ps.burst = 3;
    ps.lifetime = 1;
    ps.speed = 0;
    ps.startSize = 0.4f;
    ps.endSize = 0.0f;
    ps.additive = false;
    ps.colorOverLifetime.colorKeys = {{{1, 0, 0}, 0}, {{0, 0, 1}, 1}};
    ps.colorOverLifetime.alphaKeys = {{1, 0}, {0, 1}};
    ps.simulate(0.0f);
    ps.simulate(0.25f);

    gfx::DrawList list = collect();
    ASSERT_EQ(list.particles.size(), 3u);
    for (const gfx::Particle& p : list.particles) {
        // Ages are the same, lives differ a little (0.8 to 1 of the lifetime).
        const float t = 0.25f / 1.0f;
        EXPECT_GE(p.size, 0.4f * (1 - t / 0.8f) - 1e-4f);
        EXPECT_LE(p.size, 0.4f * (1 - t) + 1e-4f);
        EXPECT_GT(p.color.r, p.color.b) << "early in life: still mostly red";
        EXPECT_LT(p.color.a, 1.0f);
        EXPECT_EQ(p.blend, gfx::ParticleBlend::alpha);
        expectNear(p.position, {0, 1, 0}, "at the emitter");
    }

    // Without colour over lifetime they are plain white; additive systems glow.
    ps.colorOverLifetimeEnabled = false;
    ps.additive = true;
    list = collect();
    ASSERT_FALSE(list.particles.empty());
    EXPECT_EQ(list.particles[0].color, Color(1.0f));
    EXPECT_EQ(list.particles[0].blend, gfx::ParticleBlend::additive);

    // In local space they move with their object.
    ps.worldSpace = false;
    o->setPosition({5, 0, 0});
    GameObject* local = world.createObject("local");
    local->setPosition({0, 2, 0});
    auto& lp = local->add<ParticleSystem>();
    lp.worldSpace = false;
    lp.rate = 0;
    lp.burst = 1;
    lp.speed = 0;
    lp.simulate(0.1f);
    list = collect();
    ASSERT_EQ(list.particles.size(), 4u);
    expectNear(list.particles.back().position, {0, 2, 0}, "local particle at its object");
}

TEST_F(PresentScene, TheRendererSeesWhatTheEngineCameraSees)
{
    struct Case {
        int w, h;
        float minHorizontal;
    };
    const Case cases[] = {{1280, 720, 0}, {720, 1280, 0}, {720, 1280, 70}, {2400, 1080, 0}};
    GameObject* o = world.createObject("Main Camera");
    o->tag = "MainCamera";
    o->setPosition({0, 2.6f, -9.3f});
    o->setEulerAngles({12, 5, 0});
    auto& cam = o->add<Camera>();
    const glm::vec3 points[] = {{0, 0, 0}, {2, 1, -3}, {-3, 0.5f, 4}, {1, 3, -6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        screen::setSize(c.w, c.h);
        cam.minHorizontalFov = c.minHorizontal;
        const CameraView g = cam.currentView();
        for (const glm::vec3& p : points) {
            const glm::vec3 engineScreen = cam.worldToScreenPoint(p);
            // Where the renderer's matrices put the point.
            const glm::vec4 clip = g.viewProjection() * glm::vec4(p, 1);
            ASSERT_GT(clip.w, 0);
            const glm::vec2 drawn = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(float(c.w), float(c.h));
            EXPECT_NEAR(drawn.x, engineScreen.x, 0.05f);
            EXPECT_NEAR(drawn.y, engineScreen.y, 0.05f);
            // And the ray through that pixel passes through the point.
            const Ray r = cam.screenPointToRay(drawn);
            const glm::vec3 toPoint = glm::normalize(p - r.origin);
            EXPECT_GT(glm::dot(toPoint, r.direction), 0.99999f);
        }
    }
}

// A card of words faces the way its object faces and reads left to right from that side,
// however the object is turned, tilted or mirrored (a sign that faces the camera is mirrored
// along x), and its faces wind the way the renderer keeps.
TEST_F(PresentScene, ACardOfWordsReadsFromTheSideItsObjectFaces)
{
    struct Case {
        const char* what;
        glm::vec3 euler, scale;
        glm::vec3 facing, right; // world directions: the readable side, and the reader's right
    };
    const Case cases[] = {
        {"as placed", {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, {-1, 0, 0}},
        {"turned round", {0, 180, 0}, {1, 1, 1}, {0, 0, -1}, {1, 0, 0}},
        {"mirrored and turned, as it faces a camera", {0, 180, 0}, {-1, 1, 1}, {0, 0, -1}, {1, 0, 0}},
        {"turned a quarter", {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, {0, 0, 1}},
    };
    GameObject* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (previous)
            previous->setActive(false);
        GameObject* o = previous = world.createObject("sign");
        o->setPosition({1, 2, 3});
        o->setLocalEulerAngles(c.euler);
        o->setLocalScale(c.scale);
        auto& card = o->add<WorldText>();
        card.text = "Hero";
        card.size = {1.0f, 0.4f};
        card.background = Color(1, 0.9f, 0.7f, 1);
        const gfx::DrawList list = collect();
        ASSERT_EQ(list.items.size(), 1u);
        const gfx::DrawItem& item = list.items[0];
        const glm::mat3 m(item.world);
        // The unit plane: x across (the reader's right), y its face, z up the card.
        expectNear(glm::normalize(m[1]), c.facing, "faces its object's way");
        expectNear(m[0] / card.size.x, c.right, "reads to the reader's right");
        expectNear(m[2] / card.size.y, {0, 1, 0}, "upright");
        EXPECT_GT(glm::determinant(m), 0) << "a mirrored card would be culled from its front";
        expectNear(glm::vec3(item.world[3]), {1, 2, 3}, "at its object");
        EXPECT_EQ(item.texture, gfx::noTexture) << "no painter here: the card is its colour";
        EXPECT_EQ(item.color, card.background);
    }
    // With a painter the card shows its picture untinted.
    collector.setCardPainter([](const WorldText& card) { return card.text == "Hero" ? gfx::TextureId(7) : gfx::noTexture; });
    const gfx::DrawList painted = collect();
    ASSERT_EQ(painted.items.size(), 1u);
    EXPECT_EQ(painted.items[0].texture, gfx::TextureId(7));
    EXPECT_EQ(painted.items[0].color, Color(1, 1, 1, 1));
}

TEST(CardPicture, TheTextSitsInTheMiddleAsLargeAsFitsInTheInk)
{
    auto font = gfx::Font::load();
    if (!font)
        GTEST_SKIP() << "no font here";
    WorldText card;
    card.size = {1.0f, 0.4f};
    card.color = Color(0, 0, 0, 1);
    card.background = Color(1, 1, 1, 1);
    for (const char* text : {"Hero", "Policeman", ""}) {
        SCOPED_TRACE(text);
        card.text = text;
        const gfx::Image img = gfx::paintCard(*font, card, 100);
        ASSERT_EQ(img.width(), 250);
        ASSERT_EQ(img.height(), 100);
        int inked = 0, left = img.width(), right = 0, top = img.height(), bottom = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.at(x, y).r < 128) {
                    ++inked;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (*text == 0) {
            EXPECT_EQ(inked, 0);
            continue;
        }
        EXPECT_GT(inked, 300);
        // Centred, inside a margin, and filling a good part of the card one way or the other.
        EXPECT_NEAR((left + right) * 0.5f, img.width() * 0.5f, 6);
        EXPECT_NEAR((top + bottom) * 0.5f, img.height() * 0.5f, 12);
        EXPECT_GE(left, 5);
        EXPECT_LT(right, img.width() - 5);
        EXPECT_GE(top, 5);
        EXPECT_LT(bottom, img.height() - 5);
        EXPECT_TRUE(right - left > img.width() * 0.6f || bottom - top > img.height() * 0.45f);
    }
}
