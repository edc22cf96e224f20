#include "widgets/BackKey.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/back.h"

using namespace hr;

void BackKey::onEnabled()
{
    input::addBackHandler(this, [this] {
        bool used = false;
        World::current().guarded(*this, "back", [&] { used = back(); });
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

HR_REGISTER(BackKey)
{
    t.field("panels", &BackKey::panels);
    t.field("onBack", &BackKey::onBack);
    t.op("AskQuit", &BackKey::AskQuit);
}
