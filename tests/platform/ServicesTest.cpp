/*
 * Exercises the replaceable services, the document/view links and string formatting. A scope
 * object installs a recorder as the current services of its thread; message calls then land in
 * that recorder, where the test reads them back. Views and documents are destroyed in both orders
 * to check that neither keeps a link to the other.
 */
#include "platform/Services.h"

#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Abort.h"
#include "platform/DocView.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

TEST(Services, RecorderKeepsMessagesAndAnswersFromItsScript)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    rec.m_answers = {MsgAnswer::No};
    EXPECT_EQ(ShowText(14, "Save?", MsgIcon::Question, MsgButtons::YesNoCancel), MsgAnswer::No);
    // The single scripted answer is used up by now, so this call gets Yes.
    EXPECT_EQ(ShowText(14, "Save?", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_THROW(AbortWithMessage(IDS_MATRIX_TOO_LARGE), CUserAbort);
    // The abort records its message before it throws, which makes it the third entry.
    ASSERT_EQ(rec.m_messages.size(), 3u);
    EXPECT_EQ(rec.m_messages[2].text, "Matrix: too large");
    EXPECT_EQ(rec.m_messages[2].icon, MsgIcon::Stop);
}

TEST(Services, ScopedServicesRestoreThePreviousOnes)
{
    CRecordingServices outer, inner;
    CScopedServices a(outer);
    {
        CScopedServices b(inner);
        EXPECT_EQ(&Services(), &inner);
    }
    EXPECT_EQ(&Services(), &outer);
}

TEST(Services, EachThreadHasItsOwn)
{
    // A thread's scope neither shows through on another thread nor, ending
    // out of turn with this thread's scope, puts stale services back here.
    CRecordingServices window, worker;
    CScopedServices a(window);
    std::promise<void> installed, windowDone;
    std::thread other([&] {
        EXPECT_NE(&Services(), &window);
        CScopedServices b(worker);
        installed.set_value();
        // Holds this thread's scope open until the main thread has opened and closed its inner
        // one, so the two lifetimes overlap without nesting.
        windowDone.get_future().wait();
        ShowMessage(IDS_OUT_OF_MEMORY);
        EXPECT_EQ(&Services(), &worker);
    });
    installed.get_future().wait();
    {
        CRecordingServices muted;
        CScopedServices c(muted);
        EXPECT_EQ(&Services(), &muted);
    }
    windowDone.set_value();
    other.join();
    EXPECT_EQ(&Services(), &window);
    EXPECT_TRUE(window.m_messages.empty());
    // Read only after the join, so the other thread can no longer be writing to its recorder.
    ASSERT_EQ(worker.MessageIds(), std::vector<int>{IDS_OUT_OF_MEMORY});
}

struct CountingView : CViewBase {
    int updates = 0;
    void OnUpdate(CViewBase*, long) override { ++updates; }
};

TEST(DocView, UpdatesSkipTheSenderAndViewsDetachOnEitherSide)
{
    // Declared outside the block so that both views outlive the document, while v3 below dies
    // before it.
    CountingView v1, v2;
    {
        CDocumentBase doc;
        doc.AddView(&v1);
        doc.AddView(&v2);
        doc.UpdateAllViews(&v1);
        EXPECT_EQ(v1.updates, 0);
        EXPECT_EQ(v2.updates, 1);
        {
            CountingView v3;
            doc.AddView(&v3);
        }
        EXPECT_EQ(doc.Views().size(), 2u);
    }
    EXPECT_EQ(v1.GetDocument(), nullptr);
}

TEST(DocView, PathGivesTitleAndOptionallyARecentEntry)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CDocumentBase doc;
    doc.SetPathName("/tmp/data/set.txt", false);
    EXPECT_EQ(doc.GetTitle(), "set.txt");
    EXPECT_TRUE(rec.m_recentFiles.empty());
    doc.SetPathName("/tmp/data/other.dbf", true);
    EXPECT_EQ(rec.m_recentFiles, std::vector<std::string>{"/tmp/data/other.dbf"});
}

TEST(Strings, FormatStringHandlesLongOutput)
{
    // The left-aligned field pads "x" to 300 characters and the bar makes 301.
    std::string s = FormatString("%-300s|", "x");
    EXPECT_EQ(s.size(), 301u);
    EXPECT_EQ(s.back(), '|');
}

} // namespace
