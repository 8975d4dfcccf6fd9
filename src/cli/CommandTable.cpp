/*
 * Keeps the program's commands in one shared list that fills itself: constructing a
 * CommandRegistration adds an entry, and lookups then go by name.
 */
#include "cli/CommandTable.h"

#include <algorithm>

namespace orbalo {

namespace cli {

CommandTable& CommandTable::instance()
{
    // Created on first use, so a registration running during static initialization finds the table
    // ready.
    static CommandTable table;
    return table;
}

void CommandTable::add(Command command)
{
    commands_.push_back(std::move(command));
}

// The first match wins if a name was added twice. The pointer refers into the vector, so a later
// add() may invalidate it.
const Command* CommandTable::find(const std::string& name) const
{
    for (const auto& c : commands_)
        if (c.name == name)
            return &c;
    return nullptr;
}

std::vector<Command> CommandTable::sorted() const
{
    // Sorts a copy, which leaves the table's order and pointers from find() untouched.
    std::vector<Command> out = commands_;
    std::sort(out.begin(), out.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    return out;
}

CommandRegistration::CommandRegistration(std::string name, std::string synopsis, std::string summary,
                                         std::string example, CommandFunction run)
{
    CommandTable::instance().add(
        {std::move(name), std::move(synopsis), std::move(summary), std::move(example), std::move(run)});
}

} // namespace cli

} // namespace orbalo
