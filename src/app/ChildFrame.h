// The child frame of every document window. It keeps the caption its view
// sets; closing the Results window closes the whole document.
#pragma once

#include <QMdiSubWindow>

class CAppView;

class CMDIGChildWnd : public QMdiSubWindow {
    Q_OBJECT
public:
    CMDIGChildWnd(CAppView* view, QWidget* parent = nullptr);
    ~CMDIGChildWnd() override;

    CAppView* View() const { return m_pView; }
    // Drops the view without closing the document (the document is going away).
    void DetachView();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CAppView* m_pView;
};
