/*
 * Runs the program's main window: an MDI area with two sets of menus, a toolbar, a status bar and
 * a table of actions keyed by command id. A command from a menu, key or button enters OnCommand,
 * which offers it to the active view, then to the document command table, then to the frame
 * itself; IsCommandEnabled asks the same three in the same order. Changes of focus, clipboard or
 * active window call RequestUpdate, which gathers them into one later UpdateCommandUI. The actions
 * must exist before the menus, toolbar and status bar, which look them up by id. The window's
 * geometry is saved on closing and restored at the start, shifted when other instances are
 * running.
 */
#include "app/MainFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLockFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/AppView.h"
#include "app/CEqView.h"
#include "app/ChildFrame.h"
#include "app/CommandGuard.h"
#include "app/ControlIds.h"
#include "app/DocCommands.h"
#include "app/DocTemplate.h"
#include "app/Icons.h"
#include "app/LockKeys.h"
#include "app/UserGuide.h"
#include "doc/KeloDoc.h"
#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

// Prompts of the framework's commands that the string table leaves to the
// framework.
const char* FrameworkPrompt(int id)
{
    // AddAction falls back on these when LoadCommandPrompt gives an empty string. An id in neither
    // place gets an empty status tip.
    switch (id) {
    case ID_FILE_PRINT_SETUP: return "Change the printer and printing options";
    case ID_EDIT_CUT: return "Cut the selection and put it on the Clipboard";
    case ID_EDIT_UNDO: return "Undo the last action";
    case ID_EDIT_REDO: return "Redo the previously undone action";
    case ID_WINDOW_ARRANGE: return "Arrange icons at the bottom of the window";
    case ID_WINDOW_CASCADE: return "Arrange windows so they overlap";
    case ID_WINDOW_TILE_HORZ: return "Arrange windows as non-overlapping tiles";
    case ID_APP_ABOUT: return "Display program information, version number and copyright";
    case ID_HELP_INDEX: return "List Help topics";
    case ID_HELP_USING: return "Display instructions about how to use help";
    case ID_CONTEXT_HELP: return "Display help for clicked on buttons, menus and windows";
    case ID_VIEW_TOOLBAR: return "Show or hide the toolbar";
    case ID_VIEW_STATUS_BAR: return "Show or hide the status bar";
    default: return "";
    }
}

// Accelerator table 2. The first key of a command is the one its menu item shows.
struct Accelerator {
    int id;
    QKeySequence key;
};
// The order of the rows counts: CreateActions collects the keys of each id in table order.
// ID_EDIT_REDO therefore gets Ctrl+Y first and Ctrl+Shift+Z second, and its menu item shows
// Ctrl+Y.
const Accelerator kAccelerators[] = {
    {ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N)},
    {ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O)},
    {ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S)},
    {ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P)},
    {ID_EDIT_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z)},
    {ID_EDIT_REDO, QKeySequence(Qt::CTRL | Qt::Key_Y)},
    {ID_EDIT_REDO, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
    {ID_EDIT_CUT, QKeySequence(Qt::CTRL | Qt::Key_X)},
    {ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_C)},
    {ID_EDIT_PASTE, QKeySequence(Qt::CTRL | Qt::Key_V)},
    {ID_EDIT_UNDO, QKeySequence(Qt::ALT | Qt::Key_Backspace)},
    {ID_EDIT_CUT, QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
    {ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
    {ID_EDIT_PASTE, QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
    {ID_NEXT_PANE, QKeySequence(Qt::Key_F6)},
    {ID_PREV_PANE, QKeySequence(Qt::SHIFT | Qt::Key_F6)},
    {ID_CONTEXT_HELP, QKeySequence(Qt::SHIFT | Qt::Key_F1)},
    {ID_HELP, QKeySequence(Qt::Key_F1)},
};

// Where the window's place and size are kept, beside the recent files.
const char* const kWindowGroup = "Main Window";
const char* const kGeometryKey = "Geometry";

// The commands that open or activate a view's window. OnFrameCommand runs these at once and queues
// the rest.
bool IsWindowCommand(int id)
{
    return id == ID_VIEW_GRAPH || id == ID_VIEW_RESULTS || id == ID_VIEW_EQUATION || id == ID_VIEW_DATA;
}

} // namespace

// Builds the window in a fixed order: the actions first, then what displays them, then the signals
// and the first update, which touch all of these parts.
CMainFrame::CMainFrame(FrameHost app) : m_app(std::move(app))
{
    setObjectName("mainFrame");
    setWindowTitle(QString::fromStdString(LoadString(IDS_FRAME_TITLE)));
    setWindowIcon(TarvoIcon());
    setAcceptDrops(true);
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setObjectName("mdiArea");
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_pMdiArea);
    // Switching windows can change the menu set, the enabled commands and the Save texts, so each
    // activation asks for an update.
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this] { RequestUpdate(); });

    // CreateMenus, CreateToolBar and CreateStatusBar fetch actions with m_actions.at(), which
    // throws for an id that has not been added yet.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    // Set on the application so that lock keys are noticed whichever widget has the focus. It
    // comes after CreateStatusBar because the filter leads to UpdateLockPanes, which writes to the
    // pane labels.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { RequestUpdate(); });
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { RequestUpdate(); });
    // No document window is open yet, so the frame starts with the short menu set. The menu bar is
    // still empty, which lets this first call past the early return in ShowMenu.
    ShowMenu(false);
    UpdateCommandUI();
    RestoreWindowGeometry();
}

