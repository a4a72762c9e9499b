// The farm map screen: its icon groups and placing them over the map layer.
#include "rules/scenes/maps/farmmap.h"

#include <algorithm>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/spritelist.h"
#include "rules/scenes/maps/mapscroll.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN {

namespace {

constexpr uint32_t kScreenBlockBytes = 0x800;
// At 8 pixels a cell, 64 by 44 cells make 512 by 352 pixels, the same bounds PlaceIcon clamps farm
// positions to.
constexpr int32_t kLayerColumns = 64;
constexpr int32_t kLayerRows = 44;
constexpr int32_t kBallItem = 322;
constexpr int32_t kObjectCount = 51;

// The layer spans screen blocks of 32 by 32 two-byte cells, two blocks to a row of blocks. Column
// 40, row 33 lies in block firstBlock + 3 at byte (1 * 32 + 8) * 2 = 80. Outside the layer the
// result is null, which the callers test before touching the cell.
uint16_t* LayerCell(uint32_t firstBlock, int32_t column, int32_t row)
{
    if (column < 0 || column >= kLayerColumns || row < 0 || row >= kLayerRows) {
        return nullptr;
    }
    const uint32_t block = firstBlock + 2 * static_cast<uint32_t>(row / 32) + static_cast<uint32_t>(column / 32);
    const uint32_t offset = (static_cast<uint32_t>(row % 32) * 32 + static_cast<uint32_t>(column % 32)) * 2;
    return reinterpret_cast<uint16_t*>(HandheldPointer(kHandheldVideoBase + block * kScreenBlockBytes + offset, 2));
}

void PutCode(uint32_t firstBlock, int32_t column, int32_t row, uint16_t code)
{
    if (uint16_t* cell = LayerCell(firstBlock, column, row)) {
        *cell = code;
    }
}

// The object layer's codes by object id: the bank in the top four bits;
// no glyphs ship, so every tile number is 0.
uint16_t ObjectCode(int32_t id)
{
    if (id < 0 || id >= kObjectCount || id >= 47) {
        return 0;
    }
    // Ids 0 to 19 take banks 12 to 15 in fives, 20 and 21 take bank 11, and 22 to 46 keep bank 10.
    // Id 7 gives 12 + 1 = 13, so the code is 0xD000.
    uint16_t bank = 10;
    if (id < 20) {
        bank = static_cast<uint16_t>(12 + id / 5);
    } else if (id < 22) {
        bank = 11;
    }
    return static_cast<uint16_t>(bank << 12);
}

// Size and place are in layer cells; `normal` and `winter` are the resource numbers of the block's
// cell codes, chosen by season in DrawFarm.
struct BuildingBlock {
    int32_t width, height, column, row;
    uint32_t normal, winter;
};
// Indexed by house level. The right edge stays at column 17 (13 + 4, 9 + 8, 5 + 12), so a larger
// house grows to the left, while the coop and barn keep their left column.
constexpr BuildingBlock kHouse[3] = {{4, 6, 13, 1, 29, 36}, {8, 6, 9, 1, 30, 37}, {12, 7, 5, 1, 31, 38}};
constexpr BuildingBlock kCoop[2] = {{4, 6, 7, 26, 32, 39}, {8, 6, 7, 26, 33, 40}};
constexpr BuildingBlock kBarn[2] = {{6, 7, 29, 1, 34, 41}, {11, 7, 29, 1, 35, 42}};

} // namespace

// Each of the three lists becomes one row of icons in LayoutGroup. Kinds above 16 are dropped, so
// they can appear only on the farm map itself.
void FarmMapIconGroup::Add(int32_t kind)
{
    if (kind > 16) {
        return;
    }
    if (kind == 5 || kind == 6 || kind == 9) {
        lists[2].push_back(kind);
    } else if (kind == 7 || kind == 8) {
        lists[1].push_back(kind);
    } else {
        lists[0].push_back(kind);
    }
}

