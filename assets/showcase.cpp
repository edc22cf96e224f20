/*
 * Turns a few small meshes and generated textures into a complete demo frame. The constructor
 * uploads them once and draws each weapon alone into the sprite atlas; after that the other
 * methods change no member and only fill the caller's lists or return a camera, light or
 * rectangle. The icon loop and buildScene share addWeapon, and buildInterface finds the icons by
 * the names they were stored under, so its canvas needs the same atlas. The point `target` ties
 * the scene together: the character stands there, and weapons and bullets are aimed at it.
 */
#include "assets/showcase.h"

#include "assets/game_sprites.h"
#include "platform/graphics/patterns.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace hr::gfx {
namespace {

using glm::mat4;
using glm::vec3;

// The scale is applied first and the translation last, so p is never scaled. With an empty p this
// is a pure scale, which is how rotated parts are sized along their own axes before being turned.
mat4 at(vec3 p, vec3 scale = vec3(1)) { return glm::scale(glm::translate(mat4(1), p), scale); }
mat4 rotY(float degrees) { return glm::rotate(mat4(1), glm::radians(degrees), vec3(0, 1, 0)); }
mat4 rotX(float degrees) { return glm::rotate(mat4(1), glm::radians(degrees), vec3(1, 0, 0)); }
mat4 rotZ(float degrees) { return glm::rotate(mat4(1), glm::radians(degrees), vec3(0, 0, 1)); }

// Indexed by weapon kind, in the order of the cases in addWeapon. Icons are stored and looked up
// as "icon/" plus this name.
const char* const weaponNames[] = {"pistol", "shotgun", "machineGun", "flamer", "laser"};
constexpr int weaponKinds = 5;

// The character the weapons aim at.
constexpr vec3 target{0.0f, 1.2f, 1.5f};

// Gives the floor position of weapon i. Up to three use hand-placed spots, so the division by
// count below is reached only with four or more.
vec3 weaponPlace(int i, int count)
{
    if (count <= 3) {
        const vec3 few[3] = {{-2.6f, 0, -0.2f}, {2.3f, 0, 0.1f}, {-0.9f, 0, -2.0f}};
        return few[i % 3];
    }
    // Two rings around the character, the second one wider.
    float ring = i % 2 ? 4.2f : 2.7f;
    // Spreads the weapons over 300 degrees around the -Z side, leaving a 60-degree gap behind the
    // character. With five weapons the angles are -120, -60, 0, 60 and 120; i = 2 lands at x = 0,
    // z = 1.5 - 2.7 * 0.8 = -0.66.
    float a = glm::radians(-150.0f + 300.0f * (i + 0.5f) / count);
    return {target.x + std::sin(a) * ring, 0, target.z - std::cos(a) * ring * 0.8f};
}

} // namespace

// Meshes must be registered before the icon loop, because addWeapon draws with their ids. The
// atlas is handed to the renderer last, when all the icons are in it.
Showcase::Showcase(Renderer& renderer, SpriteAtlas& atlas)
{
    // The box, sphere and cylinder are one unit across, so a scale in at() reads as a size: the
    // weapon stand, 0.16 high and centred at y = 0.08, reaches exactly down to the floor.
    mesh_.box = renderer.addMesh(makeBox({1, 1, 1}));
    mesh_.roundedBox = renderer.addMesh(makeRoundedBox({1, 1, 1}, 0.18f, 6));
    mesh_.sphere = renderer.addMesh(makeSphere(0.5f, 28, 18));
    mesh_.bullet = renderer.addMesh(makeSphere(0.5f, 8, 5));
    mesh_.capsule = renderer.addMesh(makeCapsule(0.5f, 2.0f, 28, 8));
    mesh_.cylinder = renderer.addMesh(makeCylinder(0.5f, 1.0f, 24));
    mesh_.cone = renderer.addMesh(makeCone(0.5f, 1.0f, 24));
    mesh_.plane = renderer.addMesh(makePlane(1, 1, 6));
    mesh_.coin = renderer.addMesh(makeCylinder(0.5f, 1.0f, 20));
    wood_ = renderer.addTexture(makeWood(256, 4));
    stripes_ = renderer.addTexture(makeStripes(64, 4));
    checker_ = renderer.addTexture(makeChecker(64, 2));

    // Weapon icons: each weapon drawn alone, seen from its side, into the atlas.
    Light iconLight = light();
    iconLight.shadows = false;
    iconLight.ambient = 0.75f;
    for (int k = 0; k < weaponKinds; ++k) {
        DrawList one;
        addWeapon(one, k, mat4(1));
        // Lowers the weapon by half a unit in world space. The camera looks at y = 0.08, which is
        // 0.58 on the unshifted weapon, close to where its body sits.
        for (DrawItem& item : one.items)
            item.world = glm::translate(mat4(1), vec3(0, -0.5f, 0)) * item.world;
        CameraView cam = CameraView::lookAt({-1.75f, 0.75f, -1.25f}, {0, 0.08f, 0.1f}, 30, {128, 128}, 0.1f, 20);
        atlas.add(std::string("icon/") + weaponNames[k], renderer.renderToImage(cam, one, iconLight, 128, 128));
    }
    renderer.setSpriteAtlas(&atlas);
}

