/*
 * Deletes what a run left on disk: the conversion folder with its contents, then two sound folders
 * and the temporary folder itself, these three only when empty. Filesystem failures go into error
 * codes, so one failed removal doesn't keep the next from being tried.
 */
#include "app/launch/AppTemporaryFiles.h"

#include "common/CommonUtility.h"

#include <filesystem>

namespace orbalo {

namespace fs = std::filesystem;

namespace apptemp {

void removeTree(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and is removed.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status))
        return;
    if (fs::is_symlink(status) || !fs::is_directory(status)) {
        fs::remove(path, ec);
        return;
    }
    // remove_all removes links found inside as links.
    fs::remove_all(path, ec);
}

void removeRunFiles()
{
    const fs::path temp = CommonUtility::temporaryDirectory();
    removeTree((temp / "Converted_TempFiles").string());
    std::error_code ec;
    for (const char* folder : {"ZentraExtractAudio", "ZentraExportSound"})
        if (fs::is_directory(fs::symlink_status(temp / folder, ec)) && fs::is_empty(temp / folder, ec))
            fs::remove(temp / folder, ec); // removes only an empty folder
    // Tested last, since the folders removed above would otherwise keep it from being empty.
    if (fs::is_empty(temp, ec))
        fs::remove(temp, ec);
}

} // namespace apptemp

} // namespace orbalo
