#include "app/RememberedChoices.h"

namespace {

CRememberedChoices* g_pChoices = nullptr;

} // namespace

CRememberedChoices& RememberedChoices()
{
    static CRememberedChoices fallback;
    return g_pChoices ? *g_pChoices : fallback;
}

void SetRememberedChoices(CRememberedChoices* choices)
{
    g_pChoices = choices;
}
