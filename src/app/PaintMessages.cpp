#include "app/PaintMessages.h"

#include <new>

#include "platform/Abort.h"
#include "platform/Strings.h"

namespace {

// A drawing step that gives up (its message is kept) ends the drawing; no
// exception may leave a paint.
void RunGuarded(const std::function<void()>& paint)
{
    try {
        paint();
    } catch (const CUserAbort&) {
    } catch (const std::bad_alloc&) {
        ShowMessage(IDS_OUT_OF_MEMORY);
    } catch (const std::exception& e) {
        // Out of a paint, an exception would end the program with the
        // user's Results unsaved.
        ShowText(IDS_COMMAND_FAILED, FormatString(LoadString(IDS_COMMAND_FAILED).c_str(), e.what()));
    }
}

} // namespace

void CPaintMessages::Collect(const std::function<void()>& paint)
{
    IServices& outer = Services();
    if (&outer == this) {
        RunGuarded(paint);
        return;
    }
    m_pOuter = &outer;
    m_pending.clear();
    CScopedServices scope(*this);
    RunGuarded(paint);
}

MsgAnswer CPaintMessages::MessageBox(int id, const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    m_pending.push_back({id, text, icon});
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
}

void CPaintMessages::ShowPending()
{
    if (m_bShown || m_pending.empty()) return;
    m_bShown = true;
    const std::vector<Pending> pending = std::move(m_pending);
    m_pending.clear();
    for (const Pending& p : pending) ShowText(p.id, p.text, p.icon);
}
