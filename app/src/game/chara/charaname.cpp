// Character model names and archive paths by code and variant, and the cast variant checks.
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/services/mapqueries.h"
#include "storage/arc/carc.h"
#include "storage/resource/resourcepath.h"
#include "sys/input/cperipheral.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/villagerview.h"

namespace {

// Index 0 is the empty name, 88 "None".
constexpr std::array<std::string_view, CCharaBase::kRosterSize> kRoster = {
    "",          "ch_000_00", "ch_047_00", "ch_001_00", "ch_048_00", "ch_005_00", "ch_026_00", "ch_037_00",
    "ch_003_00", "ch_004_00", "ch_002_00", "ch_025_00", "ch_006_00", "ch_007_00", "ch_009_00", "ch_010_00",
    "ch_035_00", "ch_013_00", "ch_014_00", "ch_011_00", "ch_012_00", "ch_015_00", "ch_016_00", "ch_034_00",
    "ch_027_00", "ch_033_00", "ch_017_00", "ch_028_00", "ch_008_00", "ch_036_00", "ch_029_00", "ch_019_00",
    "ch_018_00", "ch_030_00", "ch_032_00", "ch_020_00", "ch_031_00", "ch_021_00", "ch_022_00", "ch_023_00",
    "ch_024_00", "ch_038_00", "ch_039_00", "ch_049_00", "ch_050_00", "ch_050_02", "ch_050_01", "ch_050_03",
    "ch_051_00", "ch_053_00", "ch_041_00", "ch_044_00", "ch_043_00", "ch_040_00", "ch_046_00", "ch_042_00",
    "ch_045_00", "an_003_00", "an_011_00", "an_025_00", "an_012_00", "an_026_00", "an_013_00", "an_014_00",
    "an_015_00", "an_016_00", "an_017_00", "an_018_00", "an_000_00", "an_000_01", "an_001_00", "an_002_00",
    "an_004_00", "an_004_01", "an_005_00", "an_005_01", "an_006_00", "an_006_01", "an_007_00", "an_007_01",
    "an_008_00", "an_010_00", "an_009_00", "an_019_00", "an_020_00", "an_021_00", "an_022_00", "an_023_00",
    "None",
};
// The table is indexed by code, so a name lost or added in the middle would shift every later one.
// Checking the last two entries catches that at compile time.
static_assert(kRoster[CCharaBase::kRosterSize - 1] == "None" && kRoster[87] == "an_023_00");

constexpr int32_t kHorseCode = 57;
constexpr int32_t kPlaceholderBody = 7;
constexpr int32_t kPlaceholderAnimal = 65;

// The cast members whose model has a second look, and the script variable
// that selects it.
struct CastVariant {
    // Index into kRoster; the script variable selects the second look when it equals 1.
    int32_t code;
    uint32_t variable;
};
constexpr CastVariant kCastVariants[] = {
    {6, 108},  {7, 120},  {11, 182}, {16, 170}, {23, 95},  {24, 206}, {25, 193}, {27, 159},
    {29, 146}, {30, 133}, {33, 600}, {34, 611}, {35, 578}, {36, 589}, {41, 231}, {42, 217},
};

const CastVariant* FindCastVariant(int32_t code)
{
    for (const CastVariant& v : kCastVariants) {
        if (v.code == code) return &v;
    }
    // Null means the code has a single look, and callers use it as that test.
    return nullptr;
}

bool IsPlayerBody(int32_t code) { return code >= 1 && code <= 4; }

// The last two characters become the variant's two digits.
void SetVariantDigits(std::string& name, int32_t variant)
{
    if (name.size() < 2) return;
    // Keeps the number within two digits: 112 becomes 12, and a negative variant becomes 00.
    const int32_t v = variant < 0 ? 0 : variant % 100;
    name[name.size() - 2] = char('0' + v / 10);
    name[name.size() - 1] = char('0' + v % 10);
}

} // namespace

