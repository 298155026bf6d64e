/*
 * Links only when GameLibraryAnchor, merely declared here, is defined elsewhere in the build.
 */
#include <gtest/gtest.h>

namespace kelpo
{
int GameLibraryAnchor();
}

TEST(Build, GameLibraryLinks)
{
    EXPECT_EQ(kelpo::GameLibraryAnchor(), 0);
}
