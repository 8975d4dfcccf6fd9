#include <cstdlib>
#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace orbalo;

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testsupport::PrivateRuntimeFolder runtime; // temporary files of this program alone
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
