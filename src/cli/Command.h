// The subcommands of tarvo-cli. Each source file defines one or more and
// registers them with a static CCommandRegistration.
#pragma once

#include <string>
#include <vector>

// Exit codes: 0 done, 1 a message ended the command, 2 a usage error.
enum { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct CliCommand {
    const char* name;
    const char* synopsis;   // "data FILE", shown in the usage text
    const char* help;       // the --help text of the subcommand
    int (*run)(const std::vector<std::string>& args);  // arguments after the name
};

class CCommandRegistration {
public:
    explicit CCommandRegistration(const CliCommand& command);
};

const std::vector<CliCommand>& RegisteredCommands();