FarmMap::FarmMap(FarmMainData* data, std::unique_ptr<SceneGenerator> next)
    : m_body(std::make_unique<Implement>(data, std::move(next)))
{
}

FarmMap::~FarmMap() = default;

std::unique_ptr<SceneGenerator> FarmMap::Run() { return m_body->Run(); }

// The order matters: the icon file must be loaded before PlaceIcons, since PlaceAt starts
// animations from it, and the groups can be laid out only once PlaceIcons has filled their lists.
// With null data there are no icons, but the screen can still run and hand over the next
// generator.
FarmMap::Implement::Implement(FarmMainData* data, std::unique_ptr<SceneGenerator> next)
    : m_data(data), m_next(std::move(next)), m_fade(&GetIoRegisters())
{
    const HandheldAssetBlock arrows = HandheldResourceTable(43);
    const HandheldAssetBlock icons = HandheldResourceTable(44);
    m_arrowFile = AOBCONV::cObjFile(arrows.data, arrows.size);
    m_iconFile = AOBCONV::cObjFile(icons.data, icons.size);
    for (uint32_t i = 0; i < m_arrows.size(); ++i) {
        SpriteAnim::Init(m_arrows[i], &m_arrowFile, i, 256);
    }
    for (const AOBCONV::cObjFile* file : {&m_arrowFile, &m_iconFile}) {
        for (uint32_t f = 0; f < file->GetCount(AOBCONV::cObjFile::kFrames); ++f) {
            m_mapper.AddFrame(file->GetFrame(f));
        }
    }
    if (m_data != nullptr) {
        PlaceIcons();
    }
    for (int32_t g = 0; g < 4; ++g) {
        LayoutGroup(g);
    }
}

FarmMap::Implement::~Implement() = default;

// Things on the farm become icons at once, while those on a grouped map are only noted in their
// group until LayoutGroup runs. The order of the calls is also the order in which DrawIcons draws.
void FarmMap::Implement::PlaceIcons()
{
    FarmMainData& d = *m_data;
    const PlayerRecord& player = d.player;
    auto at = [this](const MapLocation& l, int32_t kind) {
        PlaceIcon(l.mapId, static_cast<int32_t>(l.x), static_cast<int32_t>(l.y), kind);
    };
    at(player.GetLocation(), 0);
    if (const AnimalRecord* horse = d.farm.GetHorse(); horse != nullptr && GetScriptVar(649) == 0 &&
                                                        GetScriptVar(684) == 0) {
        at(horse->GetPosition(), 4);
    }
    const HeldObject& held = player.held;
    if (player.GetFlagA() != 0 && (held.IsEmpty() || held.GetKind() != HeldObject::kBasket)) {
        const PlacedPosition p = d.basket.GetPosition();
        PlaceIcon(p.mapId, p.x, p.y, 3);
    }
    // The ball gets its own position only when it is neither in hand, in the rucksack nor on the
    // shelf.
    if (player.GetFlagB() != 0 &&
        (held.IsEmpty() || held.GetKind() != HeldObject::kGoods || held.GetItemRecord().itemId != kBallItem) &&
        player.rucksack.FindItem(kBallItem) < 0) {
        const ItemContainer* shelf = d.farm.house.GetShelf();
        if (shelf == nullptr || shelf->FindItem(kBallItem) < 0) {
            PlaceIcon(d.ball.mapId, d.ball.x, d.ball.y, 2);
        } else if (GetIconKinds() > 2) {
            // A ball on the shelf is listed straight in group 0. This bypasses PlaceIcon, hence
            // the separate test that icon kind 2 exists.
            m_groups[0].lists[0].push_back(2);
        }
    }
    // Entry i belongs to villager 46 + i, so villager 48 gets kind 15. The order is not sorted and
    // must stay in step with the villager numbers.
    constexpr int32_t kDwarfKinds[7] = {14, 11, 15, 10, 16, 13, 12};
    for (int32_t i = 0; i < 7; ++i) {
        if (const VillagerRecord* v = d.villagers.GetVillager(46 + i)) {
            at(v->GetPosition(), kDwarfKinds[i]);
        }
    }
    BarnState& barn = d.farm.barn;
    for (int slot = 0; slot < barn.GetCapacity(); ++slot) {
        if (slot == barn.GetAwaySlot()) {
            continue;
        }
        if (const AnimalRecord* cow = barn.GetCowRecord(slot)) {
            at(cow->GetPosition(), 7);
        } else if (const AnimalRecord* sheep = barn.GetSheepRecord(slot)) {
            at(sheep->GetPosition(), 8);
        }
    }
    CoopState& coop = d.farm.coop;
    for (int slot = 0; slot < coop.GetCapacity(); ++slot) {
        // Unlike in the barn loop, the away slot skips only the hen; an egg laid in that slot is
        // still placed below.
        if (slot != coop.GetAwaySlot()) {
            if (const AnimalRecord* hen = coop.GetHenRecord(slot)) {
                at(hen->GetPosition(), hen->IsAgeOver6() ? 5 : 6);
            }
        }
        if (const LaidEgg* place = coop.GetLaidEgg(slot)) {
            PlaceIcon(place->mapId, static_cast<int32_t>(place->x), static_cast<int32_t>(place->y), 9);
        }
    }
    // Kind 19 is above the limit in FarmMapIconGroup::Add, so the dog shows only while its
    // location is on map 2.
    at(d.strayDog.location, 19);
    // PlaceAt does not check the kind, so the range test PlaceIcon would make is done here.
    if (d.farm.GetDayFlag() != 0 && GetIconKinds() > 18) {
        PlaceAt(68, 180, 18);
    }
}

