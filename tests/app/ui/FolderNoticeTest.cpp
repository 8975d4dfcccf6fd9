// The notice of the folders that could not be used: once per start.
#include "app/dialogs/Alerts.h"
#include "app/dialogs/FolderNotice.h"

#include <gtest/gtest.h>

using namespace orbalo;

using namespace usablefolders;

namespace {

// Checks how often the folder notices appear by counting the keys that the alerts record, with
// automatic answers switched on. Both the recorded keys and the once-per-start memory of the
// notices outlive a single test, so SetUp clears them and TearDown resets the notices again for
// whatever runs next. The tests pass made-up check results to the start notice, then report
// openings without a sound folder and look at which keys were added.
class FolderNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        alerts::setAutomaticAnswers(true);
        alerts::clearShownKeys();
        foldernotice::resetForTesting();
    }
    void TearDown() override { foldernotice::resetForTesting(); }

    // Returns a count and not a yes or no, so that a notice shown twice fails the comparison with
    // 1.
    static int shown(const char* key) { return int(alerts::shownKeys().count(QString::fromLatin1(key))); }
};

const FolderCheck kUsable{Role::Settings, "/home/u/.config", Verdict::Usable, Problem::None, ""};
const FolderCheck kNoTemporary{Role::Temporary, "/scratch", Verdict::Unusable, Problem::FileInPlace, ""};
const FolderCheck kNoCache{Role::Cache, "/home/u/.cache", Verdict::Unusable, Problem::CannotCreate, ""};

} // namespace

TEST_F(FolderNoticeTest, StartNoticeNamesEveryUnusableFolderOnce)
{
    foldernotice::showStartNotice(nullptr, {kUsable, kNoTemporary, kNoCache});
    foldernotice::showStartNotice(nullptr, {kUsable, kNoTemporary, kNoCache});
    EXPECT_EQ(shown(foldernotice::kStartNoticeKey), 1);
    // The temporary folder was told of: an opening without sound adds nothing.
    foldernotice::showSoundFolderNotice(nullptr, "/scratch/TIL/ZentraExtractAudio");
    EXPECT_EQ(alerts::shownKeys().size(), 1);
}

TEST_F(FolderNoticeTest, UsableFoldersShowNothing)
{
    foldernotice::showStartNotice(nullptr, {kUsable});
    EXPECT_TRUE(alerts::shownKeys().isEmpty());
}

TEST_F(FolderNoticeTest, AnOpeningWithoutASoundFolderIsToldOncePerStart)
{
    // The temporary folder is not among the unusable ones here, so the start notice has not
    // covered the sound folder and the first of the three openings has to tell of it.
    foldernotice::showStartNotice(nullptr, {kUsable, kNoCache});
    for (int opening = 0; opening < 3; ++opening)
        foldernotice::showSoundFolderNotice(nullptr, "/tmp/TIL/ZentraExtractAudio");
    EXPECT_EQ(shown(foldernotice::kStartNoticeKey), 1);
    EXPECT_EQ(shown("SOUND_FOLDER_UNUSABLE_MSG"), 1);
    EXPECT_TRUE(alerts::informativeText("SOUND_FOLDER_UNUSABLE_MSG", "/x").contains("\"/x\""));
}
