/*
 * One driver slot, kept for the whole program, decides how dialogs run; scoped objects swap it and
 * must end in reverse order of creation.
 */
#include "app/ModalDialog.h"

#include <utility>

#include <QDialog>

namespace {

ModalDriver& Driver()
{
    static ModalDriver driver;
    return driver;
}

} // namespace

int RunModalDialog(QDialog& dialog)
{
    if (Driver())
        return Driver()(dialog);
    return dialog.exec();
}

CScopedModalDriver::CScopedModalDriver(ModalDriver driver) : m_previous(std::move(Driver()))
{
    Driver() = std::move(driver);
}

CScopedModalDriver::~CScopedModalDriver()
{
    Driver() = std::move(m_previous);
}
