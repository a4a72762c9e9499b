// The play data: language, system options, slots, the flag arrays, event stamps, recipes and money.
#include "storage/playdata/cplaydata.h"

#include <ctime>

#include "storage/playdata/playdatalinks.h"
#include "storage/save/msgfields.h"
#include "sys/steam/steamservices.h"

namespace {

bool ValidLanguage(int index) { return index >= 0 && index < SystemOption::kLanguages; }

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

} // namespace

int CPlaydata::DefaultLanguage()
{
    // A service answer of -1 becomes language 1; any other value is returned unchecked, so range
    // checking is left to SetLanguage.
    const int language = pel::GetSteamLanguage();
    return language == -1 ? 1 : language;
}

void CPlaydata::SetLanguage(int index)
{
    // An index outside the range is dropped and the current language stays.
    if (ValidLanguage(index)) m_system.m_option.language = static_cast<int8_t>(index);
}

// Every pack shares m_buffer and m_result, so a second pack overwrites the bytes the first one
// returned. An exception thrown while packing becomes a null result.
const pel::PackResult* CPlaydata::PackModel(const pel::CMsgModelBase& model)
{
    m_buffer->clear();
    try {
        pel::save::Packer pk(*m_buffer);
        model.Pack(pk);
    } catch (...) {
        return nullptr;
    }
    // Taken only after packing, since the buffer may move its memory as it grows.
    m_result = {m_buffer->data(), m_buffer->size()};
    return &m_result;
}

const pel::PackResult* CPlaydata::PackSystem() { return PackModel(m_system); }

bool CPlaydata::UnpackSystem(const char* data, std::size_t length)
{
    bool ok = false;
    // Null data with a nonzero length never reaches Unpack and counts as a refusal.
    if (data || length == 0) {
        try {
            m_system.Unpack(data, length);
            // Bytes that unpack without error are still refused when the language is out of range.
            ok = ValidLanguage(m_system.m_option.language);
        } catch (...) {
            ok = false;
        }
    }
    if (ok) return true;
    // A broken system save, or one without a known language, gives way to
    // the defaults.
    m_system.m_option.SetDefaults();
    m_system.m_stamps = EventStamps{};
    // Runs after SetDefaults so that the defaults can't overwrite this choice. The profile's
    // language wins over the service's when a profile exists.
    SetLanguage(m_profile ? m_profile->language : DefaultLanguage());
    return false;
}

CSaveModel* CPlaydata::Slot(int slot)
{
    return (slot >= 0 && slot < kSlots) ? &m_slots[static_cast<std::size_t>(slot)] : nullptr;
}

void CPlaydata::StoreWorkToSlot(int slot)
{
    // Copies the flag block only, leaving the rest of the slot model as it was; a slot number
    // outside 0..8 does nothing.
    if (CSaveModel* model = Slot(slot)) model->m_flags = *m_work;
}

void CPlaydata::LoadSlotToWork(int slot)
{
    if (CSaveModel* model = Slot(slot)) *m_work = model->m_flags;
}

uint8_t* CPlaydata::GetFlagArray(int array) { return m_work->flags.Array(array); }

bool CPlaydata::TestFlag(int array, int bit)
{
    const uint8_t* a = GetFlagArray(array);
    // ArraySize counts bytes, hence the factor of 8 to get the bit limit.
    if (!a || bit < 0 || static_cast<std::size_t>(bit) >= FlagArrays::ArraySize(array) * 8) return false;
    return (a[bit / 8] >> (bit % 8)) & 1;
}

// Returns whether the bit changed, so false means either already in that state or refused. Bit 74
// lives in byte 9 under mask 0x04.
bool CPlaydata::SetFlag(int array, int bit, bool on)
{
    uint8_t* a = GetFlagArray(array);
    if (!a || bit < 0 || static_cast<std::size_t>(bit) >= FlagArrays::ArraySize(array) * 8) return false;
    const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
    const bool was = (a[bit / 8] & mask) != 0;
    if (on) a[bit / 8] |= mask;
    else a[bit / 8] &= static_cast<uint8_t>(~mask);
    return was != on;
}

bool CPlaydata::SetFlagMarkNew(int bit, bool on)
{
    // Array 2 must be tested before it is set below, or the bit would never look new and array 3
    // would stay unmarked. Clearing a bit leaves its mark in array 3.
    if (on && !TestFlag(2, bit)) SetFlag(3, bit, true);
    return SetFlag(2, bit, on);
}