// Takes map pixels, not screen pixels; DrawIcons subtracts the scroll later. The kind doubles as
// the animation number in the icon file, so callers must have checked its range.
void FarmMap::Implement::PlaceAt(int32_t x, int32_t y, int32_t kind)
{
    MapIconSprite icon;
    icon.x = x;
    icon.y = y;
    icon.kind = kind;
    SpriteAnim::Init(icon.anim, &m_iconFile, static_cast<uint32_t>(kind), 256);
    m_icons.push_back(icon);
}

// Map 2 is drawn to scale, and other maps collapse into the group that carries their number. A map
// with no group leaves no icon.
void FarmMap::Implement::PlaceIcon(int32_t mapId, int32_t x, int32_t y, int32_t kind)
{
    if (kind < 0 || static_cast<uint32_t>(kind) >= GetIconKinds()) {
        return;
    }
    if (mapId == 2) {
        // The layer is half the scale of the farm's own coordinates: x 300, y 90 becomes 150, 45.
        PlaceAt(std::clamp(x / 2, 0, 512), std::clamp(y / 2, 0, 352), kind);
        return;
    }
    for (std::size_t g = 0; g < kGroups.size(); ++g) {
        if (kGroups[g].mapId == mapId) {
            m_groups[g].Add(kind);
            return;
        }
    }
}

// Icons in a row stand 4 pixels apart and rows 12 pixels apart. An empty list takes no row: with
// lists of 2, 0 and 1 icons, the third list's icon sits 12 pixels below the first row, not 24.
void FarmMap::Implement::LayoutGroup(int32_t group)
{
    const Origin& o = kGroups[static_cast<std::size_t>(group & 3)];
    int32_t y = o.y;
    for (const std::vector<int32_t>& list : m_groups[static_cast<std::size_t>(group & 3)].lists) {
        if (list.empty()) {
            continue;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            PlaceAt(o.x + 4 * static_cast<int32_t>(i), y, list[i]);
        }
        y += 12;
    }
}

// The callback draws icons only; the arrows come from Scroll, which the fade does not call.
void FarmMap::Implement::Fade(bool in)
{
    RunSceneFade(m_fade, in, [this] { DrawIcons(); });
}

