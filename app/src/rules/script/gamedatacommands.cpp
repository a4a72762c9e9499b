// The game data, record and flag commands.
#include <array>
#include <cstdint>

#include "game/field/ctaskmaingame.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/crand.h"
#include "rules/script/commandsupport.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/achievements.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN::Commands {

namespace {

constexpr uint32_t kRandomRange = 32767;
constexpr uint32_t kAffectionForAll = 200;

// The weighted draws: five rows whose weights sum to 255, so that every
// 8-bit draw lands on a row.
constexpr std::array<int32_t, 5> kDrawWeights{125, 43, 43, 43, 1};
// Matched with kDrawWeights by position: row 0 has weight 125 and item 305, row 4 has weight 1 and
// item 295. Both arrays have to be reordered together.
constexpr std::array<int32_t, 5> kDrawItems{305, 301, 300, 298, 295};



bool HasMainGame() { return CTaskMainGame::GetInstance() != nullptr; }

// The upper bound is included, because kAllRecordsFlag is itself an index that can be set.
bool IsRecordIndex(int32_t i) { return i >= 0 && i <= FarmMainData::kAllRecordsFlag; }

// Row 0..4 of the weighted draw, from bits 4..11 of the runtime's rand.
int DrawRow()
{
    int32_t r = (RuntimeRand() >> 4) & 0xFF;
    // The draw is compared with each weight and reduced by it until it fits. A draw of 200 becomes
    // 75 and then 32, which fits row 2. Because the test includes equality, row 0 takes 0 to 125,
    // the next three rows take 43 values each, and only 255 reaches the last row.
    for (std::size_t row = 0; row + 1 < kDrawWeights.size(); ++row) {
        if (r <= kDrawWeights[row]) {
            return static_cast<int>(row);
        }
        r -= kDrawWeights[row];
    }
    return static_cast<int>(kDrawWeights.size() - 1);
}

// Numbers and variables.

int32_t RandomValue(cPlayerFarm& p)
{
    p.Push(static_cast<int32_t>(cPlayerFarm::RandomBelow(kRandomRange)));
    return 0;
}

int32_t RandomBetween(cPlayerFarm& p)
{
    const int32_t high = p.PopArg();
    const int32_t low = p.PopArg();
    // Reversed bounds answer 0 and leave early, so the count below is at least 1.
    if (high < low) {
        p.Push(0);
        return 0;
    }
    // Wide, so that the whole 32-bit range has a count and no division by 0.
    const int64_t count = int64_t{high} - int64_t{low} + 1;
    // For 3 to 12 the count is 10, so a draw of 25 gives offset 5 and the answer 8.
    const int64_t offset = int64_t{cPlayerFarm::RandomBelow(kRandomRange)} % count;
    p.Push(static_cast<int32_t>(int64_t{low} + offset));
    return 0;
}

int32_t WeightedRow(cPlayerFarm& p)
{
    // Scripts see the rows as 1 to 5. WeightedItem makes a draw of its own, so its item need not
    // belong to a row answered here before.
    p.Push(DrawRow() + 1);
    return 0;
}

int32_t WeightedItem(cPlayerFarm& p)
{
    p.Push(kDrawItems[static_cast<std::size_t>(DrawRow())]);
    return 0;
}

int32_t GetVariable(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    p.Push(p.GetVar(static_cast<uint32_t>(id)));
    return 0;
}

int32_t SetVariable(cPlayerFarm& p)
{
    // The value was pushed last and comes off first. With the two pops swapped, the value would be
    // used as the variable's id.
    const int32_t value = p.PopArg();
    const int32_t id = p.PopArg();
    p.SetVar(static_cast<uint32_t>(id), value);
    return 0;
}

// Of two arguments, the one pushed last is dropped and the one pushed first is given back.
int32_t KeepFirst(cPlayerFarm& p)
{
    p.PopArg();
    const int32_t a = p.PopArg();
    p.Push(a);
    return 0;
}

int32_t AnswerZero(cPlayerFarm& p)
{
    p.PopArg();
    p.Push(0);
    return 0;
}

// Money and shipping.

int32_t GetBalance(cPlayerFarm& p)
{
    p.Push(static_cast<int32_t>(Data(p).money.GetBalance()));
    return 0;
}

int32_t Earn(cPlayerFarm& p)
{
    const int32_t n = p.PopArg();
    // A negative amount taken unsigned would fill the purse to the cap.
    if (n > 0) {
        Data(p).money.Earn(static_cast<uint32_t>(n));
    }
    return 0;
}

int32_t Spend(cPlayerFarm& p)
{
    const int32_t n = p.PopArg();
    Data(p).money.Spend(static_cast<uint32_t>(n));
    return 0;
}

int32_t IsRich(cPlayerFarm& p)
{
    PushFlag(p, Data(p).money.IsRich());
    return 0;
}

int32_t DoubleShipment(cPlayerFarm& p)
{
    Data(p).doubleShipment = 1;
    return 0;
}

// Mail and notebook texts.

MailFlags& Mail(cPlayerFarm& p) { return Data(p).farm.house.mail; }

int32_t IsMailKnown(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    // A negative id names no letter but asks whether there is waiting mail at all.
    PushFlag(p, id < 0 ? Mail(p).HasWaitingMail() : Mail(p).IsKnown(id));
    return 0;
}

int32_t IsMailRead(cPlayerFarm& p)
{
    PushFlag(p, Mail(p).IsSet(p.PopArg()));
    return 0;
}

int32_t DeliverMail(cPlayerFarm& p)
{
    Mail(p).Set(p.PopArg());
    return 0;
}

int32_t MarkMailRead(cPlayerFarm& p)
{
    Mail(p).Unmark(p.PopArg());
    return 0;
}

int32_t ClearMailRead(cPlayerFarm& p)
{
    Mail(p).ClearRead(p.PopArg());
    return 0;
}

int32_t CountNewMail(cPlayerFarm& p)
{
    p.Push(Mail(p).CountNew());
    return 0;
}

int32_t CountReadMail(cPlayerFarm& p)
{
    p.Push(Mail(p).CountSet());
    return 0;
}

int32_t UnlockNotebookText(cPlayerFarm& p)
{
    const int32_t text = p.PopArg();
    // The scene only serves as a condition. The unlock itself is written to the house's mail
    // flags.
    if (p.GetMapScene() != nullptr) {
        Mail(p).UnlockNotebookText(text);
    }
    return 0;
}

// Achievements.

int32_t UnlockAchievement(cPlayerFarm& p)
{
    Achievements::Unlock(p.PopArg());
    return 0;
}

int32_t IsAchievementUnlocked(cPlayerFarm& p)
{
    PushFlag(p, Achievements::IsUnlocked(p.PopArg()));
    return 0;
}

// Records and flags of the game-state record.

bool Fond(const AnimalRecord* animal) { return animal == nullptr || animal->GetAffection() >= kAffectionForAll; }

int32_t AllAnimalsFond(cPlayerFarm& p)
{
    const FarmMainData& d = Data(p);
    // Fond counts a missing animal as fond, so empty slots do not block the answer, and a farm
    // with no animals at all answers yes. One animal below an affection of 200 makes it no.
    bool all = Fond(d.farm.GetHorse());
    for (int i = 0; i < LevelledList::kEntryCount; ++i) {
        // Once one animal has failed, `all &&` skips the remaining lookups.
        all = all && Fond(d.dogs.GetEntry(i));
    }
    for (int i = 0; i < CoopState::kSlotCount; ++i) {
        all = all && Fond(d.farm.coop.GetAnimal(i));
    }
    for (int i = 0; i < BarnState::kSlotCount; ++i) {
        all = all && Fond(d.farm.barn.GetAnimal(i));
    }
    PushFlag(p, all);
    return 0;
}

int32_t AllFishCaught(cPlayerFarm& p)
{
    PushFlag(p, Data(p).fishBook.AllCaught());
    return 0;
}

int32_t CountFishCaught(cPlayerFarm& p)
{
    p.Push(static_cast<int32_t>(Data(p).fishBook.TotalCount()));
    return 0;
}

int32_t GetFishCount(cPlayerFarm& p)
{
    p.Push(static_cast<int32_t>(Data(p).fishBook.GetRecordA(p.PopArg())));
    return 0;
}

int32_t GetFishBiggest(cPlayerFarm& p)
{
    p.Push(static_cast<int32_t>(Data(p).fishBook.GetRecordB(p.PopArg())));
    return 0;
}

int32_t GetStoryFlag3(cPlayerFarm& p)
{
    p.Push(Data(p).GetByte3());
    return 0;
}

int32_t GetJobFinished(cPlayerFarm& p)
{
    p.Push(Data(p).GetJobFinished());
    return 0;
}

template <uint8_t Value>
int32_t SetEventLock(cPlayerFarm& p)
{
    // The lock is written only while there is a scene. The table makes two commands of this
    // template, one that sets 1 and one that sets 0.
    if (p.GetMapScene() != nullptr) {
        Data(p).eventLock = Value;
    }
    return 0;
}

int32_t HasPendingEvent(cPlayerFarm& p)
{
    PushFlag(p, Data(p).events.HasPending());
    return 0;
}

int32_t TestTradeFlagB(cPlayerFarm& p)
{
    PushFlag(p, p.TestTradeFlagB(p.PopArg()));
    return 0;
}

int32_t TestTradeFlagA(cPlayerFarm& p)
{
    PushFlag(p, p.TestTradeFlagA(p.PopArg()));
    return 0;
}

int32_t SetTradeFlagB(cPlayerFarm& p)
{
    p.SetTradeFlagB(p.PopArg());
    return 0;
}

int32_t ClearTradeFlagB(cPlayerFarm& p)
{
    p.ClearTradeFlagB(p.PopArg());
    return 0;
}

int32_t UnlockRecord(cPlayerFarm& p)
{
    const int32_t i = p.PopArg();
    // The index comes from the script, so it is checked before the write. An index out of range,
    // or no main game, changes nothing.
    if (HasMainGame() && IsRecordIndex(i)) {
        Data(p).SetRecordUnlock(i, 1);
    }
    return 0;
}

int32_t IsRecordUnlocked(cPlayerFarm& p)
{
    const int32_t i = p.PopArg();
    // Without a main game every record reads as unlocked. AreAllRecordsUnlocked takes the opposite
    // default and answers no.
    PushFlag(p, !HasMainGame() || Data(p).GetRecordUnlock(i) != 0);
    return 0;
}

int32_t UnlockAllRecords(cPlayerFarm& p)
{
    if (HasMainGame()) {
        // The loop includes kAllRecordsFlag, so the shared flag is set along with the single
        // records.
        for (int i = 0; i <= FarmMainData::kAllRecordsFlag; ++i) {
            Data(p).SetRecordUnlock(i, 1);
        }
    }
    return 0;
}

int32_t AreAllRecordsUnlocked(cPlayerFarm& p)
{
    bool all = false;
    if (HasMainGame()) {
        const FarmMainData& d = Data(p);
        all = true;
        for (int i = 0; i < FarmMainData::kRecordCount; ++i) {
            all = all && d.GetRecordUnlock(i) != 0;
        }
        // The shared flag is enough by itself: if it is set, the answer is yes even when single
        // records are still locked.
        all = all || d.GetRecordUnlock(FarmMainData::kAllRecordsFlag) != 0;
    }
    PushFlag(p, all);
    return 0;
}

// Play data.

int32_t TestPlaydataFlags(cPlayerFarm& p)
{
    // Only the low 16 bits count, read as a signed number, so 65537 tests flag 1. Both play data
    // tests have to pass for a yes.
    const int32_t n = static_cast<int16_t>(p.PopArg());
    PushFlag(p, cPlayerFarm::TestPlaydataFlag2(n) && cPlayerFarm::TestPlaydataFlag6(n));
    return 0;
}

int32_t GetLanguage(cPlayerFarm& p)
{
    CPlaydata* playdata = GetPlaydata();
    // Without play data the language is answered as 0.
    p.Push(playdata != nullptr ? playdata->GetLanguage() : 0);
    return 0;
}

int32_t GetNumberFormat(cPlayerFarm& p)
{
    p.Push(GetNumberFormatKind());
    return 0;
}

int32_t GetTimeFormat(cPlayerFarm& p)
{
    p.Push(GetTimeFormatKind());
    return 0;
}

// The numbers are what scripts call, and each handler has to pop exactly the arguments that
// scripts push for its number.
constexpr Entry kGameData[] = {
    {79, &RandomValue},
    {80, &RandomBetween},
    {81, &GetVariable},
    {82, &SetVariable},
    {147, &TestTradeFlagB},
    {148, &TestTradeFlagA},
    {149, &SetTradeFlagB},
    {150, &ClearTradeFlagB},
    {182, &UnlockNotebookText},
    {262, &IsRich},
    {265, &AllAnimalsFond},
    {267, &AllFishCaught},
    {268, &CountFishCaught},
    {269, &GetStoryFlag3},
    {271, &GetBalance},
    {272, &Earn},
    {273, &Spend},
    {274, &SetEventLock<1>},
    {275, &SetEventLock<0>},
    {280, &IsMailKnown},
    {281, &IsMailRead},
    {282, &DeliverMail},
    {283, &MarkMailRead},
    {284, &ClearMailRead},
    {285, &CountNewMail},
    {286, &CountReadMail},
    {287, &UnlockAchievement},
    {288, &IsAchievementUnlocked},
    {330, &WeightedRow},
    {331, &WeightedItem},
    {341, &DoubleShipment},
    {363, &AnswerZero},
    {380, &GetFishCount},
    {381, &GetFishBiggest},
    {382, &TestPlaydataFlags},
    {487, &UnlockAllRecords},
    {493, &AreAllRecordsUnlocked},
    {494, &HasPendingEvent},
    {495, &GetLanguage},
    {496, &GetNumberFormat},
    {497, &GetTimeFormat},
    {498, &KeepFirst},
    {504, &UnlockRecord},
    {505, &IsRecordUnlocked},
    {511, &GetJobFinished},
};

} // namespace

// The span points at a table with static storage, so callers may keep it.
std::span<const Entry> GameDataCommands() { return kGameData; }

} // namespace FARMMAIN::Commands
