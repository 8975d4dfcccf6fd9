#pragma once
// The notice of the folders the application could not use (see
// common/UsableFolders.h): which ones and what that costs, told once per start.
#include "common/UsableFolders.h"

#include <string>
#include <vector>

class QWidget;

namespace orbalo {

namespace foldernotice {

// The log key of the start-up notice (alerts::shownKeys).
inline constexpr const char* kStartNoticeKey = "UNUSABLE_FOLDERS_NOTICE";

// One warning naming every folder of the checks that could not be used; nothing
// when all were usable, and nothing after the first call.
void showStartNotice(QWidget* parent, const std::vector<usablefolders::FolderCheck>& checks);
// Tells that an opening had no folder for the movies' sound ("SOUND_FOLDER_UNUSABLE_MSG"),
// unless the start-up notice or an earlier opening told that already.
void showSoundFolderNotice(QWidget* parent, const std::string& folder);

// Test hook: forget what was told.
void resetForTesting();

} // namespace foldernotice

} // namespace orbalo
