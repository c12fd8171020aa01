/*
 * Checks which kinds of file system entry open for loading, and which message the user gets for
 * the others. The fixture gives each test a temporary directory of its own, where a FIFO, a folder
 * and a socket can be made under fixed names. Opening and reporting are two steps:
 * CFileArchive::Open returns null for a refused path, and ReportOpenFailure is then called with
 * the path alone while recording services collect what it shows.
 */
#include "data/Archive.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/TextDataFile.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

class InputKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X's in place, so it needs a writable buffer,
        // and m_dir is set only once the directory exists.
        std::string pattern = testing::TempDir() + "tarvo_inputs_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        if (m_socket >= 0) close(m_socket);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string Path(const char* name) const { return m_dir + "/" + name; }

    // The message an open of `path` that failed shows.
    RecordedMessage OpenFailure(const std::string& path)
    {
        CRecordingServices rec;
        CScopedServices scope(rec);
        ReportOpenFailure(path);
        // When nothing was shown, an empty message makes the caller's comparisons fail instead of
        // indexing an empty list.
        return rec.m_messages.empty() ? RecordedMessage{} : rec.m_messages[0];
    }

    std::string m_dir;
    int m_socket = -1;
};

// Data is read from regular files and devices; anything else is refused at
// once, without reading it and without waiting for a writer.
TEST_F(InputKinds, OnlyRegularFilesAndDevicesAreRead)
{
    const std::string file = Path("f.txt");
    std::ofstream(file) << "X Y\r\n1 2\r\n";
    auto regular = CFileArchive::Open(file, CArchive::Mode::Load);
    ASSERT_NE(regular, nullptr);
    // The two lines are 3 + 2 + 3 + 2 = 10 bytes, with CR and LF counted as stored.
    EXPECT_EQ(regular->Length(), 10u);
    char bytes[3] = {};
    EXPECT_EQ(regular->Read(bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "X Y");
    auto device = CFileArchive::Open("/dev/null", CArchive::Mode::Load);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Length(), 0u);

    const std::string fifo = Path("pipe.txt"), folder = Path("folder.txt"), socketPath = Path("socket.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    m_socket = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(m_socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    // The size check before this is strict, which leaves room for the terminating zero that strcpy
    // adds.
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    for (const std::string& path : {fifo, folder, socketPath}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CFileArchive::Open(path, CArchive::Mode::Load), nullptr);
        const RecordedMessage shown = OpenFailure(path);
        EXPECT_EQ(shown.id, IDS_NOT_REGULAR_FILE);
        EXPECT_EQ(shown.text, path + " is not a regular file!");
        EXPECT_EQ(shown.icon, MsgIcon::Stop);
    }
    // A FIFO with a writer is refused just the same.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // With five bytes waiting, a read would not block, so the refusal has to come from the kind of
    // file and not from a lack of data.
    ASSERT_EQ(write(writer, "X Y\r\n", 5), 5);
    EXPECT_EQ(CFileArchive::Open(fifo, CArchive::Mode::Load), nullptr);
    close(writer);

    const RecordedMessage missing = OpenFailure(Path("missing.txt"));
    EXPECT_EQ(missing.id, IDS_CANNOT_OPEN_FILE);
    EXPECT_EQ(missing.text, "Could not open file " + Path("missing.txt") + "!");
}

} // namespace
