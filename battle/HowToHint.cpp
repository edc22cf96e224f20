/*
 * Follows the weapon held by the placement control and shows the instruction text of the weapon
 * selected there. Each late frame first records a kind as taught once its weapon has left the
 * hand, then starts following a new one, and last sets the label. The stored preference links the
 * steps: a kind marked 1 no longer produces text.
 */
#include "battle/HowToHint.h"

#include "battle/control.h"
#include "battle/names.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "weapons/weaponInfo.h"

using namespace hr;

namespace {
const control* placementControl()
{
    const Handle<GameObject> gm = findWithTag(tags::gameManage);
    return gm ? gm->getPtr<control>() : nullptr;
}
} // namespace

void HowToHint::onStart()
{
    if (Text* t = gameObject().getPtr<Text>())
        t->setText("");
}

const weaponInfo* HowToHint::selected() const
{
    const control* placement = placementControl();
    if (!placement || placement->objNum < 0 || placement->objNum >= placement->atkObj.count())
        return nullptr;
    const Handle<GameObject>& weapon = placement->atkObj[placement->objNum].object;
    return weapon ? weapon->getPtr<weaponInfo>() : nullptr;
}

void HowToHint::onLateFrame()
{
    // After the placement control's frame: a press has made its weapon, a release let it go.
    const control* placement = placementControl();
    if (!placement)
        return;
    // Any change counts, including a new weapon replacing the old one. This runs before the next
    // block so that the replacement can be followed in the same frame.
    if (held_ && placement->atkObjTemp != held_) {
        Prefs::setInt(keyOf(heldKind_), 1); // dropped and let go: that kind is learnt
        held_.reset();
    }
    if (!held_ && placement->atkObjTemp) {
        const weaponInfo* inHand = placement->atkObjTemp->getPtr<weaponInfo>();
        if (inHand && !inHand->kind.empty() && Prefs::getInt(keyOf(inHand->kind)) != 1) {
            held_ = placement->atkObjTemp;
            heldKind_ = inHand->kind;
        }
    }

    const weaponInfo* info = selected();
    const bool teach = info && !info->kind.empty() && Prefs::getInt(keyOf(info->kind)) != 1;
    if (Text* t = gameObject().getPtr<Text>())
        t->setText(teach ? info->howTo : "");
}
