// weapons/hitFeedback.h — on the battle's manager object: shows what paying hits were worth.
// The hits of one kind (one weapon's shots, the knives) that come close together add up to one
// "+N" total beside the character's head, never over it; a total that stops growing rises and
// fades. A few totals show at once, in slots down either side of the head. The struck part (and
// its decorations) flashes towards white for a moment. Weapons report their hits through
// payCoins; a scene without this behaviour simply shows nothing.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"
#include "platform/graphics/mesh_renderer.h"

class hitFeedback : public hr::Behaviour {
public:
    hr::Handle<hr::GameObject> label; // an inactive Text element: the "+N"; under a canvas, or under
                                      // a layer of it that covers it from its lower left corner
    float labelLife = 0.7f;           // seconds a total rises and fades once it stops growing
    float rise = 36;                  // reference units it rises meanwhile
    int maxLabels = 6;                // totals at once; the oldest goes first beyond this
    float mergeTime = 1.0f;           // hits of one kind this close together add to one total
    float headRadius = 0.3f;          // metres around the head's centre the totals keep clear of
    float clearance = 16;             // reference units between the head and a total
    float slotHeight = 54;            // reference units between totals on one side
    float flashTime = 0.14f;          // seconds a struck part flashes
    float flashAmount = 0.65f;        // how far towards the flash colour, at the start
    hr::Color flashColor{1, 1, 1, 1};

    // Shows the hit on the scene's manager object (tagged "gameManage"), if it carries this.
    // `payer` is what paid (a projectile, a knife): its name and pay say which total it adds to.
    static void report(const hr::GameObject* payer, hr::GameObject* part, const glm::vec3& point, int coins);
    void show(const std::string& kind, hr::GameObject* part, const glm::vec3& point, int coins);

    void onLateFrame() override;

    struct Shown {
        hr::Handle<hr::GameObject> object;
        std::string kind;     // what pays into it
        int total = 0;
        int side = 1;         // +1 right of the head on screen, -1 left
        int slot = 0;         // from the top, on its side
        float sinceHit = 0;   // seconds since its last hit
        float fading = -1;    // seconds since it stopped growing; below 0 while it grows
        glm::vec3 world{0.0f}; // where its last hit landed
    };
    const std::vector<Shown>& labels() const { return labels_; }

    // The head the totals keep clear of: its centre and its radius in window pixels, from the
    // highest aiming point of the character. False when there is none or it is behind the camera.
    bool headOnScreen(glm::vec2& centre, float& radius) const;

private:
    struct Flash {
        hr::Handle<hr::MeshRenderer> renderer;
        hr::Color original;
        float age = 0;
    };
    void flash(hr::GameObject& part);
    void open(const std::string& kind, const glm::vec3& point, int coins);
    void retire(std::size_t i);
    void place(Shown& s);
    std::vector<Shown> labels_;
    std::vector<Flash> flashes_;
};
