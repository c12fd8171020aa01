// The commands that draw (graph, histogram, figure) need Qt's painting; they
// live in a program of their own, so that the front program, which runs the
// commands that draw nothing, loads no Qt at all. The front hands a drawing
// command to that program with the same arguments.
#pragma once

#include <string>

// Where the drawing program is: the folder of the running executable, as
// the kernel names it (/proc/self/exe, symbolic links resolved), followed
// by the relative path from the installed front to the installed drawing
// program. Never found through PATH or the current directory. Empty when
// the running executable cannot be named.
std::string DrawingProgramPath();

// Replaces this process by the drawing program, run with argv[1...]; its
// output and exit code are the command's. Returns only when that fails,
// after saying so on standard error, with exit code 1.
int RunDrawingProgram(char** argv);
