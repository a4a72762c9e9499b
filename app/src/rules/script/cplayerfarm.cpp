// The game's script machine: starting scripts, their archives, and the flag tests commands share.
#include "rules/script/cplayerfarm.h"

#include <cstring>
#include <span>
#include <utility>

#include "game/field/cobjmng.h"
#include "geom/mathkit.h"
#include "rules/script/commandtable.h"
#include "rules/script/scripttable.h"
#include "rules/state/achievements.h"
#include "rules/state/farmmaindata.h"
#include "storage/arc/carc.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/cscripthelpertask.h"

namespace FARMMAIN {

namespace {

constexpr uint32_t kObjMngFlagCount = 9;
// The link-trade flags hold an 8-byte array, then a 4-byte one.
constexpr std::size_t kTradeArrayA = 0;
// The limit is the array's size in bits, 8 bytes times 8. Without it, bit 64 of the first array
// would land on bit 0 of the second, since both lie in one run of bytes.
constexpr int32_t kTradeBitsA = 64;
constexpr std::size_t kTradeArrayB = 8;
constexpr int32_t kTradeBitsB = 32;

// Bits count from the low end of each byte: n = 13 is bit 5 of byte 1. The range test stands first
// in the chain, so a number outside the array reads no memory.
bool TestBit(const uint8_t* bytes, int32_t n, int32_t bits)
{
    return n >= 0 && n < bits && ((bytes[n / 8] >> (n % 8)) & 1) != 0;
}

void WriteBit(uint8_t* bytes, int32_t n, int32_t bits, bool on)
{
    if (n < 0 || n >= bits) {
        return;
    }
    const uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
    // The operators work on int, where ~mask also has the high bits set, so the result is cut back
    // to one byte.
    bytes[n / 8] = on ? static_cast<uint8_t>(bytes[n / 8] | mask) : static_cast<uint8_t>(bytes[n / 8] & ~mask);
}

bool TestPlaydataFlag(int array, int32_t n)
{
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr && playdata->TestFlag(array, n);
}

// Free hands or a free rucksack slot take any item.
bool HandsOrRucksackFree(const PlayerRecord& player)
{
    return player.held.IsEmpty() || player.rucksack.CountEmptySlots() > 0;
}

// The hands count only when both the kind and the item number match, while the rucksack is asked
// by number alone. The emptiness test has to precede the look at the held object's record.
bool Carries(const PlayerRecord& player, int32_t heldKind, int32_t item)
{
    const HeldObject& held = player.held;
    if (!held.IsEmpty() && held.GetKind() == heldKind && held.GetItemRecord().itemId == item) {
        return true;
    }
    return player.rucksack.CountItem(item) > 0;
}


} // namespace

cPlayerFarm::cPlayerFarm(FarmMainData* data) : m_data(data) {}

cPlayerFarm::cPlayerFarm(FarmMainData* data, MAP::MapScene* scene) : m_data(data), m_mapScene(scene) {}

// Defined here, where carc.h is included: the map's unique_ptr needs the full pel::CArc to delete
// an archive, and the header only declares that class.
cPlayerFarm::~cPlayerFarm() = default;

bool cPlayerFarm::StartScript(int32_t script, int32_t param)
{
    // A negative number must not reach the cast, which would turn it into a huge index; it gets an
    // empty image instead, which LoadScript refuses.
    const Script::ScriptImage image =
        script >= 0 ? ScriptTable::Get(static_cast<uint32_t>(script)) : Script::ScriptImage();
    const bool loaded = LoadScript(image);
    // Stored after a refusal as well, so a script that then goes on running sees the new value
    // through GetStartParam.
    m_startParam = param;
    return loaded;
}

std::string cPlayerFarm::GetScriptString(uint32_t index)
{
    std::span<uint8_t> text;
    if (!GetString(index, text)) {
        return "Error";
    }
    // The scan stops at the string's own terminator, so it never reads or
    // cuts the string that follows.
    for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
        // The scan looks at whole two-byte units, so a 0xFF in the second half of a unit never
        // starts a match. Bytes 41 42 FF 21 43 (hex) become 41 42 00 00 43, and the result is the
        // first two characters.
        if (text[k] == 0xFF && text[k + 1] >= 0x21 && text[k + 1] <= 0x2C) {
            text[k] = 0;
            text[k + 1] = 0;
        }
    }
    const auto* bytes = reinterpret_cast<const char*>(text.data());
    // Every placeholder was blanked above, but the copy ends at the first zero byte. With none in
    // the text, the size bounds the scan.
    return std::string(bytes, strnlen(bytes, text.size()));
}

