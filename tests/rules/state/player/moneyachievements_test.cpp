/*
 * Feeds balances to FarmMoney::Earn and records which achievement ids it requests from a fake
 * service. The fake installs itself as the global instance on construction and removes itself on
 * destruction, so it must be alive while Earn runs.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rules/state/farmmoney.h"
#include "sys/steam/ccrossachieve.h"

using namespace FARMMAIN;

namespace {

class FakeAchievements : public pel::CCrossCAchieve {
public:
    FakeAchievements() { pel::SetAchieveInstance(this); }
    ~FakeAchievements() override { pel::SetAchieveInstance(nullptr); }

    bool Unlock(int id) override
    {
        order.push_back(id);
        return unlocked.insert(id).second;
    }
    bool IsUnlocked(int id) override { return unlocked.count(id) != 0; }

    std::set<int> unlocked;
    std::vector<int> order;
};

} // namespace

TEST(FarmMoneyAchievements, ByBalance)
{
    struct Case {
        uint32_t balance;
        std::vector<int> unlocked;
    };
    // Ids are listed in the order requested, highest threshold first: 100000 asks for 7, then 6.
    const Case cases[] = {
        {49999, {}},
        {50000, {6}},
        {99999, {6}},
        {100000, {7, 6}},
        {4999999, {7, 6}},
        {5000000, {8, 7, 6}},
    };
    for (const Case& c : cases) {
        FakeAchievements service;
        FarmMoney m;
        m.balance = 0;
        m.Earn(c.balance);
        EXPECT_EQ(service.order, c.unlocked) << c.balance;
        // One more unit turns 49999 into 50000, a first unlock; at 50000 it must add no repeat.
        m.Earn(1);
        EXPECT_EQ(service.order.size(), std::set<int>(service.order.begin(), service.order.end()).size())
            << "an unlocked achievement is not asked for again";
    }
}

TEST(FarmMoneyAchievements, NoServiceNoUnlock)
{
    FarmMoney m;
    m.Earn(10000000);
    EXPECT_EQ(m.GetBalance(), 10000500u);
}
