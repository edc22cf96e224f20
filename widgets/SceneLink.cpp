/*
 * Loads whichever scene `scene` names at the moment of the call.
 */
#include "widgets/SceneLink.h"

#include "platform/core/world.h"

void SceneLink::Open() { hr::loadScene(scene); }
