// tarvo: the desktop program.
//
//   tarvo [FILE]                       opens FILE at start
//   tarvo FILE --command ID ... --screenshot OUT.png
//                                      runs the commands, saves a picture of
//                                      the main window and quits (for
//                                      checking the look without a person at
//                                      the screen)
#include <QApplication>
#include <QTimer>

#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "app/QtServices.h"
#include "platform/Services.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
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
    if (!file.isEmpty()) app.OpenDocumentFile(file.toStdString());
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(300, [&] {
            for (int id : commands) app.MainFrame()->OnCommand(id);
            QTimer::singleShot(500, [&] {
                app.MainFrame()->grab().save(screenshot);
                qapp.quit();
            });
        });
    }
    int result = qapp.exec();
    app.ExitInstance();
    return result;
}
