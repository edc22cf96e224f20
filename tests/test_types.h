// The content types the tests define, each list next to its types in the test that uses them.
#pragma once

namespace hr {
class TypeRegistry;
}

// The game's types and every test's own: what the test program registers at start.
void registerTestProgramTypes(hr::TypeRegistry& r);

void registerBattleSupportTypes(hr::TypeRegistry& r);
void registerBodyReactionTestTypes(hr::TypeRegistry& r);
void registerCoreHookWalkTestTypes(hr::TypeRegistry& r);
void registerCoreStartBeforeHooksTestTypes(hr::TypeRegistry& r);
void registerCoreWorldTestTypes(hr::TypeRegistry& r);
void registerFirstFrameEventsTestTypes(hr::TypeRegistry& r);
void registerPhysicsSceneTestTypes(hr::TypeRegistry& r);
void registerPresentInputTestTypes(hr::TypeRegistry& r);
void registerUiEventsTestTypes(hr::TypeRegistry& r);
void registerWeaponsSupportTypes(hr::TypeRegistry& r);
