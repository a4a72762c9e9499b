/*
 * Runs the world map screen, from loading its cursor and icon files to handing back the generator
 * for the next scene. The constructor loads the sprites, maps their frames and places the icons
 * once. Run then draws the background and loops frame by frame: keys move the cursor, the cursor's
 * pixel picks an area, and the area and the text toggle pick the message to print. B leaves the
 * map, while A either flips the text or, in travel mode, writes the area's target into the return
 * storage and leaves. The sprite list has to be cleared before MoveCursor and DrawFrame add to it.
 */
#include "rules/scenes/maps/worldmap.h"

#include <algorithm>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/windowframe.h"
#include "rules/scenes/maps/mapscroll.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// One screen block is 32 x 32 cells of two bytes: 32 * 32 * 2 = 0x800.
constexpr uint32_t kScreenBlockBytes = 0x800;
constexpr int32_t kBallItem = 322;

// Only the rows that are known; the other maps use their default point.
constexpr WorldMapPointRect kMap0Rects[] = {{184, 32, 328, 296, 4, 60}, {0, 0, 0, 0, 0, 0}};
// The first match wins, so the smaller rectangle has to stand before the one it overlaps: (300,
// 400) lies in both and gets (224, 60).
constexpr WorldMapPointRect kMap1Rects[] = {
    {216, 376, 504, 592, 224, 60}, {0, 0, 408, 592, 211, 52}, {0, 0, 0, 0, 0, 0}};

// Finds a cell's address in video memory, or null outside the block. Block 29, column 24, row 7
// gives 29 * 0x800 + (7 * 32 + 24) * 2 = 0xE9F0.
uint16_t* BlockCell(uint32_t block, int32_t column, int32_t row)
{
    // Without this test column 32 would land on the first cell of the next row.
    if (column < 0 || column >= 32 || row < 0 || row >= 32) {
        return nullptr;
    }
    const uint32_t offset = (static_cast<uint32_t>(row) * 32 + static_cast<uint32_t>(column)) * 2;
    return reinterpret_cast<uint16_t*>(HandheldPointer(kHandheldVideoBase + block * kScreenBlockBytes + offset, 2));
}

// Yields an empty string while there is no message store.
std::u16string Text(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetText(id) : std::u16string();
}

} // namespace

