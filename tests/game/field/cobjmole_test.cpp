#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/field/cobjmng.h"

namespace {

class JournalAction : public CMoleAction {
public:
    JournalAction(int kind, std::vector<int>& journal) : CMoleAction(kind), m_journal(journal) {}
    void Enter(CObjMole&) override { m_journal.push_back(GetId()); }
    void Leave(CObjMole&) override { m_journal.push_back(-1 - GetId()); }

private:
    std::vector<int>& m_journal;
};

} // namespace

TEST(CObjMoleTest, SwitchLeavesTheCurrentAndEntersTheFirstOfTheKind)
{
    std::vector<int> journal;
    CObjMole mole;
    mole.AddAction(std::make_unique<JournalAction>(CObjMole::kStop, journal));
    mole.AddAction(std::make_unique<JournalAction>(CObjMole::kDigDown, journal));
    mole.AddAction(std::make_unique<JournalAction>(CObjMole::kStop, journal));
    EXPECT_EQ(mole.GetCurrentAction(), nullptr);
    mole.ChangeState(CObjMole::kStop);
    mole.ChangeState(CObjMole::kDigDown);
    const CMoleAction* current = mole.GetCurrentAction();
    mole.ChangeState(CObjMole::kStrikeDown);
    EXPECT_EQ(mole.GetCurrentAction(), current) << "no action of that kind: nothing changes";
    EXPECT_EQ(journal, (std::vector<int>{1, -2, 2}));
}

TEST(CObjMoleTest, ManagerHasNoMoles) { EXPECT_EQ(CObjMng().GetMole(0), nullptr); }
