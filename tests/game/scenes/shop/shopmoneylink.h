#pragma once

#include <cstdint>

#include "rules/state/farmmaindata.h"
#include "storage/playdata/playdatalinks.h"

// The play data's money calls of the shop tests, reaching one purse.
namespace shoptest {

inline FARMMAIN::FarmMoney* g_linkedMoney = nullptr;

inline void LinkMoney(FARMMAIN::FarmMoney& money)
{
    g_linkedMoney = &money;
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    links.getMoney = [] { return static_cast<int>(g_linkedMoney->GetBalance()); };
    links.spendMoney = [](int amount) { return amount >= 0 && g_linkedMoney->Spend(static_cast<uint32_t>(amount)); };
    links.earnMoney = [](int amount) {
        if (amount > 0) g_linkedMoney->Earn(static_cast<uint32_t>(amount));
    };
}

// Every play data link cleared.
inline void UnlinkMoney()
{
    pel::GetPlaydataLinks() = {};
    g_linkedMoney = nullptr;
}

} // namespace shoptest
