// Runs a program for the end-to-end tests and keeps what it printed.
#pragma once

#include <string>

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `command` through the shell with its standard output and error
// captured in files under `scratchDir`.
CommandResult RunCommand(const std::string& command, const std::string& scratchDir);

// `text` quoted for the shell.
std::string ShellQuote(const std::string& text);

std::string ReadWholeFile(const std::string& path);
