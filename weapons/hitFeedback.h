// weapons/hitFeedback.h — on the battle's manager object: shows what a paying hit was worth.
// A "+N" label rises from the hit point and fades; the struck part (and its decorations) flash
// towards white for a moment. Weapons report their hits through payCoins; a scene without this
// behaviour simply shows nothing.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"
#include "platform/graphics/mesh_renderer.h"

class hitFeedback : public hr::Behaviour {
public:
    hr::Handle<hr::GameObject> label; // an inactive Text element right under a canvas: the "+N"
    float labelLife = 0.8f;           // seconds a label shows
    float rise = 90;                  // reference units a label rises over its life
    int maxLabels = 24;               // the oldest goes first beyond this
    float flashTime = 0.14f;          // seconds a struck part flashes
    float flashAmount = 0.65f;        // how far towards the flash colour, at the start
    hr::Color flashColor{1, 1, 1, 1};

    // Shows the hit on the scene's manager object (tagged "gameManage"), if it carries this.
    static void report(hr::GameObject* part, const glm::vec3& point, int coins);
    void show(hr::GameObject* part, const glm::vec3& point, int coins);

    void onLateFrame() override;

    struct Shown {
        hr::Handle<hr::GameObject> object;
        glm::vec3 world{0.0f};
        float age = 0;
        float side = 0; // reference units left or right, so a burst of hits fans out
    };
    const std::vector<Shown>& labels() const { return labels_; }

private:
    struct Flash {
        hr::Handle<hr::MeshRenderer> renderer;
        hr::Color original;
        float age = 0;
    };
    void flash(hr::GameObject& part);
    void place(Shown& s);
    std::vector<Shown> labels_;
    std::vector<Flash> flashes_;
    int shownCount_ = 0;
};
