/*
 * Installs this object as the services during a paint so that messages queue up, then empties the
 * queue once painting is over.
 */
#include "app/PaintMessages.h"

#include "app/CommandGuard.h"

void CPaintMessages::Collect(const std::function<void()>& paint)
{
    IServices& outer = Services();
    // A nested paint joins the running collection; starting anew would drop its queue and make
    // m_pOuter point back here, so forwarded calls would recurse.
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
