/*
 * Serves the buttons of a weapon bar item with one class: a press is dispatched by role, and the
 * handlers pass the weapon index to the battle manager and recolour, hide or move the item's
 * buttons. An auto-fire press also starts a routine that later brings idle buttons back, while the
 * fixed step redraws the clock from the time of that press. The weapon index and the price must be
 * set before onStart, which reads both.
 */
#include "battle/btncontrol.h"

#include <cmath>

#include "assets/progress_keys.h"
#include "battle/gameManage.h"
#include "battle/names.h"
#include "platform/core/numbers.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace {
void whitenWeaponButtons()
{
    for (const auto& b : hr::findAllWithTag(tags::btnAtkObj))
        b->get<hr::Image>()->color = btncontrol::white;
}
} // namespace

// Worked out from the object's name at every call; a name that matches nothing gives none, which
// ignores presses and leaves the clock alone.
btncontrol::Role btncontrol::role() const
{
    const std::string& n = gameObject().name;
    if (n == "btnAtkObj")
        return Role::weapon;
    if (n == "btnUnlock")
        return Role::unlock;
    if (n == "btnAutoFire")
        return Role::autoFire;
    return Role::none;
}

hr::Handle<hr::GameObject> btncontrol::sibling(const char* name) const
{
    return gameObject().parent()->child(name);
}

void btncontrol::onStart()
{
    gm = hr::findWithTag(tags::gameManage)->get<gameManage>();
    timeText = sibling("timeText")->get<hr::Text>();
    const Role r = role();

    // Weapons 0 and 5 offer no auto-fire, so their button and clock go away whatever is stored.
    if ((atkObjNum == 5 || atkObjNum == 0) && r == Role::autoFire) {
        gameObject().setActive(false);
        timeText->gameObject().setActive(false);
    }
    if (atkObjNum == 0 && r == Role::weapon)
        gameObject().get<hr::Image>()->color = highlight; // weapon 0 is selected at the start
    if (atkObjNum == 0 && r == Role::unlock)
        gameObject().setActive(false);

    const int stored = hr::Prefs::getInt(progress::atkObj + std::to_string(atkObjNum));
    if (stored == 1) {
        if (r == Role::unlock)
            gameObject().setActive(false);
        return;
    }
    // Any other stored value leaves the unlock button up without its price.
    if (stored == 0 && r == Role::unlock) {
        sibling("btnAutoFire")->setActive(false);
        sibling("timeText")->setActive(false);
        gameObject().child("piece")->get<hr::Text>()->setText(std::to_string(unlockPiece));
    }
}

std::string btncontrol::clockText(float remaining)
{
    if (remaining < 0)
        return "0:0";
    // 75.5 gives m = 1 and s = 15, so "1:15"; seconds are not padded, so 65 reads "1:5".
    const float m = std::floor(remaining / 60);
    const float s = std::floor(remaining - m * 60);
    return std::to_string(static_cast<long long>(m)) + ":" + std::to_string(static_cast<long long>(s));
}

void btncontrol::onFixedStep()
{
    // Only the auto-fire button drives the clock, so other roles never overwrite it with "0:0".
    if (role() != Role::autoFire)
        return;
    textTime = static_cast<float>(lastTime + autoFireCD - hr::Time::game());
    timeText->setText(clockText(textTime));
}

void btncontrol::onPointerPressed(const hr::PointerEvent&)
{
    switch (role()) {
    case Role::weapon: pressWeapon(); break;
    case Role::autoFire: pressAutoFire(); break;
    case Role::unlock: pressUnlock(); break;
    case Role::none: break;
    }
}

void btncontrol::pressWeapon()
{
    gm->btnAtkObj(atkObjNum);
    // Whitening finds the weapon buttons by tag, so the highlight has to follow it or be wiped.
    whitenWeaponButtons();
    gameObject().get<hr::Image>()->color = highlight;
}

void btncontrol::pressAutoFire()
{
    // Set before the manager is called: when no point is left, it hides the clock of each button
    // whose flag is still false.
    autoDO = true;
    gm->btnAutoFire(atkObjNum);
    gameObject().setLocalPosition(offScreen); // stays active, so its cooldown keeps running
    startRoutine(waitAutoFire());
    lastTime = static_cast<float>(hr::Time::game());
}

void btncontrol::pressUnlock()
{
    gameManage& m = *gm;
    // A total equal to the price is enough: 50 coins pay for a price of 50 and leave 0.
    if (m.coinCount < unlockPiece) {
        m.noMoneyUI->setActive(true);
        return;
    }
    m.coinCount = hr::saturatingSub(m.coinCount, unlockPiece); // a negative price pays
    m.coinText->setText(std::to_string(m.coinCount));
    // The price and the weapon it buys are stored together or not at all.
    hr::Prefs::transaction([&] {
        hr::Prefs::setInt(progress::coin, m.coinCount);
        hr::Prefs::setInt(progress::atkObj + std::to_string(atkObjNum), 1);
    });
    gameObject().setActive(false);
    // Weapon 5 stays without auto-fire here too, matching onStart.
    if (atkObjNum != 5) {
        sibling("btnAutoFire")->setActive(true);
        sibling("timeText")->setActive(true);
    }
    m.getAtkObj(atkObjNum);
    m.btnAtkObj(atkObjNum);
    whitenWeaponButtons();
    // This object is the unlock button, so the highlight goes to the weapon button beside it.
    sibling("btnAtkObj")->get<hr::Image>()->color = highlight;
}

hr::Routine btncontrol::waitAutoFire()
{
    co_await hr::seconds(autoFireCD);
    // Cleared before the loop, so this button counts as idle and comes home too.
    autoDO = false;
    // Every idle auto-fire button comes home, including those moved off when no point was free.
    for (const auto& b : hr::findAllWithTag(tags::btnAutoFire)) {
        if (b->get<btncontrol>()->autoDO)
            continue;
        b->setLocalPosition(homePosition);
        b->parent()->child("timeText")->setActive(true);
    }
}