void FarmMap::Implement::FadeIn() { Fade(true); }
void FarmMap::Implement::FadeOut() { Fade(false); }

std::unique_ptr<SceneGenerator> FarmMap::Implement::Run()
{
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegDisplayControl, 0x1E40);
    // Bits 8 to 12 of these three values are 20, 24 and 28, the first screen blocks DrawFarm
    // fills. A change on one side needs the same change on the other.
    r.Set16(kRegBg0Control + 2, 0xD440);
    r.Set16(kRegBg0Control + 4, 0xD840);
    r.Set16(kRegBg0Control + 6, 0xDC40);
    DrawFarm();
    Fade(true);
    UpdateRepeatKeys();
    while (GetTriggeredKeys().b == 0) {
        const KeySet held = GetHeldKeys();
        // The steps are in 1/256 pixel, as Scroll divides by 256: 1024 is 4 pixels and 724 just
        // under 3.
        const MapScrollStep move = ReadMapScroll(held, 1024, 724);
        const int32_t dx = move.dx;
        const int32_t dy = move.dy;
        // The list is emptied before Scroll, because Scroll already adds the arrows to it; a later
        // reset would lose them.
        InitSpriteList(GetSpriteList(), 0, 0);
        Scroll(dx, dy);
        for (MapIconSprite& icon : m_icons) {
            SpriteAnim::Step(icon.anim);
        }
        // Holding A hides the icons to show the map beneath. Their animations were stepped above,
        // so they keep moving while hidden.
        if (held.a == 0) {
            DrawIcons();
        } else {
            m_drawnIcons = 0;
        }
        WaitFrame();
        UpdateRepeatKeys();
    }
    Fade(false);
    // The generator is moved out, so Run can hand it over only once.
    return std::move(m_next);
}

// Clamping comes first, so the registers, the arrows and the later DrawIcons all use the same
// in-range scroll. The three map layers get equal offsets and move as one.
void FarmMap::Implement::Scroll(int32_t dx, int32_t dy)
{
    m_scrollY = std::clamp(m_scrollY + dy, 0, kMaxScrollY);
    m_scrollX = std::clamp(m_scrollX + dx, 0, kMaxScrollX);
    RegisterBlock& r = GetIoRegisters();
    for (uint32_t layer = 1; layer <= 3; ++layer) {
        r.Set16(kRegBg0VerticalOffset + 4 * layer, static_cast<uint16_t>(m_scrollY / 256));
        r.Set16(kRegBg0HorizontalOffset + 4 * layer, static_cast<uint16_t>(m_scrollX / 256));
    }
    for (SpriteAnim& a : m_arrows) {
        SpriteAnim::Step(a);
    }
    struct Shown {
        bool when;
        uint32_t arrow;
        int x, y;
        Arrow bit;
    };
    // An arrow shows only while the map can still move that way; at scroll 0, 0 just down and
    // right appear. The second field is the animation number in the arrow file.
    const Shown shown[4] = {{m_scrollY > 0, 0, 116, 0, kArrowUp},
                            {m_scrollY < kMaxScrollY, 1, 116, 152, kArrowDown},
                            {m_scrollX < kMaxScrollX, 2, 232, 76, kArrowRight},
                            {m_scrollX > 0, 3, 0, 76, kArrowLeft}};
    m_shownArrows = 0;
    for (const Shown& s : shown) {
        if (s.when) {
            m_shownArrows |= s.bit;
            m_mapper.DrawFrame(GetSpriteList(), m_arrowFile.GetFrame(m_arrows[s.arrow].CurrentFrame()), s.x, s.y);
        }
    }
}

