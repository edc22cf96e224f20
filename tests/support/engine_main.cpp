// The engine test program's start: the engine's content types and those its tests define, and
// nothing of the game (the game's test program starts in main.cpp).
#include <gtest/gtest.h>

#include "platform/app/engine_types.h"

void registerCoreHookWalkTestTypes(hr::TypeRegistry& r);
void registerCoreStartBeforeHooksTestTypes(hr::TypeRegistry& r);
void registerCoreWorldTestTypes(hr::TypeRegistry& r);
void registerPhysicsSceneTestTypes(hr::TypeRegistry& r);
void registerPresentInputTestTypes(hr::TypeRegistry& r);
void registerUiEventsTestTypes(hr::TypeRegistry& r);

namespace {

void registerEngineTestProgramTypes(hr::TypeRegistry& r)
{
    registerCoreHookWalkTestTypes(r);
    registerCoreStartBeforeHooksTestTypes(r);
    registerCoreWorldTestTypes(r);
    registerPhysicsSceneTestTypes(r);
    registerPresentInputTestTypes(r);
    registerUiEventsTestTypes(r);
}

} // namespace

int main(int argc, char** argv)
{
    hr::useContentTypes(registerEngineTestProgramTypes);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