// Cuts the connections that lead back into the frame before its members and child widgets go.
CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    // The child widgets go after this destructor, in QWidget's: a focus
    // change or a closing document window as they go must not reach the
    // frame, which is no longer a CMainFrame by then.
    disconnect(qApp, nullptr, this, nullptr);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) disconnect(clipboard, nullptr, this, nullptr);
    disconnect(m_pMdiArea, nullptr, this, nullptr);
    // AddChild connected each child's destroyed signal to RequestUpdate; the children are
    // destroyed later, with the MDI area.
    for (QMdiSubWindow* child : m_pMdiArea->subWindowList()) disconnect(child, nullptr, this, nullptr);
}

// Makes the action for a command and routes its trigger to OnCommand. The id is also stored as the
// action's data, from which UpdateToolbarIcons later picks the icon. The frame owns the action, so
// it outlives any menu that shows it.
QAction* CMainFrame::AddAction(int id, const char* text)
{
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setData(id);
    std::string prompt = LoadCommandPrompt(id);
    action->setStatusTip(QString::fromStdString(prompt.empty() ? FrameworkPrompt(id) : prompt));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    // A command keeps its first action; a second text for the same command
    // (the Edit menu's "&Data" of menu 2) is kept beside it.
    if (!m_actions.count(id)) m_actions[id] = action;
    else m_extraActions.emplace_back(id, action);
    return action;
}

// Creates the actions and then attaches the keys. An id used in a menu, on the toolbar or in
// kAccelerators needs its AddAction call here.
void CMainFrame::CreateActions()
{
    AddAction(ID_FILE_NEW, "&New Data");
    AddAction(ID_FILE_OPEN, "&Open Data...");
    AddAction(ID_FILE_IMPORT, "&Import...");
    AddAction(ID_FILE_NEW_FROM_CLIPBOARD, "New Data from C&lipboard");
    AddAction(ID_FILE_CLOSE, "&Close");
    AddAction(ID_FILE_SAVE, "&Save Results");
    AddAction(ID_FILE_SAVE_AS, "Save Results &As...");
    AddAction(ID_FILE_PRINT, "&Print...");
    AddAction(ID_FILE_PRINT_PREVIEW, "Print Pre&view");
    AddAction(ID_FILE_PRINT_SETUP, "P&rint Setup...");
    // The texts stay empty here; UpdateRecentFileMenu fills in those that have a file and hides
    // the others.
    for (int i = 0; i < kRecentFileCount; ++i) AddAction(ID_FILE_MRU_FILE1 + i, "");
    // This placeholder is not entered in m_actions, so UpdateCommandUI does not touch its enabled
    // state and it stays grey.
    m_pRecentEmpty = new QAction("Recent File", this);
    m_pRecentEmpty->setEnabled(false);
    AddAction(ID_APP_EXIT, "E&xit");
    AddAction(ID_EDIT_CLEAR_ALL, "Clear &All");
    AddAction(ID_EDIT_DATA, "Input &Data");
    AddAction(ID_SCATTER_OPTIONS, "&Scatter Graph Options");
    AddAction(ID_EDIT_CUT, "Cu&t");
    AddAction(ID_EDIT_COPY, "&Copy");
    AddAction(ID_EDIT_PASTE, "&Paste");
    AddAction(ID_EDIT_UNDO, "&Undo");
    AddAction(ID_EDIT_REDO, "&Redo");
    AddAction(ID_VIEW_TOOLBAR, "&Toolbar")->setCheckable(true);
    AddAction(ID_VIEW_STATUS_BAR, "&Status Bar")->setCheckable(true);
    AddAction(ID_VIEW_DATA, "&Data");
    AddAction(ID_VIEW_DATA_ON_OPEN, "Data on &Opening")->setCheckable(true);
    AddAction(ID_RECORD_INPUT_DATA, "&Record Input Data");
    AddAction(ID_STAT_DESCRIPTIVE, "&Descriptive");
    AddAction(ID_STAT_SIMPLE, "&Simple (X,Y)");
    AddAction(ID_STAT_MULTIPLE, "&Multiple");
    AddAction(ID_STAT_POINT_ESTIMATE, "&Point Estimate");
    AddAction(ID_STAT_NONLINEAR, "&Nonlinear Regression...");
    AddAction(ID_GRAPH_SCATTER_ONE, "&One");
    AddAction(ID_GRAPH_SCATTER_TWO, "&Two");
    AddAction(ID_GRAPH_SCATTER_FOUR, "&Four");
    AddAction(ID_GRAPH_HISTOGRAM, "&Histogram");
    AddAction(ID_GRAPH_FIGURE, "&Figure\u2026");
    AddAction(ID_WINDOW_CASCADE, "&Cascade");
    AddAction(ID_WINDOW_TILE_HORZ, "&Tile");
    AddAction(ID_WINDOW_ARRANGE, "&Arrange Icons");
    AddAction(ID_HELP_INDEX, "&Contents");
    AddAction(ID_HELP_USING, "&Using Help");
    AddAction(ID_APP_ABOUT, "&About Tarvo...");
    AddAction(ID_CONTEXT_HELP, "Help");
    AddAction(ID_HELP, "Help");
    AddAction(ID_NEXT_PANE, "Next Pane");
    AddAction(ID_PREV_PANE, "Previous Pane");
    // Menu 2's name for Edit Data.
    AddAction(ID_EDIT_DATA, "&Data");

    // setShortcuts replaces an action's whole list, so the keys are gathered by command first.
    // ID_EDIT_UNDO, for example, ends up with Ctrl+Z and Alt+Backspace in one list.
    std::map<int, QList<QKeySequence>> keys;
    for (const auto& a : kAccelerators) keys[a.id].append(a.key);
    for (auto& [id, list] : keys) {
        // The lookup with [] would insert a null pointer for an id without an action, and the next
        // line would then dereference it. A new row in the accelerator table therefore needs an
        // action as well.
        QAction* action = m_actions[id];
        action->setShortcuts(list);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // the accelerators work with menus hidden and for keys without a menu item
    }
    for (auto& [id, action] : m_extraActions)
        if (keys.count(id)) action->setShortcuts(keys[id]);
}

