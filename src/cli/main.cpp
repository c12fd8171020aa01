// tarvo-cli: the engine's commands for scripts and batch work. This program
// loads no Qt; the commands that draw are listed in it (their usage and
// help, in DrawingCommands.cpp, which the build takes from the drawing
// program) and run by the drawing program (DrawingProgram.h).
#include "cli/Command.h"

int main(int argc, char** argv)
{
    return CliMain(argc, argv);
}
