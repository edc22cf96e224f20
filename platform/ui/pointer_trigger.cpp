#include "platform/ui/pointer_trigger.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace hr {

void PointerTrigger::run(const Bindings& bindings, const char* event)
{
    const Bindings snapshot = bindings;
    for (const Binding& b : snapshot) {
        try {
            b.invoke();
        } catch (const std::exception& e) {
            log::error(gameObject().name + " PointerTrigger." + event + ": " + e.what());
        }
    }
}

HR_REGISTER(PointerTrigger)
{
    t.field("onPressed", &PointerTrigger::onPressed);
    t.field("onReleased", &PointerTrigger::onReleased);
    t.field("onEntered", &PointerTrigger::onEntered);
    t.field("onLeft", &PointerTrigger::onLeft);
    t.field("onClicked", &PointerTrigger::onClicked);
}

} // namespace hr
