// The session's temporary files: the folder of an opening's extracted sound
// and the files the opening made, removed when the project is closed.
#include "session/TemporaryFiles.h"

#include "session/ProjectSessionState.h"

#include "export/ExportJob.h"
#include "extract/WavConverter.h"

#include <filesystem>

namespace orbalo {

namespace {

constexpr const char* kSoundFolderPrefix = "sound";

} // namespace

// A folder of its own for the sound an opening extracts, in the extraction
// folder: two sessions (two windows, a window and a command) never share a
// file, even for movies of the same name. What killed processes left there
// goes first, and so do the working folders of their exports.
std::shared_ptr<RunFolder> makeSoundFolder()
{
    const std::string parent = WavConverter::extractionFolder();
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    RunFolder::removeAbandoned(parent, kSoundFolderPrefix);
    ExportJob::removeAbandonedJobFolders();
    return std::make_shared<RunFolder>(parent, kSoundFolderPrefix);
}

void ProjectSession::close()
{
    for (const auto& f : d->temporaryFiles) {
        std::error_code ec;
        std::filesystem::remove(f, ec);
    }
    d->temporaryFiles.clear();
    d->soundFolder.reset();
}

} // namespace orbalo
