#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SafeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "tarvo_safe_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        IgnoreFileSizeSignal();
    }
    void TearDown() override
    {
        SetTemporaryNamesForTest({});
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // A memory device of our own where one can be made (the superuser), so
    // that a save that wrongly replaced it would not take the machine's;
    // else the machine's, which an ordinary user cannot replace.
    std::string Device(const std::string& name, unsigned minor) const
    {
        const std::string path = Path(name);
        if (geteuid() == 0 && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
            const int fd = open(path.c_str(), O_WRONLY);
            if (fd >= 0) {
                close(fd);
                return path;
            }
            unlink(path.c_str());
        }
        return "/dev/" + name;
    }

    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Every name in the folder: a save must leave no temporary behind.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) names.insert(entry.path().filename().string());
        return names;
    }

    std::string m_dir;
};

// The file-size limit of this process for the length of a scope: writes past
// it fail with EFBIG (the signal is ignored).
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

mode_t Permissions(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(SafeFile, MakesNewFilesAndReplacesOldOnesKeepingTheirPermissions)
{
    const std::string fresh = Path("new.txt"), old = Path("old.txt");
    ASSERT_TRUE(WriteFileSafely(fresh, "new contents"));
    EXPECT_EQ(Read(fresh), "new contents");
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(Permissions(fresh), 0666 & ~mask);

    Write(old, "old contents, longer than the new");
    ASSERT_EQ(chmod(old.c_str(), 0604), 0);
    ASSERT_TRUE(WriteFileSafely(old, "short"));
    EXPECT_EQ(Read(old), "short");
    EXPECT_EQ(Permissions(old), 0604u);
    EXPECT_EQ(Names(), (std::set<std::string>{"new.txt", "old.txt"}));
}

// A link is saved through, wherever its chain ends; the links stay links.
TEST_F(SafeFile, SavesThroughSymbolicLinks)
{
    fs::create_directory(Path("real"));
    Write(Path("real/data.txt"), "old");
    fs::create_symlink("real/data.txt", Path("link.txt"));
    fs::create_symlink("link.txt", Path("chain.txt"));
    fs::create_symlink("real/later.txt", Path("dangling.txt"));

    const std::pair<const char*, const char*> cases[] = {
        {"link.txt", "real/data.txt"}, {"chain.txt", "real/data.txt"}, {"dangling.txt", "real/later.txt"}};
    for (const auto& [link, file] : cases) {
        SCOPED_TRACE(link);
        ASSERT_TRUE(WriteFileSafely(Path(link), std::string("saved through ") + link));
        EXPECT_TRUE(fs::is_symlink(Path(link)));
        EXPECT_EQ(Read(Path(file)), std::string("saved through ") + link);
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"real", "link.txt", "chain.txt", "dangling.txt"}));
    std::set<std::string> real;
    for (const auto& entry : fs::directory_iterator(Path("real"))) real.insert(entry.path().filename().string());
    EXPECT_EQ(real, (std::set<std::string>{"data.txt", "later.txt"}));
}

// A link planted at the name a temporary would take is neither followed nor
// replaced: the temporary is made under another name.
TEST_F(SafeFile, NeverWritesThroughALinkPlantedAtATemporaryName)
{
    Write(Path("victim.txt"), "victim");
    const std::string planted = Path(".out.txt.AAAAAA"), dangling = Path(".out.txt.BBBBBB");
    fs::create_symlink("victim.txt", planted);
    fs::create_symlink("created-by-the-save.txt", dangling);
    SetTemporaryNamesForTest({planted, dangling, Path(".out.txt.CCCCCC")});
    ASSERT_TRUE(WriteFileSafely(Path("out.txt"), "out"));
    EXPECT_EQ(Read(Path("out.txt")), "out");
    EXPECT_EQ(Read(Path("victim.txt")), "victim");
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(Path("created-by-the-save.txt")));
    EXPECT_EQ(Names(), (std::set<std::string>{"victim.txt", "out.txt", ".out.txt.AAAAAA", ".out.txt.BBBBBB"}));
}

