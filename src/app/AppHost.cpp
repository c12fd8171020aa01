#include "app/AppHost.h"

#include <QPrinter>

namespace {

AppHost& Host()
{
    static AppHost host;
    return host;
}

} // namespace

void SetAppHost(AppHost host)
{
    Host() = std::move(host);
}

bool HostRunning()
{
    return static_cast<bool>(Host().document);
}

CKeloDoc* HostDocument()
{
    return Host().document ? Host().document() : nullptr;
}

bool HostCloseDocument()
{
    return Host().closeDocument ? Host().closeDocument() : true;
}

void HostRequestUpdate()
{
    if (Host().requestUpdate) Host().requestUpdate();
}

QPrinter& HostPrinter()
{
    if (Host().printer) return Host().printer();
    // Printing without an application (a window made on its own) still has
    // a printer to go to.
    static QPrinter fallback(QPrinter::HighResolution);
    return fallback;
}
