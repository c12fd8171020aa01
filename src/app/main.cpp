// tarvo: the desktop program.
//
//   tarvo [FILE]                       opens FILE at start
//   tarvo FILE --command ID ... --screenshot OUT.png
//                                      runs the commands, saves a picture of
//                                      the main window and quits (for
//                                      checking the look without a person at
//                                      the screen)
//   tarvo --help | --version
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QWidget>
#include <QTimer>

#include "app/GuardedApplication.h"
#include "app/KeloApp.h"
#include "app/MainFrame.h"
#include "app/QtServices.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"
#include "platform/StandardStreams.h"
#include "platform/Version.h"

namespace {

const char* const kUsage =
    "usage: tarvo [FILE]\n"
    "       tarvo FILE [--command ID]... --screenshot OUT.png\n"
    "       tarvo --help | --version\n"
    "\n"
    "Starts Tarvo, Equation Fitting Tools, and opens the data file FILE when it\n"
    "is given: a text file (a line of names, then the values), a delimited\n"
    "file (CSV, TSV, semicolons) or a dBase table (.dbf).\n"
    "\n"
    "  --command ID          runs the menu command of number ID once the window\n"
    "                        is up; may be given more than once\n"
    "  --screenshot OUT.png  saves a picture of the main window, or of the dialog\n"
    "                        the last command opened, and quits\n"
    "  --help                prints this help and exits\n"
    "  --version             prints the version and exits\n";

// What the command line asks for.
struct CommandLine {
    QString file;
    QString screenshot;
    QList<int> commands;
};

// The options that need no window, answered before the window system is
// reached (so that they work without a display); -1 to go on.
int AnswerWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tarvo %s\n", TarvoVersion());
            return CloseStandardStreams("tarvo", 0);
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return CloseStandardStreams("tarvo", 0);
        }
    }
    // Without a display the window system's library ends the program with
    // an abort; say what is missing instead.
    const auto unset = [](const char* name) { const char* v = std::getenv(name); return !v || !*v; };
    bool platformGiven = !unset("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) platformGiven = platformGiven || std::strcmp(argv[i], "-platform") == 0;
    if (!platformGiven && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        std::fputs("tarvo: no display to open a window on (DISPLAY is not set); "
                   "tarvo-cli runs the same commands without one\n", stderr);
        return 1;
    }
    return -1;
}

// The rest of the command line, once the window system has taken its own
// options; false (with a message) for an option it does not know.
bool ParseCommandLine(const QStringList& args, CommandLine& line)
{
    bool options = true;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--screenshot" && i + 1 < args.size()) {
            line.screenshot = args[++i];
        } else if (options && arg == "--command" && i + 1 < args.size()) {
            bool ok = false;
            line.commands << args[++i].toInt(&ok);
            if (!ok) {
                std::fprintf(stderr, "tarvo: --command takes a command number, not '%s'\n",
                             qPrintable(args[i]));
                return false;
            }
        } else if (options && arg.startsWith('-') && arg.size() > 1) {
            std::fprintf(stderr, "tarvo: unknown option '%s'\n\n%s", qPrintable(arg), kUsage);
            return false;
        } else if (line.file.isEmpty()) {
            line.file = arg;
        } else {
            std::fprintf(stderr, "tarvo: one data file at a time ('%s' and '%s')\n",
                         qPrintable(line.file), qPrintable(arg));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    // A warning written to a standard error whose reader has gone must not
    // end the program with the user's work in it.
    IgnoreBrokenPipeSignal();
    if (const int answered = AnswerWithoutWindow(argc, argv); answered >= 0) return answered;
    CGuardedApplication qapp(argc, argv);
    QApplication::setOrganizationName("Tarvo");
    QApplication::setApplicationName("Tarvo");
    QApplication::setApplicationVersion(TarvoVersion());

    CommandLine line;
    if (!ParseCommandLine(QApplication::arguments(), line)) return 2;
    const QString& file = line.file;
    const QString& screenshot = line.screenshot;
    const QList<int>& commands = line.commands;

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
