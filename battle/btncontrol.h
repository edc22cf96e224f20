// battle/btncontrol.h — a button of a weapon bar item. Its role comes from its object's name:
// "btnAtkObj" selects the weapon, "btnUnlock" buys it, "btnAutoFire" places an auto-fire copy.
#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/ui/ui.h"

class gameManage;

class btncontrol : public hr::Behaviour {
public:
    int atkObjNum = 0;                // the bar item's weapon index
    float autoFireCD = 0;             // cooldown of the auto-fire button
    int unlockPiece = 0;              // unlock price in coins
    bool autoDO = false;              // the auto-fire button is cooling down
    float lastTime = 0;               // game time of the last auto-fire press
    float textTime = 0;               // remaining cooldown at the last fixed step
    hr::Handle<hr::Text> timeText;    // the bar item's clock label
    hr::Handle<gameManage> gm;        // the battle manager

    static constexpr hr::Color highlight{0.32f, 1.0f, 0.0f, 1.0f};
    static constexpr hr::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec3 homePosition{95.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 offScreen{-2000.0f, 0.0f, 0.0f};

    // The clock label for a remaining cooldown: minutes ":" seconds, "0:0" once it is negative.
    static std::string clockText(float remaining);

    void onStart() override;
    void onFixedStep() override;
    void onPointerPressed(const hr::PointerEvent& e) override;

    hr::Routine waitAutoFire();

private:
    enum class Role { none, weapon, unlock, autoFire };
    Role role() const;
    void pressWeapon();
    void pressAutoFire();
    void pressUnlock();
    hr::Handle<hr::GameObject> sibling(const char* name) const;
};