// Row order is part of the rules, because MoveCursor takes the first row that holds the cursor.
// Small areas stand before the large ones around them, as rows 3 to 7 do before row 8. Row numbers
// are also used directly: 0 to 2 depend on flags, 3 to 8 on the clock option, and 10, 21, 29 and
// 33 have their own cases in AreaText. Two rows may share texts and target to cover a region that
// is not one rectangle, as 34 and 35 do.
const std::array<WorldMapArea, kWorldMapAreaCount>& WorldMapAreas()
{
    static const std::array<WorldMapArea, kWorldMapAreaCount> kAreas = {{
        {33000252, 33000252, 0, 360, 144, 2, 41, 20, 55},
        {33000253, 33000253, 1, 260, 504, 219, 49, 236, 66},
        {33000254, 33000254, 7, 548, 106, 112, 48, 126, 58},
        {33000310, 33000310, 573, 0, 0, 156, 84, 171, 91},
        {33000311, 33000311, 573, 0, 0, 172, 84, 195, 91},
        {33000312, 33000312, 573, 0, 0, 196, 84, 219, 91},
        {33000313, 33000313, 573, 0, 0, 156, 92, 219, 104},
        {33000314, 33000314, 573, 0, 0, 220, 84, 236, 104},
        {33000315, 33000315, 573, 0, 0, 152, 80, 240, 104},
        {33000255, 33000255, 5, 200, 168, 80, 2, 88, 15},
        {33000256, 33000257, 5, 276, 176, 89, 2, 94, 15},
        {33000259, 33000259, 5, 400, 168, 97, 2, 107, 15},
        {33000260, 33000260, 5, 480, 168, 109, 2, 119, 15},
        {33000261, 33000262, 5, 688, 168, 124, 2, 143, 15},
        {33000263, 33000264, 5, 856, 168, 152, 2, 168, 15},
        {33000265, 33000266, 5, 1232, 168, 177, 2, 199, 15},
        {33000267, 33000268, 5, 232, 488, 82, 22, 113, 34},
        {33000269, 33000269, 5, 316, 464, 97, 22, 104, 30},
        {33000270, 33000271, 5, 632, 496, 120, 23, 138, 34},
        {33000272, 33000273, 4, 372, 312, 216, 0, 223, 8},
        {33000274, 33000275, 1, 212, 120, 210, 34, 222, 43},
        {33000276, 33000278, 1, 84, 120, 200, 34, 207, 43},
        {33000279, 33000280, 7, 296, 120, 86, 43, 104, 58},
        {33000281, 33000282, 7, 992, 240, 148, 60, 191, 78},
        {33000283, 33000284, 7, 572, 232, 108, 60, 128, 78},
        {33000285, 33000286, 3, 612, 248, 116, 81, 123, 93},
        {33000289, 33000290, 0, 424, 448, 4, 74, 17, 85},
        {33000287, 33000288, 0, 900, 350, 34, 58, 47, 69},
        {33000291, 33000292, 0, 856, 536, 40, 74, 55, 88},
        {0, 0, 2, 228, 120, 65, 61, 102, 89},
        {33000293, 33000294, 5, 104, 680, 65, 0, 198, 39},
        {33000295, 33000296, 4, 332, 368, 199, 0, 228, 32},
        {33000297, 33000298, 6, 220, 432, 171, 40, 199, 54},
        {33000299, 33000301, 1, 24, 280, 200, 33, 234, 72},
        {33000302, 33000303, 7, 104, 496, 65, 40, 170, 60},
        {33000302, 33000303, 7, 104, 496, 103, 55, 199, 80},
        {33000304, 33000305, 3, 168, 24, 103, 81, 199, 90},
        {33000304, 33000305, 3, 168, 24, 65, 90, 185, 103},
        {33000306, 33000307, 8, 236, 464, 16, 0, 40, 20},
        {33000308, 33000309, 0, 1175, 752, 0, 32, 64, 103},
    }};
    return kAreas;
}

const std::array<WorldMapPoint, kWorldMapPointCount>& WorldMapPoints()
{
    static const std::array<WorldMapPoint, kWorldMapPointCount> kPoints = [] {
        std::array<WorldMapPoint, kWorldMapPointCount> p{};
        const std::pair<int32_t, int32_t> points[44] = {
            {33, 92},   {211, 52},  {84, 80},  {140, 94}, {208, 12}, {142, 28}, {184, 48}, {143, 60}, {27, 8},
            {98, 68},   {122, 65},  {122, 65}, {191, 11}, {216, 39}, {102, 11}, {133, 11}, {133, 11}, {68, 83},
            {10, 49},   {158, 11},  {158, 11}, {130, 30}, {130, 30}, {130, 30}, {91, 11},  {91, 11},  {84, 11},
            {84, 11},   {219, 6},   {72, 71},  {114, 11}, {88, 30},  {88, 30},  {100, 26}, {100, 26}, {228, 53},
            {203, 39},  {90, 68},   {96, 49},  {117, 52}, {119, 88}, {157, 65}, {157, 65}, {10, 79}};
        for (int32_t m = 0; m < kWorldMapPointCount; ++m) {
            // The list covers maps 0 to 43; maps 44 to 60 get the point (0, 0).
            p[static_cast<std::size_t>(m)] = m < 44 ? WorldMapPoint{points[m].first, points[m].second, nullptr}
                                                   : WorldMapPoint{0, 0, nullptr};
        }
        // Only maps 0 and 1 have points that depend on the position inside the map.
        p[0].rects = kMap0Rects;
        p[1].rects = kMap1Rects;
        return p;
    }();
    return kPoints;
}

