// The test program's start: its content types are named before any test reads content.
#include <gtest/gtest.h>

#include "platform/app/engine_types.h"
#include "tests/support/test_types.h"

int main(int argc, char** argv)
{
    hr::useContentTypes(registerTestProgramTypes);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
