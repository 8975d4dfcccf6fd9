// orbalo-cli: Orbalo's jobs without the window.
#include "cli/CommandTable.h"

#include "common/CommonUtility.h"
#include "common/RunFolder.h"
#include "common/UsableFolders.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <iostream>
#include <string>
#include <vector>

using namespace orbalo;

namespace {

void printHelp(std::ostream& out)
{
    out << "Usage: orbalo-cli <command> [options] [arguments]\n"
           "       orbalo-cli --help | --version\n\n"
           "Commands:\n";
    for (const auto& c : cli::CommandTable::instance().sorted()) {
        out << "  " << c.synopsis << "\n      " << c.summary << "\n      Example: " << c.example << "\n";
    }
}

// The working folders of one run (extracted sound, the export's sound track):
// a folder of this process's own in the system temp folder, removed at the end.
// Folders that killed runs left there are removed first.
class RunTemporaryFolder {
public:
    RunTemporaryFolder()
    {
        const std::string base = QDir::tempPath().toStdString();
        RunFolder::removeAbandoned(base, "orbalo-cli");
        folder_ = std::make_unique<RunFolder>(base, "orbalo-cli");
        if (!folder_->path().empty())
            CommonUtility::setTemporaryBase(folder_->path());
    }
    ~RunTemporaryFolder()
    {
        if (!folder_->path().empty())
            CommonUtility::setTemporaryBase({});
    }
    RunTemporaryFolder(const RunTemporaryFolder&) = delete;
    RunTemporaryFolder& operator=(const RunTemporaryFolder&) = delete;

private:
    std::unique_ptr<RunFolder> folder_;
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printHelp(std::cerr);
        return cli::kExitUsage;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h" || first == "help") {
        printHelp(std::cout);
        return cli::kExitOk;
    }
    if (first == "--version") {
        std::cout << "orbalo-cli " << ORBALO_VERSION << "\n";
        return cli::kExitOk;
    }
    const cli::Command* command = cli::CommandTable::instance().find(first);
    if (!command) {
        std::cerr << "orbalo-cli: unknown command '" << first << "'\n"
                  << "Run 'orbalo-cli --help' for the list of commands.\n";
        return cli::kExitUsage;
    }
    args.erase(args.begin());
    // Folders that cannot be used are replaced before anything reads them; the
    // user hears once which ones and what that costs.
    for (const QString& line : usablefolders::sentences(usablefolders::checkAtStart()))
        std::cerr << "orbalo-cli: " << line.toStdString() << "\n";
    // The engine's notes go to the standard error (the box walk's only with
    // ORBALO_VERBOSE=1); the standard output is kept for each command's result.
    int status = 0;
    {
        RunTemporaryFolder workingFolders;
        status = command->run(args);
    }
    return status;
}
