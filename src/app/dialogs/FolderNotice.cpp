/*
 * Warns about unusable folders and remembers in two process-wide flags what has been told. The
 * start-up notice can also set the sound flag, which silences the later sound notice.
 */
#include "app/dialogs/FolderNotice.h"

#include "app/dialogs/Alerts.h"

#include <algorithm>

namespace orbalo {

namespace foldernotice {
namespace {

bool gStartTold = false;
bool gSoundTold = false; // the user knows the movies get no sound

} // namespace

void showStartNotice(QWidget* parent, const std::vector<usablefolders::FolderCheck>& checks)
{
    if (gStartTold)
        return;
    // Set before the texts are checked, so a first call with nothing to report uses up the notice
    // too.
    gStartTold = true;
    const QStringList lines = usablefolders::sentences(checks);
    if (lines.isEmpty())
        return;
    // An unusable temporary folder is what leaves the movies without sound, so this notice covers
    // it.
    gSoundTold = std::any_of(checks.begin(), checks.end(), [](const usablefolders::FolderCheck& c) {
        return c.role == usablefolders::Role::Temporary && c.verdict == usablefolders::Verdict::Unusable;
    });
    alerts::showAlertText(parent, kStartNoticeKey, lines.join(QStringLiteral("\n\n")));
}

void showSoundFolderNotice(QWidget* parent, const std::string& folder)
{
    if (gSoundTold)
        return;
    // Set before the alert blocks, so a call made while it is open returns at once.
    gSoundTold = true;
    alerts::showAlert(parent, "SOUND_FOLDER_UNUSABLE_MSG", QString::fromStdString(folder));
}

void resetForTesting()
{
    gStartTold = false;
    gSoundTold = false;
}

} // namespace foldernotice

} // namespace orbalo
