#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/field/cobjmng.h"

namespace {

class JournalAction : public CMoleAction {
public:
    JournalAction(int kind, std::vector<int>& journal) : CMoleAction(kind), m_journal(journal) {}
    void Enter() override { m_journal.push_back(GetKind()); }
    void Leave() override { m_journal.push_back(-1 - GetKind()); }

private:
    std::vector<int>& m_journal;
};

} // namespace

TEST(CObjMoleTest, SwitchLeavesTheCurrentAndEntersTheFirstOfTheKind)
{
    std::vector<int> journal;
    CObjMole mole;
    mole.AddAction(std::make_unique<JournalAction>(CMoleAction::kStop, journal));
    mole.AddAction(std::make_unique<JournalAction>(CMoleAction::kDigDown, journal));
    mole.AddAction(std::make_unique<JournalAction>(CMoleAction::kStop, journal));
    EXPECT_EQ(mole.GetCurrentAction(), nullptr);
    mole.SwitchAction(CMoleAction::kStop);
    mole.SwitchAction(CMoleAction::kDigDown);
    const CMoleAction* current = mole.GetCurrentAction();
    mole.SwitchAction(CMoleAction::kStrikeDown);
    EXPECT_EQ(mole.GetCurrentAction(), current) << "no action of that kind: nothing changes";
    EXPECT_EQ(journal, (std::vector<int>{1, -2, 2}));
}

TEST(CObjMoleTest, ManagerHasNoMoles) { EXPECT_EQ(CObjMng().GetMole(0), nullptr); }
