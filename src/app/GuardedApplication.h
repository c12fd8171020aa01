// The program's application object on Qt's side: the last guard between the
// program's handlers and Qt's event loop, which cannot carry an exception.
#pragma once

#include <QApplication>

class CGuardedApplication : public QApplication {
public:
    CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Delivers the event; a handler's failure ends with its message instead
    // of ending the program.
    bool notify(QObject* receiver, QEvent* event) override;
};
