// How the dialogs of this folder run modally. The desktop runs them with
// exec(); a test installs a driver that works the dialog and returns its
// result, so no test waits on a modal window.
#pragma once

#include <functional>

class QDialog;

using ModalDriver = std::function<int(QDialog&)>;

// The dialog's result: from the installed driver, or from exec().
int RunModalDialog(QDialog& dialog);

// Installs `driver` for the lifetime of the object, restoring the previous one.
class CScopedModalDriver {
public:
    explicit CScopedModalDriver(ModalDriver driver);
    ~CScopedModalDriver();
    CScopedModalDriver(const CScopedModalDriver&) = delete;
    CScopedModalDriver& operator=(const CScopedModalDriver&) = delete;

private:
    ModalDriver m_previous;
};
