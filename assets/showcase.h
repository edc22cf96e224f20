// A small furnished room with a character, weapons, bullets, coins, particles and a button
// bar: exercises every part of the renderer. Used by the smoke tests, the benchmark and the
// documentation screenshot; the numbers of things are parameters so the benchmark can load it.
#pragma once
#include "platform/graphics/draw_list_2d.h"
#include "platform/graphics/gl/renderer.h"

namespace hr::gfx {

struct ShowcaseCounts {
    int bullets = 60;
    int coins = 24;
    int weapons = 3;
    int particles = 40;
};

class Showcase {
public:
    // Uploads meshes and textures, renders the weapon icons into the atlas (which holds the
    // game's sprites: addGameSprites).
    Showcase(Renderer& renderer, SpriteAtlas& atlas);

    CameraView camera(int width, int height) const;
    Light light() const;
    void buildScene(DrawList& list, const ShowcaseCounts& counts) const;
    void buildInterface(DrawList2D& canvas, int width, int height, int coins = 500) const;

    // Colours and places the tests look for.
    static constexpr Color floorColor = hexColor(0xf3d9b8);
    static constexpr Color wallColor = hexColor(0xbfe3da);
    static constexpr Color sideWallColor = hexColor(0xffd6cf);
    static constexpr Color bodyColor = hexColor(0xff8c7a);
    static constexpr Color headColor = hexColor(0xffa391);
    static constexpr Color backgroundColor = hexColor(0xfdf3e7);
    static constexpr Color barColor = hexColor(0xffffff);
    static glm::vec3 floorSpot() { return {3.4f, 0.0f, 1.2f}; }    // open floor, in light
    static glm::vec3 wallSpot() { return {1.8f, 3.6f, 6.0f}; }     // back wall, above the furniture
    static glm::vec3 characterSpot() { return {-0.22f, 2.32f, 1.3f}; } // on the head, clear of bullets
    static constexpr const char* hint = "Tap the floor to drop a weapon";
    // The bar along the bottom of the screen, in pixels with the origin bottom-left.
    static Rect barRect(int width, int height);

private:
    void addWeapon(DrawList& list, int kind, const glm::mat4& at) const;

    struct {
        MeshId box, roundedBox, sphere, bullet, capsule, cylinder, cone, plane, coin;
    } mesh_{};
    TextureId wood_ = noTexture, stripes_ = noTexture, checker_ = noTexture;
};

} // namespace hr::gfx
