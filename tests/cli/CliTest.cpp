/*
 * Runs orbalo-cli as a child process and judges it by its exit status and printed text. Each test
 * starts its own process and shares no state with the others, so their order does not matter.
 * Requests for help or the version must end with 0, a missing or unknown command with 64.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace orbalo;

using testsupport::cliPath;
using testsupport::runCommand;

TEST(CliTest, HelpListsCommandsAndExitsZero)
{
    auto r = runCommand({cliPath().string(), "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("Usage: orbalo-cli"), std::string::npos);
}

TEST(CliTest, HelpGivesAnExampleOfEveryCommand)
{
    auto r = runCommand({cliPath().string(), "--help"});
    ASSERT_EQ(r.exitCode, 0);
    // Each command: "  NAME ...", "      summary", "      Example: orbalo-cli NAME ...".
    std::istringstream lines(r.output);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    int commands = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i].starts_with("  ") || all[i].starts_with("   ") || all[i].starts_with("  orbalo-cli"))
            continue;
        // The name runs from column 2 to the next space: "  still --at" has that space at 7, so 5
        // characters are taken.
        const std::string name = all[i].substr(2, all[i].find(' ', 2) - 2);
        ASSERT_LT(i + 2, all.size()) << name;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(all[i + 2].rfind("      Example: orbalo-cli " + name + " ", 0), 0u) << name << ": " << all[i + 2];
        ++commands;
    }
    EXPECT_GE(commands, 9);
}

TEST(CliTest, VersionPrintsTheVersion)
{
    auto r = runCommand({cliPath().string(), "--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.rfind("orbalo-cli ", 0), 0u);
}

TEST(CliTest, UnknownCommandIsAUsageError)
{
    auto r = runCommand({cliPath().string(), "no-such-command"});
    EXPECT_EQ(r.exitCode, 64);
    EXPECT_NE(r.output.find("unknown command 'no-such-command'"), std::string::npos);
}

TEST(CliTest, NoArgumentsIsAUsageError)
{
    auto r = runCommand({cliPath().string()});
    EXPECT_EQ(r.exitCode, 64);
}
