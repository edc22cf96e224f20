/*
 * While enabled, answers the back key: the first visible panel in list order closes, and only when
 * none is visible do the onBack bindings run. The result tells the input side whether the press
 * was used.
 */
#include "widgets/BackKey.h"

#include "platform/core/world.h"
#include "platform/input/back.h"

using namespace hr;

void BackKey::onEnabled()
{
    // Through a handle: a behaviour gone with its whole world (never told) answers nothing.
    const Handle<BackKey> self(this);
    input::addBackHandler(this, [self] {
        BackKey* me = self ? self.get() : nullptr;
        // Stays false when the behaviour is gone or back() does not finish, so the press counts as
        // unused.
        bool used = false;
        if (me)
            me->gameObject().world()->guarded(*me, "back", [&] { used = me->back(); });
        return used;
    });
}

void BackKey::onDisabled() { input::removeBackHandler(this); }
void BackKey::onRemoved() { input::removeBackHandler(this); }

bool BackKey::back()
{
    for (auto& panel : panels)
        if (panel && panel->activeInHierarchy()) {
            panel->setActive(false);
            return true;
        }
    if (onBack.empty())
        return false;
    for (const Binding& b : onBack)
        b.invoke();
    return true;
}

void BackKey::AskQuit() { input::askQuit(); }