// Builds both menu sets once; ShowMenu later swaps them in the menu bar. The sets share the same
// QAction objects, so enabling or renaming a command shows in both.
void CMainFrame::CreateMenus()
{
    auto item = [this](QMenu* menu, int id) { menu->addAction(m_actions.at(id)); };
    // Each call makes a new menu, because both sets need a File menu of their own. Close, Save,
    // Print and Print Preview go only into the set shown while a document window is open.
    auto fileMenu = [&](bool menu3) {
        QMenu* m = new QMenu("&File", this);
        item(m, ID_FILE_NEW);
        item(m, ID_FILE_OPEN);
        item(m, ID_FILE_IMPORT);
        item(m, ID_FILE_NEW_FROM_CLIPBOARD);
        if (menu3) {
            item(m, ID_FILE_CLOSE);
            item(m, ID_FILE_SAVE);
            item(m, ID_FILE_SAVE_AS);
            m->addSeparator();
            item(m, ID_FILE_PRINT);
            item(m, ID_FILE_PRINT_PREVIEW);
        } else {
            m->addSeparator();
        }
        item(m, ID_FILE_PRINT_SETUP);
        m->addSeparator();
        // The placeholder and the recent-file entries are all put in the menu;
        // UpdateRecentFileMenu decides by visibility which of them show.
        m->addAction(m_pRecentEmpty);
        for (int i = 0; i < kRecentFileCount; ++i) item(m, ID_FILE_MRU_FILE1 + i);
        m->addSeparator();
        item(m, ID_APP_EXIT);
        return m;
    };
    // Clear All comes last, away from the first, highlighted place, and
    // Undo gives back what it erased.
    auto editMenu = [&](bool menu3) {
        QMenu* m = new QMenu("&Edit", this);
        item(m, ID_EDIT_UNDO);
        item(m, ID_EDIT_REDO);
        m->addSeparator();
        item(m, ID_EDIT_CUT);
        item(m, ID_EDIT_COPY);
        item(m, ID_EDIT_PASTE);
        m->addSeparator();
        if (menu3) {
            item(m, ID_EDIT_DATA);
            item(m, ID_SCATTER_OPTIONS);
        } else {
            // Takes the last action added under an id that already had one. That is the "&Data"
            // text for ID_EDIT_DATA, so another repeated id added after it in CreateActions would
            // change this menu item.
            m->addAction(m_extraActions.back().second);
        }
        m->addSeparator();
        item(m, ID_EDIT_CLEAR_ALL);
        return m;
    };
    auto viewMenu = [&](bool menu3) {
        QMenu* m = new QMenu("&View", this);
        item(m, ID_VIEW_TOOLBAR);
        item(m, ID_VIEW_STATUS_BAR);
        m->addSeparator();
        if (menu3) item(m, ID_VIEW_DATA);
        item(m, ID_VIEW_DATA_ON_OPEN);
        return m;
    };
    auto helpMenu = [&] {
        QMenu* m = new QMenu("&Help", this);
        item(m, ID_HELP_INDEX);
        item(m, ID_HELP_USING);
        m->addSeparator();
        item(m, ID_APP_ABOUT);
        return m;
    };

    m_menu2 = {fileMenu(false), editMenu(false), viewMenu(false), helpMenu()};

    QMenu* stats = new QMenu("&Statistics", this);
    item(stats, ID_RECORD_INPUT_DATA);
    item(stats, ID_STAT_DESCRIPTIVE);
    QMenu* linear = stats->addMenu("&Linear Regression");
    item(linear, ID_STAT_SIMPLE);
    item(linear, ID_STAT_MULTIPLE);
    item(stats, ID_STAT_NONLINEAR);
    item(stats, ID_STAT_POINT_ESTIMATE);
    QMenu* graphs = new QMenu("&Graphs", this);
    QMenu* scatter = graphs->addMenu("Scatter");
    item(scatter, ID_GRAPH_SCATTER_ONE);
    item(scatter, ID_GRAPH_SCATTER_TWO);
    item(scatter, ID_GRAPH_SCATTER_FOUR);
    item(graphs, ID_GRAPH_HISTOGRAM);
    graphs->addSeparator();
    item(graphs, ID_GRAPH_FIGURE);
    m_pWindowMenu = new QMenu("&Window", this);
    // The list of open windows is rebuilt just before the menu appears, so titles that changed in
    // the meantime are current.
    connect(m_pWindowMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowMenu);

    m_menu3 = {fileMenu(true), editMenu(true), viewMenu(true), stats, graphs, m_pWindowMenu, helpMenu()};
    // Refreshes the enabled states as a menu opens, without waiting for a queued update.
    for (QMenu* m : m_menu2) connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    for (QMenu* m : m_menu3) connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    // The File menus list the files other running Tarvos opened too.
    for (QMenu* m : {m_menu2.front(), m_menu3.front()})
        connect(m, &QMenu::aboutToShow, this, [this] {
            // The UpdateCommandUI connection made above runs first, with the list as it was before
            // the reload, so the entries are filled again afterwards. The reload callback is
            // optional.
            if (m_app.reloadRecentFiles) m_app.reloadRecentFiles();
            UpdateRecentFileMenu();
        });
}