CameraView Showcase::camera(int width, int height) const
{
    // A height of 0 is raised to 1 so the aspect division stays finite.
    const glm::vec2 size{static_cast<float>(width), static_cast<float>(std::max(height, 1))};
    const float aspect = size.x / size.y;
    // Portrait screens see less across: step back so the room still fits.
    float back = aspect < 1 ? 1.0f / aspect : 1.0f;
    vec3 look{0, 0.6f, 1.2f};
    // The step back is capped at 1.8 times. A 1080 by 1920 window has aspect 0.5625 and gets 1.78,
    // an offset of about (0, 11.7, -14.9). The eye is on the -Z side, where the room has no wall.
    vec3 eye = look + vec3(0, 6.6f, -8.4f) * std::min(back, 1.8f);
    return CameraView::lookAt(eye, look, 48, size, 0.1f, 60);
}

Light Showcase::light() const
{
    Light l;
    l.direction = glm::normalize(vec3(-0.45f, -1.0f, 0.5f));
    l.shadowCentre = {0, 1, 1.5f};
    l.shadowRadius = 8.5f;
    l.ambient = 0.68f;
    return l;
}

Rect Showcase::barRect(int width, int)
{
    // The bar is at most 5 * 118 + 24 = 614 pixels wide; narrower windows keep 12 pixels on each
    // side, so a width of 400 gives w = 376.
    float w = std::min(static_cast<float>(width) - 24, 5 * 118.0f + 24);
    return {(width - w) * 0.5f, 14, w, 150};
}