int32_t CCharaBase::GetCharaModelName(int32_t code, int32_t variant, std::string& name)
{
    name.clear();
    // An unknown code comes back unchanged with an empty name. Code 0 gives an empty name as well,
    // so callers test the name and not the returned code.
    if (code < 0 || code >= kRosterSize) return code;
    int32_t resolved = code;
    if (kRoster[size_t(code)] == "XXXXXXXXX") resolved = kPlaceholderBody;
    else if (kRoster[size_t(code)] == "ZZZZZZZZZ") resolved = kPlaceholderAnimal;
    name = kRoster[size_t(resolved)];
    if (IsPlayerBody(resolved)) {
        // Other variants silently keep the 00 look. Code 1 with variant 12 gives ch_000_12, with
        // variant 7 ch_000_00.
        if ((variant >= 1 && variant <= 4) || (variant >= 10 && variant <= 15)) SetVariantDigits(name, variant);
    } else if (resolved == kHorseCode) {
        // Only the last digit is replaced, so variant 2 turns an_003_00 into an_003_02.
        name.pop_back();
        name += std::to_string(variant);
    } else if (const CastVariant* cast = FindCastVariant(resolved)) {
        const VillagerView* villagerView = GetVillagerView();
        const FieldView* fieldView = GetFieldView();
        // The caller's variant plays no part for these members. The main game is asked for first,
        // so the villager and field views are used only while it exists; without it, or without a
        // relation record, the 00 look stays.
        if (GetCharaMapQueries()->HasMainGame() && villagerView->HasRelationRecord(pel::GetRosterVillager(resolved))) {
            // Any value other than 1 counts as the first look: code 6 becomes ch_026_01 only when
            // variable 108 is exactly 1.
            const int32_t chosen = fieldView->GetScriptVar(cast->variable) == 1 ? 1 : 0;
            if (chosen == 1) SetVariantDigits(name, 1);
        }
    }
    return resolved;
}

int32_t CCharaBase::GetCharaArchivePath(int32_t code, int32_t variant, std::string& name)
{
    const int32_t resolved = GetCharaModelName(code, variant, name);
    // Nothing to open for code 0 or a code outside the roster.
    if (name.empty()) return resolved;
    // The name is still filled in here, but no archive is opened for these variants.
    if (resolved == kHorseCode && variant != 0) return resolved;
    const std::string path = pel::GetResourcePath("resource/chara/" + name, false);
    CCharaMng* manager = CCharaMng::GetInstance();
    // Archives live in the manager's list; without a manager none opens.
    if (manager != nullptr && manager->FindArchive(path) == nullptr) {
        // The list is keyed by the path without its extension, and the lookup above uses the same
        // key, so a second request for a listed model does not open the file again.
        manager->AddArchive(path, new pel::CArc(path + ".lzs"));
    }
    return resolved;
}

bool CCharaBase::IsAnyCastVariantSet()
{
    if (!GetCharaMapQueries()->HasMainGame()) return false;
    const FieldView* fieldView = GetFieldView();
    for (const CastVariant& v : kCastVariants) {
        // Looks at the script variables alone; whether the villager has a relation record is not
        // asked, unlike in GetCharaModelName.
        if (fieldView->GetScriptVar(v.variable) == 1) return true;
    }
    return false;
}

bool CCharaBase::IsCastVariantSet(int32_t code)
{
    const CastVariant* cast = FindCastVariant(code);
    // A code without a second look answers false before the field view is touched.
    return cast != nullptr && GetFieldView()->GetScriptVar(cast->variable) == 1;
}

const char* GetCharaModelKey(int32_t code)
{
    // Leaves out the empty name at 0 and "None" at 88, which name no model.
    if (code < 1 || code > 87) return nullptr;
    // The pointer refers to a string literal, so it stays valid for the whole run, ends in a zero
    // and must not be freed.
    return kRoster[size_t(code)].data();
}

void CopyCharaModelKey(int32_t code, char* out, size_t size)
{
    const char* key = GetCharaModelKey(code);
    if (key == nullptr || out == nullptr) return;
    const size_t length = kRoster[size_t(code)].size();
    // The name is copied whole or not at all: nine characters need a buffer of ten bytes, and with
    // a smaller one `out` is left as it was.
    if (length + 1 > size) return;
    std::memcpy(out, key, length + 1);
}
