/*
 * Keeps one help dialog that does not block the program: the first call builds it, later calls
 * move the open one to the requested place and bring it forward.
 */
#include "app/UserGuide.h"

#include <QDialog>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/AppView.h"

void ShowUserGuide(QWidget* parent, const char* anchor)
{
    // Closing deletes the dialog (WA_DeleteOnClose), which turns this guarded pointer null, so the
    // next call builds a new one.
    static QPointer<QDialog> window;
    if (!window) {
        window = new QDialog(parent);
        window->setObjectName("userGuide");
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle("Tarvo Help");
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName("guideText");
        browser->setOpenExternalLinks(true);
        browser->setSource(QUrl("qrc:/tarvo/guide.html"));
        layout->addWidget(browser);
        FitToScreen(*window, QSize(720, 640));
    }
    // Found by object name, since the dialog may come from an earlier call.
    auto* browser = window->findChild<QTextBrowser*>("guideText");
    if (browser) {
        if (anchor && *anchor) browser->scrollToAnchor(anchor);
        else browser->scrollToAnchor("top");
    }
    window->show();
    window->raise();
    window->activateWindow();
}
