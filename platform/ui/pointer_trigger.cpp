/*
 * Carries a pointer event to the bindings attached to it, in list order.
 */
#include "platform/ui/pointer_trigger.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace hr {

void PointerTrigger::run(const Bindings& bindings, const char* event)
{
    // A copy, because an invoked binding may change the list being run.
    const Bindings snapshot = bindings;
    for (const Binding& b : snapshot) {
        try {
            b.invoke();
        } catch (const std::exception& e) {
            log::error(gameObject().name + " PointerTrigger." + event + ": " + e.what());
        }
    }
}

} // namespace hr
