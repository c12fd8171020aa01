// The main window: the MDI area with the document windows, the menus (2
// without a document, 3 with one), the toolbar, the status bar and the
// routing of every command.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QMainWindow>

#include "app/AppHost.h"

class CAppView;
class CDocTemplate;
class CKeloDoc;
class CMDIGChildWnd;
class QAction;
class QLockFile;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMimeData;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(FrameHost app);
    ~CMainFrame() override;

    // Runs command `id` through the active view, the document, the frame and
    // the application, in that order. The abort exception ends it quietly.
    void OnCommand(int id);
    // A command sent by the document: the window commands run at once, any
    // other is posted and runs when the current one has finished.
    void OnFrameCommand(int id);
    // Whether command `id` is currently available.
    bool IsCommandEnabled(int id);
    // Re-evaluates every enabling rule, the menu bar and the recent-file entries.
    void UpdateCommandUI();

    // Activates the document's first view matched by `tmpl`, or opens one.
    void OpenOrActivateView(const CDocTemplate& tmpl);

    QAction* Action(int id) const;
    QMdiArea* MdiArea() const { return m_pMdiArea; }
    CMDIGChildWnd* ActiveChild() const;
    CAppView* ActiveView() const;
    QToolBar* ToolBar() const { return m_wndToolBar; }
    void AddChild(CMDIGChildWnd* child);
    bool HasMenu3() const { return m_bMenu3; }
    // A data file dropped on the window opens as Open Data opens it;
    // false when the drop is not taken.
    bool OpenDroppedFile(const QMimeData& mime);
    // Re-evaluates the enabling rules once the current event is handled.
    void RequestUpdate();
    // The size the window opens at without a remembered geometry: about 80 %
    // of the room `available`, and at least what the Build Equation form
    // needs, as far as the screen allows.
    QSize DefaultSize(const QRect& available) const;
    // Which of the running Tarvo windows this is, counted from 0 (the first
    // opens where the window was left, the others offset from it).
    int InstanceSlot() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void UpdateToolbarIcons();
    void CreateStatusBar();
    void ShowMenu(bool menu3);
    void RestoreWindowGeometry();
    void OffsetFromOtherInstances();
    void StoreWindowGeometry();
    void UpdateRecentFileMenu();
    void UpdateCommandTexts();
    void UpdateWindowMenu();
    void UpdateLockPanes();
    QAction* AddAction(int id, const char* text);
    bool RunFrameCommand(int id);
    std::optional<bool> FrameCommandEnabled(int id);
    void ArrangeIcons();
    static QString AbbreviatedPath(const QString& path);

    FrameHost m_app;
    QMdiArea* m_pMdiArea = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<std::pair<int, QAction*>> m_extraActions;
    QAction* m_pRecentEmpty = nullptr;
    std::vector<QMenu*> m_menu2;
    std::vector<QMenu*> m_menu3;
    QMenu* m_pWindowMenu = nullptr;
    QLabel* m_lockPanes[3] = {};
    bool m_bMenu3 = false;
    bool m_bUpdatePending = false;
    std::unique_ptr<QLockFile> m_pInstanceLock;
};