WorldMap::WorldMap(FarmMainData* data, std::unique_ptr<ReturnGenerator> back, int32_t travel)
    : m_body(std::make_unique<Implement>(data, std::move(back), travel))
{
}

WorldMap::~WorldMap() = default;

std::unique_ptr<SceneGenerator> WorldMap::Run() { return m_body->Run(); }

// The files have to be loaded before anything reads frames from them, and the icon file before
// PlaceIcons, since PlaceIcon drops a kind that the file has no animation for. Both animations
// keep working on files held in this same object.
WorldMap::Implement::Implement(FarmMainData* data, std::unique_ptr<ReturnGenerator> back, int32_t travel)
    : m_data(data), m_back(std::move(back)), m_travel(travel), m_fade(&GetIoRegisters())
{
    MessageWindow::Create(m_window, 0, 31, 15, MessageWindow::kPlain, nullptr, nullptr);
    m_clock = std::make_unique<MAP::WatchWindow>(0, 28, 15, 1);
    const HandheldAssetBlock cursor = HandheldResourceTable(69);
    m_cursorFile = AOBCONV::cObjFile(cursor.data, cursor.size);
    // Shown while the cursor moves; the animation is shown while it rests.
    m_stillFrame = m_cursorFile.GetFrame(0);
    SpriteAnim::Init(m_cursorAnim, &m_cursorFile, 0, 256);
    m_farmText1.AssignText(u"");
    m_farmText2.AssignText(u"");
    const HandheldAssetBlock icons = HandheldResourceTable(70);
    m_iconFile = AOBCONV::cObjFile(icons.data, icons.size);
    for (uint32_t f = 0; f < m_cursorFile.GetCount(AOBCONV::cObjFile::kFrames); ++f) {
        m_mapper.MapFrame(m_cursorFile.GetFrame(f));
    }
    // Only the frames these four animations step through are mapped. PlaceIcons uses kinds 0, 2
    // and 3.
    for (uint32_t animation : {0u, 1u, 3u, 2u}) {
        SpriteAnim walk{};
        SpriteAnim::InitFrame(walk, &m_iconFile, animation);
        for (uint32_t step = 0; step < walk.animation.stepCount; ++step) {
            m_mapper.MapFrame(m_iconFile.GetFrame(walk.StepFrame(step)));
        }
    }
    // Without data there are no icons and no farm texts, but the map itself still runs.
    if (m_data != nullptr) {
        const std::u16string farm = m_data->farm.farmName.Get();
        m_farmText1.Append(farm);
        m_farmText1.Append(Text(33000249));
        m_farmText1.Append(Text(33000250));
        m_farmText2.Append(farm);
        m_farmText2.Append(Text(33000098));
        PlaceIcons();
    }
}

WorldMap::Implement::~Implement() { MessageWindow::Destroy(m_window); }

// Decides three things together: the display control value, whether areas 3 to 8 can be hit, and
// whether the clock is drawn. Missing data counts as off.
bool WorldMap::Implement::ClockOption() const { return m_data != nullptr && m_data->clockWindowEnabled; }

