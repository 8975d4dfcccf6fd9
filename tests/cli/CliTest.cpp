/*
 * Runs the command-line program with its general arguments and checks the exit code and the text:
 * 0 for help and version, 64 for an unknown or absent command.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

using testsupport::cliPath;
using testsupport::runCommand;

TEST(CliTest, HelpListsCommandsAndExitsZero)
{
    auto r = runCommand({cliPath().string(), "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("Usage: orbalo-cli"), std::string::npos);
}

TEST(CliTest, VersionPrintsTheVersion)
{
    auto r = runCommand({cliPath().string(), "--version"});
    EXPECT_EQ(r.exitCode, 0);
    // rfind from position 0 can match only at the start, so nothing may be printed before the
    // name.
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
