// The tool's commands, in the order --help lists them: one line each,
// naming the function the command's own file in commands/ defines
// (addNAME, which declares its options and what it runs).
GLYPHLINE_COMMAND(Smooth)
GLYPHLINE_COMMAND(Space)
GLYPHLINE_COMMAND(Chain)
GLYPHLINE_COMMAND(Reverse)
GLYPHLINE_COMMAND(Intersect)
GLYPHLINE_COMMAND(Length)
GLYPHLINE_COMMAND(Values)
GLYPHLINE_COMMAND(Sphere)
GLYPHLINE_COMMAND(Convert)