// Adds the parts of one weapon relative to m: the identity for icons, a position with a yaw in the
// scene. Kinds outside 0 to 3 are drawn as the laser.
void Showcase::addWeapon(DrawList& list, int kind, const mat4& m) const
{
    // Built along +Z (the way it fires), standing on a small round stand.
    Color metal = hexColor(0x6d7a92), dark = hexColor(0x4a5368), grip = hexColor(0xb0835c);
    Color accent[weaponKinds] = {hexColor(0xff8fa3), hexColor(0x8fd3ff), hexColor(0xb59cff), hexColor(0xffb35c),
                                 hexColor(0x7ce0c3)};
    list.add(mesh_.cylinder, m * at({0, 0.08f, 0}, {0.7f, 0.16f, 0.7f}), hexColor(0xe9e4f2));
    list.add(mesh_.cylinder, m * at({0, 0.3f, 0}, {0.12f, 0.4f, 0.12f}), dark);
    switch (kind) {
    case 0: // pistol
        list.add(mesh_.roundedBox, m * at({0, 0.62f, 0.05f}, {0.26f, 0.26f, 0.8f}), accent[0]);
        // The cylinder's length lies along Y, so rotX(90) turns it to +Z. Scaling comes first,
        // which makes 0.4 the barrel length: it spans z = 0.35 to 0.75.
        list.add(mesh_.cylinder, m * at({0, 0.66f, 0.55f}) * rotX(90) * at({}, {0.13f, 0.4f, 0.13f}), metal);
        list.add(mesh_.roundedBox, m * at({0, 0.45f, -0.22f}) * rotX(-15) * at({}, {0.2f, 0.4f, 0.22f}), grip);
        break;
    case 1: // shotgun: two barrels
        for (float x : {-0.08f, 0.08f})
            list.add(mesh_.cylinder, m * at({x, 0.66f, 0.45f}) * rotX(90) * at({}, {0.14f, 1.1f, 0.14f}), metal);
        list.add(mesh_.roundedBox, m * at({0, 0.6f, -0.25f}, {0.3f, 0.26f, 0.7f}), accent[1]);
        list.add(mesh_.roundedBox, m * at({0, 0.52f, -0.65f}) * rotX(12) * at({}, {0.24f, 0.3f, 0.45f}), grip);
        break;
    case 2: // machine gun: a drum and a long barrel
        list.add(mesh_.roundedBox, m * at({0, 0.62f, 0}, {0.34f, 0.3f, 0.9f}), accent[2]);
        list.add(mesh_.cylinder, m * at({0, 0.64f, 0.7f}) * rotX(90) * at({}, {0.1f, 0.8f, 0.1f}), metal);
        list.add(mesh_.cylinder, m * at({0, 0.42f, 0.05f}) * rotZ(90) * at({}, {0.36f, 0.22f, 0.36f}), dark);
        break;
    case 3: // flamer: a tank and a cone nozzle
        list.add(mesh_.capsule, m * at({0, 0.62f, -0.05f}) * rotX(90) * at({}, {0.36f, 0.5f, 0.36f}), accent[3]);
        list.add(mesh_.cone, m * at({0, 0.62f, 0.62f}) * rotX(-90) * at({}, {0.3f, 0.36f, 0.3f}), metal);
        break;
    default: // laser: a body with a glowing lens
        list.add(mesh_.roundedBox, m * at({0, 0.62f, 0}, {0.3f, 0.3f, 0.8f}), accent[4]);
        list.add(mesh_.cylinder, m * at({0, 0.62f, 0.45f}) * rotX(90) * at({}, {0.2f, 0.1f, 0.2f}), metal);
        list.add(mesh_.sphere, m * at({0, 0.62f, 0.52f}, vec3(0.14f)), hexColor(0xfff27a)).emissive = true;
        break;
    }
}