// Needs m_data, which the constructor checks before the call. The player goes first and so keeps
// the unshifted place when another icon shares the point.
void WorldMap::Implement::PlaceIcons()
{
    FarmMainData& d = *m_data;
    const PlayerRecord& player = d.player;
    PlaceIcon(player.GetLocation(), 0);
    const HeldObject& held = player.held;
    // A basket in the player's hands gets no icon of its own. The kind is read only when something
    // is held.
    if (player.GetFlagA() != 0 && (held.IsEmpty() || held.GetKind() != HeldObject::kBasket)) {
        const PlacedPosition p = d.basket.GetPosition();
        PlaceIcon({p.mapId, static_cast<float>(p.x), static_cast<float>(p.y), 0}, 3);
    }
    // The ball is shown only if it is neither in the hands nor in the rucksack; FindItem gives a
    // negative number when the item is not there.
    if (player.GetFlagB() != 0 &&
        (held.IsEmpty() || held.GetKind() != HeldObject::kGoods || held.GetItemRecord().itemId != kBallItem) &&
        player.rucksack.FindItem(kBallItem) < 0) {
        const ItemContainer* shelf = d.farm.house.GetShelfB();
        if (shelf != nullptr && shelf->FindItem(kBallItem) >= 0) {
            // A ball on the shelf is shown at map 30's point, (114, 11). That map has no
            // rectangles, so the zero coordinates do not matter.
            PlaceIcon({30, 0.0f, 0.0f, 0}, 2);
        } else {
            PlaceIcon({d.ball.mapId, static_cast<float>(d.ball.x), static_cast<float>(d.ball.y), 0}, 2);
        }
    }
}

// Turns a map and a position in it into a fixed point on the world map. Map numbers below 0 or
// above 572 have no point and get no icon.
void WorldMap::Implement::PlaceIcon(const MapLocation& location, int32_t kind)
{
    if (kind < 0 || static_cast<uint32_t>(kind) >= m_iconFile.GetCount(AOBCONV::cObjFile::kAnimations)) {
        return;
    }
    const int32_t m = location.mapId;
    std::pair<int32_t, int32_t> point;
    if (m >= 0 && m < kWorldMapPointCount) {
        const WorldMapPoint& p = WorldMapPoints()[static_cast<std::size_t>(m)];
        point = {p.x, p.y};
        const int32_t x = static_cast<int32_t>(location.x);
        const int32_t y = static_cast<int32_t>(location.y);
        // A matching rectangle replaces the map's default point. On map 0, position (200, 100)
        // lies in the first row and gives (4, 60) instead of (33, 92). A null list or the empty
        // last row ends the search.
        for (const WorldMapPointRect* r = p.rects; r != nullptr && r->x0 < r->x1 && r->y0 < r->y1; ++r) {
            if (x >= r->x0 && x < r->x1 && y >= r->y0 && y < r->y1) {
                point = {r->worldX, r->worldY};
                break;
            }
        }
    } else if (m >= 61 && m <= 316) {
        point = {40, 63};
    } else if (m >= 317 && m <= 572) {
        point = {10, 79};
    } else {
        return;
    }
    // Counts the icons already on this point, so that each further one moves 8 pixels right. With
    // player and basket both on map 5, they stand at (142, 28) and (150, 28).
    uint8_t& n = m_pointCounts[point];
    MapIconSprite icon;
    icon.x = point.first + 8 * n;
    icon.y = point.second;
    icon.kind = kind;
    SpriteAnim::Init(icon.anim, &m_iconFile, static_cast<uint32_t>(kind), 256);
    m_icons.push_back(icon);
    ++n;
}

// Picks the text for the current area and toggle. Areas 10, 21 and 33 also depend on a villager's
// stage, with a change from stage 5 on; a missing record counts as stage 0.
std::u16string WorldMap::Implement::AreaText() const
{
    auto stage = [this](int32_t villager, bool second) -> uint32_t {
        const RelationRecord* r = m_data != nullptr ? m_data->villagers.GetRelationRecord(villager) : nullptr;
        return r == nullptr ? 0 : second ? r->GetStageB() : r->GetStage();
    };
    switch (m_area) {
    case 10: return Text(!m_toggle ? 33000256 : stage(7, true) > 4 ? 33000258 : 33000257);
    case 21: return Text(m_toggle ? 33000278 : stage(26, false) > 4 ? 33000277 : 33000276);
    case 33: return Text(m_toggle ? 33000301 : stage(26, false) > 4 ? 33000300 : 33000299);
    case 29: return const_cast<TextBuffer128&>(m_toggle ? m_farmText2 : m_farmText1).GetText();
    // Has to be caught before the default case, because 40 is one past the last row of the table.
    case kWorldMapNoArea: return std::u16string();
    default: {
        const WorldMapArea& a = WorldMapAreas()[static_cast<std::size_t>(m_area)];
        return Text(m_toggle ? a.secondText : a.text);
    }
    }
}

