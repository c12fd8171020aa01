// tarvo-cli: the engine's commands for scripts and batch work. This program
// loads no Qt; the commands that draw are listed in it (their usage and
// help, in the tarvo-cli-*-commands.cpp the build takes from the drawing
// programs) and run by those programs (DrawingProgram.h).
#include <malloc.h>

#include "cli/Command.h"

int main(int argc, char** argv)
{
    // A command lives for one table: the data, its design and its reports
    // are taken and given back many times over. Kept in the heap rather than
    // mapped afresh each time, and the heap grown in large steps, those
    // blocks reuse pages already touched instead of faulting in new ones
    // (a tenth of a fit's time). Blocks above 32 MB are still mapped on
    // their own, so a large table's memory goes back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    return CliMain(argc, argv);
}
