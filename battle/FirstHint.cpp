/*
 * Hides its own object once the stored flag is 1 or the manager's control holds an atkObjTemp,
 * which also sets the flag for later starts.
 */
#include "battle/FirstHint.h"

#include "battle/control.h"
#include "battle/names.h"
#include "platform/core/prefs.h"
#include "platform/core/world.h"

using namespace hr;

void FirstHint::onStart()
{
    if (Prefs::getInt(doneKey) == 1)
        gameObject().setActive(false);
}

void FirstHint::onFrame()
{
    // Looked up on each frame, so a manager that appears later is still found.
    Handle<GameObject> gm = findWithTag(tags::gameManage);
    auto placement = gm ? gm->get<control>() : Handle<control>();
    if (!placement || !placement->atkObjTemp)
        return;
    Prefs::setInt(doneKey, 1);
    gameObject().setActive(false);
}
