#pragma once

#include "cli/CommandTable.h"

#include <QString>

// The texts made from the command table: --help of the program and of each
// command, the manual page and the bash completion script. The build runs the
// program to write the last two, so they cannot drift from --help.
namespace CommandDocs {
QString programHelp();
QString commandHelp(const CommandTable::Command &command);
QString manPage();
QString bashCompletion();
} // namespace CommandDocs
