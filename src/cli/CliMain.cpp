// What both programs of tarvo-cli run: the front with the commands that draw
// nothing (no Qt loaded) and the drawing program that the front hands the
// drawing commands to. Each knows every command's usage and help.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/DrawingProgram.h"
#include "platform/SafeFile.h"
#include "platform/StandardStreams.h"
#include "platform/Strings.h"
#include "platform/Version.h"

namespace {

// The list lives inside the function so that it is built on first call: registrations are static
// objects in several source files, whose construction order across files is not fixed.
std::vector<CliCommand>& Commands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

void PrintUsage(FILE* out)
{
    std::fprintf(out, "usage: tarvo-cli COMMAND [ARGS...]\n\ncommands:\n");
    // A copy is sorted, so the registry itself keeps its registration order.
    auto commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand& a, const CliCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& c : commands) std::fprintf(out, "  tarvo-cli %s\n", c.synopsis);
    std::fprintf(out, "\n'tarvo-cli COMMAND --help' describes one command; "
                      "'tarvo-cli --version' prints the version.\n");
}

int Run(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (name == "--version") {
        std::fprintf(stdout, "tarvo-cli %s\n", TarvoVersion());
        return kExitOk;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : Commands()) {
        if (name != c.name) continue;
        // Looked for anywhere among the arguments, before the command parses them: 'convert a.txt
        // --help' prints the help and converts nothing.
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::fprintf(stdout, "usage: tarvo-cli %s\n\n%s\n\n%s\n", c.synopsis, c.help, kLoadingOptionsHelp);
            return kExitOk;
        }
        // A null run hands over the whole argv, command name included, not the shortened args.
        // Help was already answered above, without starting that program.
        if (!c.run) return RunDrawingProgram(c.program ? c.program : "tarvo-cli-draw", argv);
        return c.run(args);
    }
    std::fprintf(stderr, "tarvo-cli: unknown command '%s'\n\n", name.c_str());
    PrintUsage(stderr);
    return kExitUsage;
}

} // namespace

CCommandRegistration::CCommandRegistration(const CliCommand& command)
{
    // The strings are held as bare pointers, so they must outlive the registry, as literals do.
    Commands().push_back(command);
}

const std::vector<CliCommand>& RegisteredCommands()
{
    return Commands();
}

int CliMain(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    IgnoreBrokenPipeSignal();
    // Run must finish in a statement of its own: StdoutError() read as an argument beside it could
    // be evaluated before the command wrote anything.
    const int code = Run(argc, argv);
    return CloseStandardStreams("tarvo-cli", code, StdoutError());
}