bool cPlayerFarm::AddScriptArchive(const std::string& name, std::unique_ptr<pel::CArc> arc)
{
    // Refusing null here keeps an empty entry out of the map, where FindScriptArchive could not
    // tell it from a missing name.
    if (arc == nullptr) {
        return false;
    }
    // try_emplace leaves arc unmoved when the name is taken, so the held archive stays and the new
    // one is destroyed with the parameter.
    return m_archives.try_emplace(name, std::move(arc)).second;
}

// The map owns the archive, so a pointer obtained earlier from FindScriptArchive for this name
// dangles afterwards.
bool cPlayerFarm::EraseScriptArchive(const std::string& name) { return m_archives.erase(name) != 0; }

pel::CArc* cPlayerFarm::FindScriptArchive(const std::string& name) const
{
    const auto it = m_archives.find(name);
    return it != m_archives.end() ? it->second.get() : nullptr;
}

// Unlike ScaledRandom, a range of 0 gives the whole draw: scripts use 0 for
// "any value".
uint32_t cPlayerFarm::RandomBelow(uint32_t n)
{
    const uint32_t r = Random();
    // The high half of the 64-bit product scales the draw to 0..n - 1 without a division: n = 6
    // with r = 0x80000000 gives 3, and the largest r gives 5. In 32 bits the product would lose
    // that half.
    return n == 0 ? r : static_cast<uint32_t>((static_cast<uint64_t>(n) * r) >> 32);
}

bool cPlayerFarm::TestTradeFlagA(int32_t n) const
{
    return TestBit(m_data->linkTradeFlags.data() + kTradeArrayA, n, kTradeBitsA);
}

bool cPlayerFarm::TestTradeFlagB(int32_t n) const
{
    return TestBit(m_data->linkTradeFlags.data() + kTradeArrayB, n, kTradeBitsB);
}

void cPlayerFarm::SetTradeFlagB(int32_t n) { WriteBit(m_data->linkTradeFlags.data() + kTradeArrayB, n, kTradeBitsB, true); }

void cPlayerFarm::ClearTradeFlagB(int32_t n)
{
    WriteBit(m_data->linkTradeFlags.data() + kTradeArrayB, n, kTradeBitsB, false);
}

bool cPlayerFarm::TestPlaydataFlag6(int32_t n) { return TestPlaydataFlag(6, n); }

bool cPlayerFarm::TestPlaydataFlag2(int32_t n) { return TestPlaydataFlag(2, n); }

void cPlayerFarm::SetObjMngFlag(int32_t n, bool on)
{
    CObjMng* mng = CObjMng::GetInstance();
    // The sign is tested before the cast, and the manager is looked up on each call because it may
    // not exist.
    if (mng != nullptr && n >= 0 && static_cast<uint32_t>(n) < kObjMngFlagCount) {
        mng->SetFlag(n, on);
    }
}

bool cPlayerFarm::HasRoomForItemShelf(int32_t item) const
{
    const ItemContainer* shelf = m_data->farm.house.GetShelf();
    return HandsOrRucksackFree(m_data->player) || (shelf != nullptr && shelf->CountFreeSpace(item) > 0);
}

bool cPlayerFarm::HasRoomForItemFridge(int32_t item) const
{
    const ItemContainer* fridge = m_data->farm.house.GetRefrigerator();
    return HandsOrRucksackFree(m_data->player) || (fridge != nullptr && fridge->CountFreeSpace(item) > 0);
}