// Lays out the buttons from a list of command ids, reusing the menu actions so that both are
// enabled together.
void CMainFrame::CreateToolBar()
{
    m_wndToolBar = addToolBar("Toolbar");
    m_wndToolBar->setObjectName("toolBar");
    m_wndToolBar->setProperty("controlId", AFX_IDW_TOOLBAR);
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setIconSize(QSize(20, 20));
    // A 0 in this list stands for a separator.
    const int buttons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,
                           ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                           ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP};
    for (int id : buttons) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions.at(id);
        // The menu text without its mnemonic and dots becomes the tooltip: "&Open Data..." gives
        // "Open Data".
        action->setToolTip(action->text().remove('&').remove("..."));
        m_wndToolBar->addAction(action);
    }
    // Runs after the loop because it walks the actions already on the toolbar.
    UpdateToolbarIcons();
    // setChecked does not emit triggered, so setting the check mark does not run the command and
    // hide the bar.
    m_actions.at(ID_VIEW_TOOLBAR)->setChecked(true);
}

void CMainFrame::UpdateToolbarIcons()
{
    for (QAction* action : m_wndToolBar->actions())
        if (!action->isSeparator()) action->setIcon(ToolbarIcon(action->data().toInt(), palette()));
}

void CMainFrame::changeEvent(QEvent* event)
{
    // A light or dark desktop chosen while the program runs: the drawn
    // buttons follow its colours.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange) && m_wndToolBar)
        UpdateToolbarIcons();
    // The base class still has to see the event, whatever was done with it here.
    QMainWindow::changeEvent(event);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusBar");
    bar->setProperty("controlId", AFX_IDW_STATUS_BAR);
    const char* texts[3] = {"CAP", "NUM", "SCRL"};
    const char* names[3] = {"capsPane", "numPane", "scrollPane"};
    for (int i = 0; i < 3; ++i) {
        m_lockPanes[i] = new QLabel(texts[i], bar);
        m_lockPanes[i]->setObjectName(names[i]);
        m_lockPanes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_lockPanes[i]->setAlignment(Qt::AlignCenter);
        // Each pane is made wide enough for the longest of the three texts, so the bar keeps its
        // layout when UpdateLockPanes empties a label.
        m_lockPanes[i]->setMinimumWidth(m_lockPanes[i]->fontMetrics().horizontalAdvance("SCRL") + 10);
        bar->addPermanentWidget(m_lockPanes[i]);
    }
    bar->showMessage(QString::fromStdString(LoadString(IDS_IDLE_MESSAGE)));
    // When a menu prompt goes away the status bar reports an empty message; the idle text is then
    // put back.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
        if (text.isEmpty()) bar->showMessage(QString::fromStdString(LoadString(IDS_IDLE_MESSAGE)));
    });
    m_actions.at(ID_VIEW_STATUS_BAR)->setChecked(true);
    UpdateLockPanes();
}

