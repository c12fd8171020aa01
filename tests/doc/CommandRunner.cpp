/*
 * Runs a shell command for the tests, sends its two output streams to files in a scratch folder
 * and returns their contents with the exit code.
 */
#include "CommandRunner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string ShellQuote(const std::string& text)
{
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

CommandResult RunCommand(const std::string& command, const std::string& scratchDir)
{
    const std::string out = scratchDir + "/command.out", err = scratchDir + "/command.err";
    const int status = std::system((command + " >" + ShellQuote(out) + " 2>" + ShellQuote(err)).c_str());
    CommandResult result;
    // std::system returns a wait status that has to be decoded; a command that did not exit
    // normally gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWholeFile(out);
    result.err = ReadWholeFile(err);
    return result;
}
