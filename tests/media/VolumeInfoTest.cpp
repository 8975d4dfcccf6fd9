/*
 * Exercises the free-space and writability queries against real temporary folders. A folder that
 * cannot be queried is expected to give an empty optional or false. The function behind the
 * free-space query can be swapped through a static call, so a replacement outlives the test that
 * sets it and has to be taken out again there.
 */
#include "media/VolumeInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace orbalo;

using media::VolumeInfo;

TEST(VolumeInfo, ReadsFreeSpaceAndFailsForMissingFolder)
{
    testsupport::TempDir dir;
    auto free = VolumeInfo::freeSpaceForPath(dir.path().string());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    EXPECT_FALSE(VolumeInfo::freeSpaceForPath((dir / "missing").string()).has_value());
    EXPECT_FALSE(VolumeInfo::freeSpaceForPath("").has_value());
}

TEST(VolumeInfo, FreeSpaceQueryCanBeReplacedAndRestored)
{
    testsupport::TempDir dir;
    VolumeInfo::setFreeSpaceQuery([](const std::string&) { return std::optional<uint64_t>(61249); });
    EXPECT_EQ(VolumeInfo::freeSpaceForPath(dir.path().string()), std::optional<uint64_t>(61249));
    VolumeInfo::setFreeSpaceQuery([](const std::string&) { return std::optional<uint64_t>(); });
    EXPECT_FALSE(VolumeInfo::freeSpaceForPath(dir.path().string()).has_value());
    // An empty function takes the stub out; without this, later queries in the same process would
    // still get its empty result.
    VolumeInfo::setFreeSpaceQuery({});
    EXPECT_NE(VolumeInfo::freeSpaceForPath(dir.path().string()), std::optional<uint64_t>(61249));
}

TEST(VolumeInfo, WritabilityOfFolders)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(VolumeInfo::isWritableDirectory(dir.path().string()));
    EXPECT_FALSE(VolumeInfo::isWritableDirectory((dir / "missing").string()));
    // Also the single entry that the folder count below expects, so a leftover probe would make it
    // 2.
    testsupport::writeFile(dir / "file", "x");
    EXPECT_FALSE(VolumeInfo::isWritableDirectory((dir / "file").string()));
    // The probe file leaves nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    // Root may write whatever the mode bits say, so the read-only case means something only for
    // other users.
    if (geteuid() != 0) {
        std::filesystem::create_directory(dir / "ro");
        std::filesystem::permissions(dir / "ro",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(VolumeInfo::isWritableDirectory((dir / "ro").string()));
    }
}