void CMainFrame::UpdateLockPanes()
{
    const LockKeyState locks = QueryLockKeys();
    const bool on[3] = {locks.caps, locks.num, locks.scroll};
    const char* texts[3] = {"CAP", "NUM", "SCRL"};
    // A pane shows its text only while its lock is on.
    for (int i = 0; i < 3; ++i) m_lockPanes[i]->setText(on[i] ? texts[i] : "");
}

// Puts one of the two menu sets in the menu bar: the long one for true, the short one for false.
void CMainFrame::ShowMenu(bool menu3)
{
    // UpdateCommandUI calls this on each update, so an unchanged set is left alone instead of
    // being taken down and rebuilt. The size test lets the very first call through, when the bar
    // is empty.
    if (menuBar()->actions().size() && m_bMenu3 == menu3) return;
    m_bMenu3 = menu3;
    // This takes the menus off the bar without deleting them: they belong to the frame and can be
    // added again at the next switch.
    menuBar()->clear();
    if (menu3) for (QMenu* m : m_menu3) menuBar()->addMenu(m);
    else for (QMenu* m : m_menu2) menuBar()->addMenu(m);
}

// Gives the first action made for the command, or null for an unknown id; a second action under
// the same id is not returned.
QAction* CMainFrame::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

CMDIGChildWnd* CMainFrame::ActiveChild() const
{
    // currentSubWindow keeps its answer while another program is active, where activeSubWindow
    // would give null. The cast yields null when no window is current or it is of another class.
    return qobject_cast<CMDIGChildWnd*>(m_pMdiArea->currentSubWindow());
}

CAppView* CMainFrame::ActiveView() const
{
    CMDIGChildWnd* child = ActiveChild();
    return child ? child->View() : nullptr;
}

// Places a document window in the MDI area. When it is destroyed an update is queued, which brings
// back the short menus once no window is left.
void CMainFrame::AddChild(CMDIGChildWnd* child)
{
    m_pMdiArea->addSubWindow(child);
    connect(child, &QObject::destroyed, this, [this] { RequestUpdate(); });
}

// Activates the document's existing window of the template's kind, or creates one if there is
// none. The document is taken from the active view, so without an active view nothing happens.
void CMainFrame::OpenOrActivateView(const CDocTemplate& tmpl)
{
    CAppView* active = ActiveView();
    CKeloDoc* doc = active ? active->Doc() : nullptr;
    if (!doc) return;
    for (CViewBase* view : doc->Views()) {
        if (!tmpl.Matches(view)) continue;
        // The cast is unchecked: it relies on every view in the document's list being a CAppView.
        QMdiSubWindow* child = static_cast<CAppView*>(view)->Frame();
        if (!child) continue;
        // A minimized window is restored before it is activated, or it would become active while
        // still an icon.
        if (child->isMinimized()) child->showNormal();
        m_pMdiArea->setActiveSubWindow(child);
        return;
    }
    // Reached when no matching view has a frame. The new frame joins the MDI area before its
    // initial update runs.
    CMDIGChildWnd* child = tmpl.CreateNewFrame(*doc);
    if (child) AddChild(child);
    tmpl.InitialUpdateFrame(child);
}

// Entry for commands sent to the frame by other code. Window commands go straight to
// RunFrameCommand, past the enabled check and the guard.
void CMainFrame::OnFrameCommand(int id)
{
    if (IsWindowCommand(id)) {
        RunFrameCommand(id);
        return;
    }
    // Queued so that the caller returns to the event loop before the command starts; a command may
    // open a dialog or close the document the caller belongs to.
    QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
}

void CMainFrame::OnCommand(int id)
{
    // Checked again here because the action's own enabled state may be out of date: updates are
    // queued, and a command from OnFrameCommand arrives later than it was sent.
    if (!IsCommandEnabled(id)) return;
    RunGuarded([&] {
        // The empty body means the view has handled the command. In the Results window, for
        // example, ID_EDIT_COPY ends here, since CKeloView::OnCommand returns true for it.
        if (CAppView* view = ActiveView(); view && view->OnCommand(id)) {
        } else if (const DocCommand* cmd = FindDocCommand(id); cmd && cmd->run && m_app.document()) {
            cmd->run(*m_app.document(), *this);
        } else {
            RunFrameCommand(id);
        }
    });
    // Updated at once, since the command may have changed the document, the selection or the
    // windows.
    UpdateCommandUI();
}

// Asks the view, the document command table and the frame in turn; the first that knows the
// command decides. This order has to match OnCommand, or a command could be enabled by one handler
// and run by another.
bool CMainFrame::IsCommandEnabled(int id)
{
    if (CAppView* view = ActiveView())
        if (std::optional<bool> enabled = view->CommandEnabled(id)) return *enabled;
    if (const DocCommand* cmd = FindDocCommand(id)) {
        CKeloDoc* doc = m_app.document();
        // A command found in the table is settled here and does not fall through to the frame. It
        // needs an open document and a run function; without an enabled function of its own it is
        // then available.
        if (!doc || !cmd->run) return false;
        return !cmd->enabled || cmd->enabled(*doc);
    }
    if (std::optional<bool> enabled = FrameCommandEnabled(id)) return *enabled;
    // A command nobody answers for is disabled. Cut is one such case when no view takes it, as the
    // frame has no answer for it.
    return false;
}

