#include "app/RememberedChoices.h"

namespace {

CRememberedChoices* g_pChoices = nullptr;

} // namespace

CRememberedChoices& RememberedChoices()
{
    if (g_pChoices) return *g_pChoices;
    // Without an application nothing is kept from one dialog to the next.
    static CRememberedChoices none;
    none = CRememberedChoices();
    return none;
}

void SetRememberedChoices(CRememberedChoices* choices)
{
    g_pChoices = choices;
}
