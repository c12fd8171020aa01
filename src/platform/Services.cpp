#include "platform/Services.h"

#include "platform/Abort.h"
#include "platform/StderrServices.h"
#include "platform/Strings.h"

namespace {

// Each thread has its own: a fit running beside the window thread keeps its
// messages while the window thread goes on showing its own, and a scope
// opened on one thread never restores over another's.
thread_local IServices* g_pServices = nullptr;

IServices& DefaultServices()
{
    // its count of messages is per thread as well
    thread_local CStderrServices services;
    return services;
}

} // namespace

IServices& Services()
{
    return g_pServices ? *g_pServices : DefaultServices();
}

void SetServices(IServices* services)
{
    g_pServices = services;
}

MsgAnswer ShowMessage(int id, MsgIcon icon, MsgButtons buttons)
{
    return Services().MessageBox(id, LoadString(id), icon, buttons);
}

MsgAnswer ShowText(int id, const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    return Services().MessageBox(id, text, icon, buttons);
}

void AbortWithMessage(int id)
{
    ShowMessage(id, MsgIcon::Stop);
    ThrowUserAbort();
}

void AbortWithText(int id, const std::string& text)
{
    ShowText(id, text, MsgIcon::Stop);
    ThrowUserAbort();
}

CScopedServices::CScopedServices(IServices& services) : m_pPrevious(g_pServices)
{
    g_pServices = &services;
}

CScopedServices::~CScopedServices()
{
    g_pServices = m_pPrevious;
}
