/*
 * Guards the result file of a command from the first check of its name to its final place.
 * outputRefusal decides whether a name may be written and refuseOutput turns that into a message
 * and an exit status. PendingOutput then provides a path in a temporary folder beside the target,
 * and commit() moves the finished file over. The check and the move lie apart in time, so commit()
 * tests again for a file that came in between; without a successful commit the destructor discards
 * the result.
 */
#include "cli/OutputFile.h"

#include "cli/CommandTable.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace orbalo {

namespace fs = std::filesystem;

namespace cli {

// lstat looks at the name itself, so a link is seen as a link. The inputs are compared before the
// replace rule, which is why --force cannot get past them.
std::optional<std::string> outputRefusal(const fs::path& target, const OutputRules& rules)
{
    const std::string name = target.string();
    struct stat own {};
    if (::lstat(target.c_str(), &own) != 0)
        return std::nullopt; // nothing there: a new file
    if (S_ISLNK(own.st_mode)) {
        std::error_code ec;
        const fs::path to = fs::read_symlink(target, ec);
        return name + " is a symbolic link" + (ec ? std::string() : " to " + to.string()) +
            "; nothing was written through it (give the file's own name, or another)";
    }
    for (const OutputInput& input : rules.inputs) {
        struct stat other {};
        // Device and inode identify the file whatever its name; stat follows links, so an input
        // given through one matches too.
        if (::stat(input.path.c_str(), &other) == 0 && other.st_dev == own.st_dev && other.st_ino == own.st_ino)
            return name + " is " + input.role + " (" + input.path.string() + "); nothing was written";
    }
    if (S_ISDIR(own.st_mode))
        return name + " is a folder; nothing was written";
    if (!S_ISREG(own.st_mode))
        return name + " is not a regular file; nothing was written";
    if (!rules.replace)
        return name + " already exists; nothing was written (--force replaces it)";
    return std::nullopt;
}

std::optional<int> refuseOutput(const fs::path& target, const OutputRules& rules)
{
    const auto refusal = outputRefusal(target, rules);
    if (!refusal)
        return std::nullopt;
    std::cerr << "orbalo-cli: " << *refusal << "\n";
    return kExitCannotCreate;
}

std::unique_ptr<PendingOutput> PendingOutput::create(const fs::path& target, std::string* error)
{
    // A bare name like sound.wav has no parent and goes to ".". Staying in the target's folder
    // lets commit() rename rather than copy.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".part-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        *error = "cannot write " + target.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<PendingOutput>(new PendingOutput(target, pattern));
}

PendingOutput::~PendingOutput()
{
    // rmdir removes only an empty folder, so the file has to go first.
    if (!committed_)
        ::unlink(temporary_.c_str());
    ::rmdir(folder_.c_str());
}

std::optional<int> PendingOutput::commit(bool replace)
{
    int result = 0;
    if (replace) {
        result = ::rename(temporary_.c_str(), target_.c_str());
    } else {
        // Fails with EEXIST if the target exists, as link does below, so both ways end in the same
        // message.
        result = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without that rename: a second name, then the first one goes.
            result = ::link(temporary_.c_str(), target_.c_str());
            if (result == 0)
                ::unlink(temporary_.c_str());
        }
    }
    if (result != 0) {
        if (errno == EEXIST) {
            std::cerr << "orbalo-cli: " << target_.string() << " appeared meanwhile and was kept; nothing was written\n";
            return kExitCannotCreate;
        }
        std::cerr << "orbalo-cli: cannot write " << target_.string() << ": " << std::strerror(errno) << "\n";
        return kExitFailure;
    }
    committed_ = true;
    return std::nullopt;
}

} // namespace cli

} // namespace orbalo
