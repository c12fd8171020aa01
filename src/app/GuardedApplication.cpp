#include "app/GuardedApplication.h"

#include <exception>
#include <new>

#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const CUserAbort&) {
        // Its message has been shown.
    } catch (const std::bad_alloc&) {
        ShowMessage(IDS_OUT_OF_MEMORY, MsgIcon::Stop);
    } catch (const std::exception& e) {
        ShowText(IDS_COMMAND_FAILED, FormatString(LoadString(IDS_COMMAND_FAILED).c_str(), e.what()));
    }
    return false;
}
