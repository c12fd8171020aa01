// The main frame driven offscreen: the one-data-set rule, the enabling rules
// of the document commands, the window commands and closing with unsaved
// Results.
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPrinter>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>
#include <QToolBar>

#include <QScreen>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/AppView.h"
#include "app/CEqView.h"
#include "app/ChildFrame.h"
#include "app/ControlIds.h"
#include "app/DocCommands.h"
#include "app/GrafView.h"
#include "app/Icons.h"
#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "app/QtServices.h"
#include "doc/KeloDoc.h"
#include "platform/Strings.h"

// Drives the main frame by its commands, menus and close events, mostly on a new CTestApp per
// test. The settings file is shared by the whole run, so the tests of the window's place and of
// the recent files remove what they stored, which would otherwise change how a later frame opens.
class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }

    void startsWithMenu2AndNewOpenEnabled()
    {
        CTestApp t;
        // Without a document the frame shows the short menu bar of four menus; the menu test below
        // lists the seven that an open document brings.
        QVERIFY(!t.Frame().HasMenu3());
        QStringList titles;
        for (QAction* a : t.Frame().menuBar()->actions()) titles << a->text();
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Help"}));
        QVERIFY(t.Frame().Action(ID_FILE_NEW)->isEnabled());
        QVERIFY(t.Frame().Action(ID_FILE_OPEN)->isEnabled());
        QVERIFY(!t.Frame().Action(ID_FILE_CLOSE)->isEnabled());
        QVERIFY(!t.Frame().Action(ID_RECORD_INPUT_DATA)->isEnabled());
        QCOMPARE(t.Frame().Action(ID_FILE_NEW)->shortcut(), QKeySequence("Ctrl+N"));
        QCOMPARE(t.Frame().Action(ID_FILE_NEW)->statusTip(), QString("Create a new data file"));

        // The toolbar's buttons in their order, 0 for a gap.
        QList<int> buttons;
        // An action carries its command id in data(), which lets the order be compared by id and
        // not by text.
        for (QAction* a : t.Frame().ToolBar()->actions()) buttons << (a->isSeparator() ? 0 : a->data().toInt());
        QCOMPARE(buttons, (QList<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                      ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP}));
        for (QAction* a : t.Frame().ToolBar()->actions())
            if (!a->isSeparator()) QVERIFY(!a->icon().isNull());
    }

    void dialogTextIsBlackOnGrayAndGrayWhenDisabled()
    {
        CTestApp t;
        // Created after the application, so that the dialog and its children take on the colours
        // the application sets up.
        QDialog dialog;
        QPushButton* button = new QPushButton("Record", &dialog);
        QLabel* label = new QLabel("Variables", &dialog);
        button->setEnabled(false);
        label->setEnabled(false);
        // Polishing resolves style and palette without showing the dialog.
        dialog.ensurePolished();
        const QPalette p = button->palette();
        QCOMPARE(p.color(QPalette::Active, QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(p.color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
        QCOMPARE(p.color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
        // A disabled button or text must not look available.
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText})
            QCOMPARE(p.color(QPalette::Disabled, role), QColor(128, 128, 128));
        // Qt can hold a separate palette for a widget class, so the label is checked on its own
        // and not inferred from the button.
        QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(128, 128, 128));
    }

    void windowsOpenNoLargerThanTheScreen()
    {
        QWidget window;
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        // Asks for twice the available room; the result must be smaller than the screen in both
        // directions. The second call asks for a size that fits and must get it unchanged.
        FitToScreen(window, room * 2);
        QVERIFY(window.width() < room.width() && window.height() < room.height());
        FitToScreen(window, QSize(300, 200));
        QCOMPARE(window.size(), QSize(300, 200));
    }

    void theMainWindowFitsTheFormAndTheScreen()
    {
        CTestApp t;
        const QSize form = CEqView::FormSize(t.Frame().font());
        for (QSize available : {QSize(1280, 800), QSize(1920, 1080), QSize(2560, 1440)}) {
            // The available area is passed in, so large and small screens can be tried whatever
            // screen the test runs on.
            const QSize size = t.Frame().DefaultSize(QRect(QPoint(0, 0), available));
            // About four fifths of the screen, and room for the whole form.
            QVERIFY(size.width() >= available.width() * 4 / 5 - 1);
            QVERIFY(size.height() >= available.height() * 4 / 5 - 1);
            QVERIFY(size.width() > form.width() && size.height() > form.height());
            QVERIFY(size.width() < available.width() && size.height() < available.height());
        }
        // A screen narrower than the form: the window stays on it, and the
        // form scrolls.
        const QSize small = t.Frame().DefaultSize(QRect(0, 0, 640, 480));
        QVERIFY(small.width() < 640 && small.height() < 480);
    }

    void theMainWindowKeepsItsPlaceBetweenRuns()
    {
        {
            CTestApp t;
            t.Frame().show();
            t.Frame().setGeometry(40, 30, 700, 500);
            // Closing the frame is what stores its place. The block then destroys this application
            // before the next one reads the settings.
            QVERIFY(t.Frame().close());
        }
        {
            CTestApp t;
            QCOMPARE(t.Frame().size(), QSize(700, 500));
        }
        // Removes the stored place, so later tests get the default size again.
        QSettings().remove("Main Window");
    }

    void aGrayMenuItemShowsItsPromptWhenHighlighted()
    {
        CTestApp t;
        // Without a data set, Edit's Undo, Clear All, Cut, Copy and Paste are gray.
        QMenu* edit = nullptr;
        // The popup has no id to look it up by, so it is found by the text of its menu bar entry.
        for (QAction* a : t.Frame().menuBar()->actions())
            if (a->text() == "&Edit") edit = a->menu();
        QVERIFY(edit);
        QAction* undo = t.Frame().Action(ID_EDIT_UNDO);
        QAction* copy = t.Frame().Action(ID_EDIT_COPY);
        QVERIFY(!undo->isEnabled() && !copy->isEnabled() &&
                !t.Frame().Action(ID_EDIT_CLEAR_ALL)->isEnabled());
        edit->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(edit));

        // By the keyboard...
        QTest::keyClick(edit, Qt::Key_Down);
        CTestApp::Settle();
        // The Down key must land on the first item although it is gray; a menu that skipped
        // disabled items would show no prompt for it.
        QCOMPARE(edit->activeAction(), undo);
        QCOMPARE(t.Frame().statusBar()->currentMessage(), undo->statusTip());
        // Return on it still does nothing.
        QSignalSpy triggered(undo, &QAction::triggered);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(triggered.count(), 0);
        // Return may have closed the popup, and the pointer check that follows needs it open.
        if (!edit->isVisible()) edit->popup(QPoint(0, 0));
        // ... and by the pointer.
        QTest::mouseMove(edit, edit->actionGeometry(copy).center());
        CTestApp::Settle();
        QCOMPARE(t.Frame().statusBar()->currentMessage(), copy->statusTip());
        QVERIFY(!copy->statusTip().isEmpty());

        edit->hide();
        CTestApp::Settle();
        // Once the menu is gone, the status bar must return to its idle text and not keep the last
        // prompt.
        QCOMPARE(t.Frame().statusBar()->currentMessage(),
                 QString::fromStdString(LoadString(IDS_IDLE_MESSAGE)));
    }

    void theAboutBoxIsCaptionedTarvoAndFitsItsContent()
    {
        CAboutDlg about;
        QCOMPARE(about.windowTitle(), QString("About Tarvo"));
        // The height equals what the layout asks for, so no line is cut off and no empty strip is
        // left.
        QCOMPARE(about.height(), about.sizeHint().height());
        // The project's version, as the package and --version give it.
        QCOMPARE(about.findChild<QLabel*>("aboutText")->text(),
                 QStringLiteral("Tarvo, v" TARVO_PROJECT_VERSION ", Equation Fitting Tools"));
    }

    void toolbarButtonsShowOnALightAndADarkWindow_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(240, 240, 240) << QColor(Qt::black);
        QTest::newRow("dark") << QColor(40, 40, 44) << QColor(230, 230, 230);
    }

    // Draws the buttons straight from a given palette, without a frame, so both window colours are
    // tested whatever the desktop uses.
    void toolbarButtonsShowOnALightAndADarkWindow()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QPalette palette;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        // Every drawn button has a good share of its pixels far from the
        // window's own lightness, so its shape shows.
        for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY,
                       ID_EDIT_PASTE, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP}) {
            const QImage image = DrawnToolbarPixmap(id, 20, palette).toImage();
            int visible = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Lightness runs from 0 to 255. The dark window has 42, so a pixel counts from
                    // 133 upwards; the light one has 240, so a pixel counts up to 149. Mostly
                    // transparent pixels are left out, because the window would show through them.
                    if (c.alpha() > 160 && std::abs(c.lightness() - window.lightness()) > 90) ++visible;
                }
            QVERIFY2(visible >= 15, qPrintable(QString("button %1: %2 pixels show").arg(id).arg(visible)));
        }
    }

    void toolbarFollowsAPaletteChange()
    {
        CTestApp t;
        QAction* cut = t.Frame().Action(ID_EDIT_CUT);
        const QImage before = cut->icon().pixmap(20).toImage();
        QPalette dark = t.Frame().palette();
        dark.setColor(QPalette::Window, QColor(40, 40, 44));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        t.Frame().setPalette(dark);
        // Icons from a desktop theme need not change with the palette, so the comparison means
        // something just for buttons the program draws itself.
        if (!QIcon::fromTheme("edit-cut").isNull()) QSKIP("the icon theme draws the buttons");
        QVERIFY(cut->icon().pixmap(20).toImage() != before);
    }

    // Compares the whole menu bar as text, so an item that is added, moved or renamed, or that
    // gets another shortcut, shows up as a difference in one line of the expected list.
    void menu3HoldsEveryItemInOrder()
    {
        CTestApp t;
        t.NewDocument(3, 2);
        QVERIFY(t.Frame().HasMenu3());
        // Items as "text|shortcut", "-" for a separator, "name>" for a popup.
        auto items = [](QMenu* menu) {
            QStringList out;
            for (QAction* a : menu->actions()) {
                // An action can belong to the menu and still be hidden; leaving it out makes the
                // list match what a user sees.
                if (!a->isVisible()) continue;
                if (a->isSeparator()) out << "-";
                else if (a->menu()) out << a->text() + ">";
                else out << a->text() + (a->shortcut().isEmpty() ? "" : "|" + a->shortcut().toString());
            }
            return out.join(", ");
        };
        QStringList menus;
        // Gives entries such as "&File: &New Data|Ctrl+N, &Open Data...|Ctrl+O".
        for (QAction* a : t.Frame().menuBar()->actions()) menus << a->text() + ": " + items(a->menu());
        const QStringList expected = {
            "&File: &New Data|Ctrl+N, &Open Data...|Ctrl+O, &Import..., New Data from C&lipboard, "
            "&Close, &Save Results|Ctrl+S, "
            "Save Results &As..., -, &Print...|Ctrl+P, Print Pre&view, P&rint Setup..., -, "
            "Recent File, -, E&xit",
            "&Edit: &Undo|Ctrl+Z, &Redo|Ctrl+Y, -, Cu&t|Ctrl+X, &Copy|Ctrl+C, &Paste|Ctrl+V, -, "
            "Input &Data, &Scatter Graph Options, -, Clear &All",
            "&View: &Toolbar, &Status Bar, -, &Data, Data on &Opening",
            "&Statistics: &Record Input Data, &Descriptive, &Linear Regression>, &Nonlinear Regression..., &Point Estimate",
            "&Graphs: Scatter>, &Histogram, -, &Figure\u2026",
            "&Window: &Cascade, &Tile, &Arrange Icons, -, &1 data.txt - Results",
            "&Help: &Contents, &Using Help, -, &About Tarvo...",
        };
        QCOMPARE(menus, expected);
        // The order counts: the first shortcut is the one shortcut() returns and the menu
        // displays, and the second works beside it.
        QCOMPARE(t.Frame().Action(ID_EDIT_CUT)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}));
        QCOMPARE(t.Frame().Action(ID_EDIT_UNDO)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
        QCOMPARE(t.Frame().Action(ID_HELP)->shortcut(), QKeySequence("F1"));
    }

    void openingAnotherFileClosesTheOpenOneFirst_data()
    {
        QTest::addColumn<bool>("unsavedResults");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("nothing unsaved") << false << int(MsgAnswer::Yes) << true;
        QTest::newRow("Results given up") << true << int(MsgAnswer::No) << true;
        QTest::newRow("Results kept") << true << int(MsgAnswer::Cancel) << false;
    }

    // Opens a second file over an open one. The three rows cover no question asked, a question
    // answered with No, and one cancelled, which must leave the first document in place.
    void openingAnotherFileClosesTheOpenOneFirst()
    {
        QFETCH(bool, unsavedResults);
        QFETCH(int, answer);
        QFETCH(bool, opened);
        CTestApp t;
        CKeloDoc& first = t.NewDocument(3, 2);
        QVERIFY(t.Frame().Action(ID_FILE_NEW)->isEnabled());
        QVERIFY(t.Frame().Action(ID_FILE_OPEN)->isEnabled());
        QVERIFY(t.Frame().Action(ID_FILE_IMPORT)->isEnabled());
        first.SetModifiedFlag(unsavedResults);
        // Queued in the first row as well, where it must go unused because nothing is unsaved.
        t.Rec().m_answers = {MsgAnswer(answer)};
        CKeloDoc* second = t.App().OpenDocumentFile(TARVO_SOURCE_DIR "/examples/pressure.txt");
        t.Settle();
        // Unsaved Results are offered for saving first, as Close does.
        QCOMPARE(t.Rec().MessageIds(),
                 unsavedResults ? std::vector<int>{IDS_SAVE_RESULTS_QUERY} : std::vector<int>{});
        // A cancelled close gives a null result, and the document still open is then the first
        // one.
        QCOMPARE(second != nullptr, opened);
        QCOMPARE(t.App().Document()->GetTitle(), std::string(opened ? "pressure.txt" : "data.txt"));
        // One window in each row: either the old Results window is gone or the new one was not
        // opened.
        QCOMPARE(t.Frame().MdiArea()->subWindowList().size(), 1);
    }

    void newDataClosesTheOpenOneFirst()
    {
        CTestApp t;
        t.NewDocument(3, 2);
        // Holds back the Edit Data command that New Data sends, so the empty document can be
        // examined without its dialog.
        CHeldEditData held(t.Rec());
        t.Frame().OnCommand(ID_FILE_NEW);
        t.Settle();
        QVERIFY(t.App().Document());
        QCOMPARE(t.App().Document()->GetTitle(), std::string("Tarvo1"));
        QCOMPARE(t.Frame().MdiArea()->subWindowList().size(), 1);
    }

    void enablingRulesFollowTheDataSet_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<bool>("regression");
        QTest::addColumn<bool>("scatter");
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("pointEstimate");
        // Read downwards, the rows give the thresholds: 10 x 1 has data to record but no second
        // column to plot, 2 x 3 can be plotted but not fitted, 3 x 2 can be fitted, and a point
        // estimate also needs a fit.
        QTest::newRow("empty data set") << 0 << 0 << false << false << false << false << false;
        QTest::newRow("1 column") << 10 << 1 << false << false << false << true << false;
        QTest::newRow("2 rows") << 2 << 3 << false << false << true << true << false;
        QTest::newRow("3 rows") << 3 << 2 << false << true << true << true << false;
        QTest::newRow("3 rows with a fit") << 3 << 2 << true << true << true << true << true;
    }

    // Checks the rule in the command table and the state of the menu item separately, so a failure
    // tells whether the rule is wrong or the frame does not follow it.
    void enablingRulesFollowTheDataSet()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(bool, fit);
        QFETCH(bool, regression);
        QFETCH(bool, scatter);
        QFETCH(bool, record);
        QFETCH(bool, pointEstimate);
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(static_cast<unsigned>(rows), static_cast<unsigned>(cols));
        // The state is set by hand to stand for a finished fit, so no regression has to run. The
        // frame is not told of a direct write, hence the update that follows.
        if (fit) doc.m_analysis.m_nRegressionState = 1;
        t.Frame().UpdateCommandUI();
        // Commands marked true are allowed as soon as a document is open, even an empty one.
        const std::pair<int, bool> rules[] = {
            {ID_STAT_SIMPLE, regression},       {ID_STAT_MULTIPLE, regression},
            {ID_GRAPH_SCATTER_ONE, scatter},    {ID_GRAPH_SCATTER_TWO, scatter},
            {ID_GRAPH_SCATTER_FOUR, scatter},   {ID_RECORD_INPUT_DATA, record},
            {ID_STAT_POINT_ESTIMATE, pointEstimate},
            {ID_EDIT_DATA, true},               {ID_SCATTER_OPTIONS, true},
            {ID_STAT_DESCRIPTIVE, true},        {ID_GRAPH_HISTOGRAM, true},
            {ID_GRAPH_FIGURE, record},
        };
        for (auto [id, expected] : rules) {
            const DocCommand* cmd = FindDocCommand(id);
            QVERIFY2(cmd, qPrintable(QString::number(id)));
            // A command without a rule function counts as allowed.
            const bool rule = !cmd->enabled || cmd->enabled(doc);
            QVERIFY2(rule == expected, qPrintable(QString("rule of %1").arg(id)));
            // The menu item follows the rule once the command has an action.
            QVERIFY2(t.Frame().Action(id)->isEnabled() == (expected && cmd->run != nullptr),
                     qPrintable(QString("menu item %1").arg(id)));
        }
    }

    void graphCommandTwiceOpensOneGraphWindow()
    {
        CTestApp t;
        t.NewDocument(5, 2);
        t.Frame().OnFrameCommand(ID_VIEW_GRAPH);
        // The Results window that came with the document, and the new graph.
        QCOMPARE(t.Frame().MdiArea()->subWindowList().size(), 2);
        QVERIFY(dynamic_cast<CGrafView*>(t.Frame().ActiveView()));
        QCOMPARE(t.Frame().ActiveChild()->windowTitle(), QString("data.txt - Graph"));

        t.Frame().OnFrameCommand(ID_VIEW_RESULTS);
        QVERIFY(dynamic_cast<CKeloView*>(t.Frame().ActiveView()));
        // Going to the Results and back must bring the existing graph forward; a count of 3 would
        // mean that a second one was made.
        t.Frame().OnFrameCommand(ID_VIEW_GRAPH);
        QCOMPARE(t.Frame().MdiArea()->subWindowList().size(), 2);
        QVERIFY(dynamic_cast<CGrafView*>(t.Frame().ActiveView()));
    }

    void windowCommandsWithoutADocumentDoNothing()
    {
        CTestApp t;
        // These calls bypass the menu and its enabling, so the frame itself has to cope with
        // having no document.
        t.Frame().OnFrameCommand(ID_VIEW_GRAPH);
        t.Frame().OnFrameCommand(ID_VIEW_RESULTS);
        t.Frame().OnFrameCommand(ID_VIEW_EQUATION);
        QVERIFY(t.Frame().MdiArea()->subWindowList().isEmpty());
    }

    void closingWithUnsavedResults_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("Cancel keeps the document") << int(MsgAnswer::Cancel) << true;
        QTest::newRow("No closes it") << int(MsgAnswer::No) << false;
        // No file answer is queued in this test, so the save prompt comes back cancelled and the
        // close must be given up.
        QTest::newRow("Yes with the save cancelled keeps it") << int(MsgAnswer::Yes) << true;
    }

    void closingWithUnsavedResults()
    {
        QFETCH(int, answer);
        QFETCH(bool, stillOpen);
        CTestApp t;
        t.NewDocument(3, 2);
        t.ResultsView()->SetResultsText("some results\r\n");
        t.App().Document()->SetModifiedFlag(true);
        t.Rec().m_answers = {static_cast<MsgAnswer>(answer)};
        t.Frame().OnCommand(ID_FILE_CLOSE);
        t.Settle();
        // Exactly one question: the steps of closing must not ask a second time.
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_SAVE_RESULTS_QUERY});
        QCOMPARE(t.Rec().m_messages[0].buttons, MsgButtons::YesNoCancel);
        QCOMPARE(t.App().Document() != nullptr, stillOpen);
        // The application keeps this flag beside its document pointer, and the two must agree
        // after each answer.
        QCOMPARE(t.App().m_bNoDocument, !stillOpen);
    }

    void closingTheResultsWindowAsksLikeClose()
    {
        CTestApp t;
        t.NewDocument(3, 2);
        t.App().Document()->SetModifiedFlag(true);
        t.Rec().m_answers = {MsgAnswer::Cancel};
        // The Results window is the document's one window here, so closing it means closing the
        // document and has to ask first.
        t.Frame().ActiveChild()->close();
        t.Settle();
        QVERIFY(t.App().Document() != nullptr);
        QCOMPARE(t.Frame().MdiArea()->subWindowList().size(), 1);
        // The first close was cancelled and left the document modified, so the second attempt asks
        // again and needs an answer of its own.
        t.Rec().m_answers = {MsgAnswer::No};
        t.Frame().ActiveChild()->close();
        t.Settle();
        QVERIFY(t.App().Document() == nullptr);
    }

    void aSaveThatFailsUnexpectedlyKeepsTheDocument_data()
    {
        QTest::addColumn<bool>("resultsWindow");
        QTest::newRow("closing the main window") << false;
        QTest::newRow("closing the Results window") << true;
    }

    // Answers Yes to the question about saving and then lets the file prompt throw. The failure
    // has to end in a message and a refused close, since going on would lose the Results.
    void aSaveThatFailsUnexpectedlyKeepsTheDocument()
    {
        QFETCH(bool, resultsWindow);
        // Services whose file prompt fails as no prompt should.
        struct FailingPrompt : CRecordingServices {
            std::optional<std::string> PromptFileName(const FilePrompt&) override
            {
                throw std::runtime_error("no file dialog");
            }
        };
        CTestApp t;
        t.NewDocument(3, 2);
        t.App().Document()->SetModifiedFlag(true);
        // Shown first, so that the visibility check at the end can tell a refused close from a
        // window that was not shown at all.
        t.Frame().show();
        FailingPrompt failing;
        failing.m_answers = {MsgAnswer::Yes};
        // Declared after the CTestApp, so this scope ends first and the test's own services are
        // back in place for its teardown.
        CScopedServices scope(failing);
        if (resultsWindow) t.Frame().ActiveChild()->close();
        else t.Frame().close();
        t.Settle();
        QVERIFY(t.App().Document() != nullptr);
        QVERIFY(t.Frame().isVisible());
        // The question comes first, then the general failure message; both go to the inner
        // services, which are the ones in force.
        QCOMPARE(failing.MessageIds(), (std::vector<int>{IDS_SAVE_RESULTS_QUERY, IDS_COMMAND_FAILED}));
    }

    void exitWithUnsavedResultsAndCancelKeepsRunning()
    {
        CTestApp t;
        t.NewDocument(3, 2);
        t.App().Document()->SetModifiedFlag(true);
        t.Frame().show();
        t.Rec().m_answers = {MsgAnswer::Cancel};
        // Exit must ask in the same way as closing the document does, and Cancel has to stop the
        // whole exit.
        t.Frame().OnCommand(ID_APP_EXIT);
        t.Settle();
        QVERIFY(t.Frame().isVisible());
        QVERIFY(t.App().Document() != nullptr);
    }

    void recentFileListKeepsFourNewestFirst()
    {
        CTestApp t;
        for (const char* f : {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt", "/tmp/d.txt", "/tmp/e.txt", "/tmp/c.txt"})
            t.App().AddToRecentFileList(f);
        // After the fifth file the list is e, d, c, b, with a dropped. Adding c again moves it to
        // the front without a duplicate, which gives c, e, d, b.
        QCOMPARE(t.App().RecentFiles(),
                 (std::vector<std::string>{"/tmp/c.txt", "/tmp/e.txt", "/tmp/d.txt", "/tmp/b.txt"}));
        t.Frame().UpdateCommandUI();
        QCOMPARE(t.Frame().Action(ID_FILE_MRU_FILE1)->text(), QString("&1 /tmp/c.txt"));
        QVERIFY(t.Frame().Action(ID_FILE_MRU_FILE4)->isVisible());
        QSettings().clear();
    }

    void twoRunningTarvosKeepEachOthersRecentFiles()
    {
        CTestApp t;
        t.App().AddToRecentFileList("/tmp/a.txt");
        // Another Tarvo, running meanwhile, writes its own list.
        {
            // A second QSettings object on the same file plays the other program. It lives in a
            // block of its own so that its values are written before the application looks.
            QSettings other;
            other.beginGroup("Recent File List");
            other.setValue("File1", "/tmp/x.txt");
            other.setValue("File2", "/tmp/a.txt");
        }
        t.App().AddToRecentFileList("/tmp/b.txt");
        // The stored list was x, a when b was added, so b goes in front of both. A list kept in
        // memory alone would give b, a and lose x.
        QCOMPARE(t.App().RecentFiles(), (std::vector<std::string>{"/tmp/b.txt", "/tmp/x.txt", "/tmp/a.txt"}));
        // The File menu shows what the other added since.
        {
            QSettings other;
            other.beginGroup("Recent File List");
            other.setValue("File1", "/tmp/y.txt");
        }
        QMenu* file = t.Frame().menuBar()->actions().first()->menu();
        // Sent by hand in place of opening the menu; this is the moment at which the list must be
        // read again.
        emit file->aboutToShow();
        QCOMPARE(t.Frame().Action(ID_FILE_MRU_FILE1)->text(), QString("&1 /tmp/y.txt"));
        QSettings().clear();
    }

    // Stores a window place, notes where a first instance opens, then holds that instance's lock
    // and starts another. The second must take the next slot and open further right and down, at
    // the same size.
    void aSecondWindowOpensBesideTheFirst()
    {
        {
            CTestApp t;
            t.Frame().setGeometry(40, 30, 700, 500);
            QVERIFY(t.Frame().close());
        }
        QPoint first;
        {
            CTestApp t;
            // The lock file must be free here; the block then ends, so this instance has let go of
            // slot 0 before the test takes it.
            QCOMPARE(t.Frame().InstanceSlot(), 0);
            first = t.Frame().pos();
        }
        // Another Tarvo holds the first place.
        QLockFile running(QFileInfo(QSettings().fileName()).absolutePath() + "/Tarvo-window-0.lock");
        // Tries once without waiting. The lock lasts until the end of the test, because the object
        // is declared before the application and so is destroyed after it.
        QVERIFY(running.tryLock(0));
        CTestApp t;
        QCOMPARE(t.Frame().InstanceSlot(), 1);
        QVERIFY(t.Frame().pos().x() > first.x() && t.Frame().pos().y() > first.y());
        QCOMPARE(t.Frame().size(), QSize(700, 500));
        QSettings().remove("Main Window");
    }

    void openDataOpensTheChosenFileMaximized()
    {
        CTestApp t;
        const std::string path = TARVO_SOURCE_DIR "/examples/pressure.txt";
        t.Rec().m_fileAnswers = {path};
        t.Frame().OnCommand(ID_FILE_OPEN);
        CKeloDoc* doc = t.App().Document();
        QVERIFY(doc);
        QVERIFY(doc->m_data.m_nRows >= 2);
        QCOMPARE(doc->GetTitle(), std::string("pressure.txt"));
        QCOMPARE(t.Frame().ActiveChild()->windowTitle(), QString("pressure.txt - Results"));
        // The document's window must fill the frame when a file opens, with its title naming both
        // the file and the window.
        QVERIFY(t.Frame().ActiveChild()->isMaximized());
        QVERIFY(!t.App().m_bNoDocument);
        QVERIFY(t.Frame().Action(ID_RECORD_INPUT_DATA)->isEnabled());
        // Opening a data file does enter it in the recent files, by the full path that was chosen.
        QCOMPARE(t.Rec().m_recentFiles, std::vector<std::string>{path});
    }

    void aRelativePathIsKeptAsAnAbsoluteOne()
    {
        // Later saves of revised data go to the document's path, whatever
        // folder a file dialog has moved to meanwhile.
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("sub");
        QFile::copy(TARVO_SOURCE_DIR "/examples/pressure.txt", dir.filePath("sub/x.txt"));
        const QString before = QDir::currentPath();
        // Makes "sub/x.txt" resolve inside the temporary folder; the earlier folder is restored
        // right after opening, before a failing check can leave the test.
        QDir::setCurrent(dir.path());
        CTestApp t;
        CKeloDoc* doc = t.App().OpenDocumentFile("sub/x.txt");
        QDir::setCurrent(before);
        QVERIFY(doc);
        // The working folder has already changed back, so a path kept as relative would differ
        // here.
        QCOMPARE(QString::fromStdString(doc->m_data.m_strDataPath),
                 QFileInfo(dir.filePath("sub/x.txt")).absoluteFilePath());
    }

    void printedPagesUseAnOrdinaryPrinterResolution()
    {
        // Graph pens are a device unit or two wide: at 1200 dpi they vanish.
        CTestApp t;
        QCOMPARE(t.App().Printer().resolution(), 300);
    }

    void aFileThatFailsToLoadLeavesNoDocument()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.txt");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("A B\r\n1 2\r\n");  // one data row is too few
        // Closing writes out the buffered text, so the program reads the whole file.
        f.close();
        CTestApp t;
        QVERIFY(t.App().OpenDocumentFile(bad.toStdString()) == nullptr);
        // The user must be told, and the frame must be as it was before: no document, no empty
        // window left behind, and Open still available.
        QVERIFY(!t.Rec().m_messages.empty());
        QVERIFY(t.App().m_bNoDocument);
        QVERIFY(t.Frame().MdiArea()->subWindowList().isEmpty());
        QVERIFY(t.Frame().Action(ID_FILE_OPEN)->isEnabled());
    }

    void droppingAFileOpensIt()
    {
        CTestApp t;
        const QString path = TARVO_SOURCE_DIR "/examples/pressure.txt";
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        // The dropped data is handed over directly, so no drag has to be simulated with the
        // pointer.
        QVERIFY(t.Frame().OpenDroppedFile(mime));
        t.Settle();
        QVERIFY(t.App().Document());
        QCOMPARE(t.App().Document()->GetTitle(), std::string("pressure.txt"));
        // A drop while a data set is open opens the file as Open Data
        // does: the one open closes first.
        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(TARVO_SOURCE_DIR "/examples/growth.txt")});
        QVERIFY(t.Frame().OpenDroppedFile(other));
        t.Settle();
        QCOMPARE(t.App().Document()->GetTitle(), std::string("growth.txt"));
        // The window of the first file must be gone, not hidden behind the new one.
        QCOMPARE(t.Frame().MdiArea()->subWindowList().size(), 1);
    }

    void openDataPromptsWithTheFourFilters()
    {
        CTestApp t;
        // The prompt is cancelled, as this test looks at what was asked and not at an opened file.
        t.Rec().m_fileAnswers = {std::nullopt};
        t.Frame().OnCommand(ID_FILE_OPEN);
        QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
        const FilePrompt& p = t.Rec().m_filePrompts[0];
        QVERIFY(!p.save);
        QCOMPARE(p.title, std::string("File Open"));
        // An entry is a label and its patterns, separated by "|". Index 0 is selected, so the
        // dialog starts on the entry that covers the data formats together.
        QCOMPARE(p.filters, (std::vector<std::string>{
                                "All data files (*.dat *.txt *.csv *.tsv *.dbf *.xlsx *.ods)|"
                                "*.dat *.txt *.csv *.tsv *.dbf *.xlsx *.ods",
                                "Data Files (.dat)|*.dat", "Data Files (.txt)|*.txt", "dBase Files (.dbf)|*.dbf",
                                "Delimited Files (.csv .tsv)|*.csv *.tsv", "All Files (*.*)|*.*"}));
        QCOMPARE(p.selectedFilter, size_t(0));
        // This is the key under which the dialog's folder and filter are stored, the same one the
        // next test passes when it stores and restores.
        QCOMPARE(p.rememberAs, std::string("Open Data"));
        QVERIFY(t.App().Document() == nullptr);
    }

    void theOpenDialogStartsWhereItWasLeft()
    {
        QTemporaryDir dir;
        QFileDialog first;
        first.setNameFilters({"All data files (*.dat *.csv)", "Delimited Files (*.csv *.tsv)"});
        first.setDirectory(dir.path());
        first.selectNameFilter("Delimited Files (*.csv *.tsv)");
        // Stores the folder and the chosen filter under the key; a second dialog, which has seen
        // neither, must then come up with both.
        StoreFileDialog(first, "Open Data");
        QFileDialog next;
        // The filters are set before restoring, because a dialog can select a filter just from
        // those it has.
        next.setNameFilters({"All data files (*.dat *.csv)", "Delimited Files (*.csv *.tsv)"});
        RestoreFileDialog(next, "Open Data");
        QCOMPARE(next.directory().absolutePath(), QDir(dir.path()).absolutePath());
        QCOMPARE(next.selectedNameFilter(), QStringLiteral("Delimited Files (*.csv *.tsv)"));
        // A folder that is gone leaves the dialog where it starts.
        const QString gone = next.directory().absolutePath();
        QVERIFY(dir.remove());
        QFileDialog later;
        RestoreFileDialog(later, "Open Data");
        QVERIFY(later.directory().absolutePath() != gone);
    }
};

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
