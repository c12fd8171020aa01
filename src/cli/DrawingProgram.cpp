/*
 * Locates and starts the programs that hold the drawing commands, and supplies the main those
 * programs run. On the front's side the path is built from the running executable and execv
 * replaces the process, so control comes back only on failure. On the drawing program's side the
 * main either runs the command line or writes C++ source that registers the same commands with a
 * null function and the program's name.
 */
#include "cli/DrawingProgram.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "cli/Command.h"
#include "platform/Strings.h"

#ifndef TARVO_DRAWING_DIR
#define TARVO_DRAWING_DIR "../libexec/tarvo"
#endif

std::string DrawingProgramPath(const std::string& program)
{
    std::vector<char> self(256);
    while (true) {
        const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
        if (length < 0) return {};
        // readlink cuts a long path without an error and adds no terminator, so a result that
        // fills the buffer may be incomplete. Only a strictly shorter one is taken; otherwise the
        // buffer doubles (256, 512, ...) and the link is read again.
        if (size_t(length) < self.size()) {
            std::string path(self.data(), size_t(length));
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos) return {};
            // The slash is kept: /usr/bin/tarvo-cli with the default folder gives
            // /usr/bin/../libexec/tarvo/ and then the program.
            return path.substr(0, slash + 1) + TARVO_DRAWING_DIR "/" + program;
        }
        self.resize(self.size() * 2);
    }
}

int RunDrawingProgram(const char* program, char** argv)
{
    std::string path = DrawingProgramPath(program);
    // Stands as the reason when no path could be made and execv is not tried.
    int reason = ENOENT;
    if (!path.empty()) {
        // The new argv[0] is the full path and points into `path`, which must not change before
        // execv.
        std::vector<char*> args{path.data()};
        for (char** arg = argv + 1; *arg; ++arg) args.push_back(*arg);
        args.push_back(nullptr);
        execv(path.c_str(), args.data());
        // Saved at once, because the calls that build the message may change errno.
        reason = errno;
    }
    const std::string shown = path.empty() ? std::string(program) : path;
    std::fprintf(stderr, "tarvo-cli: %s\n",
                 FormatString(LoadString(IDS_DRAWING_PROGRAM_FAILED).c_str(), shown.c_str(),
                              std::strerror(reason))
                     .c_str());
    return kExitFailed;
}

namespace {

// A C++ string literal of `text`, a line of source for each line of text.
// Bytes other than printable ASCII, and '?' (no trigraph can form), are
// octal escapes of three digits, so a digit after one is never taken into it.
std::string CppLiteral(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            // A newline inside the text also ends the literal and opens another on the next source
            // line, which the compiler joins again. A newline at the very end adds only its
            // escape, so no empty literal follows.
            out += p[1] ? "\\n\"\n    \"" : "\\n";
        } else if (c >= 0x20 && c < 0x7f && c != '?') {
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

int WriteCommandTable(const char* path, const char* program)
{
    std::string text = std::string("// Made by ") + program +
                       " --command-table: the commands it runs, with their usage\n"
                       "// and help, for the front program.\n"
                       "#include \"cli/Command.h\"\n\nnamespace {\n";
    // Gives each registration a name of its own: kDrawing0, kDrawing1 and so on.
    int n = 0;
    for (const CliCommand& c : RegisteredCommands()) {
        text += "const CCommandRegistration kDrawing" + std::to_string(n++) + "({\n    " + CppLiteral(c.name) +
                ",\n    " + CppLiteral(c.synopsis) + ",\n    " + CppLiteral(c.help) + ",\n    nullptr,\n    " +
                CppLiteral(program) + "});\n";
    }
    text += "} // namespace\n";
    FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::perror(path);
        return kExitFailed;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose stands first so that the file is closed even after a short write, and so that
    // buffered data failing to reach the disk counts as a failure.
    if (std::fclose(out) != 0 || !written) {
        std::perror(path);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

int DrawingProgramMain(int argc, char** argv, const char* program)
{
    if (argc == 3 && std::strcmp(argv[1], "--command-table") == 0) return WriteCommandTable(argv[2], program);
    return CliMain(argc, argv);
}