// Devices and FIFOs with a reader are written into and stay what they are;
// a FIFO without a reader is refused at once, other kinds always.
TEST_F(SafeFile, WritesIntoSpecialFilesAndNeverReplacesThem)
{
    const std::string null = Device("null", 3);
    ASSERT_TRUE(WriteFileSafely(null, "nothing"));
    struct stat st;
    ASSERT_EQ(stat(null.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    const std::string fifo = Path("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    SaveResult lonely = WriteFileSafely(fifo, "x");
    EXPECT_EQ(lonely.error, kSaveNoReader);
    EXPECT_EQ(DescribeSaveFailure(lonely), fifo + " is a pipe that no program reads from!");
    std::string received;
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread drain([&] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, size_t(n));
            else if (n == 0 && !received.empty()) break;
            else usleep(1000);
        }
    });
    const std::string text(100000, 'p');
    EXPECT_TRUE(WriteFileSafely(fifo, text));
    drain.join();
    close(reader);
    EXPECT_EQ(received, text);
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A reader that leaves early fails the write; the program goes on.
    const int leaving = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leaving, 0);
    std::thread leave([&] {
        char buffer[16];
        while (read(leaving, buffer, sizeof buffer) <= 0) usleep(1000);
        close(leaving);
    });
    SaveResult broken = WriteFileSafely(fifo, std::string(1 << 20, 'q'));
    leave.join();
    EXPECT_EQ(broken.error, EPIPE);

    const std::string socketPath = Path("socket.csv");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directory(Path("folder.csv"));
    for (const std::string& path : {socketPath, Path("folder.csv")}) {
        SaveResult refused = WriteFileSafely(path, "x");
        EXPECT_EQ(refused.error, kSaveNotRegular) << path;
        EXPECT_EQ(DescribeSaveFailure(refused), path + " is not a regular file!");
    }
    close(sock);
    std::set<std::string> left = Names();
    left.erase("null");
    EXPECT_EQ(left, (std::set<std::string>{"pipe.csv", "socket.csv", "folder.csv"}));
}

// A full disk, the file-size limit, a missing folder: the old file is left
// whole and nothing is left beside it.
TEST_F(SafeFile, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    const std::string keep = Path("keep.txt");
    Write(keep, "precious");
    {
        CFileSizeLimit limit(4096);
        SaveResult tooLarge = WriteFileSafely(keep, std::string(10000, 'x'));
        EXPECT_EQ(tooLarge.error, EFBIG);
        EXPECT_EQ(tooLarge.path, keep);
        EXPECT_EQ(DescribeSaveFailure(tooLarge), std::strerror(EFBIG));
    }
    EXPECT_EQ(Read(keep), "precious");
    const std::string full = Device("full", 7);
    EXPECT_EQ(WriteFileSafely(full, "x").error, ENOSPC);
    EXPECT_EQ(WriteFileSafely(Path("missing/f.txt"), "x").error, ENOENT);
    std::set<std::string> left = Names();
    left.erase("full");
    EXPECT_EQ(left, std::set<std::string>{"keep.txt"});
}

// A set of files is saved whole or not at all.
TEST_F(SafeFile, ASetIsSavedAllOrNothing)
{
    Write(Path("a.csv"), "old a");
    Write(Path("b.csv"), "old b");
    const std::string large(10000, 'c');
    {
        CFileSizeLimit limit(4096);
        SaveResult failed = WriteFilesSafely(
            {{Path("a.csv"), "new a"}, {Path("b.csv"), "new b"}, {Path("c.csv"), large}});
        EXPECT_EQ(failed.error, EFBIG);
        EXPECT_EQ(failed.path, Path("c.csv"));
    }
    EXPECT_EQ(Read(Path("a.csv")), "old a");
    EXPECT_EQ(Read(Path("b.csv")), "old b");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "b.csv"}));

    ASSERT_TRUE(WriteFilesSafely({{Path("a.csv"), "new a"}, {Path("b.csv"), "new b"}, {Path("c.csv"), large}}));
    EXPECT_EQ(Read(Path("a.csv")), "new a");
    EXPECT_EQ(Read(Path("c.csv")), large);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "b.csv", "c.csv"}));
}

// Sixteen saves of one set into one folder at once all succeed, and every
// file is one save's whole contents.
TEST_F(SafeFile, SavesAtOnceIntoOneFolderAllSucceed)
{
    std::vector<std::thread> savers;
    std::vector<int> errors(16, -1);
    for (int k = 0; k < 16; ++k)
        savers.emplace_back([&, k] {
            const std::string a = "a" + std::to_string(k) + std::string(5000, 'a');
            const std::string b = "b" + std::to_string(k) + std::string(5000, 'b');
            errors[size_t(k)] = WriteFilesSafely({{Path("a.csv"), a}, {Path("b.csv"), b}}).error;
        });
    for (auto& saver : savers) saver.join();
    for (int error : errors) EXPECT_EQ(error, 0);
    for (const char* name : {"a.csv", "b.csv"}) {
        const std::string text = Read(Path(name));
        EXPECT_EQ(text.size(), 5000 + text.find(name[0], 1)) << name;
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "b.csv"}));
}

} // namespace
