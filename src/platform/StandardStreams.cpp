#include "platform/StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <poll.h>
#include <sys/stat.h>

#include "platform/Strings.h"

namespace {

// Standard error is a pipe or socket whose reader has gone: a write to it
// failed earlier with EPIPE, which errno no longer tells.
bool ReaderHasGone(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return false;
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

bool g_bClosedPipe = false;

} // namespace

void NoteClosedPipe()
{
    g_bClosedPipe = true;
}

void IgnoreBrokenPipeSignal()
{
    std::signal(SIGPIPE, SIG_IGN);
}

int CloseStandardStreams(const char* program, int code, int earlierError)
{
    // The reason is that of the write that failed first, else of the last
    // flush or the close; an errno left from other calls would mislead.
    errno = 0;
    std::cout.flush();
    int reason = earlierError != 0 ? earlierError : errno;
    bool failed = earlierError != 0 || std::cout.fail() || std::ferror(stdout);
    errno = 0;
    if (std::fflush(stdout) != 0) {
        failed = true;
        if (reason == 0) reason = errno;
    }
    // Closed here so that an error of the close itself counts too.
    errno = 0;
    if (std::fclose(stdout) != 0) {
        failed = true;
        if (reason == 0) reason = errno;
    }
    bool closedPipe = g_bClosedPipe || (failed && reason == EPIPE);
    if (failed && !closedPipe) {
        std::string text = LoadString(IDS_STDOUT_WRITE_FAILED);
        if (reason != 0) text += std::string(" (") + std::strerror(reason) + ")";
        std::fprintf(stderr, "%s: %s\n", program, text.c_str());
        if (code == 0) code = 1;
    }
    // A message that could not be written is a failure too, though it
    // cannot be told; one whose reader has gone is the closed pipe again.
    errno = 0;
    if (std::fflush(stderr) != 0 || std::ferror(stderr)) {
        if (errno == EPIPE || ReaderHasGone(fileno(stderr)))
            closedPipe = true;
        else if (code == 0)
            code = 1;
    }
    if (closedPipe && code == 0) code = kExitClosedPipe;
    return code;
}
