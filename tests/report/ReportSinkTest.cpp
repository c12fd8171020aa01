/*
 * Runs the functions that append reports to the results window, with a window kept in memory and
 * recording services in place of message boxes and file dialogs. Each test prepares the window
 * text, the data set or the report flags, passes them on as one ReportDocument, and then checks
 * the window text, the document's modified flag or what the services recorded. The expected text
 * is put together from one constant, the INPUT DATA report of a two-row column X. The tests at the
 * size limit also use that constant's length to work out how much filler the window needs
 * beforehand.
 */
#include "report/ReportSink.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ReportTestData.h"
#include "platform/Abort.h"
#include "platform/Commands.h"
#include "platform/DocView.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "report/InputDataReport.h"
#include "report/ReportState.h"
#include "report/ResultsWindow.h"
#include "stats/Analysis.h"

namespace {

// The report brings its own blank lines in front, so it can follow whatever the window holds
// without a separator being added.
const char* const kTwoRows = "\r\n\r\nINPUT DATA\r\n\r\nX  \r\n1\r\n2\r\n";

class ReportSinkTest : public ::testing::Test {
protected:
    ReportSinkTest() : m_services(m_rec), m_finder(m_window)
    {
        FillDataSet(m_data, {"X"}, {{1}, {2}});
    }

    // The tests look at m_document, m_data and m_report after a call, so the bundle must refer to
    // these members and not hold copies.
    ReportDocument Doc() { return {m_document, m_data, m_report, m_analysis}; }

    // A folder of this process and test alone, as tests run in parallel.
    std::filesystem::path TestFolder() const
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::path(::testing::TempDir()) /
               ("tarvo_sink_" + std::to_string(getpid()) + "_" + info->name());
    }

