// The commands that draw need Qt's painting; they live in programs of their
// own, so that the front program, which runs the commands that draw nothing,
// loads no Qt at all. tarvo-cli-draw runs the pages of the graph window
// (graph, histogram: Qt's painting alone) and tarvo-cli-figure the
// publication figures (QCustomPlot, which brings Qt's widgets). The front
// hands a drawing command to its program with the same arguments.
#pragma once

#include <string>

// Where drawing program `program` is: the folder of the running executable,
// as the kernel names it (/proc/self/exe, symbolic links resolved), followed
// by the relative path from the installed front to the installed drawing
// programs. Never found through PATH or the current directory. Empty when
// the running executable cannot be named.
std::string DrawingProgramPath(const std::string& program);

// Replaces this process by drawing program `program`, run with argv[1...];
// its output and exit code are the command's. Returns only when that fails,
// after saying so on standard error, with exit code 1.
int RunDrawingProgram(const char* program, char** argv);

// The main of drawing program `program`: CliMain over its commands, or with
// --command-table PATH the C++ source that lists them, with their usage and
// help, for the front (written at build time).
int DrawingProgramMain(int argc, char** argv, const char* program);
