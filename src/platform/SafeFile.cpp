#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <set>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/StandardStreams.h"
#include "platform/Strings.h"

namespace {

// The kernel's own limit on the links in one path.
constexpr int kMaxLinks = 40;
// Attempts at a name of our own before the folder is taken to refuse.
constexpr int kNameAttempts = 100;
// The start of a file's name kept in its temporary's name, which must stay
// within the 255 bytes a name may have.
constexpr size_t kNameStart = 200;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::deque<std::string>& NamesForTest()
{
    static std::deque<std::string> names;
    return names;
}

// "<folder>/.<name>.<six letters>": beside the target, hidden, and for
// every call another name.
std::string UniqueSibling(const std::string& path)
{
    if (!NamesForTest().empty()) {
        std::string name = std::move(NamesForTest().front());
        NamesForTest().pop_front();
        return name;
    }
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name = FolderOf(path) + "/." + NameOf(path).substr(0, kNameStart) + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Where a chain of links that ends nowhere leads: the file a save through
// a dangling link makes. `path` itself when it is no link.
int EndOfLinks(const std::string& path, std::string& end)
{
    end = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st;
        if (lstat(end.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        std::string next(size_t(st.st_size) + 1, '\0');
        const ssize_t n = readlink(end.c_str(), next.data(), next.size());
        if (n < 0) return errno;
        next.resize(size_t(n));
        end = !next.empty() && next[0] == '/' ? next : FolderOf(end) + "/" + next;
    }
    return ELOOP;
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(size_t(n));
    }
    return 0;
}

// Clears O_NONBLOCK, with which a FIFO or a device was opened so that the
// open could not wait: the writes then wait for the reader as usual.
int Blocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
}

// One file of a save and how far it has come.
struct Target {
    std::string given;      // as the caller named it
    std::string_view bytes;
    std::string path;       // the file to replace or make, links followed
    bool direct = false;    // a device or FIFO, written into
    bool existed = false;
    struct stat old{};      // what the replaced file was
    int fd = -1;            // the temporary while written, or the direct target
    std::string temporary;
    std::string backup;     // a second name of the replaced file during a set
    bool renamed = false;