void Showcase::buildScene(DrawList& list, const ShowcaseCounts& counts) const
{
    list.clear();
    // The fixed seed makes repeated calls with the same counts give the same scene in one build.
    // Everything random draws from this one sequence in turn, so changing the number of bullets
    // also moves the coins and particles.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };

    // The room: wooden floor, two pastel walls, a striped rug.
    list.add(mesh_.plane, at({0, 0, 0}, {12, 1, 12}), floorColor, wood_).castShadow = false;
    list.add(mesh_.box, at({0, 3.5f, 6.1f}, {12.4f, 7.0f, 0.2f}), wallColor).castShadow = false;
    list.add(mesh_.box, at({-6.1f, 3.5f, 0}, {0.2f, 7.0f, 12.4f}), sideWallColor).castShadow = false;
    // The right wall faces away from the sun: a lighter paint keeps it from looking grey.
    list.add(mesh_.box, at({6.1f, 3.5f, 0}, {0.2f, 7.0f, 12.4f}), hexColor(0xfff1ee)).castShadow = false;
    list.add(mesh_.box, at({0, 0.1f, 5.98f}, {12, 0.2f, 0.08f}), hexColor(0xffffff));
    list.add(mesh_.roundedBox, at({0, 0.01f, 1.6f}, {4.2f, 0.04f, 3.0f}), hexColor(0xf9c6d3), stripes_).castShadow = false;

    // Furniture: a sofa against the back wall, a table, a plant, a shelf with boxes.
    Color sofa = hexColor(0x9ec9f5);
    list.add(mesh_.roundedBox, at({-2.4f, 0.35f, 5.2f}, {3.2f, 0.6f, 1.2f}), sofa);
    list.add(mesh_.roundedBox, at({-2.4f, 1.0f, 5.75f}, {3.2f, 1.1f, 0.4f}), sofa);
    for (float x : {-4.0f, -0.8f})
        list.add(mesh_.roundedBox, at({x, 0.6f, 5.2f}, {0.4f, 0.9f, 1.2f}), hexColor(0x86b8ec));
    list.add(mesh_.roundedBox, at({-3.1f, 0.8f, 5.05f}, {1.2f, 0.3f, 0.8f}), hexColor(0xfff1a8));
    list.add(mesh_.roundedBox, at({-1.7f, 0.8f, 5.05f}, {1.2f, 0.3f, 0.8f}), hexColor(0xfff1a8));

    list.add(mesh_.roundedBox, at({3.7f, 0.85f, 3.6f}, {1.8f, 0.14f, 1.1f}), hexColor(0xf7e3cc), wood_);
    for (float x : {-0.75f, 0.75f})
        for (float z : {-0.4f, 0.4f})
            list.add(mesh_.cylinder, at({3.7f + x, 0.42f, 3.6f + z}, {0.1f, 0.84f, 0.1f}), hexColor(0xd9b48f));
    list.add(mesh_.cylinder, at({3.4f, 1.05f, 3.6f}, {0.3f, 0.28f, 0.3f}), hexColor(0xffffff), checker_);

    list.add(mesh_.cylinder, at({-4.8f, 0.35f, 0.6f}, {0.7f, 0.7f, 0.7f}), hexColor(0xf0a987));
    list.add(mesh_.sphere, at({-4.8f, 1.15f, 0.6f}, vec3(1.2f)), hexColor(0xa8dca0));
    list.add(mesh_.sphere, at({-4.6f, 1.7f, 0.8f}, vec3(0.7f)), hexColor(0xb9e6b0));

    list.add(mesh_.roundedBox, at({4.6f, 0.5f, 5.4f}, {2.2f, 1.0f, 0.8f}), hexColor(0xd8c6f2));
    list.add(mesh_.roundedBox, at({4.1f, 1.25f, 5.4f}, {0.5f, 0.5f, 0.5f}), hexColor(0xffd1a1));
    list.add(mesh_.roundedBox, at({4.9f, 1.2f, 5.3f}, {0.6f, 0.4f, 0.5f}), hexColor(0xbfe9ff));

    // The character: a capsule body with a round head, arms and little feet.
    vec3 c = target - vec3(0, 1.2f, 0);
    // c is the character's place on the floor, 1.2 below the target, which therefore lies inside
    // the torso. The parts are offsets from c, with the face on the -Z side, towards the camera.
    list.add(mesh_.capsule, at(c + vec3(0, 1.05f, 0), {0.9f, 0.8f, 0.8f}), bodyColor);
    list.add(mesh_.sphere, at(c + vec3(0, 2.15f, 0), vec3(0.78f)), headColor);
    for (float s : {-1.0f, 1.0f}) {
        list.add(mesh_.capsule, at(c + vec3(s * 0.55f, 1.15f, 0)) * rotZ(s * -25) * at({}, {0.2f, 0.35f, 0.2f}), bodyColor);
        list.add(mesh_.sphere, at(c + vec3(s * 0.14f, 2.24f, -0.35f), vec3(0.13f, 0.16f, 0.1f)), hexColor(0x3b3350));
        list.add(mesh_.roundedBox, at(c + vec3(s * 0.2f, 0.07f, -0.08f), {0.26f, 0.14f, 0.4f}), hexColor(0x8e7cc3));
    }
    list.add(mesh_.roundedBox, at(c + vec3(0, 2.02f, -0.36f), {0.2f, 0.05f, 0.05f}), hexColor(0xe2736e));

    // Weapons, aimed at the character.
    for (int i = 0; i < counts.weapons; ++i) {
        vec3 p = weaponPlace(i, counts.weapons);
        vec3 d = target - p;
        // rotY(yaw) turns +Z to (sin yaw, 0, cos yaw), hence atan2 of x and z. The first of three
        // weapons has d = (2.6, 1.2, 1.7) and a yaw of about 56.8 degrees; d.y is left out so the
        // stand remains upright.
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        addWeapon(list, i % weaponKinds, at(p) * rotY(yaw));
    }

    // Bullets in flight from each weapon's muzzle to the character.
    for (int i = 0; i < counts.bullets; ++i) {
        // With no weapons the modulo is skipped and the bullets start from a point at z = -4
        // instead.
        int w = counts.weapons > 0 ? i % counts.weapons : 0;
        vec3 from = (counts.weapons > 0 ? weaponPlace(w, counts.weapons) : vec3(0, 0, -4)) + vec3(0, 0.65f, 0);
        vec3 to = target + vec3(uniform(-0.3f, 0.3f), uniform(-0.3f, 0.4f), 0);
        // Steps of 0.618034, the fractional part of the golden ratio, spread the bullets along
        // their paths without visible rows: 0.12, 0.738, 0.506, 0.274 and so on. The modulus keeps
        // t below 0.85, short of the end point.
        float t = std::fmod(0.12f + i * 0.618034f, 0.85f);
        vec3 p = from + (to - from) * t + vec3(uniform(-0.05f, 0.05f), uniform(-0.05f, 0.05f), uniform(-0.05f, 0.05f));
        vec3 d = glm::normalize(to - from);
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        // d has unit length, so its y is the sine of the climb. A positive rotX would tip +Z
        // downwards, hence the minus.
        float pitch = -glm::degrees(std::asin(d.y));
        auto& b = list.add(mesh_.bullet, at(p) * rotY(yaw) * rotX(pitch) * at({}, {0.11f, 0.11f, 0.26f}), hexColor(0xffc94d));
        b.emissive = true;
        b.castShadow = false; // small, fast and glowing: a shadow each would cost more than it shows
    }

    // Coins: most on the floor (kept off the open spot the tests look at), some in the air.
    for (int i = 0; i < counts.coins; ++i) {
        vec3 p;
        // Draws again until the coin is at least 1.0 from floorSpot and 0.8 from the character.
        // The two discs cover about 6% of the area, so few retries are expected; enlarging them
        // much would lengthen the loop.
        do
            p = {uniform(-5.2f, 5.2f), 0.03f, uniform(-3.5f, 4.5f)};
        while (glm::length(glm::vec2(p.x - floorSpot().x, p.z - floorSpot().z)) < 1.0f ||
               glm::length(glm::vec2(p.x - target.x, p.z - target.z)) < 0.8f);
        float tilt = 0;
        if (i % 4 == 0) {
            p = target + vec3(uniform(0.6f, 1.6f) * (i % 8 ? 1.0f : -1.0f), uniform(-0.6f, 0.6f), uniform(-1.0f, 0.4f));
            tilt = uniform(20, 80);
        }
        list.add(mesh_.coin, at(p) * rotY(uniform(0, 360)) * rotX(tilt) * at({}, {0.36f, 0.06f, 0.36f}), hexColor(0xffcc33));
    }

    // A burst where the bullets land: glowing stars and soft puffs.
    for (int i = 0; i < counts.particles; ++i) {
        Particle p;
        vec3 dir = glm::normalize(vec3(uniform(-1, 1), uniform(-0.4f, 1), uniform(-1, 0.2f)));
        p.position = target + vec3(0.1f, 0.3f, -0.45f) + dir * uniform(0.1f, 0.9f);
        p.rotation = uniform(0, 6.28f);
        if (i % 3 == 0) {
            p.size = uniform(0.25f, 0.45f);
            p.color = hexColor(0xffffff, 0.55f);
            p.blend = ParticleBlend::alpha;
        } else {
            p.size = uniform(0.15f, 0.3f);
            p.color = i % 2 ? hexColor(0xffe066) : hexColor(0xff9ec4);
            p.sprite = -1;
            p.blend = ParticleBlend::additive;
        }
        list.particles.push_back(p);
    }
}