// Nothing is culled here: an icon at x 150 with m_scrollX 5120 is drawn at 150 - 20 = 130, and one
// off screen gets a negative or large position and is still counted.
void FarmMap::Implement::DrawIcons()
{
    m_drawnIcons = 0;
    for (const MapIconSprite& icon : m_icons) {
        m_mapper.DrawFrame(GetSpriteList(), m_iconFile.GetFrame(icon.anim.CurrentFrame()), icon.x - m_scrollX / 256,
                          icon.y - m_scrollY / 256);
        ++m_drawnIcons;
    }
}

// A cell outside the layer reads as 0, which cannot be told from a cell that holds 0.
uint16_t FarmMap::Implement::LayerCode(uint32_t firstBlock, int32_t column, int32_t row)
{
    const uint16_t* cell = LayerCell(firstBlock, column, row);
    return cell != nullptr ? *cell : 0;
}

// The codes are unpacked into a plain row-by-row buffer first, because a 64-column row crosses two
// screen blocks and cannot be written in one run.
void FarmMap::Implement::UnpackLayer(uint32_t firstBlock, const void* packed)
{
    std::vector<uint16_t> codes(static_cast<std::size_t>(kLayerColumns) * kLayerRows, 0);
    HandheldNullProc(packed, codes.data());
    for (int32_t row = 0; row < kLayerRows; ++row) {
        for (int32_t column = 0; column < kLayerColumns; ++column) {
            PutCode(firstBlock, column, row, codes[static_cast<std::size_t>(row) * kLayerColumns + column]);
        }
    }
}

// Only the top four bits change, so tile number and flip bits survive: 0x9186 with bank 5 becomes
// 0x5186. It must run after UnpackLayer, which would overwrite the result.
void FarmMap::Implement::SetPaletteBank(uint32_t firstBlock, int32_t x, int32_t y, int32_t width, int32_t height,
                                        uint16_t bank)
{
    for (int32_t row = y; row < y + height; ++row) {
        for (int32_t column = x; column < x + width; ++column) {
            if (uint16_t* cell = LayerCell(firstBlock, column, row)) {
                *cell = static_cast<uint16_t>((*cell & 0x0FFF) | (bank << 12));
            }
        }
    }
}

void FarmMap::Implement::CopyTileBlock(uint32_t firstBlock, int32_t x, int32_t y, int32_t width, int32_t height,
                                       const uint16_t* codes)
{
    if (codes == nullptr) {
        return;
    }
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            PutCode(firstBlock, x + column, y + row, codes[row * width + column]);
        }
    }
}

// Codes are read as low byte then high byte, so 0x86, 0x91 gives 0x9186. Null codes copy nothing,
// which lets DrawFarm pass on a failed asset lookup.
void FarmMap::Implement::CopyCodes(uint32_t firstBlock, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const uint8_t* codes)
{
    for (int32_t i = 0; codes != nullptr && i < width * height; ++i) {
        const uint16_t code = static_cast<uint16_t>(codes[2 * i] | (codes[2 * i + 1] << 8));
        PutCode(firstBlock, x + i % width, y + i / width, code);
    }
}

// The resource starts with a 4-byte header whose first two bytes give the tiles per set; the sets
// follow at 32 bytes a tile.
void FarmMap::Implement::CopyTileSet(uint32_t resource, int32_t set, uint32_t firstTile)
{
    const HandheldAssetBlock block = HandheldResourceTable(resource);
    const uint8_t* header = HandheldAssetBytes(block, 0, 4);
    if (header == nullptr || set < 0) {
        return;
    }
    const uint32_t count = static_cast<uint32_t>(header[0] | (header[1] << 8));
    // With 4 tiles a set, set 2 starts at 4 + 2 * 4 * 32 = 260. The 64-bit product cannot wrap, so
    // the size test below holds before the cast back to 32 bits.
    const uint64_t start = 4 + uint64_t{static_cast<uint32_t>(set)} * count * 32;
    if (count == 0 || start > block.size) {
        return;
    }
    if (const uint8_t* tiles = HandheldAssetBytes(block, static_cast<uint32_t>(start), count * 32)) {
        DmaCopyFrom(tiles, kHandheldVideoBase + firstTile * 32, count * 32);
    }
}

