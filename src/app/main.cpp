// tarvo: the desktop program.
//
//   tarvo [FILE]                       opens FILE at start
//   tarvo FILE --command ID ... --screenshot OUT.png
//                                      runs the commands, saves a picture of
//                                      the main window and quits (for
//                                      checking the look without a person at
//                                      the screen)
#include <cstdlib>

#include <QApplication>
#include <QWidget>
#include <QTimer>

#include "app/GuardedApplication.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "app/QtServices.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    CGuardedApplication qapp(argc, argv);
    QApplication::setOrganizationName("Tarvo");
    QApplication::setApplicationName("Tarvo");

    QString file;
    QString screenshot;
    QList<int> commands;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--screenshot" && i + 1 < args.size()) screenshot = args[++i];
        else if (args[i] == "--command" && i + 1 < args.size()) commands << args[++i].toInt();
        else if (file.isEmpty()) file = args[i];
    }

    CKeloApp app;
    CQtServices services(app);
    CScopedServices scope(services);
    if (!app.InitInstance()) return 1;
    if (!screenshot.isEmpty()) {
        // The picture is taken while the last command runs, so that a
        // dialog it opens is in it.
        QTimer::singleShot(300, [&] {
            QTimer::singleShot(700, [&] {
                QWidget* top = QApplication::activeModalWidget();
                if (!top) top = QApplication::activePopupWidget();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (!top && w->isVisible() && w != app.MainFrame() && w->isWindow()) top = w;
                (top ? top : app.MainFrame())->grab().save(screenshot);
                std::_Exit(0);
            });
            for (int id : commands) app.MainFrame()->OnCommand(id);
        });
    }
    if (!file.isEmpty()) app.OpenDocumentFile(file.toStdString());
    int result = qapp.exec();
    app.ExitInstance();
    return result;
}
