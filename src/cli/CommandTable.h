#pragma once
// The table of orbalo-cli subcommands. Each subcommand lives in its own
// "<Name>Command.cpp" and registers itself with a static CommandRegistration.
#include <functional>
#include <string>
#include <vector>

namespace orbalo {

namespace cli {

// Exit statuses shared by every subcommand (sysexits.h values where one fits).
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 64,
    kExitCannotCreate = 73, // an output file is there already
    kExitInterrupted = 130,
};

// args holds the arguments after the subcommand's name.
using CommandFunction = std::function<int(const std::vector<std::string>& args)>;

struct Command {
    std::string name;
    std::string synopsis; // one line: "stretch --speed S IN.wav OUT.wav"
    std::string summary;  // one line: what it does
    std::string example;  // one typical call: "orbalo-cli stretch --speed 0.5 in.wav slow.wav"
    CommandFunction run;
};

class CommandTable {
public:
    static CommandTable& instance();
    void add(Command command);
    const Command* find(const std::string& name) const;
    std::vector<Command> sorted() const;

private:
    std::vector<Command> commands_;
};

struct CommandRegistration {
    CommandRegistration(std::string name, std::string synopsis, std::string summary, std::string example,
                        CommandFunction run);
};

} // namespace cli

} // namespace orbalo