void CPlaydata::SetFlag4(int bit) { SetFlag(4, bit, true); }

void CPlaydata::StampEvent(int event)
{
    if (event < 0 || event >= EventStamps::kEvents) return;
    EventStamps& s = m_system.m_stamps;
    // Event 10 sets mask 0x04 in byte 1. Stamping again keeps the bit and replaces the time.
    s.mask[static_cast<std::size_t>(event / 8)] |= static_cast<uint8_t>(1u << (event % 8));
    s.times[static_cast<std::size_t>(event)] = Now();
}

int CPlaydata::CountRecipes(bool forRecord)
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (!links.recipeRowCount) return 0;
    const int rows = links.recipeRowCount();
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        if (forRecord && !IsRecordedRecipeRow(r)) continue;
        if (!TestFlag(6, r)) continue;
        // Without the recipeSecondValue link no row is skipped here.
        if (links.recipeSecondValue && links.recipeSecondValue(r) == 1) continue;
        ++count;
    }
    return count;
}

int CPlaydata::FindLearnedRecipeRow(int n)
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (n < 0 || !links.recipeRowCount || !links.recipeFirstValue) return -1;
    const int rows = links.recipeRowCount();
    for (int r = 0; r < rows; ++r) {
        if (!IsRecordedRecipeRow(r)) continue;
        if (links.recipeSecondValue && links.recipeSecondValue(r) == 1) continue;
        if (!TestFlag(6, links.recipeFirstValue(r))) continue;
        // n drops only on rows that passed every test: with n = 2, two matches bring it to 0 and
        // the third is returned.
        if (n-- == 0) return r;
    }
    return -1;
}

int CPlaydata::CountLearnedRecipes() { return CountRecipes(false); }
int CPlaydata::CountLearnedRecipesForRecord() { return CountRecipes(true); }

bool CPlaydata::SpendMoney(int amount)
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    return links.spendMoney ? links.spendMoney(amount) : false;
}

void CPlaydata::EarnMoney(int amount)
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (links.earnMoney) links.earnMoney(amount);
}

CPlaydata* GetPlaydata() { return static_cast<CPlaydata*>(pel::CPlaydataBase::GetInstance()); }

bool IsSaveSlotUsed(const CSaveModel* slot) { return slot && slot->IsUsed(); }

int CountUsedSaveSlots(bool includeAutoSave)
{
    CPlaydata* pd = GetPlaydata();
    if (!pd) return 0;
    int count = 0;
    // Slot 0 is the one left out when includeAutoSave is false.
    for (int n = includeAutoSave ? 0 : 1; n < CPlaydata::kSlots; ++n) {
        if (IsSaveSlotUsed(pd->Slot(n))) ++count;
    }
    return count;
}

// Rows 104 to 107 are excluded; 103 and 108 still count.
bool IsRecordedRecipeRow(int row) { return row < 104 || row > 107; }

int GetMoney()
{
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    return links.getMoney ? links.getMoney() : 0;
}

int GetNumberFormatKind()
{
    static constexpr int kKinds[SystemOption::kLanguages] = {0, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    CPlaydata* pd = GetPlaydata();
    // Without play data, -1 fails ValidLanguage, so the table is never indexed and the fallback
    // kind is returned.
    const int language = pd ? pd->GetLanguage() : -1;
    return ValidLanguage(language) ? kKinds[language] : 1;
}

int GetTimeFormatKind()
{
    static constexpr int kKinds[SystemOption::kLanguages] = {2, 3, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 4, 4, 4, 4, 4, 4, 3, 4};
    CPlaydata* pd = GetPlaydata();
    const int language = pd ? pd->GetLanguage() : -1;
    return ValidLanguage(language) ? kKinds[language] : 3;
}

// Touches only the profile and the flags, so the title can start a new game
// without reaching above the play data.
void CPlaydata::ResetForNewGame()
{
    SetFlagMarkNew(74, true);
    PlayerProfile& p = *m_profile;
    p.playerName.Set(kDefaultPlayerName);
    p.farmName.Set(kDefaultFarmName);
    p.birthday = {};
    p.newGame = 1;
    p.secondFlag = 1;
    for (int bit = 0; bit < 512; ++bit) {
        // These three ranges cover 57 bits, which keep whatever state they had; the other 455 are
        // set.
        const bool kept = (bit >= 45 && bit <= 56) || (bit >= 211 && bit <= 225) || (bit >= 238 && bit <= 267);
        if (!kept) SetFlag(4, bit, true);
    }
}
