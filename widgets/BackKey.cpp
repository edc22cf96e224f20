#include "widgets/BackKey.h"

#include "platform/core/world.h"
#include "platform/input/back.h"
#include "widgets/BackButton.h"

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

namespace {
// The panel's own way out: the first shown button under it marked as its back button.
Button* backButtonOf(GameObject& panel)
{
    if (panel.getPtr<BackButton>() && panel.getPtr<Button>())
        return panel.getPtr<Button>();
    for (GameObject* c : panel.children())
        if (c->activeSelf())
            if (Button* b = backButtonOf(*c))
                return b;
    return nullptr;
}
} // namespace

bool BackKey::back()
{
    for (auto& panel : panels)
        if (panel && panel->activeInHierarchy()) {
            if (Button* b = backButtonOf(*panel); b && b->interactable)
                b->click();
            else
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
