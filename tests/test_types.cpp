/*
 * Passes one registry through the game's list and then every test list the header declares.
 */
#include "tests/test_types.h"

#include "app/game_types.h"

void registerTestProgramTypes(hr::TypeRegistry& r)
{
    registerGameTypes(r);
    registerBattleSupportTypes(r);
    registerBodyReactionTestTypes(r);
    registerCoreHookWalkTestTypes(r);
    registerCoreStartBeforeHooksTestTypes(r);
    registerCoreWorldTestTypes(r);
    registerFirstFrameEventsTestTypes(r);
    registerPhysicsSceneTestTypes(r);
    registerPresentInputTestTypes(r);
    registerUiEventsTestTypes(r);
    // A new list needs its own call here; declaring it registers nothing.
    registerWeaponsSupportTypes(r);
}
