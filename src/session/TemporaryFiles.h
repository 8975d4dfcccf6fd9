#pragma once
// The session's temporary files (see TemporaryFiles.cpp).
#include "common/RunFolder.h"

#include <memory>

namespace orbalo {

// A folder of its own for the sound an opening extracts, in the extraction
// folder: two sessions (two windows, a window and a command) never share a
// file, even for movies of the same name. What killed processes left there
// goes first, and so do the working folders of their exports.
std::shared_ptr<RunFolder> makeSoundFolder();

} // namespace orbalo