// The base tiles and layers go in first and everything after overwrites parts of them, so the
// field, buildings and house options must stay behind the unpacking.
void FarmMap::Implement::DrawFarm()
{
    if (m_data == nullptr) {
        return;
    }
    const FarmMainData& d = *m_data;
    const bool winter = d.calendar.GetDisplaySeason() == 3;
    const HandheldAssetBlock tiles = HandheldResourceTable(winter ? 24 : 19);
    const HandheldAssetBlock palette = HandheldResourceTable(winter ? 25 : 20);
    DmaCopyFrom(tiles.data, kHandheldVideoBase, tiles.size);
    if (const uint8_t* p = HandheldAssetBytes(palette, 0, 512)) {
        DmaCopyFrom(p, kHandheldPaletteBase, 512);
    }
    const uint32_t layers[3] = {28, 24, 20};
    for (uint32_t i = 0; i < 3; ++i) {
        UnpackLayer(layers[i], HandheldResourceTable((winter ? 26 : 21) + i).data);
    }
    // Field tile 0, 0 sits at column 17, row 11 of the layer. Soil values other than 1 and 2 leave
    // the unpacked ground code in place.
    for (int32_t i = 0; i < kFieldRows; ++i) {
        for (int32_t j = 0; j < kFieldColumns; ++j) {
            const FieldTile& tile = d.farm.TileAt(j, i);
            if (tile.soil == 1) {
                PutCode(28, j + 17, i + 11, 0x9186);
            } else if (tile.soil == 2) {
                PutCode(28, j + 17, i + 11, 0x9187);
            }
            // The stage serves as the object id. Stages 47 to 50 pass this test but get code 0,
            // which still replaces the cell.
            if (tile.kind >= 1 && tile.kind <= 8 && tile.stage >= 0 && tile.stage < kObjectCount) {
                PutCode(24, j + 17, i + 11, ObjectCode(tile.stage));
            }
        }
    }
    // A level beyond the table draws nothing and leaves the unpacked layer as it was.
    auto building = [this, winter](const BuildingBlock* table, uint32_t count, uint32_t level) {
        if (level >= count) {
            return;
        }
        const BuildingBlock& b = table[level];
        const HandheldAssetBlock block = HandheldResourceTable(winter ? b.winter : b.normal);
        CopyCodes(24, b.column, b.row, b.width, b.height,
                  HandheldAssetBytes(block, 0, static_cast<uint32_t>(b.width * b.height * 2)));
    };
    building(kHouse, 3, d.farm.house.GetLevel());
    building(kCoop, 2, d.farm.coop.GetLevel());
    building(kBarn, 2, d.farm.barn.GetLevel());
    const int32_t optionA = d.farm.house.GetChoice(0);
    const int32_t optionB = d.farm.house.GetChoice(1);
    const int32_t optionC = d.farm.house.GetChoice(2);
    // The range test also guards the index into the bank table.
    if (optionB >= 0 && optionB <= 2) {
        CopyTileSet(winter ? 48 : 45, optionB, 22);
        constexpr uint16_t kBanksB[3] = {5, 6, 5};
        SetPaletteBank(20, 24, 3, 2, 2, kBanksB[optionB]);
    }
    if (optionC >= 0 && optionC <= 2) {
        CopyTileSet(winter ? 49 : 46, optionC, 26);
        constexpr uint16_t kBanksC[3] = {5, 6, 8};
        constexpr uint16_t kWinterBanksC[3] = {5, 1, 1};
        SetPaletteBank(20, 17, 3, 1, 2, winter ? kWinterBanksC[optionC] : kBanksC[optionC]);
    }
    // No range test is needed here: CopyTileSet ignores a negative set and one that starts past
    // the end of the resource.
    CopyTileSet(winter ? 50 : 47, optionA, 0);
}

} // namespace FARMMAIN