// Gives the state of the frame's own commands; an empty result means the id is not one of them.
std::optional<bool> CMainFrame::FrameCommandEnabled(int id)
{
    switch (id) {
    // Another data set may be opened at any time; the one open closes
    // first.
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_IMPORT: return true;
    case ID_FILE_NEW_FROM_CLIPBOARD: {
        const std::optional<std::string> text = Services().ClipboardText();
        return text && !text->empty();
    }
    case ID_FILE_MRU_FILE1:
    case ID_FILE_MRU_FILE1 + 1:
    case ID_FILE_MRU_FILE1 + 2:
    // An entry is enabled when the list reaches that far. With two recent files the first two pass
    // (2 > 0, 2 > 1) and the third does not (2 > 2).
    case ID_FILE_MRU_FILE4: return static_cast<int>(m_app.recentFiles().size()) > id - ID_FILE_MRU_FILE1;
    case ID_FILE_CLOSE: return m_app.document() != nullptr;
    case ID_FILE_PRINT_SETUP:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_HELP_INDEX:
    case ID_HELP_USING:
    case ID_CONTEXT_HELP:
    case ID_HELP:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR: return true;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE: return !m_pMdiArea->subWindowList().isEmpty();
    case ID_VIEW_GRAPH:
    case ID_VIEW_RESULTS:
    case ID_VIEW_EQUATION: return true;
    case ID_VIEW_DATA: return m_app.document() != nullptr;
    case ID_VIEW_DATA_ON_OPEN: return true;
    default: return std::nullopt;
    }
}

// Carries out the frame's own commands and returns false for an id it does not know. It makes no
// enabled check; OnCommand has done that.
bool CMainFrame::RunFrameCommand(int id)
{
    switch (id) {
    case ID_VIEW_GRAPH: OpenOrActivateView(m_app.graphTemplate()); break;
    case ID_VIEW_RESULTS: OpenOrActivateView(m_app.resultsTemplate()); break;
    case ID_VIEW_EQUATION: OpenOrActivateView(m_app.equationTemplate()); break;
    case ID_VIEW_DATA: OpenOrActivateView(m_app.dataTemplate()); break;
    // Flips the setting in the application; the check mark follows from it in UpdateCommandUI.
    case ID_VIEW_DATA_ON_OPEN: m_app.setShowsDataOnOpening(!m_app.showsDataOnOpening()); break;
    case ID_FILE_NEW: m_app.onFileNew(); break;
    case ID_FILE_OPEN: m_app.onFileOpen(); break;
    case ID_FILE_IMPORT: m_app.onFileImport(); break;
    case ID_FILE_NEW_FROM_CLIPBOARD: m_app.onFileNewFromClipboard(); break;
    case ID_FILE_CLOSE: m_app.closeDocument(); break;
    case ID_FILE_PRINT_SETUP: m_app.onFilePrintSetup(); break;
    case ID_APP_EXIT: m_app.onAppExit(); break;
    case ID_APP_ABOUT: m_app.onAppAbout(); break;
    case ID_HELP_INDEX:
    case ID_HELP:
    case ID_CONTEXT_HELP: ShowUserGuide(this, ""); break;
    case ID_HELP_USING: ShowUserGuide(this, "using-help"); break;
    case ID_VIEW_TOOLBAR: m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); break;
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); break;
    case ID_WINDOW_CASCADE: m_pMdiArea->cascadeSubWindows(); break;
    case ID_WINDOW_TILE_HORZ: m_pMdiArea->tileSubWindows(); break;
    case ID_WINDOW_ARRANGE: ArrangeIcons(); break;
    default:
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4) {
            // Turns the command id into an index from 0 into the recent files.
            m_app.onFileMru(id - ID_FILE_MRU_FILE1);
            break;
        }
        return false;
    }
    return true;
}

void CMainFrame::ArrangeIcons()
{
    // Minimized windows line up along the bottom of the MDI area.
    int x = 0;
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList()) {
        if (!w->isMinimized()) continue;
        // The icon's lower edge sits on the lower edge of the viewport; x then moves on by the
        // icon's width, so the next one stands beside it.
        w->move(x, m_pMdiArea->viewport()->height() - w->height());
        x += w->width();
    }
}

// Asks for a UI update from the event loop. However many requests arrive before it runs, there is
// one update.
void CMainFrame::RequestUpdate()
{
    if (m_bUpdatePending) return;
    m_bUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so that a request raised during it queues another one and is
        // not lost.
        m_bUpdatePending = false;
        UpdateCommandUI();
    });
}

