// tarvo-cli-draw: the commands of tarvo-cli that draw the pages of the graph
// window (each a file of this folder), run by the front program with the
// same arguments. It loads Qt's painting, not its widgets.
#include "cli/DrawingProgram.h"

int main(int argc, char** argv)
{
    return DrawingProgramMain(argc, argv, "tarvo-cli-draw");
}
