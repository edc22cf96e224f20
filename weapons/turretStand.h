// turretStand — keeps a turret standing flat on the floor while its gun aims. The gun turns the
// whole turret toward its aiming point, which would tip the base into the floor as the barrel
// rises toward the head. Right after the gun's step this stands the base parts up again under
// the turned turret and sets the head on top of them, still pointing where the gun points. On
// release the turret itself is stood up, so it drops flat instead of falling on its side.
#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"

class turretStand : public hr::Behaviour {
public:
    hr::List<hr::Handle<hr::GameObject>> level; // parts that stand flat on the floor (base, post)
    hr::Handle<hr::GameObject> head;            // the part that aims (body and barrel), set on the post

    void mouseUp();

    void onStart() override;
    // After the gun's own step on the same object (it comes after the gun in the template).
    void onFixedStep() override;

    // How far (degrees) an object's up axis is from the world's.
    static float leanOf(const hr::GameObject& o);

private:
    struct Rest {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };
    // The turret's heading alone: its turn about the vertical.
    glm::quat heading() const;
    void stand(const glm::quat& frame);
    std::vector<Rest> levelRest_;
    Rest headRest_;
    glm::vec3 lastFlat_{0, 0, 1};
    bool released_ = false;
};