bool cPlayerFarm::HasRoomForTool(int32_t tool) const
{
    // Free hands do not count for a tool, unlike for items; just the rucksack's tool slots and the
    // tool box do.
    return m_data->player.rucksack.HasToolRoomFor(tool, 1) || m_data->farm.house.GetToolBox().CountFreeSpace(tool) > 0;
}

bool cPlayerFarm::HasItemShelf(int32_t item) const
{
    const ItemContainer* shelf = m_data->farm.house.GetShelf();
    // The held object must be of kind kGoods here, but kItem in HasItemFridge, so the same number
    // held as the other kind is not a match.
    return Carries(m_data->player, HeldObject::kGoods, item) || (shelf != nullptr && shelf->CountItem(item) > 0);
}

bool cPlayerFarm::HasItemFridge(int32_t item) const
{
    const ItemContainer* fridge = m_data->farm.house.GetRefrigerator();
    return Carries(m_data->player, HeldObject::kItem, item) || (fridge != nullptr && fridge->CountItem(item) > 0);
}

bool cPlayerFarm::HasTool(int32_t tool) const
{
    // Both searches give an index, so 0 is a find and a negative value means none.
    return m_data->player.rucksack.FindToolIndex(tool) >= 0 || m_data->farm.house.GetToolBox().FindTool(tool) >= 0;
}

// The index goes on unchecked to the getters, which answer for its range. The method is const, yet
// the record it returns can be changed, since constness does not reach through m_data.
AnimalRecord* cPlayerFarm::GetAnimalRecord(int32_t kind, int32_t index) const
{
    FarmStock& farm = m_data->farm;
    switch (kind) {
    case 0:
        return farm.GetHorse();
    case 1:
        return farm.barn.GetCow(index);
    case 2:
        return farm.barn.GetSheep(index);
    case 3:
        return farm.coop.GetHen(index);
    case 4:
        return m_data->dogs.GetEntry(index);
    case 5:
        return farm.coop.GetRabbit(index);
    default:
        return nullptr;
    }
}

// Each test stands alone, so one call can unlock several achievements: 8 sheep of which 7 are of
// breed 1 unlock 21 but not 24. Comparing with >= still catches a counter that went past its mark
// between calls.
void cPlayerFarm::CheckAchievements() const
{
    const CoopState& coop = m_data->farm.coop;
    const BarnState& barn = m_data->farm.barn;
    if (coop.chicksHatched >= 1 && coop.rabbitsBorn >= 1 && barn.calvesBorn >= 1 && barn.lambsBorn >= 1 &&
        barn.lambsBornBreed1 >= 1) {
        Achievements::UnlockOnce(26);
    }
    if (barn.cowsAcquired >= 8) {
        Achievements::UnlockOnce(20);
    }
    if (barn.sheepAcquired >= 8) {
        Achievements::UnlockOnce(21);
    }
    if (barn.sheepAcquiredBreed1 >= 8) {
        Achievements::UnlockOnce(24);
    }
    if (coop.hensAcquired >= 4) {
        Achievements::UnlockOnce(22);
    }
    if (coop.rabbitsAcquired >= 4) {
        Achievements::UnlockOnce(23);
    }
}

void cPlayerFarm::ForwardScriptArgs(pel::CTask* task, void* args)
{
    // The task id comes from the script, so the task may be of any kind.
    auto* helper = dynamic_cast<pel::CScriptHelperTask*>(task);
    if (helper == nullptr || args == nullptr) {
        return;
    }
    // The caller must supply four int32_t values in a row, as nothing here can check the length.
    const auto* v = static_cast<const int32_t*>(args);
    helper->SetScriptArgs(v[0], v[1], v[2], v[3]);
}

int32_t cPlayerFarm::CallCommand(uint32_t command)
{
    const Commands::Handler handler = Commands::Find(command);
    // The handler works on this machine's own stack and its result steers Run. For an unknown
    // number no handler runs, so whatever the script pushed as arguments stays on the stack.
    return handler != nullptr ? handler(*this) : 0;
}

} // namespace FARMMAIN