// Positions are in 1/256 pixel, and the clamp keeps the cursor within pixels 8 to 232 across and 4
// to 96 down. The area is looked up only on a move, so a resting cursor keeps the one it had.
void WorldMap::Implement::MoveCursor(int32_t dx, int32_t dy)
{
    m_cursorX = std::clamp(m_cursorX + dx, kMinX, kMaxX);
    m_cursorY = std::clamp(m_cursorY + dy, kMinY, kMaxY);
    const int32_t px = m_cursorX / 256;
    const int32_t py = m_cursorY / 256;
    if (dx == 0 && dy == 0) {
        SpriteAnim::Step(m_cursorAnim);
        m_mapper.AddCells(GetSpriteList(), m_cursorFile.GetFrame(m_cursorAnim.CurrentFrame()), px, py);
    } else {
        m_mapper.AddCells(GetSpriteList(), m_stillFrame, px, py);
        const auto& areas = WorldMapAreas();
        const bool byte0 = m_data != nullptr && m_data->GetByte0() != 0;
        const bool byte1 = m_data != nullptr && m_data->GetByte1() != 0;
        const bool byte2 = m_data != nullptr && m_data->GetByte2() != 0;
        // These three areas exist only while their flag is set, and the loop below never reaches
        // their rows. At pixel (225, 55) the result is area 1 with byte 2 set, and otherwise the
        // larger area 33.
        if (byte0 && areas[0].Contains(px, py)) {
            m_area = 0;
        } else if (byte1 && areas[2].Contains(px, py)) {
            m_area = 2;
        } else if (byte2 && areas[1].Contains(px, py)) {
            m_area = 1;
        } else {
            m_area = kWorldMapNoArea;
            // Rows 3 to 8 lie over the clock window, so they are skipped when it is not shown.
            for (int32_t i = ClockOption() ? 3 : 9; i < kWorldMapAreaCount; ++i) {
                if (areas[static_cast<std::size_t>(i)].Contains(px, py)) {
                    m_area = i;
                    break;
                }
            }
        }
    }
    // Compared on every call, since the toggle can change the text while the cursor rests.
    // Unchanged text is not printed again; m_printedAny lets the very first text through even if
    // it is empty.
    const std::string text = pel::WideToCp932(AreaText());
    if (!m_printedAny || text != m_lastPrinted) {
        MessageWindow::PrintReplaced(m_window, text.c_str(), 256, nullptr);
        m_lastPrinted = text;
        m_printedAny = true;
        m_printed.push_back(text);
    }
}

void WorldMap::Implement::Fade(bool in)
{
    RunSceneFade(m_fade, in, [this] { DrawFrame(); });
}

void WorldMap::Implement::FadeIn() { Fade(true); }
void WorldMap::Implement::FadeOut() { Fade(false); }

void WorldMap::Implement::UpdateMessageWindow()
{
    Hardware& h = GetHardware();
    MessageWindow::Update(m_window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), nullptr);
}

// Adds the window, icons and clock to the sprite list but neither clears it nor adds the cursor.
// Icon animations are stepped in Run, so drawing does not advance them.
void WorldMap::Implement::DrawFrame()
{
    UpdateMessageWindow();
    for (const MapIconSprite& icon : m_icons) {
        m_mapper.AddCells(GetSpriteList(), m_iconFile.GetFrame(icon.anim.CurrentFrame()), icon.x, icon.y);
    }
    if (ClockOption()) {
        m_clock->Draw(152, 80, GetSpriteList(), &GetTaskList());
    }
}

