#include "rules/state/farmmaindata.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "geom/mathkit.h"
#include "rules/state/scaledrandom.h"
#include "rules/runtime/crand.h"
#include "rules/state/fieldtables.h"
#include "rules/state/rulesmode.h"

namespace FARMMAIN {

namespace {

// The names of a slot that holds no game yet.
constexpr std::u16string_view kBlankName = u"未作成";
constexpr MapLocation kBlankLocation{2, 500.0f, 150.0f, 0};

constexpr int kLayoutTries = 100;
// Large obstacles lie only below this row.
constexpr int kLowestTopRow = 4;
// The corner by the house that starts free of large obstacles.
constexpr int kClearCorner = 9;

struct LargeGroup {
    uint32_t base;
    int count;
};
constexpr LargeGroup kLargeGroups[] = {
    {kKindRock, 10}, {kKindBoulder, 5}, {kKindLargeBoulder, 5}, {kKindStump, 10}, {kKindLargeStump, 5},
};

struct SmallGroup {
    uint32_t kind;
    int count;
};
constexpr SmallGroup kSmallGroups[] = {{kKindWeed, 300}, {kKindStone, 50}, {kKindBranch, 50}};

uint32_t FreshLinkId()
{
    int id = 0;
    while (id == 0) {
        id = RuntimeRand();
    }
    return static_cast<uint32_t>(id);
}

// The text of a fixed-width name, up to its terminator.
std::u16string_view TextOf(const WideName& name)
{
    const auto end = std::find(name.text.begin(), name.text.end(), u'\0');
    return std::u16string_view(name.text.data(), static_cast<std::size_t>(end - name.text.begin()));
}

// Every fixed-width name of the record.
template <class F>
void ForEachFixedName(FarmMainData& d, F&& f)
{
    f(d.farm.farmName);
    f(d.farm.horse.head.name);
    f(d.farm.coop.oldestName);
    for (AnimalSlot& slot : d.farm.coop.slots) f(slot.record.head.name);
    f(d.farm.barn.oldestCowName);
    f(d.farm.barn.oldestSheepName);
    for (AnimalSlot& slot : d.farm.barn.slots) f(slot.record.head.name);
    f(d.player.name);
    f(d.player.callName);
    for (DogEntry& entry : d.dogs.entries) f(entry.dog.head.name);
    f(d.villagers.child.name);
}

// A loaded game starts these afresh: the link identity, partner and trade
// flags, the stored names, the handheld options, the countdown, the stray
// dog, the dwarfs' jobs (their states are not kept either, so each dwarf
// decides again), the wild spawn slots and the unsaved stamina sources.
void ResetFreshFields(FarmMainData& d)
{
    const auto fresh = std::make_unique<FarmMainData>();
    d.linkId = FreshLinkId();
    d.linkPartnerId = fresh->linkPartnerId;
    d.linkTradeFlags = fresh->linkTradeFlags;
    d.storedNames = fresh->storedNames;
    d.runOption = fresh->runOption;
    d.fieldSwitch = fresh->fieldSwitch;
    d.faceSwitch = fresh->faceSwitch;
    d.nameSwitch = fresh->nameSwitch;
    d.countdown = fresh->countdown;
    d.strayDog = fresh->strayDog;
    d.villagers.dwarfKeys = fresh->villagers.dwarfKeys;
    d.wildSpawns = fresh->wildSpawns;
    d.staminaSourceA = fresh->staminaSourceA;
    d.staminaSourceFlags = fresh->staminaSourceFlags;
}

// A draw below n, from a 16-bit scale of the full 32-bit range.
int LayoutDraw(int n) { return static_cast<int>(ScaledRandom(65535) % static_cast<uint32_t>(n)); }

// Large-obstacle kinds are blocks of four: top left, top right, bottom
// left, bottom right.
bool IsLargeKind(uint32_t kind) { return kind >= kKindStump && kind <= 49; }
bool IsRightHalf(uint32_t kind) { return IsLargeKind(kind) && (kind - kKindStump) % 2 == 1; }
bool IsBottomHalf(uint32_t kind) { return IsLargeKind(kind) && (kind - kKindStump) % 4 >= 2; }
bool IsBottomRight(uint32_t kind) { return IsLargeKind(kind) && (kind - kKindStump) % 4 == 3; }
bool IsLeftHalf(uint32_t kind) { return IsLargeKind(kind) && (kind - kKindStump) % 2 == 0; }
bool IsTopHalf(uint32_t kind) { return IsLargeKind(kind) && (kind - kKindStump) % 4 < 2; }

bool IsOpen(const FieldTile& t) { return t.stage == kStageEmpty && !t.IsLargeObstacle(); }

void Empty(FieldTile& t) { t = FieldTile::Make(kSoilUntilled, 0, kStageEmpty); }

void PlaceLarge(FarmStock& farm, uint32_t base)
{
    for (int attempt = 0; attempt < kLayoutTries; ++attempt) {
        const int c = LayoutDraw(kFieldColumns - 1);
        const int r = LayoutDraw(kFieldRows - 1);
        const bool open = IsOpen(farm.TileAt(c, r)) && IsOpen(farm.TileAt(c + 1, r)) &&
                          IsOpen(farm.TileAt(c, r + 1)) && IsOpen(farm.TileAt(c + 1, r + 1));
        if (!open || r <= kLowestTopRow) {
            continue;
        }
        farm.TileAt(c, r).SetObject(base, kStageObject);
        farm.TileAt(c + 1, r).SetObject(base + 1, kStageObject);
        farm.TileAt(c, r + 1).SetObject(base + 2, kStageObject);
        farm.TileAt(c + 1, r + 1).SetObject(base + 3, kStageObject);
        return;
    }
}

void PlaceSmall(FarmStock& farm, uint32_t kind)
{
    for (int attempt = 0; attempt < kLayoutTries; ++attempt) {
        const int c = LayoutDraw(kFieldColumns);
        const int r = LayoutDraw(kFieldRows);
        FieldTile& t = farm.TileAt(c, r);
        if (IsOpen(t)) {
            t.SetObject(kind, kStageObject);
            return;
        }
    }
}

void LayOutField(FarmStock& farm)
{
    for (int c = kFieldColumns - 3; c < kFieldColumns; ++c) {
        for (int r = kFieldRows - 3; r < kFieldRows; ++r) {
            farm.TileAt(c, r) = FieldTile::Make(kSoilUntilled, kKindGrass, kStageRipe);
        }
    }
    for (const LargeGroup& g : kLargeGroups) {
        for (int i = 0; i < g.count; ++i) {
            PlaceLarge(farm, g.base);
        }
    }
    for (const SmallGroup& g : kSmallGroups) {
        for (int i = 0; i < g.count; ++i) {
            PlaceSmall(farm, g.kind);
        }
    }
    for (int c = 0; c < kClearCorner; ++c) {
        for (int r = 0; r < kClearCorner; ++r) {
            if (farm.TileAt(c, r).IsLargeObstacle()) {
                Empty(farm.TileAt(c, r));
            }
        }
    }
    // The pieces whose block lost its other half to the corner; the kind
    // alone tells, whatever the stage.
    const int edge = kClearCorner;
    for (int r = 0; r < edge; ++r) {
        if (IsRightHalf(farm.TileAt(edge, r).kind)) {
            Empty(farm.TileAt(edge, r));
        }
    }
    if (IsBottomRight(farm.TileAt(edge, edge).kind)) {
        Empty(farm.TileAt(edge, edge));
    }
    for (int c = 0; c < edge; ++c) {
        if (IsBottomHalf(farm.TileAt(c, edge).kind)) {
            Empty(farm.TileAt(c, edge));
        }
    }
}

// The eased start: more money and a tilled corner with crops.
void EaseStart(FarmMainData& d)
{
    constexpr uint32_t kEasedBalance = 2500;
    d.money.balance = kEasedBalance;
    FarmStock& farm = d.farm;
    for (int c = 0; c <= 6; ++c) {
        for (int r = 0; r <= 2; ++r) {
            Empty(farm.TileAt(c, r));
        }
    }
    // Beside the cleared cells only the halves of a large obstacle stay.
    for (int r = 0; r <= 3; ++r) {
        FieldTile& t = farm.TileAt(7, r);
        if (!IsLeftHalf(t.kind)) {
            Empty(t);
        }
    }
    for (int c = 0; c <= 7; ++c) {
        FieldTile& t = farm.TileAt(c, 3);
        if (!IsTopHalf(t.kind)) {
            Empty(t);
        }
    }
    for (int r = 0; r <= 2; ++r) {
        for (int c = 0; c <= 2; ++c) {
            FieldTile& t = farm.TileAt(c, r);
            t = FieldTile::Make(kSoilDry, 0, kStageRipe, 0);
            t.SetDayCount(4);
        }
        for (int c = 4; c <= 6; ++c) {
            FieldTile& t = farm.TileAt(c, r);
            t = FieldTile::Make(kSoilDry, 0, 2);
            t.SetDayCount(2);
        }
    }
}

} // namespace

FarmMainData FarmMainData::NewGame(std::u16string_view farmName, std::u16string_view playerName, SeasonDay birthday,
                                   std::u16string_view /*dogName*/)
{
    // A default record already holds the fresh values of every field.
    FarmMainData d;
    d.farm.Construct(farmName);
    d.player = PlayerRecord(playerName, birthday);
    d.linkId = FreshLinkId();
    d.farm.honeyTrees[0].SetKind(2);
    d.farm.house.RaiseShelfLevel();
    LayOutField(d.farm);
    if (IsEasedRules()) {
        EaseStart(d);
    }
    return d;
}

FarmMainData FarmMainData::FromSave()
{
    FarmMainData d;
    d.farm.Construct(kBlankName);
    // The save model builds this record while the play data is still being
    // built, so the blank player takes no looks from its profile.
    d.player = PlayerRecord();
    d.player.name.Set(kBlankName);
    d.linkId = 1;
    d.player.SetLocation(kBlankLocation);
    return d;
}

FarmMainData FarmMainData::CopyForPlay(const FarmMainData& saved)
{
    FarmMainData d;
    d.CopyPlayRecord(saved);
    ResetFreshFields(d);
    return d;
}

void FarmMainData::CopyPlayRecord(const FarmMainData& saved)
{
    if (&saved == this) {
        return;
    }
    *this = saved;
    ForEachFixedName(*this, [](WideName& name) { WidenCopyBlock(name); });
    player.SetStoredName(TextOf(saved.player.callName));
    if (ChildRecord* child = villagers.GetChildRecord()) {
        child->name.Set(saved.villagers.GetName(kChildId));
    }
}

} // namespace FARMMAIN
