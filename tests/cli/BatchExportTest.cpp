// scripts/batch-export hands every project path and every option to each
// export exactly as given, whatever is in them (newlines, quotes, spaces, "{}",
// "{.}", ":::", "$HOME"), here and on the machines of an ssh login file, and
// reports each result against its own project. A stand-in for orbalo-cli
// records what reaches it, one file per call.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace orbalo;

namespace fs = std::filesystem;
using testsupport::runCommand;

namespace {

// Records its arguments (each ended by a NUL) in a file of its own; the
// project's content is the movie it "exports", or, starting with "fail", why not.
const char* kFakeCli = R"(#!/usr/bin/env bash
call=$(mktemp "$FAKE_CLI_RECORD/call.XXXXXX")
printf '%s\0' "$@" >"$call"
result=$(cat "$3")
case "$result" in fail*) echo "$result" >&2; exit 2 ;; esac
echo "50%" >&2
echo "$result"
)";

// Stands in for ssh to the machine "elsewhere": the words after the host
// joined by spaces, run by a login shell that has nothing of this environment.
const char* kFakeSsh = R"(#!/usr/bin/env bash
while [ $# -gt 0 ] && [ "$1" != elsewhere ]; do shift; done
shift
[ "${1:-}" = -- ] && shift
exec env -i SHELL=/bin/bash HOME="$HOME" PATH="$PATH" FAKE_CLI_RECORD="$FAKE_CLI_RECORD" bash -c "$*"
)";

std::vector<std::string> splitNul(const std::string& bytes)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = bytes.find('\0', from)) != std::string::npos; from = at + 1)
        parts.push_back(bytes.substr(from, at - from));
    return parts;
}

void writeScript(const fs::path& path, const char* text)
{
    testsupport::writeFile(path, text);
    fs::permissions(path, fs::perms::owner_all);
}

TEST(BatchExportTest, PathsAndOptionsArriveAsGivenAndEachResultIsItsProjects)
{
    if (runCommand({"sh", "-c", "command -v parallel"}).exitCode != 0)
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup installs it)";
    testsupport::TempDir dir;
    writeScript(dir / "fake-cli", kFakeCli);
    writeScript(dir / "fake-ssh", kFakeSsh);
    testsupport::writeFile(dir / "machines", (dir / "fake-ssh").string() + " elsewhere\n");
    setenv("FAKE_CLI_RECORD", (dir / "calls").c_str(), 1);

    const struct Project {
        const char* name;
        const char* content; // the movie, or why it fails
    } projects[] = {
        {"two\nlines.orbalo", "movie of two lines"},
        {"with space 'and' \"quotes\".orbalo", "movie of quotes"},
        {"broken.orbalo", "fail: not a project"},
        {"{} {.} {#}.orbalo", "movie of braces"},
        {"::: and $HOME.orbalo", "movie of colons"},
        {"last.orbalo", "movie of the last"},
    };
    const std::vector<std::string> options{"--title",  "{} {.}",  "--title", ":::",       "--title",
                                           "$HOME",    "--title", "a\nb",    "--title",   "it's \"quoted\" `x` \\",
                                           "--out",    "a folder with {/} and ::: in it"};
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "through an ssh login file" : "on this machine");
        fs::remove_all(dir / "calls");
        fs::create_directories(dir / "calls");
        std::vector<std::string> argv{(testsupport::sourceDir() / "scripts" / "batch-export").string(), "-j", "3",
                                      "--cli", (dir / "fake-cli").string()};
        if (remote)
            argv.insert(argv.end(), {"--sshloginfile", (dir / "machines").string()});
        std::set<std::vector<std::string>> expected;
        for (const Project& p : projects) {
            const fs::path path = dir / p.name;
            testsupport::writeFile(path, p.content);
            argv.push_back(path.string());
            std::vector<std::string> call{"export", "--project", path.string()};
            call.insert(call.end(), options.begin(), options.end());
            expected.insert(call);
        }
        argv.push_back("--");
        argv.insert(argv.end(), options.begin(), options.end());
        const auto r = runCommand(argv);
        EXPECT_EQ(r.exitCode, 1) << r.output; // one failed

        std::set<std::vector<std::string>> calls;
        for (const auto& entry : fs::directory_iterator(dir / "calls"))
            calls.insert(splitNul(testsupport::readFile(entry.path())));
        EXPECT_EQ(calls, expected);

        for (const Project& p : projects) {
            const std::string path = (dir / p.name).string();
            const std::string content = p.content;
            if (content.rfind("fail", 0) == 0)
                EXPECT_NE(r.output.find("FAILED " + path + " (exit status 2)\n    " + content + "\n"),
                          std::string::npos)
                    << r.output;
            else
                EXPECT_NE(r.output.find("exported " + path + " -> " + content + "\n"), std::string::npos) << r.output;
        }
        EXPECT_NE(r.output.find("batch-export: 5 exported, 1 failed"), std::string::npos) << r.output;
    }
}

} // namespace