    Target() = default;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    ~Target()
    {
        if (fd >= 0) close(fd);
        if (!temporary.empty()) unlink(temporary.c_str());
    }
};

// Decides by what the path names now how the file is saved.
int Classify(Target& t)
{
    struct stat st;
    if (stat(t.given.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        return EndOfLinks(t.given, t.path);
    }
    if (S_ISREG(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(t.given.c_str(), resolved)) return errno;
        t.path = resolved;
        t.existed = true;
        t.old = st;
        // A file the user may not write stays as it is, as when it is opened
        // for writing.
        return access(t.path.c_str(), W_OK) == 0 ? 0 : errno;
    }
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) return kSaveNotRegular;
    // The kernel follows the links itself, /proc's among them.
    t.direct = true;
    t.fd = open(t.given.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (t.fd < 0) return errno == ENXIO && S_ISFIFO(st.st_mode) ? kSaveNoReader : errno;
    return Blocking(t.fd);
}

// The new contents in a temporary of their own beside the target, on disk
// and closed; the temporary carries the old file's permissions (and, where
// that is allowed, its owner).
int WriteTemporary(Target& t)
{
    const mode_t mode = t.existed ? (t.old.st_mode & 07777) : 0666;
    for (int attempt = 0; t.fd < 0; ++attempt) {
        t.temporary = UniqueSibling(t.path);
        t.fd = open(t.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (t.fd >= 0) break;
        const int error = errno;
        t.temporary.clear();
        if (error != EEXIST || attempt + 1 == kNameAttempts) return error;
    }
    if (int error = WriteAll(t.fd, t.bytes)) return error;
    if (fsync(t.fd) != 0) return errno;
    if (t.existed) {
        // The umask may have taken bits the old file had.
        if (fchmod(t.fd, mode) != 0) return errno;
        if (t.old.st_uid != geteuid() || t.old.st_gid != getegid())
            (void)!fchown(t.fd, t.old.st_uid, t.old.st_gid);
    }
    const int fd = t.fd;
    t.fd = -1;
    return close(fd) == 0 ? 0 : errno;
}

// A reader that leaves a FIFO early raises SIGPIPE, which would end the
// program: for the length of the write the signal is held back on this
// thread, and one it raised is taken off again, so the write fails with
// EPIPE instead.
int WriteHoldingBackSigpipe(int fd, std::string_view bytes)
{
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const int error = WriteAll(fd, bytes);
    if (error == EPIPE && !alreadyPending) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return error;
}

// The file open at `fd` is the program's standard output.
bool IsStandardOutput(int fd)
{
    struct stat a, b;
    return fstat(fd, &a) == 0 && fstat(STDOUT_FILENO, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int WriteDirect(Target& t)
{
    int error = WriteHoldingBackSigpipe(t.fd, t.bytes);
    // Saved into our own standard output (/dev/stdout) whose reader has
    // stopped reading: the closed pipe, told by the exit code alone.
    if (error == EPIPE && IsStandardOutput(t.fd)) {
        NoteClosedPipe();
        error = 0;
    }
    const int fd = t.fd;
    t.fd = -1;
    if (close(fd) != 0 && error == 0) return errno;
    return error;
}

// A second name for the file about to be replaced, so that it can be put
// back; without one (a file system without hard links) it cannot be.
void KeepBackup(Target& t)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = UniqueSibling(t.path);
        if (link(t.path.c_str(), name.c_str()) == 0) {
            t.backup = std::move(name);
            return;
        }
        if (errno != EEXIST) return;
    }
}

// Puts the targets renamed so far back as they were. A second name that
// cannot be put back stays: it holds the only copy of the old contents.
void RollBack(std::vector<Target>& targets)
{
    for (Target& t : targets) {
        if (!t.renamed) {
            if (!t.backup.empty()) unlink(t.backup.c_str());
        } else if (!t.backup.empty()) {
            if (rename(t.backup.c_str(), t.path.c_str()) != 0) continue;
        } else if (!t.existed) {
            unlink(t.path.c_str());
        }
        t.backup.clear();
    }
}

void SyncFolders(const std::vector<Target>& targets)
{
    std::set<std::string> folders;
    for (const Target& t : targets)
        if (t.renamed) folders.insert(FolderOf(t.path));
    // The renames themselves reach the disk with their folders.
    for (const std::string& folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        fsync(fd);
        close(fd);
    }
}

SaveResult Failed(const Target& t, int error)
{
    return SaveResult{error, t.given};
}

} // namespace

SaveResult WriteFilesSafely(const std::vector<FileContents>& files)
{
    std::vector<Target> targets(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        targets[i].given = files[i].path;
        targets[i].bytes = files[i].bytes;
    }
    // Every new file complete and checked before anything changes.
    for (Target& t : targets) {
        if (int error = Classify(t)) return Failed(t, error);
        if (t.direct) continue;
        if (int error = WriteTemporary(t)) return Failed(t, error);
    }
    const size_t replaced = size_t(std::count_if(targets.begin(), targets.end(),
                                                 [](const Target& t) { return !t.direct; }));
    for (Target& t : targets) {
        if (t.direct) continue;
        if (replaced > 1 && t.existed) KeepBackup(t);
        if (rename(t.temporary.c_str(), t.path.c_str()) != 0) {
            const int error = errno;
            RollBack(targets);
            return Failed(t, error);
        }
        t.temporary.clear();
        t.renamed = true;
    }
    for (Target& t : targets) {
        if (t.backup.empty()) continue;
        unlink(t.backup.c_str());
        t.backup.clear();
    }
    SyncFolders(targets);
    for (Target& t : targets)
        if (t.direct)
            if (int error = WriteDirect(t)) return Failed(t, error);
    return {};
}

SaveResult WriteFileSafely(const std::string& path, std::string_view bytes)
{
    return WriteFilesSafely({FileContents{path, bytes}});
}

std::string DescribeSaveFailure(const SaveResult& result)
{
    switch (result.error) {
    case 0: return {};
    case kSaveNoReader:
        return FormatString(LoadString(IDS_SAVE_NO_READER).c_str(), result.path.c_str());
    case kSaveNotRegular:
        return FormatString(LoadString(IDS_NOT_REGULAR_FILE).c_str(), result.path.c_str());
    default:
        return std::strerror(result.error);
    }
}

void SetTemporaryNamesForTest(std::vector<std::string> names)
{
    NamesForTest().assign(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