// Brings menus, enabled states, texts and check marks in line with the current window and
// document. It is called directly after a command and through RequestUpdate for other changes.
void CMainFrame::UpdateCommandUI()
{
    ShowMenu(m_pMdiArea->currentSubWindow() != nullptr);
    UpdateRecentFileMenu();
    UpdateWindowMenu();
    for (auto& [id, action] : m_actions) action->setEnabled(IsCommandEnabled(id));
    for (auto& [id, action] : m_extraActions) action->setEnabled(IsCommandEnabled(id));
    UpdateCommandTexts();
    m_actions.at(ID_VIEW_DATA_ON_OPEN)->setChecked(m_app.showsDataOnOpening());
    // isVisibleTo tells whether the bar would show once the frame does. The constructor calls this
    // before the frame is shown, when isVisible would report false and clear the mark.
    m_actions.at(ID_VIEW_TOOLBAR)->setChecked(m_wndToolBar->isVisibleTo(this));
    m_actions.at(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisibleTo(this));
}

void CMainFrame::UpdateCommandTexts()
{
    // The active window may name a command its own way (the Data window's
    // File / Save Data); the menu's own text comes back with another.
    CAppView* view = ActiveView();
    for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        QAction* action = m_actions.at(id);
        // The menu's own text is saved once, before the first replacement. Saving it again later
        // would keep a view's text as if it were the menu's.
        if (!action->property("menuText").isValid()) action->setProperty("menuText", action->text());
        const std::optional<QString> text = view ? view->CommandText(id) : std::nullopt;
        action->setText(text ? *text : action->property("menuText").toString());
    }
}

void CMainFrame::UpdateRecentFileMenu()
{
    const std::vector<std::string> files = m_app.recentFiles();
    // The placeholder shows just while there are no recent files.
    m_pRecentEmpty->setVisible(files.empty());
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = m_actions.at(ID_FILE_MRU_FILE1 + i);
        bool used = i < static_cast<int>(files.size());
        action->setVisible(used);
        if (!used) continue;
        QString path = QString::fromStdString(files[static_cast<size_t>(i)]);
        // Ampersands in the path are doubled so that they show as characters and do not mark a
        // mnemonic: "/data/a&b.txt" as first entry becomes "&1 /data/a&&b.txt". The path is
        // inserted last, so a percent sign with a digit in it is not taken for a place marker.
        action->setText(QString("&%1 %2").arg(i + 1).arg(AbbreviatedPath(path).replace('&', "&&")));
        action->setToolTip(path);
    }
}

void CMainFrame::UpdateWindowMenu()
{
    // Clearing deletes the window entries, which the menu owns, but not the three arranging
    // commands, which belong to the frame and are added again.
    m_pWindowMenu->clear();
    m_pWindowMenu->addAction(m_actions.at(ID_WINDOW_CASCADE));
    m_pWindowMenu->addAction(m_actions.at(ID_WINDOW_TILE_HORZ));
    m_pWindowMenu->addAction(m_actions.at(ID_WINDOW_ARRANGE));
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
    if (!windows.isEmpty()) m_pWindowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        QAction* a = m_pWindowMenu->addAction(QString("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == m_pMdiArea->currentSubWindow());
        // The window may be closed between building the menu and choosing the entry; the guarded
        // pointer is then null and the choice does nothing.
        QPointer<QMdiSubWindow> window(w);
        connect(a, &QAction::triggered, this, [this, window] {
            if (window) m_pMdiArea->setActiveSubWindow(window);
        });
    }
}

QString CMainFrame::AbbreviatedPath(const QString& path)
{
    // Long paths keep their file name and as much of the front as fits.
    const int kMax = 40;
    if (path.size() <= kMax) return path;
    int slash = path.lastIndexOf('/');
    QString name = path.mid(slash + 1);
    // A name of 36 characters or more leaves no room for any of the front beside the four
    // characters of ".../", so it is returned alone, even if it is longer than the limit. A long
    // path without a slash also ends here.
    if (name.size() + 4 >= kMax) return name;
    // A name of 10 characters leaves 40 - 10 - 4 = 26 characters of the front, and the result is
    // exactly 40 long.
    int keep = kMax - name.size() - 4;
    return path.left(keep) + ".../" + name;
}

QSize CMainFrame::DefaultSize(const QRect& available) const
{
    // The form in a maximized document window, below the menu bar, the
    // toolbar and above the status bar.
    const QSize form = CEqView::FormSize(font());
    const QSize needed(form.width() + 40, form.height() + 160);
    // Four fifths of the screen, enlarged to hold the form, then cut to what WindowRoom allows. On
    // 1280 by 800 with a form of 600 by 500, 1024 by 640 is raised to 1024 by 660 before that last
    // bound. The bound comes last, so it wins over the form's size.
    return (available.size() * 4 / 5).expandedTo(needed).boundedTo(WindowRoom(available.size()));
}

// Restores the saved place and size, or uses a default size in the middle of the screen when
// nothing is saved or Qt rejects the saved bytes.
void CMainFrame::RestoreWindowGeometry()
{
    QSettings settings;
    settings.beginGroup(kWindowGroup);
    const QByteArray saved = settings.value(kGeometryKey).toByteArray();
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen) {
            // Without a screen a size of 1280 by 800 is assumed. The early return also skips the
            // instance lock, so InstanceSlot then gives -1.
            resize(DefaultSize(QRect(0, 0, 1280, 800)));
            return;
        }
        const QRect available = screen->availableGeometry();
        resize(DefaultSize(available));
        // The window is centred after the resize because rect() has to have the new size.
        move(available.center() - rect().center());
    }
    OffsetFromOtherInstances();
}

