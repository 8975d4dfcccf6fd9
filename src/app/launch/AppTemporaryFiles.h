#pragma once
// The application's temporary files: what a run leaves in the application's
// temporary folder and how it is removed at quit. Removals never follow
// symbolic links.
#include <string>

namespace orbalo {

namespace apptemp {

// Removes "Converted_TempFiles", the extraction folder when it is empty and
// the application's temporary folder when it is empty (errors ignored).
void removeRunFiles();
// Removes a file or a folder with everything in it; a symbolic link is
// removed itself, never what it points to.
void removeTree(const std::string& path);

} // namespace apptemp

} // namespace orbalo
