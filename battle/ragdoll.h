// battle/ragdoll.h — the character's body in the battle. It stands by its own strength: springs
// on its joints turn every part to the standing pose and a soft hold keeps its hips on their
// place. Blows sap that strength, so it sways, staggers and bends, and the strength comes back;
// a heavy blow takes all of it, and the body falls limp, lies a moment and gets up again on its
// spot. A finger can grab a part: the body hangs from it, and flung it falls and gets up.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/types.h"
#include "platform/physics/joint.h"
#include "platform/physics/pose_drive.h"
#include "platform/physics/rigidbody.h"

class ragdoll : public hr::Behaviour {
public:
    hr::Handle<hr::Rigidbody> pelvis;        // the hips, held to the place where they stand
    float hipSpring = 600;                   // that hold at full strength, N per metre off the place
    float hipDamper = 80;                    // N per m/s
    float hipTurnSpring = 120;               // the hold that keeps the hips upright, N·m per radian
    float hipTurnDamper = 8;                 // N·m per rad/s
    hr::Handle<hr::Rigidbody> chest;         // the chest, kept upright by its own hold (its balance)
    float chestTurnSpring = 200;             // N·m per radian at full strength
    float chestTurnDamper = 12;              // N·m per rad/s
    float carried = 0.9f;                    // share of the body's weight the hips' hold bears; the feet the rest
    float fallImpulse = 5;                   // a blow of this many N·s (all parts, one step) knocks it off its feet
    float hurtImpulse = 8;                   // N·s of blows that would take all its strength
    float weakest = 0.3f;                    // the strength blows that do not knock it down leave it
    float recoverCD = 0.6f;                  // seconds in which about two thirds of lost strength comes back
    float limp = 0.35f;                      // its joints' strength while it falls or lies
    float hang = 0.25f;                      // its joints' strength while a finger holds it
    float lieCD = 0.8f;                      // seconds it lies still before it gets up
    float standUpCD = 2.4f;                  // seconds the getting up takes
    float standUpGrip = 5;                   // the hips' hold is this many times stiffer while it gets up: it follows the way up
    float walkSpeed = 1.2f;                  // m/s back to its place when it got up elsewhere
    float walkCD = 1.6f;                     // seconds that walk takes at most: from further away it hurries
    hr::List<hr::Handle<hr::Joint>> thighs;  // the hip joints: swung forward in the crouch of getting up, and in steps
    hr::List<hr::Handle<hr::Joint>> shins;   // the knee joints: bent there
    float standKnee = 10;                    // degrees the knees are bent as it stands: they give, not lock, under weight
    float crouchThigh = 80;                  // degrees the thighs swing forward in that crouch
    float crouchShin = -115;                 // degrees the knees turn there
    float crouchDrop = 0.38f;                // metres the hips sink below their place in that crouch
    float crouchLean = 20;                   // degrees the hips lean forward in the crouch
    float grabSpring = 1500;                 // a finger's pull on a part it holds, N per metre
    float grabDamper = 120;                  // N per m/s
    float flingSpeedMax = 7;                 // the fastest a finger throws the body, m/s

    // State.
    float strength = 1;                      // 1 full, down to `weakest` under fire; joints and hips scale by it
    bool fallDO = false;                     // down: knocked over or let go; limp until it has got up
    bool grabDO = false;                     // a finger holds a part
    float getUpTemp = -1;                    // game time the getting up began; below 0 while it lies or stands

    void onStart() override;
    void onFixedStep() override;
    void onDisabled() override;

    // A finger takes hold of a part at a world point; drags it toward a world point; lets go with
    // the finger's velocity. A grab takes no coins and changes nothing but the body.
    void grab(hr::GameObject& part, const glm::vec3& point);
    void drag(const glm::vec3& point);
    void letGo(const glm::vec3& velocity);
    bool holding() const { return grabDO; }

private:
    struct Part {
        hr::Handle<hr::Rigidbody> body;
        float mass;
    };
    hr::Routine fallAndGetUp(int fall);
    void beginGetUp();
    void standUp(double t);
    void setJoints(float s);
    void setHolds(float s);
    void setCrouch(float crouch, float step);
    bool settled() const;
    // Holds the hips toward `p` (turned to `rotation`) at `s` of full strength, `grip` times as
    // stiff, bearing `s` of the weight the hold bears at full strength.
    void holdHips(const glm::vec3& p, const glm::quat& rotation, float s, float grip);

    std::vector<Part> parts_;
    std::vector<hr::Handle<hr::Joint>> joints_;
    hr::Handle<hr::PoseDrive> hips_;
    hr::Handle<hr::PoseDrive> balance_;
    hr::Handle<hr::PoseDrive> finger_;
    hr::Handle<hr::Rigidbody> held_;
    glm::vec3 standPoint_{0.0f};
    glm::quat standRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat chestRotation_{1.0f, 0.0f, 0.0f, 0.0f}; // the chest's when it stands
    float weight_ = 0;          // the whole body's, N
    int fall_ = 0;              // falls so far: a routine of an earlier fall stops
    glm::vec3 lyingPoint_{0.0f};
    glm::quat lyingRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat lyingChest_{1.0f, 0.0f, 0.0f, 0.0f};
    float walking_ = 0;         // seconds the walk back takes after the getting up
};