// Rebuilds the whole canvas. The coin count affects only the counter and the colour of the prices;
// which buttons look locked or cooling is fixed by index.
void Showcase::buildInterface(DrawList2D& canvas, int width, int height, int coins) const
{
    canvas.clear();
    const SpriteAtlas& atlas = canvas.atlas();
    auto sprite = [&](Rect r, std::string_view name, Color tint = Color(1.0f), Fill fill = {}) {
        // A name the atlas lacks is skipped, so the rest of the interface still gets drawn.
        if (auto id = atlas.find(name))
            canvas.sprite(r, *id, tint, fill);
    };
    Color ink = hexColor(0x4a4060);

    // The bar of weapon buttons along the bottom.
    Rect bar = barRect(width, height);
    sprite({bar.x - 10, bar.y - 14, bar.w + 20, bar.h + 22}, sprites::shadow, hexColor(0x5a4a70, 0.35f));
    sprite(bar, sprites::panel, Color(glm::vec3(barColor), 0.94f));
    const Color pastel[5] = {hexColor(0xffc2d1), hexColor(0xbfe4ff), hexColor(0xd9ccff), hexColor(0xffd9b0),
                             hexColor(0xbff0dc)};
    const int prices[5] = {0, 250, 600, 1200, 3000};
    int n = 5;
    // The square button is limited by the bar's width or its height. A 614-pixel bar gives (614 -
    // 60) / 5 = 110.8, below the 130 allowed by height, and the row then starts 10 pixels in.
    float gap = 10, size = std::min((bar.w - gap * (n + 1)) / n, bar.h - 20);
    float x0 = bar.x + (bar.w - (n * size + (n - 1) * gap)) * 0.5f;
    for (int i = 0; i < n; ++i) {
        Rect b{x0 + i * (size + gap), bar.y + (bar.h - size) * 0.5f, size, size};
        bool locked = i == 3 || i == 4;
        bool cooling = i == 2;
        sprite(b, sprites::button, locked ? hexColor(0xe4e0ea) : pastel[i]);
        Rect icon{b.x + size * 0.14f, b.y + size * 0.28f, size * 0.72f, size * 0.72f};
        sprite(icon, std::string("icon/") + weaponNames[i], locked ? hexColor(0xffffff, 0.45f) : Color(1.0f));
        if (cooling) {
            // What is left of the cooldown, as a shaded sweep with a clock.
            canvas.roundedRect({b.x + 4, b.y + 8, b.w - 8, b.h - 12}, 22, hexColor(0x3a3550, 0.35f), {FillMode::radial, 0.35f});
            sprite({b.right() - 34, b.top() - 34, 28, 28}, sprites::clock, ink);
        }
        if (locked)
            sprite({b.x + (size - 40) * 0.5f, b.y + size * 0.42f, 40, 40}, sprites::lock, hexColor(0x8a80a0));
        // Price: a coin and the number, centred along the bottom of the button.
        std::string price = prices[i] == 0 ? "Free" : std::to_string(prices[i]);
        TextStyle label{20, prices[i] > coins ? hexColor(0xd9534f) : ink, HAlign::left, VAlign::middle};
        Rect line{b.x, b.y + 8, b.w, 26};
        float textW = canvas.font() ? canvas.font()->measure(price, label.size).width : 0;
        float coinW = prices[i] == 0 ? 0 : 22;
        // Centres coin and number as one group; 22 is the 20-pixel sprite and a 2-pixel gap, or 0
        // for "Free".
        float startX = b.x + (b.w - textW - coinW) * 0.5f;
        if (coinW > 0)
            sprite({startX, line.y + 3, 20, 20}, assets::coinSprite);
        canvas.text({startX + coinW, line.y, textW + 2, line.h}, price, label);
    }

    // Coins at the top right.
    float top = static_cast<float>(height) - 18;
    Rect pill{static_cast<float>(width) - 206, top - 56, 188, 56};
    sprite({pill.x - 8, pill.y - 12, pill.w + 16, pill.h + 18}, sprites::shadow, hexColor(0x5a4a70, 0.3f));
    canvas.roundedRect(pill, 28, hexColor(0xffffff, 0.95f));
    sprite({pill.x + 8, pill.y + 6, 44, 44}, assets::coinSprite);
    canvas.text({pill.x + 58, pill.y, pill.w - 72, pill.h}, std::to_string(coins),
                {32, ink, HAlign::right, VAlign::middle});

    // The first-battle hint, centred under the top edge.
    TextStyle hintStyle{28, hexColor(0xffffff), HAlign::centre, VAlign::middle, hexColor(0x3a3550, 0.35f), {0, -2}};
    float hintW = canvas.font() ? canvas.font()->measure(hint, hintStyle.size).width + 56 : 400;
    Rect hintRect{(width - hintW) * 0.5f, top - 128, hintW, 52};
    canvas.roundedRect(hintRect, 26, hexColor(0x5b4b8a, 0.72f));
    canvas.text(hintRect, hint, hintStyle);
}

} // namespace hr::gfx
