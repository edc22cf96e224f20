/*
 * Fills one registry with the game's types, then adds four lists of test types.
 */
#include "tests/support/test_types.h"

#include "game/game_types.h"

void registerTestProgramTypes(hr::TypeRegistry& r)
{
    registerGameTypes(r);
    registerBattleSupportTypes(r);
    registerBodyReactionTestTypes(r);
    registerFirstFrameEventsTestTypes(r);
    registerWeaponsSupportTypes(r);
}
