/*
 * Passes two calls on to what the page has set on Module; where it set nothing, no other owner is
 * reported and a write triggers nothing.
 */
#include "platform/store/web_store.h"

#include <emscripten.h>

namespace hr::web {
namespace {

EM_JS(int, hitroom_store_owned_elsewhere, (), {
    return Module.hitroomStoreElsewhere ? 1 : 0;
});

EM_JS(void, hitroom_store_written, (), {
    if (Module.hitroomSaveStore)
        Module.hitroomSaveStore();
});

} // namespace

bool storeOwnedElsewhere() { return hitroom_store_owned_elsewhere() != 0; }

void storeWritten() { hitroom_store_written(); }

} // namespace hr::web
