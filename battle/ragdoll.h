// battle/ragdoll.h — the character's body in the battle. It stands by its own strength: springs
// on its joints turn every part to the standing pose, a soft hold keeps its hips on their place
// and another keeps its chest upright. Blows sap that strength: it sways and is driven back, its
// knees give and it hunches, and the strength comes back. A heavy blow takes all of it: the body
// falls limp, lies a moment and gets up again, walking back to its spot. A finger can grab a
// part: the body hangs from it, and let go it is flung, falls and gets up.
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
    float fallImpulse = 3.8f;                // a single blow of this many N·s knocks it off its feet (a shell, not a hail of bullets)
    float hurtImpulse = 8;                   // N·s of blows that would take all its strength
    float weakest = 0.3f;                    // the strength blows that do not knock it down leave it
    float recoverCD = 0.6f;                  // seconds in which about two thirds of lost strength comes back
    hr::List<hr::Handle<hr::Joint>> thighs;  // the hip joints, left then right
    hr::List<hr::Handle<hr::Joint>> shins;   // the knee joints, left then right
    float standKnee = 10;                    // degrees the knees are bent as it stands: they give, not lock, under weight
    float flinchCrouch = 0.7f;               // share of the crouch its legs give as its strength goes
    float flinchLean = 35;                   // degrees its chest hunches forward as its strength goes
    float limp = 0.35f;                      // its joints' strength while it falls or lies
    float hang = 0.25f;                      // its joints' strength while a finger holds it
    float lieCD = 0.4f;                      // seconds it lies still before it gets up
    float standUpCD = 1.9f;                  // seconds the getting up takes
    float standUpGrip = 5;                   // the hips' hold is this many times stiffer while it gets up
    float crouchThigh = 80;                  // degrees the thighs swing forward in the crouch of getting up
    float crouchShin = -115;                 // degrees the knees turn there
    float crouchLean = 20;                   // degrees the hips lean forward there
    float walkSpeed = 1.2f;                  // m/s back to its place when it got up elsewhere
    float walkCD = 1.4f;                     // seconds that walk takes at most: from further away it hurries
    float grabSpring = 600;                  // a finger's pull on a part it holds, N per metre
    float grabDamper = 50;                   // N per m/s
    float flingSpeedMax = 7;                 // the fastest a finger throws the body, m/s
    float restSpeed = 0.05f;                 // m/s: standing at full strength with every part slower, and
    float restNear = 0.01f;                  // every part this near (m) where it stood as it came in, it is at rest
    float restCD = 0.5f;                     // seconds at rest after which it sleeps: still until touched

    // State.
    float strength = 1;                      // 1 full, down to `weakest` under fire; joints and holds scale by it
    bool fallDO = false;                     // down: knocked over or let go; limp until it has got up
    bool grabDO = false;                     // a finger holds a part
    float getUpTemp = -1;                    // game time the getting up began; below 0 while it lies or stands

    void onStart() override;
    void onFixedStep() override;
    void onDisabled() override;

    // A finger takes hold of a part at a world point, drags it toward a world point, and lets go
    // with the finger's velocity. A grab takes no coins and changes nothing but the body.
    void grab(hr::GameObject& part, const glm::vec3& point);
    void drag(const glm::vec3& point);
    void letGo(const glm::vec3& velocity);

private:
    hr::Routine fallAndGetUp(int fall);
    void stand(float h);
    void beginGetUp();
    void standUp(float t);
    void setJoints(float s);
    // Holds the hips toward `p` turned to `rotation`, at `s` of full strength and `grip` times as
    // stiff, bearing `s` of the weight the hold bears at full strength.
    void holdHips(const glm::vec3& p, const glm::quat& rotation, float s, float grip);
    // Legs: `crouch` 0 standing to 1 the crouch of getting up; `step` -1 to 1 the left leg back to
    // forward and the right the other way, a leg swung forward bending. Returns how far the hips
    // sink with the legs so, below their place, with the hips leaning forward by `lean` degrees.
    float setLegs(float crouch, float step, float lean);
    bool settled() const;
    void rest(float h);

    struct Part {
        hr::Handle<hr::Rigidbody> body;
        float mass;
        glm::vec3 rest{0.0f}; // where it stood as the body came in
    };
    std::vector<Part> parts_;
    std::vector<hr::Handle<hr::Joint>> joints_;
    hr::Handle<hr::PoseDrive> hips_;
    hr::Handle<hr::PoseDrive> balance_;
    hr::Handle<hr::PoseDrive> finger_;
    hr::Handle<hr::Rigidbody> held_;
    glm::vec3 standPoint_{0.0f};
    glm::quat standRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat chestRotation_{1.0f, 0.0f, 0.0f, 0.0f}; // the chest's as it stands
    float weight_ = 0;        // the whole body's, N
    float thighLength_ = 0;   // hip to knee; the shin is taken as long
    int fall_ = 0;            // falls so far: the routine of an earlier fall stops
    glm::vec3 lyingPoint_{0.0f};
    glm::quat lyingRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat lyingChest_{1.0f, 0.0f, 0.0f, 0.0f};
    float walking_ = 0;       // seconds the walk back takes after the getting up
    float still_ = 0;         // seconds it has stood at rest
    float age_ = 0;           // seconds it has stood since it came in
    bool stance_ = false;     // it has found its stance: the parts' rests are known
    static constexpr float settleCD = 0.5f; // seconds its hold softens back to standing once there
    static constexpr float stanceCD = 0.25f; // seconds it takes to find its stance as it comes in
};
