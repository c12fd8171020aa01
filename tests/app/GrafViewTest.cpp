// The graph window driven offscreen: the scroll area of each layout, the
// scrolling keys, painting messages shown once, printing and export.
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "GuiTestSupport.h"
#include "app/ChildFrame.h"
#include "app/ControlIds.h"
#include "app/CommandGuard.h"
#include "app/GrafView.h"
#include "app/PaintMessages.h"
#include "app/MainFrame.h"
#include <QMdiArea>
#include "doc/KeloDoc.h"
#include "graph/Scatter.h"
#include "platform/Abort.h"
#include "platform/Strings.h"

namespace {



// Samples every second pixel in each direction, a quarter of the image, which is enough to tell a
// drawn page from a blank one. The comparison covers alpha too, so a transparent pixel counts as
// ink. A null image has no rows to visit and gives false.
bool HasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
}

// A page of `graphs` scatter graphs of column 1 against column 0.
CGrafView* OpenGraphPage(CTestApp& t, int graphs, unsigned rows = 12)
{
    // Three columns are needed because the second column argument is 1 + slot % 2: slots 0 to 3
    // plot columns 1, 2, 1, 2, each with column 0.
    CKeloDoc& doc = t.NewDocument(rows, 3);
    for (int slot = 0; slot < graphs; ++slot)
        SetupScatterGraph(GraphDoc{doc.m_data, doc.m_analysis, doc.m_graph}, slot, 0, 1 + slot % 2,
                          slot == 0, false);
    // With `graphs` at 0 the loop above sets up nothing and this line alone makes the page empty.
    // The count is stored before the graph window is opened, so the view starts with the final
    // layout.
    doc.m_graph.m_nGraphsPerPage = static_cast<int16_t>(graphs);
    t.Frame().OnFrameCommand(ID_VIEW_GRAPH);
    doc.UpdateAllViews(nullptr);
    // Gives null when the active view is of another type, so a caller that must report this has to
    // check the pointer before using it.
    return dynamic_cast<CGrafView*>(t.Frame().ActiveView());
}

} // namespace

