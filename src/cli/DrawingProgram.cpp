#include "cli/DrawingProgram.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "cli/Command.h"
#include "platform/Strings.h"

#ifndef TARVO_DRAWING_PROGRAM
#define TARVO_DRAWING_PROGRAM "../libexec/tarvo/tarvo-cli-draw"
#endif

std::string DrawingProgramPath()
{
    std::vector<char> self(256);
    while (true) {
        const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
        if (length < 0) return {};
        if (size_t(length) < self.size()) {
            std::string path(self.data(), size_t(length));
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos) return {};
            return path.substr(0, slash + 1) + TARVO_DRAWING_PROGRAM;
        }
        self.resize(self.size() * 2);
    }
}

int RunDrawingProgram(char** argv)
{
    std::string path = DrawingProgramPath();
    int reason = ENOENT;
    if (!path.empty()) {
        std::vector<char*> args{path.data()};
        for (char** arg = argv + 1; *arg; ++arg) args.push_back(*arg);
        args.push_back(nullptr);
        execv(path.c_str(), args.data());
        reason = errno;
    }
    const std::string shown = path.empty() ? std::string("tarvo-cli-draw") : path;
    std::fprintf(stderr, "tarvo-cli: %s\n",
                 FormatString(LoadString(IDS_DRAWING_PROGRAM_FAILED).c_str(), shown.c_str(),
                              std::strerror(reason))
                     .c_str());
    return kExitFailed;
}
