// The table of commands, made from commands/list.h.
#include "pipeline.h"

namespace gltool {

#define GLYPHLINE_COMMAND(name) void add##name(CLI::App &app, std::vector<Command> &commands);
#include "list.h"
#undef GLYPHLINE_COMMAND

const std::vector<AddCommands> &commandTable()
{
    static const std::vector<AddCommands> table = {
#define GLYPHLINE_COMMAND(name) &add##name,
#include "list.h"
#undef GLYPHLINE_COMMAND
    };
    return table;
}

}  // namespace gltool