// Each test builds its own CTestApp or recording services, so no document, window or recorded
// message carries over to the next. A slot ending in _data supplies the rows for the slot of the
// same name, which then runs once per row.
class GrafViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test function, so it takes effect before any
    // CTestApp is built.
    void initTestCase() { UsePrivateSettings(); }

    void scrollAreaFollowsTheLayout_data()
    {
        QTest::addColumn<int>("graphs");
        QTest::addColumn<QSize>("total");
        QTest::addColumn<QSize>("page");
        // 96 pixels per inch: W = 6 in, G = 4 in (one, two graphs); W = G =
        // 3.25 in (four); rows a quarter inch apart.
        QTest::newRow("empty page") << 0 << QSize(640, 480) << QSize(64, 48);
        // 6 in and 4 in at 96 pixels give 576 x 384, and a page step is a quarter of each: 144 x
        // 96. The empty page above steps by a tenth of its size instead.
        QTest::newRow("one graph") << 1 << QSize(576, 384) << QSize(144, 96);
        // The quarter-inch gap is 24 pixels, so the height is 2 * 384 + 24 = 792. A page step is
        // half of the area each way: 288 and 396, the latter being one graph plus half the gap.
        QTest::newRow("two graphs") << 2 << QSize(576, 2 * 384 + 24) << QSize(288, 12 + 384);
        // 3.25 in is 312 pixels. The gap is counted only between rows, so the area is 624 wide but
        // 648 high, and a page step is one graph.
        QTest::newRow("four graphs") << 4 << QSize(2 * 312, 2 * 312 + 24) << QSize(312, 312);
    }

    void scrollAreaFollowsTheLayout()
    {
        QFETCH(int, graphs);
        QFETCH(QSize, total);
        QFETCH(QSize, page);
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, graphs);
        QVERIFY(view);
        QCOMPARE(view->Frame()->windowTitle(), QString("data.txt - Graph"));
        // grab() renders the widget at once, so the view has been painted before its sizes and
        // page steps are read.
        view->grab();
        t.Settle();
        QCOMPARE(view->TotalSize(), total);
        QCOMPARE(QSize(view->horizontalScrollBar()->pageStep(), view->verticalScrollBar()->pageStep()), page);
        QCOMPARE(HasInk(view->PageImage()), graphs > 0);
        QVERIFY(t.Rec().m_messages.empty());
    }

    // With TARVO_SHOTS_OUT set, pictures of the main window with a four-graph
    // page are left in that folder for a person to look at.
    void picturesOfTheGraphWindow()
    {
        // This slot compares no pictures; it only writes them, so it is skipped unless a folder is
        // named.
        const QString out = qEnvironmentVariable("TARVO_SHOTS_OUT");
        if (out.isEmpty()) QSKIP("TARVO_SHOTS_OUT is not set");
        CTestApp t;
        t.Frame().resize(1000, 760);
        const std::string path = TARVO_SOURCE_DIR "/examples/pressure.txt";
        QVERIFY(t.App().OpenDocumentFile(path));
        t.Frame().OnCommand(ID_RECORD_INPUT_DATA);
        CKeloDoc& doc = *t.App().Document();
        GraphDoc page{doc.m_data, doc.m_analysis, doc.m_graph};
        // The four slots differ from one another: columns 0 and 1 swap roles on odd slots, and the
        // flag is true for the first two slots only.
        for (int slot = 0; slot < 4; ++slot) SetupScatterGraph(page, slot, slot % 2, 1 - slot % 2, slot < 2, false);
        doc.m_graph.m_nGraphsPerPage = 4;
        t.Frame().OnFrameCommand(ID_VIEW_GRAPH);
        t.Frame().ActiveChild()->showMaximized();
        t.Settle();
        t.Frame().grab().save(out + "/graph-window.png");
        t.Frame().OnFrameCommand(ID_VIEW_RESULTS);
        // A maximized child has to be restored before tiling, or it would not take its place
        // beside the other windows.
        t.Frame().ActiveChild()->showNormal();
        t.Frame().MdiArea()->tileSubWindows();
        t.Settle();
        t.Frame().grab().save(out + "/tiled.png");
    }

    void keysScrollThePage()
    {
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, 4);
        view->Frame()->showNormal();
        // The four-graph area is 624 x 648, so a window of 300 x 260 leaves something to scroll
        // both ways. The check on the maxima below matters: with no range every position would be
        // 0 and several comparisons would hold without any scrolling.
        view->Frame()->resize(300, 260);
        view->grab();
        t.Settle();
        QScrollBar* h = view->horizontalScrollBar();
        QScrollBar* v = view->verticalScrollBar();
        QVERIFY(h->maximum() > 0 && v->maximum() > 0);
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(h->value(), h->maximum());
        QCOMPARE(v->value(), v->maximum());
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(QPoint(h->value(), v->value()), QPoint(0, 0));
        QTest::keyClick(view, Qt::Key_PageDown);
        // A page step is 312, but a scroll bar clamps its value to the maximum, hence the smaller
        // of the two.
        QCOMPARE(v->value(), std::min(v->maximum(), 312));
        QTest::keyClick(view, Qt::Key_Up);
        // A line step is a hundredth of the area in integer division: 648 / 100 = 6. If the range
        // allows the full page step, the position goes from 312 to 306.
        QCOMPARE(v->value(), std::min(v->maximum(), 312) - (2 * 312 + 24) / 100);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(h->value(), 2 * 312 / 100);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(h->value(), 0);
        QTest::keyClick(view, Qt::Key_PageUp);
        // Page up from at most 306 would go below zero, and the scroll bar stops it at 0.
        QCOMPARE(v->value(), 0);
    }

    void graphThatCannotBeScaledWarnsOncePerChange()
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(6, 2);
        // Constant columns are drawn on a line; values without a number are not.
        for (unsigned i = 0; i < 6; ++i) doc.m_data.theDataMatrix(int64_t(i), 0) = NAN;
        SetupScatterGraph(GraphDoc{doc.m_data, doc.m_analysis, doc.m_graph}, 0, 0, 1, false, false);
        doc.m_graph.m_nGraphsPerPage = 1;
        t.Frame().OnFrameCommand(ID_VIEW_GRAPH);
        auto* view = dynamic_cast<CGrafView*>(t.Frame().ActiveView());
        // Two paints of an unchanged document must yield one message between them. Each is
        // followed by Settle so that a second message would have had its chance to appear.
        view->grab();
        t.Settle();
        view->grab();
        t.Settle();
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_GRAPH_SCALE_FAILED});
        // Updating the views counts as a change, so the next failed paint is reported again and
        // the list grows to two.
        doc.UpdateAllViews(nullptr);
        view->grab();
        t.Settle();
        QCOMPARE(t.Rec().MessageIds(), (std::vector<int>{IDS_GRAPH_SCALE_FAILED, IDS_GRAPH_SCALE_FAILED}));
    }

    void aFailureInAPaintOrAHandlerEndsInAMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("message");
        QTest::newRow("abort after its message") << 0 << int(IDS_GRAPH_SCALE_FAILED);
        QTest::newRow("out of memory") << 1 << int(IDS_OUT_OF_MEMORY);
        QTest::newRow("any other failure") << 2 << int(IDS_COMMAND_FAILED);
    }

    void aFailureInAPaintOrAHandlerEndsInAMessage()
    {
        QFETCH(int, kind);
        QFETCH(int, message);
        CRecordingServices rec;
        // Declared after `rec`, so the scope ends before the recorder it refers to is destroyed.
        CScopedServices scope(rec);
        // Kind 0 relies on AbortWithMessage not returning; falling through would throw
        // out_of_range, which is the case of kind 2.
        auto fail = [kind] {
            if (kind == 0) AbortWithMessage(IDS_GRAPH_SCALE_FAILED);
            if (kind == 1) throw std::bad_alloc();
            throw std::out_of_range("slot");
        };
        CPaintMessages messages;
        // Nothing may leave the paint, whatever the drawing throws.
        messages.Collect(fail);
        // Collect only holds the failure back. The message appears when ShowPending is called,
        // outside the paint.
        QVERIFY(rec.m_messages.empty());
        messages.ShowPending();
        QCOMPARE(rec.MessageIds(), std::vector<int>{message});
        // Nor a dialog's button handler.
        rec.Clear();
        RunGuarded(fail);
        QCOMPARE(rec.MessageIds(), std::vector<int>{message});
    }

    void printsFourGraphsOnOnePage()
    {
        QTemporaryDir dir;
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, 4);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The fixed resolution makes the dot counts below exact; the margins of 6.35 mm are a
        // quarter inch, or 75 dots.
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        const QString pdf = dir.filePath("graphs.pdf");
        printer.setOutputFileName(pdf);
        view->PrintPage(printer);
        QCOMPARE(PdfPageCount(pdf), 1);
        QVERIFY(t.Rec().m_messages.empty());
        const QString text = PdfText(pdf);
        // The text is empty where it cannot be extracted, so the header is checked only when there
        // is some. The page count is checked in either case.
        if (!text.isEmpty()) QCOMPARE(text.count("Tarvo - Data File: data.txt"), 1);
        CKeloDoc& doc = *t.App().Document();
        // Paper rectangles at 300 dpi: the left column half an inch in,
        // 3 5/8 inches wide, 3 1/4 inches high.
        QCOMPARE(doc.m_graph.m_graphs[0].rcGraph.left, 150);
        // Printing leaves the paper rectangles in the document's graphs, where they are read here.
        // 3.625 * 300 = 1087.5 is cut to 1087, and 3.25 * 300 gives 975. On paper top is larger
        // than bottom, so the height is top minus bottom.
        QCOMPARE(doc.m_graph.m_graphs[0].rcGraph.right - doc.m_graph.m_graphs[0].rcGraph.left, 1087);
        QCOMPARE(doc.m_graph.m_graphs[1].rcGraph.top - doc.m_graph.m_graphs[1].rcGraph.bottom, 975);
        // The copy has to be made here, since the temporary folder is deleted when the test ends.
        // QFile::copy does not replace an existing file.
        if (qEnvironmentVariableIsSet("TARVO_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("TARVO_KEEP_PDF"));
    }

    void printsAnEmptyPageWithItsHeader()
    {
        QTemporaryDir dir;
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, 0);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        const QString pdf = dir.filePath("empty.pdf");
        printer.setOutputFileName(pdf);
        view->PrintPage(printer);
        QCOMPARE(PdfPageCount(pdf), 1);
        QVERIFY(t.Rec().m_messages.empty());
        const QString text = PdfText(pdf);
        if (text.isEmpty()) QSKIP("pdftotext is not available");
        QCOMPARE(text.count("Tarvo - Data File: data.txt"), 1);
    }

    void exportsThePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("PNG") << "page.png" << QByteArray("\x89PNG");
        // The capital letters check that the format is chosen without regard to case.
        QTest::newRow("SVG") << "page.SVG" << QByteArray("<?xml");
        QTest::newRow("PDF") << "page.pdf" << QByteArray("%PDF");
        // A name without an extension is exported as PNG.
        QTest::newRow("no extension") << "page" << QByteArray("\x89PNG");
    }

    void exportsThePage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, 4);
        // Queues the answer to the file prompt that ExportPage raises, so no dialog waits for a
        // user.
        t.Rec().m_fileAnswers = {dir.filePath(name).toStdString()};
        view->ExportPage();
        QString written = dir.filePath(name);
        // For the name without an extension the picture may lie under the name with .png added, so
        // that is tried when the plain name does not exist.
        if (!QFile::exists(written)) written += ".png";
        QFile f(written);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(written));
        QVERIFY(f.read(magic.size()).startsWith(magic));
        // At single scale a PNG has the pixel size of the scroll area: 624 x 648 for four graphs.
        if (magic == "\x89PNG") QCOMPARE(QImage(written).size(), QSize(624, 648));
        QVERIFY(t.Rec().m_messages.empty());
    }

    void exportsAtDoubleSize()
    {
        QTemporaryDir dir;
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, 4);
        const QString png = dir.filePath("page.png");
        t.Rec().m_fileAnswers = {png.toStdString()};
        view->ExportPage(2);
        QCOMPARE(QImage(png).size(), QSize(2 * 624, 2 * 648));
        // A vector file is the same at any scale.
        QVERIFY(view->ExportPageTo(dir.filePath("page.svg").toStdString(), 2));
        QVERIFY(QFile::exists(dir.filePath("page.svg")));
    }

    void exportProposesANameBesideTheDataFile()
    {
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, 1);
        view->ExportPage();
        QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
        // completeBaseName drops only the last suffix, so data.txt proposes data.png in the same
        // folder, and a.b.txt would propose a.b.png.
        const QFileInfo data(QString::fromStdString(t.App().Document()->m_data.m_strDataPath));
        QCOMPARE(QString::fromStdString(t.Rec().m_filePrompts[0].defaultName),
                 data.dir().filePath(data.completeBaseName() + ".png"));
    }

    void exportToAnUnwritablePlaceSaysSo()
    {
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, 1);
        QVERIFY(!view->ExportPageTo("/nonexistent-folder/page.png"));
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_EXPORT_FAILED});
        // The message joins the path and the system's reason, so the expected text depends on the
        // wording the platform gives for a missing folder.
        QCOMPARE(QString::fromStdString(t.Rec().m_messages[0].text),
                 QString("Could not write the graph to /nonexistent-folder/page.png!\r\nNo such file or directory"));
    }

    // A page whose graph could not be drawn is not exported: the file
    // already there stays as it was.
    void exportOfAGraphThatCannotBeDrawnKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("page.svg");
        {
            // The inner block closes the file, so its text is on disk before the export runs.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old picture");
        }
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(6, 2);
        for (unsigned i = 0; i < 6; ++i) doc.m_data.theDataMatrix(uint16_t(i), 0) = NAN;
        SetupScatterGraph(GraphDoc{doc.m_data, doc.m_analysis, doc.m_graph}, 0, 0, 1, false, false);
        doc.m_graph.m_nGraphsPerPage = 1;
        t.Frame().OnFrameCommand(ID_VIEW_GRAPH);
        auto* view = dynamic_cast<CGrafView*>(t.Frame().ActiveView());
        QVERIFY(!view->ExportPageTo(path.toStdString()));
        // The order matters: first the reason the graph failed, then the failed export that
        // follows from it.
        QCOMPARE(t.Rec().MessageIds(), (std::vector<int>{IDS_GRAPH_SCALE_FAILED, IDS_EXPORT_FAILED}));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the old picture"));
    }

    void copyPutsThePageOnTheClipboard()
    {
        CTestApp t;
        CGrafView* view = OpenGraphPage(t, 2);
        t.Frame().OnCommand(ID_EDIT_COPY);
        const QImage image = QGuiApplication::clipboard()->image();
        // Sizes can be compared only where the clipboard hands an image back; 576 x 792 is the
        // two-graph scroll area.
        if (image.isNull()) QSKIP("this platform has no clipboard");
        QCOMPARE(image.size(), QSize(576, 2 * 384 + 24));
        QVERIFY(HasInk(image));
        (void)view;
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(GrafViewTest)
#include "GrafViewTest.moc"