    std::string ReadFile(const std::filesystem::path& path)
    {
        // Binary mode keeps \r\n as the two bytes that were written, which the byte for byte
        // comparison needs.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The order of declaration matters: m_services and m_finder are built from m_rec and m_window,
    // which must exist before them and outlive them.
    CRecordingServices m_rec;
    CScopedServices m_services;
    CMemoryResultsWindow m_window;
    CScopedResultsViewFinder m_finder;
    CDocumentBase m_document;
    CDataSet m_data;
    CReportState m_report;
    CAnalysis m_analysis;
};

TEST_F(ReportSinkTest, RecordInputDataTwiceAppendsTwoReports)
{
    ReportDocument doc = Doc();
    RecordInputData(doc);
    RecordInputData(doc);
    EXPECT_EQ(m_window.Text(), std::string(kTwoRows) + kTwoRows);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(m_rec.m_frameCommands, (std::vector<int>{kCmdResultsWindow, kCmdResultsWindow}));
    EXPECT_TRUE(m_rec.m_messages.empty());
    // Back at 0, so a wait begun during the calls was also ended.
    EXPECT_EQ(m_rec.m_nWaitDepth, 0);
}

TEST_F(ReportSinkTest, WritesTheReportsInFlagOrderAfterTheCurrentText)
{
    m_window.SetText("typed by hand");
    const std::string prepared = "<prepared>";
    // The data set holds only a pointer, so `prepared` has to live until RecordReports has
    // returned.
    m_data.m_pPendingText = &prepared;
    m_report.m_reportFlags = {0, 0, 0, 0, 0, 0, 1, 1};
    m_report.m_reportFlags[kReportInputData] = 1;
    ReportDocument doc = Doc();
    RecordReports(m_window, 95, doc);
    // Both prepared-text flags write the same pending text, after INPUT DATA.
    EXPECT_EQ(m_window.Text(), std::string("typed by hand") + kTwoRows + "<prepared><prepared>");
    // Cleared only after both flags are served; clearing it after the first would lose the second
    // "<prepared>".
    EXPECT_EQ(m_data.m_pPendingText, nullptr);
}

TEST_F(ReportSinkTest, PreparedFlagsWithoutPendingTextWriteNothing)
{
    // The flag is set but the pending pointer is null: no text is added, yet the document still
    // counts as modified.
    m_report.m_reportFlags = {0, 0, 0, 0, 0, 0, 1, 0};
    ReportDocument doc = Doc();
    RecordReports(m_window, 0, doc);
    EXPECT_EQ(m_window.Text(), "");
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(ReportSinkTest, RecordPreparedTextSetsOnlyItsFlag)
{
    // With all flags set beforehand, a flag that RecordPreparedText failed to clear would add its
    // own report to the text.
    m_report.m_reportFlags.fill(1);
    ReportDocument doc = Doc();
    RecordPreparedText(doc, kReportPreparedDescriptive, "\r\nREPORT\r\n");
    EXPECT_EQ(m_window.Text(), "\r\nREPORT\r\n");
    EXPECT_EQ(m_report.m_reportFlags, (std::array<uint8_t, kReportFlagCount>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(m_data.m_pPendingText, nullptr);
}

TEST_F(ReportSinkTest, NoResultsWindowShowsMessage22AndAborts)
{
    CScopedResultsViewFinder none(ResultsViewFinder([] { return (IResultsWindow*)nullptr; }));
    ReportDocument doc = Doc();
    // The message comes first, then the exception leaves the call, so the pending pointer has to
    // be cleared on that path too.
    EXPECT_THROW(RecordPreparedText(doc, kReportPreparedEstimate, "text"), CUserAbort);
    ASSERT_EQ(m_rec.MessageIds(), (std::vector<int>{IDS_NO_RESULTS_WINDOW}));
    EXPECT_EQ(m_rec.m_messages[0].text, "Unable to open Results window!");
    EXPECT_EQ(m_rec.m_messages[0].icon, MsgIcon::Stop);
    // The prepared text was a local of the caller: nothing may keep referring to it.
    EXPECT_EQ(m_data.m_pPendingText, nullptr);
}

// Sizes the window's current text so that one INPUT DATA report of the two
// rows makes the whole text `total` bytes.
std::string FillerFor(size_t total)
{
    // kTwoRows is 29 bytes, so a total of 100 gives 71 bytes of filler. `total` must not be below
    // 29, or the unsigned subtraction wraps.
    return std::string(total - std::string(kTwoRows).size(), 'x');
}

TEST_F(ReportSinkTest, ExactlyTheLimitIsLoadedIntoTheWindow)
{
    m_window.SetText(FillerFor(kResultsTextLimit));
    ReportDocument doc = Doc();
    RecordInputData(doc);
    EXPECT_EQ(m_window.Text().size(), kResultsTextLimit);
    EXPECT_TRUE(m_rec.m_messages.empty());
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(ReportSinkTest, OneByteOverTheLimitIsOfferedForSaving)
{
    struct Case {
        MsgAnswer answer;
        bool choosesFile;
        bool writable;
        std::vector<int> messages;
        bool saved;
    };
    // Each row goes one step further: No ends at the question, Yes without a file ends at the file
    // dialog with no second message, a usable path is written, and an unusable one adds the
    // message about saving.
    const Case cases[] = {
        {MsgAnswer::No, false, true, {IDS_REPORT_TOO_LARGE}, false},
        {MsgAnswer::Yes, false, true, {IDS_REPORT_TOO_LARGE}, false},
        {MsgAnswer::Yes, true, true, {IDS_REPORT_TOO_LARGE}, true},
        {MsgAnswer::Yes, true, false, {IDS_REPORT_TOO_LARGE, IDS_COULD_NOT_SAVE_REPORT_FILE}, false},
    };
    const auto folder = TestFolder();
    std::filesystem::create_directories(folder);
    for (const auto& c : cases) {
        // The old text alone is 28 bytes under the limit; only the 29-byte report takes it one
        // byte over.
        const std::string old = FillerFor(kResultsTextLimit + 1);
        m_window.SetText(old);
        // The cases share one fixture, so the flag, the recordings and the file left by the case
        // before must go first.
        m_document.SetModifiedFlag(false);
        m_rec.Clear();
        m_rec.m_answers = {c.answer};
        // The folder "missing" is not created, so the file cannot be opened for writing.
        const auto path = c.writable ? folder / "big.txt" : folder / "missing" / "big.txt";
        std::filesystem::remove(path);
        // Without a queued file answer the dialog counts as cancelled.
        if (c.choosesFile) m_rec.m_fileAnswers = {path.string()};
        ReportDocument doc = Doc();
        RecordInputData(doc);

        EXPECT_EQ(m_rec.MessageIds(), c.messages);
        EXPECT_EQ(m_rec.m_messages[0].text, "Report too large for results!\r\nWant to save it to a file?");
        EXPECT_EQ(m_rec.m_messages[0].icon, MsgIcon::Question);
        EXPECT_EQ(m_rec.m_messages[0].buttons, MsgButtons::YesNo);
        // The window keeps its old text and its modified flag.
        EXPECT_EQ(m_window.Text(), old);
        EXPECT_FALSE(m_document.IsModified());
        if (c.answer == MsgAnswer::Yes) {
            ASSERT_EQ(m_rec.m_filePrompts.size(), 1u);
            EXPECT_TRUE(m_rec.m_filePrompts[0].save);
            EXPECT_TRUE(m_rec.m_filePrompts[0].defaultName.empty());
            EXPECT_TRUE(m_rec.m_filePrompts[0].filters.empty());
            EXPECT_TRUE(m_rec.m_filePrompts[0].confirmOverwrite);
        }
        EXPECT_EQ(std::filesystem::exists(path), c.saved);
        // The saved file holds the whole text: the old one and the new report.
        if (c.saved) {
            EXPECT_EQ(ReadFile(path), old + kTwoRows);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST_F(ReportSinkTest, RecordInputDataNeedsRows)
{
    EXPECT_TRUE(CanRecordInputData(m_data));
    m_data.DeleteContents();
    EXPECT_FALSE(CanRecordInputData(m_data));
}

} // namespace
