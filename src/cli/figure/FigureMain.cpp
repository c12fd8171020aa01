// tarvo-cli-figure: the commands of tarvo-cli that draw publication figures
// on QCustomPlot (each a file of this folder), run by the front program with
// the same arguments.
#include "cli/DrawingProgram.h"

int main(int argc, char** argv)
{
    return DrawingProgramMain(argc, argv, "tarvo-cli-figure");
}
