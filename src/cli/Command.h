// The subcommands of tarvo-cli. Each source file defines one or more and
// registers them with a static CCommandRegistration.
#pragma once

#include <string>
#include <vector>

// Exit codes: 0 done, 1 a message ended the command, 2 a usage error
// (and kExitClosedPipe, platform/StandardStreams.h).
enum { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct CliCommand {
    const char* name;
    const char* synopsis;   // "data FILE", shown in the usage text
    const char* help;       // the --help text of the subcommand
    // The arguments after the name. Null in the front program for a
    // command that draws: its drawing program runs it (DrawingProgram.h).
    int (*run)(const std::vector<std::string>& args);
    const char* program = nullptr;  // that drawing program, for the front
};

class CCommandRegistration {
public:
    explicit CCommandRegistration(const CliCommand& command);
};

const std::vector<CliCommand>& RegisteredCommands();

// The whole program over the registered commands: usage, --help, --version,
// the command's run, and standard output closed with its errors told.
int CliMain(int argc, char** argv);
