// The shops' entry condition of type 13 and its source.
#include "ui/shopentry.h"

namespace {
bool (*g_source)() = nullptr;
}

bool ShopEntryCondition13() { return g_source != nullptr && g_source(); }

void SetShopEntryCondition13Source(bool (*source)()) { g_source = source; }

bool IsItem86OnOffer() { return ShopEntryCondition13(); }