std::unique_ptr<SceneGenerator> WorldMap::Implement::Run()
{
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegDisplayControl, ClockOption() ? 0x1E40 : 0x1C40);
    // The high bytes 0x1D, 0x1E and, further down, 0x1C are 29, 30 and 28: the screen blocks that
    // DrawWorld and the window frame code fill.
    r.Set16(kRegBg0Control + 4, 0x1D40);
    r.Set16(kRegBg0Control + 6, 0x1E40);
    DrawWorld();
    r.Set16(kRegBg0Control + 2, 0x1C48);
    const HandheldAssetBlock frame = GetHandheldAsset(kAssetWindowFrameTiles);
    if (const uint8_t* tiles = HandheldAssetBytes(frame, 0, 288)) {
        DmaCopyFrom(tiles, kHandheldVideoBase + 0x8000, 288);
    }
    // Clears tile 1023 counted from 0x8000, as (0xFFE0 - 0x8000) / 32 = 1023. The 0xFFFF cells
    // below name that tile in their low ten bits, so the block starts out blank.
    DmaFill(0, kHandheldVideoBase + 0xFFE0, 32);
    if (uint8_t* p = HandheldPointer(kHandheldVideoBase + 28 * kScreenBlockBytes, kScreenBlockBytes)) {
        std::fill_n(reinterpret_cast<uint16_t*>(p), kScreenBlockBytes / 2, uint16_t{0xFFFF});
        // Drawn after the fill, which would wipe it. Column 19, row 10 is pixel (152, 80), where
        // DrawFrame puts the clock.
        DrawWindowFrame(reinterpret_cast<uint16_t*>(p), 19, 10, 11, 3, 0, 15);
    }
    // The clock is set once and stands still while the map is open.
    if (m_data != nullptr) {
        const CalendarRecord& c = m_data->calendar;
        m_clock->SetDateTime(c.season, DayOfMonth(c.day), c.GetWeekday(), c.hour, c.minute, 1);
        m_clock->SetWeather(m_data->weatherToday);
    }
    MessageWindow::OpenNow(m_window);
    r.Set16(kRegBg0Control, static_cast<uint16_t>(r.Get16(kRegBg0Control) | 0x40));
    InitSpriteList(GetSpriteList(), 0, 0);
    // The cursor starts at zero, so this move puts it at pixel (120, 50). Being a move, it also
    // looks up the first area and prints its text before the fade.
    MoveCursor(0x7800, 0x3200);
    Fade(true);
    UpdateRepeatKeys();
    KeySet triggered = GetTriggeredKeys();
    for (;;) {
        if (triggered.b != 0) {
            break;
        }
        if (triggered.a != 0) {
            if (m_travel != 0) {
                const WorldMapArea* a =
                    m_area != kWorldMapNoArea ? &WorldMapAreas()[static_cast<std::size_t>(m_area)] : nullptr;
                // Target 573 marks an area that cannot be travelled to; it gets the same refusal
                // sound as no area at all.
                if (a != nullptr && a->targetMap < 573) {
                    SoundEffectNumber(76);
                    SoundPlayerHandle music = nullptr;
                    SoundGetPlayer(&music, 0);
                    SoundFadeOut(music, 2);
                    // Without a return generator the map still closes, but no request is recorded.
                    if (m_back) {
                        ReturnStorage& s = m_back->GetStorage();
                        s.travelRequested = 1;
                        s.mapId = a->targetMap;
                        s.x = static_cast<float>(a->targetX);
                        s.y = static_cast<float>(a->targetY);
                    }
                    break;
                }
                SoundEffectNumber(95);
            } else {
                SoundEffectNumber(98);
                // Flipped before MoveCursor runs, so the other text is printed in this same frame.
                m_toggle = !m_toggle;
            }
        }
        const KeySet held = GetHeldKeys();
        // 512 is two pixels a frame. 362 is about 512 / 1.414, which keeps the diagonal speed
        // equal to the straight one. R alone makes the straight step 1024, L alone 256.
        const MapScrollStep move = ReadMapScroll(held, 512, 362);
        const int32_t dx = move.dx;
        const int32_t dy = move.dy;
        InitSpriteList(GetSpriteList(), 0, 0);
        MoveCursor(dx, dy);
        for (MapIconSprite& icon : m_icons) {
            SpriteAnim::Step(icon.anim);
        }
        DrawFrame();
        WaitFrame();
        UpdateRepeatKeys();
        triggered = GetTriggeredKeys();
    }
    Fade(false);
    // Leaves m_back null, so the storage has to be written before this point and a second Run
    // would return nothing.
    return std::move(m_back);
}

