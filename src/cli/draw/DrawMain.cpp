// tarvo-cli-draw: the commands of tarvo-cli that draw, each a file of this
// folder, run by the front program (tarvo-cli) with the same arguments.
// With --command-table PATH it writes, at build time, the C++ source that
// gives the front the name, usage and help of each of them.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Command.h"

namespace {

// A C++ string literal of `text`, a line of source for each line of text.
// Bytes other than printable ASCII are octal escapes (three digits, so a
// digit after one is never taken into it).
std::string CppLiteral(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += p[1] ? "\\n\"\n    \"" : "\\n";
        } else if (c >= 0x20 && c < 0x7f && c != '?') {
            // '?' is escaped too, so that no trigraph can form.
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

int WriteCommandTable(const char* path)
{
    std::string text =
        "// Made by tarvo-cli-draw --command-table: the commands the drawing program\n"
        "// runs, with their usage and help, for the front program.\n"
        "#include \"cli/Command.h\"\n\nnamespace {\n";
    int n = 0;
    for (const CliCommand& c : RegisteredCommands()) {
        text += "const CCommandRegistration kDrawing" + std::to_string(n++) + "({\n    " + CppLiteral(c.name) +
                ",\n    " + CppLiteral(c.synopsis) + ",\n    " + CppLiteral(c.help) + ",\n    nullptr});\n";
    }
    text += "} // namespace\n";
    FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::perror(path);
        return kExitFailed;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(path);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--command-table") == 0) return WriteCommandTable(argv[2]);
    return CliMain(argc, argv);
}