void CMainFrame::OffsetFromOtherInstances()
{
    // Each running Tarvo holds one numbered lock beside the settings; the
    // n-th opens n steps down and to the right, so that a second window
    // never hides the first.
    const QString folder = QFileInfo(QSettings().fileName()).absolutePath();
    // The settings folder may not exist yet, and a lock file cannot be created in a missing
    // folder.
    QDir().mkpath(folder);
    constexpr int kSlots = 16;
    int slot = 0;
    for (; slot < kSlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/Tarvo-window-%1.lock").arg(slot));
        // The lock is held as long as the program runs. With a time limit, another instance could
        // treat it as left over because of its age.
        lock->setStaleLockTime(0);
        // A timeout of 0 means no waiting: a slot that is taken sends the loop straight on to the
        // next number.
        if (lock->tryLock(0)) {
            // Keeping the lock in the member holds the slot until the frame is destroyed; the lock
            // objects that failed go at the end of their turn.
            m_pInstanceLock = std::move(lock);
            break;
        }
    }
    // The first instance keeps its place. If no slot could be locked the window is not shifted
    // either, and no lock is kept.
    if (slot == 0 || slot == kSlots) return;
    // With a font height of 16 the step is 32, so slot 3 opens 96 pixels to the right and 96 down.
    const int step = 2 * fontMetrics().height();
    QPoint place = pos() + QPoint(step, step) * slot;
    if (const QScreen* screen = this->screen()) {
        // Kept on the screen: past its lower right it starts again at the top left.
        const QRect available = screen->availableGeometry();
        // Starting from the top left uses the slot modulo 4, so slot 5 stands one step in from the
        // corner and slot 4 right in it.
        if (place.x() + width() > available.right() || place.y() + height() > available.bottom())
            place = available.topLeft() + QPoint(step, step) * (slot % 4);
    }
    move(place);
}

int CMainFrame::InstanceSlot() const
{
    if (!m_pInstanceLock) return -1;
    // The number is read back from the lock's file name: "Tarvo-window-3.lock" has the base name
    // "Tarvo-window-3", and the part after the last hyphen gives 3.
    return QFileInfo(m_pInstanceLock->fileName()).baseName().section('-', -1).toInt();
}

// Writes under the same group and key that RestoreWindowGeometry reads.
void CMainFrame::StoreWindowGeometry()
{
    QSettings settings;
    settings.beginGroup(kWindowGroup);
    settings.setValue(kGeometryKey, saveGeometry());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A false result means the document stays open, so the window must stay too. The geometry is
    // stored only once the close goes ahead.
    if (!m_app.closeDocument()) {
        event->ignore();
        return;
    }
    StoreWindowGeometry();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // The first URL decides, as in OpenDroppedFile, which opens that one and ignores any others.
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (OpenDroppedFile(*event->mimeData())) event->acceptProposedAction();
}

// Returns true when the opening has been queued, not when it has succeeded. The path is copied
// into the queued call because the drag's data need not outlast the drop event.
bool CMainFrame::OpenDroppedFile(const QMimeData& mime)
{
    const QList<QUrl> urls = mime.urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return false;
    const std::string path = urls.first().toLocalFile().toStdString();
    // Opening runs message boxes; let the drag finish first.
    QTimer::singleShot(0, this, [this, path] {
        // This route does not pass through OnCommand and its guard, so exceptions are caught here
        // and kept out of Qt's event loop. A CUserAbort ends the opening without a message.
        try {
            m_app.openDocumentFile(path);
        } catch (const CUserAbort&) {
        } catch (const std::exception& e) {
            ShowText(IDS_COMMAND_FAILED, FormatString(LoadString(IDS_COMMAND_FAILED).c_str(), e.what()));
        }
        // Runs after a failed opening as well, as the previous document may already be closed by
        // then.
        UpdateCommandUI();
    });
    return true;
}

// Watches the whole application's events to keep the lock panes current. The events are not
// consumed; they go on to their receivers.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        int key = static_cast<QKeyEvent*>(event)->key();
        // The panes are read 50 ms after the key event and not during it, which leaves the window
        // system time to switch the lock.
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            QTimer::singleShot(50, this, &CMainFrame::UpdateLockPanes);
    } else if (event->type() == QEvent::ApplicationActivate) {
        // The locks may have been switched while another program had the keyboard, when no key
        // event arrived here.
        UpdateLockPanes();
    }
    return QMainWindow::eventFilter(watched, event);
}