void WorldMap::Implement::CopyBaseMap(uint32_t block, const uint8_t* codes)
{
    CopyTileBlock(block, 0, 0, 30, 13, codes);
}

// Copies a rectangle row by row from little-endian codes; `codes` has to hold width * height * 2
// bytes. With width 5 at (10, 10), index 7 goes to column 12, row 11. Null codes copy nothing, and
// cells outside the block are skipped.
void WorldMap::Implement::CopyTileBlock(uint32_t block, int32_t x, int32_t y, int32_t width, int32_t height,
                                        const uint8_t* codes)
{
    for (int32_t i = 0; codes != nullptr && i < width * height; ++i) {
        if (uint16_t* cell = BlockCell(block, x + i % width, y + i / width)) {
            *cell = static_cast<uint16_t>(codes[2 * i] | (codes[2 * i + 1] << 8));
        }
    }
}

// Lays down the base maps first and then the patches that overwrite parts of them. Without data it
// draws season 0 and no flagged places.
void WorldMap::Implement::DrawWorld()
{
    const int32_t season = m_data != nullptr ? m_data->calendar.GetDisplaySeason() : 0;
    const bool winter = season == 3;
    auto codes = [](uint32_t entry, int32_t width, int32_t height) {
        return HandheldAssetBytes(HandheldResourceTable(entry), 0, static_cast<uint32_t>(width * height * 2));
    };
    const HandheldAssetBlock tiles = HandheldResourceTable(winter ? 56 : 52);
    DmaCopyFrom(tiles.data, kHandheldVideoBase, tiles.size);
    // Starts 32 bytes in, so the first 16 colours stay as they are.
    if (const uint8_t* p = HandheldAssetBytes(HandheldResourceTable(winter ? 57 : 53), 0, 192)) {
        DmaCopyFrom(p, kHandheldPaletteBase + 32, 192);
    }
    CopyBaseMap(30, codes(winter ? 58 : 54, 30, 13));
    CopyBaseMap(29, codes(winter ? 59 : 55, 30, 13));
    // Season 3 needs no patch here because it has its own tiles, colours and base maps.
    if (season == 0) {
        CopyTileBlock(30, 10, 10, 5, 3, codes(60, 5, 3));
    } else if (season == 1) {
        CopyTileBlock(29, 24, 7, 3, 2, codes(61, 3, 2));
    } else if (season == 2) {
        CopyTileBlock(30, 10, 10, 5, 3, codes(68, 5, 3));
    }
    // The same three flags open areas 0, 2 and 1 in MoveCursor, so picture and cursor agree. Cells
    // (0, 5) to (2, 6) are pixels (0, 40) to (23, 55), around area 0's rectangle.
    if (m_data != nullptr && m_data->GetByte0() != 0) {
        CopyTileBlock(29, 0, 5, 3, 2, codes(winter ? 65 : 62, 3, 2));
    }
    if (m_data != nullptr && m_data->GetByte1() != 0) {
        CopyTileBlock(29, 14, 5, 2, 2, codes(winter ? 66 : 63, 2, 2));
    }
    if (m_data != nullptr && m_data->GetByte2() != 0) {
        CopyTileBlock(29, 27, 6, 3, 3, codes(winter ? 67 : 64, 3, 3));
    }
}

} // namespace FARMMAIN
