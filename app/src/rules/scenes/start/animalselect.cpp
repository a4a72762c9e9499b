// Picking a hen, cow or sheep from a scrolling list for the field scene.
#include "rules/scenes/start/animalselect.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

constexpr uint32_t kSelectWindowMap = 29;
constexpr uint32_t kSelectPageMap = 30;
constexpr uint32_t kSelectBackMap = 31;
constexpr uint16_t kSelectDigitTile = 160;
// Tile ranges must not overlap. The six-by-two status label takes 32 to 43, the two-by-two labels
// follow from 68 in steps of four, the mark takes 92 to 95 and the ten digits 160 to 199.
constexpr uint16_t kSelectStatusTile = 32;
constexpr uint16_t kSelectSeasonTile = 68;
constexpr uint16_t kSelectYearTile = 84;
constexpr uint16_t kSelectDayTile = 88;
constexpr uint16_t kSelectMarkTile = 92;
constexpr uint16_t kSelectHeartTile = 96;
constexpr uint16_t kSelectNameTile = 256;
constexpr uint16_t kSelectIconSpriteTile = 64;
constexpr uint16_t kSelectIconBank = 3;
constexpr int32_t kSelectColumns = 32;
// The glyph codes of the ten digits; the program's font has none.
constexpr std::array<int32_t, 10> kSelectDigitCodes{};

// A map takes 0x800 bytes, so map 30 starts 0xF000 bytes into video memory.
uint32_t SelectMapAddress(uint32_t map) { return kHandheldVideoBase + map * 0x800; }
uint32_t SelectTileAddress(uint32_t tile) { return kHandheldVideoBase + tile * TileText::kTileBytes; }

AOBCONV::cObjFile SelectSpriteFile(uint32_t sprite)
{
    const HandheldAssetBlock block = HandheldSpriteEntry(sprite);
    return AOBCONV::cObjFile(block.data, block.size);
}

const uint8_t* SelectGraphic(uint32_t graphic, uint32_t bytes)
{
    return HandheldAssetBytes(HandheldGraphicTable(graphic), 0, bytes);
}

std::string SelectText(uint32_t id) { return pel::WideToCp932(GetMessageText(id)); }

// The icon pictures by growth, the same the ledger's animal pages show.
uint32_t SelectIconGraphic(int32_t kind, const AnimalRecord& a)
{
    // The result is the picture's graphic number, and the palette is the number after it, which is
    // how AddRow loads both. For sheep the wool test comes before pregnancy here, while AnswerFor
    // tests pregnancy first, so the icon and the spoken answer can follow different conditions.
    switch (kind) {
    case AnimalSelect::kHens:
        return a.IsAgeOver6() ? 91 : 93;
    case AnimalSelect::kCows:
        switch (a.GetGrowthStage()) {
        case 2: return a.IsPregnant() ? 63 : 57;
        case 1: return 59;
        default: return 61;
        }
    default:
        if (!a.IsGrowthAtLeast20()) return 143;
        if (a.IsSheepWoolGrowing()) return 141;
        return a.IsPregnant() ? 145 : 139;
    }
}

// Message ids by use (rows) and kind (columns); 0 where a kind has none.
enum SelectUse : int32_t {
    // These values index the rows of kSelectMessages, so the two must keep the same order.
    kUseQuestion,
    kUseConfirm,
    kUseNotGrown,
    kUsePregnant,
    kUseFlagged,
    kUseLeaving,
    kUseFarewell,
    kUseBack,
};
// The zeros match AnswerFor: hens get neither the pregnant nor the flagged answer, and cows do not
// get the flagged one.
constexpr uint32_t kSelectMessages[8][3] = {
    {33000034, 33000035, 33000036}, {33000037, 33000038, 33000039}, {33000043, 33000044, 33000045},
    {0, 33000046, 33000047},        {0, 0, 33000048},               {33000052, 33000049, 33000049},
    {33000053, 33000050, 33000050}, {33000054, 33000051, 33000055},
};

} // namespace

AnimalSelect::AnimalSelect(std::unique_ptr<MAP::MapScene::CustomGenerator> back, FarmMainData* data, int32_t kind)
    : m_body(std::make_unique<Implement>(std::move(back), data, kind))
{
}

AnimalSelect::~AnimalSelect() = default;

std::unique_ptr<SceneGenerator> AnimalSelect::Run() { return m_body->Run(); }

AnimalSelect::Implement::Implement(std::unique_ptr<MAP::MapScene::CustomGenerator> back, FarmMainData* data,
                                   int32_t kind)
    : m_back(std::move(back)), m_data(data), m_kind(kind), m_page(std::make_unique<PageBuf>()),
      m_arrowFile(SelectSpriteFile(kSpriteSelectArrows)), m_cursorFile(SelectSpriteFile(kSpriteSelectCursor))
{
    // Both arrows share one file and differ in the animation number, 0 for up and 1 for down. The
    // files are members, so they last as long as the sprites that are given their addresses.
    SpriteAnim::Init(m_upArrow.anim, &m_arrowFile, 0, 256);
    SpriteAnim::Init(m_downArrow.anim, &m_arrowFile, 1, 256);
    SpriteAnim::Init(m_cursor.anim, &m_cursorFile, 0, 256);
    m_cursor.x = 12;
    m_cursor.y = kTopRow;
    m_cursor.visible = true;
    MessageWindow::Create(m_window, 0, static_cast<int32_t>(kSelectWindowMap), 0, 0, nullptr, nullptr);
    MessageWindow::SetFace(m_window, kind == kHens ? 0 : 180);
    SoundGetPlayer(&m_sound, 1);
}

AnimalSelect::Implement::~Implement()
{
    // After a normal Run the fade is already gone and this does nothing; it matters when the
    // object is destroyed before Run has finished.
    m_fade.reset();
    MessageWindow::Destroy(m_window);
    m_page.reset();
}

uint16_t AnimalSelect::Implement::PageEntry(int32_t row, int32_t column) const
{
    if (row < 0 || row >= kPageRows || column < 0 || column >= kSelectColumns) {
        return 0;
    }
    uint16_t e = 0;
    std::memcpy(&e, m_page->rows.data() + std::size_t(row) * PageBuf::kRowBytes + std::size_t(column) * 2, 2);
    return e;
}

void AnimalSelect::Implement::Put(int32_t row, int32_t column, uint16_t tile, uint16_t palette)
{
    if (row < 0 || row >= kPageRows || column < 0 || column >= kSelectColumns) {
        return;
    }
    // A map entry holds the palette in its top four bits and the tile in the low ten. Tile 96 with
    // palette 2 gives 0x2060, and the two flip bits between them stay clear.
    const auto e = static_cast<uint16_t>(palette << 12 | (tile & 0x3FF));
    std::memcpy(m_page->rows.data() + std::size_t(row) * PageBuf::kRowBytes + std::size_t(column) * 2, &e, 2);
}

// Tiles are numbered row by row: a block two wide and two high from tile 68 has 68 and 69 above 70
// and 71. Cells outside the page are dropped by Put, but the numbering still advances past them.
void AnimalSelect::Implement::PutBlock(int32_t row, int32_t column, int32_t width, int32_t height,
                                       uint16_t firstTile, uint16_t palette)
{
    uint16_t n = firstTile;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            Put(row + r, column + c, n++, palette);
        }
    }
}

// The column is that of the last digit's right half. The value 12 at column 26 needs four columns,
// 23 to 26, which leaves column 27 free for the label that AddRow puts there.
void AnimalSelect::Implement::PutDigits2x2(int32_t row, int32_t column, uint32_t value)
{
    int32_t digits = 1;
    for (uint32_t v = value / 10; v != 0; v /= 10) {
        ++digits;
    }
    // A number that would run left of its row is not written.
    if (row < 0 || row + 1 >= kPageRows || column >= kSelectColumns || column - 2 * digits + 1 < 0) {
        return;
    }
    auto* entry = reinterpret_cast<uint16_t*>(m_page->rows.data() + std::size_t(row) * PageBuf::kRowBytes) + column;
    TileText::WriteDigits2x2(value, entry, kSelectDigitTile, 0, kSelectColumns);
}

// Counts back in seasons of 30 days and years of four seasons; the day passed in starts at 0. With
// season 0, day 4 and age 40, the first subtraction gives day -6 and season -1. Borrowing a season
// gives day 24 and season -2, which wraps to season 2, and the day is returned as 25.
AnimalSelect::Implement::BirthDate AnimalSelect::Implement::BirthDateOf(int64_t season, int64_t day, uint32_t age)
{
    int64_t d = day - int64_t{age % 30};
    int64_t s = season - int64_t{age / 30};
    if (d < 0) {
        d += 30;
        s -= 1;
    }
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder.
    return {static_cast<int32_t>(((s % 4) + 4) % 4), static_cast<int32_t>(d + 1)};
}

// The order of the tests decides which refusal is given when several apply: too young comes first,
// then pregnant, then the wool flag.
AnimalSelect::Implement::Answer AnimalSelect::Implement::AnswerFor(int32_t kind, const AnimalRecord& a)
{
    switch (kind) {
    case kHens:
        return a.IsAgeOver6() ? kMayChoose : kNotGrown;
    case kCows:
        if (a.GetGrowthStage() < 2) return kNotGrown;
        return a.IsPregnant() ? kPregnant : kMayChoose;
    default:
        if (!a.IsGrowthAtLeast20()) return kNotGrown;
        if (a.IsPregnant()) return kPregnant;
        return a.IsSheepWoolGrowing() ? kFlagged : kMayChoose;
    }
}

// Checks the upper bound alone, so the slot must not be negative. An unknown kind gives null, as
// an empty place may.
const AnimalRecord* AnimalSelect::Implement::AnimalAt(int32_t slot) const
{
    FarmStock& farm = m_data->farm;
    switch (m_kind) {
    case kHens: return slot < farm.coop.GetCapacity() ? farm.coop.GetHen(slot) : nullptr;
    case kCows: return slot < farm.barn.GetCapacity() ? farm.barn.GetCow(slot) : nullptr;
    case kSheep: return slot < farm.barn.GetCapacity() ? farm.barn.GetSheep(slot) : nullptr;
    default: return nullptr;
    }
}

uint32_t AnimalSelect::Implement::Message(int32_t use) const
{
    // An unknown kind gives message 0. The use is not checked and must be a SelectUse value.
    return m_kind >= kHens && m_kind <= kSheep ? kSelectMessages[use][m_kind] : 0;
}

// Loads what the list draws with; the rows themselves come later from BuildList. The labels and
// palettes placed here are referred to by fixed tile and palette numbers in AddRow, so both
// methods must change together.
void AnimalSelect::Implement::SetUpScreen()
{
    BeginForcedBlank();
    RegisterBlock& r = GetIoRegisters();
    // Bits 8 to 12 of each value choose the map, 29, 30 and 31 in turn, and the lowest two bits
    // the priority, 0 to 2. The window therefore lies over the page, and the page over the back.
    r.Set16(kRegBg0Control + 0, 0x1D40);
    r.Set16(kRegBg0Control + 2, 0x1E41);
    r.Set16(kRegBg0Control + 4, 0x3F42);
    for (uint32_t map : {kSelectWindowMap, kSelectPageMap, kSelectBackMap}) {
        DmaFill(0, SelectMapAddress(map), 0x800);
    }
    // Turns on layers 1 and 2 and the sprites. Layer 0, which shows the window's map, is left off
    // in this value.
    r.Set16(kRegDisplayControl, 0x1640);
    const HandheldScreenGraphics& screen = GetHandheldScreenGraphics();
    if (screen.tiles != nullptr) {
        // This block starts at tile 0, so it goes in before the digits and labels that are placed
        // at their own tiles below.
        DmaCopyFrom(screen.tiles->bytes, SelectTileAddress(0), GraphicsPlaceholderBlock::kSize);
    }

    std::array<uint8_t, TileText::kCellBytes> glyph{};
    for (uint32_t d = 0; d < kSelectDigitCodes.size(); ++d) {
        TileText::LookupGlyph(kSelectDigitCodes[d], glyph.data());
        DmaCopyFrom(glyph.data(), SelectTileAddress(kSelectDigitTile + 4 * d), TileText::kCellBytes);
    }

    TileText::WriteText(TilePage{6, 2}, m_statusTiles.data(), 0, 0, SelectText(33000008).c_str());
    DmaCopyFrom(m_statusTiles.data(), SelectTileAddress(kSelectStatusTile), m_statusTiles.size());
    const uint32_t labels[6] = {33000011, 33000012, 33000013, 33000014, 33000015, 30000011};
    // The first four labels are the seasons in order, four tiles apart, so AddRow can find one as
    // 68 plus four times the season: season 2 is tile 76.
    const uint16_t labelTiles[6] = {68, 72, 76, 80, kSelectYearTile, kSelectDayTile};
    for (int i = 0; i < 6; ++i) {
        TileText::WriteText(TilePage{2, 2}, m_labelTiles[i].data(), 0, 0, SelectText(labels[i]).c_str());
        DmaCopyFrom(m_labelTiles[i].data(), SelectTileAddress(labelTiles[i]), m_labelTiles[i].size());
    }
    DmaCopyFrom(SelectGraphic(49, 128), SelectTileAddress(kSelectMarkTile), 128);
    // The mark uses background palette 1 and the heart palette 2, the numbers AddRow passes to
    // PutBlock and Put.
    DmaCopyFrom(SelectGraphic(50, 32), kHandheldPaletteBase + 1 * 32, 32);
    DmaCopyFrom(SelectGraphic(89, 32), SelectTileAddress(kSelectHeartTile), 32);
    DmaCopyFrom(SelectGraphic(90, 32), kHandheldPaletteBase + 2 * 32, 32);
    PageBuf::Create(*m_page, kPageRows, &GetVSyncTaskList(), &GetIoRegisters(), SelectMapAddress(kSelectPageMap));
}

// Fills m_slots, which translates a list position into a building slot. With animals in slots 0, 2
// and 5 it holds those three numbers, and list position 1 means slot 2. An unknown kind leaves the
// list empty, which makes Run finish with slot -1.
void AnimalSelect::Implement::BuildList()
{
    if (m_kind < kHens || m_kind > kSheep) {
        return;
    }
    const int32_t capacity = m_kind == kHens ? m_data->farm.coop.GetCapacity() : m_data->farm.barn.GetCapacity();
    for (int32_t slot = 0; slot < capacity; ++slot) {
        const AnimalRecord* animal = AnimalAt(slot);
        // The page has room for as many rows as a building has places.
        if (animal == nullptr || static_cast<int32_t>(m_slots.size()) >= kNameAreas) {
            continue;
        }
        // The row number is the list's size before the slot is added, so this call must come
        // before push_back.
        AddRow(static_cast<int32_t>(m_slots.size()), *animal);
        m_slots.push_back(slot);
    }
}

// A row is six tiles high, which is the 48 pixels of kRowHeight. Row 2 starts at tile row 12 and
// has its name line at pixel 112. Sixteen rows end at tile row 95, inside the 100 rows of the
// page.
void AnimalSelect::Implement::AddRow(int32_t r, const AnimalRecord& animal)
{
    const int32_t row = 6 * r;
    const auto y = static_cast<int16_t>(kRowHeight * r + 16);
    if (animal.HasPrize()) {
        PutBlock(row, 1, 2, 2, kSelectMarkTile, 1);
    }

    std::array<uint8_t, kNameAreaBytes>& name = m_names[static_cast<std::size_t>(r)];
    name.fill(0);
    TileText::WriteText(TilePage{12, 2}, name.data(), 0, 0, pel::WideToCp932(animal.GetName()).c_str());
    // Four tile areas are shared in turn, so row 4 uses row 0's tiles again. Row 0's name ends at
    // pixel 32 and row 4's begins at 208, too far apart for a screen of 160 pixels to show both. A
    // smaller row height would break this.
    const auto nameTile = static_cast<uint16_t>(kSelectNameTile + 24 * (r % 4));
    PutBlock(row + 2, 3, 12, 2, nameTile, 0);
    // The name is drawn into memory now, and DrawSprites copies it to the shared tiles while the
    // row is near the screen.
    m_nameRows.push_back({y, r, SelectTileAddress(nameTile)});

    PutBlock(row + 2, 16, 6, 2, kSelectStatusTile, 0);
    // The age is in days and a year has 120 of them, so an age of 250 shows as 2.
    PutDigits2x2(row + 2, 26, animal.GetAge() / 120);
    PutBlock(row + 2, 27, 2, 2, kSelectYearTile, 0);

    for (int i = 0; i < animal.GetHeartCount(); ++i) {
        Put(row + 4, 5 + i, kSelectHeartTile, 2);
    }

    // Stepped back from the calendar's day; the day is kept inside the
    // season for a record from outside.
    const CalendarRecord& today = m_data->calendar;
    const BirthDate birth = BirthDateOf(today.season, std::clamp(today.day, 0, 29), animal.GetAge());
    PutBlock(row + 4, 21, 2, 2, static_cast<uint16_t>(kSelectSeasonTile + 4 * birth.season), 0);
    PutDigits2x2(row + 4, 26, static_cast<uint32_t>(birth.day));
    PutBlock(row + 4, 27, 2, 2, kSelectDayTile, 0);

    const uint32_t icon = SelectIconGraphic(m_kind, animal);
    // Rows are added from top to bottom, and DrawSprites relies on that order to stop at the first
    // icon below the screen.
    m_iconRows.push_back({y, 8, SelectGraphic(icon, 128), SelectGraphic(icon + 1, 32)});
}

// Can be used once, since it moves the return generator out. Each frame refreshes keys and window
// first, then checks for the end, then steps the dialog and draws.
std::unique_ptr<SceneGenerator> AnimalSelect::Implement::Run()
{
    SetUpScreen();
    BuildList();
    const auto n = static_cast<int32_t>(m_slots.size());
    // Five rows ask for a height of 256. Less the screen's 160 that leaves 96 pixels to scroll,
    // exactly the two rows that do not fit beside the first three.
    PageBuf::SetScrollLimit(*m_page, kRowHeight * (n - 1) + 64);
    m_scroll = 0;
    PageBuf::SetScroll(*m_page, 0);
    PageBuf::QueueRows(*m_page, 0, PageBuf::kMapRows);
    m_upArrow.x = m_downArrow.x = 232;
    m_upArrow.y = 8;
    m_downArrow.y = 144;
    m_fade = StartSceneFadeIn(*this);

    for (;;) {
        WaitFrame();
        // The handheld showed the last frame's sprites at the V-blank.
        InitSpriteList(GetSpriteList(), 0, 0);
        UpdateRepeatKeys();
        Hardware& h = GetHardware();
        const int32_t windowState =
            MessageWindow::Update(m_window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), m_sound);

        // The result is handed over once the fade-out has left the task list, so the scene stays
        // up until the picture has gone.
        if (m_endRequested && !m_fade->IsLinked()) {
            if (m_back) {
                m_back->SetResult(m_resultSlot);
            }
            m_fade.reset();
            return std::move(m_back);
        }
        // With nothing to list the scene ends in its first frame, without a fade-out. This also
        // keeps StepDialog and StepCursor from running on an empty m_slots.
        if (m_slots.empty()) {
            m_resultKind = m_kind;
            m_resultSlot = -1;
            if (m_back) {
                m_back->SetResult(-1);
            }
            m_fade.reset();
            return std::move(m_back);
        }
        StepDialog(windowState);
        // Passes true only while the window is closed, so the sprite animations are held during a
        // dialog.
        DrawSprites(windowState == MessageWindow::kClosed);
    }
}

void AnimalSelect::Implement::PlayCursorSound() { SoundStartSong(m_sound, SE_CURSOR_MOVE); }

void AnimalSelect::Implement::ApplyScroll() { PageBuf::SetScroll(*m_page, m_scroll); }

void AnimalSelect::Implement::StartScroll(int32_t direction)
{
    // The first of the twelve steps is taken in the frame of the key.
    m_rowScroll = (kScrollFrames - 1) * direction;
    // Four pixels now and eleven more steps of four from StepDialog make 48, one row.
    m_scroll = static_cast<int16_t>(m_scroll + 4 * direction);
    ApplyScroll();
}

// The cursor moves between at most three screen positions, 24, 72 and 120, and past the outer ones
// the page scrolls instead. With five rows, going down from 120 scrolls by 48 twice and then does
// nothing. At rest the selected index equals the scrolled rows plus the cursor's position.
void AnimalSelect::Implement::StepCursor()
{
    const KeySet repeated = GetRepeatedKeys();
    const auto n = static_cast<int32_t>(m_slots.size());
    const int32_t lowest = kTopRow + kRowHeight * (std::min(n, 3) - 1);
    const int32_t limit = GetPageHeight() - kScreenHeight;
    if (repeated.up != 0) {
        if (m_cursor.y > kTopRow) {
            m_cursor.y = static_cast<int16_t>(m_cursor.y - kRowHeight);
        } else if (m_scroll > 0) {
            StartScroll(-1);
        } else {
            return;
        }
        --m_selected;
        PlayCursorSound();
    } else if (repeated.down != 0) {
        if (m_cursor.y < lowest) {
            m_cursor.y = static_cast<int16_t>(m_cursor.y + kRowHeight);
        } else if (m_scroll < limit) {
            StartScroll(1);
        } else {
            return;
        }
        ++m_selected;
        PlayCursorSound();
    }
    // Needs at least one row, because clamp requires its upper bound not to lie below its lower
    // one.
    m_selected = std::clamp(m_selected, 0, n - 1);
}

void AnimalSelect::Implement::Print(uint32_t message)
{
    const std::string text = SelectText(message);
    MessageWindow::Print(m_window, text.c_str());
}

void AnimalSelect::Implement::Ask(uint32_t question)
{
    const std::string q = SelectText(question);
    const std::string yes = SelectText(kYes);
    const std::string no = SelectText(kNo);
    MessageWindow::AskChoicesWithCaption(m_window, q.c_str(), yes.c_str(), no.c_str(), nullptr, nullptr, nullptr);
}

// Records the result and reuses the scene's fade task for the way out. The task must be in the
// list before Run next looks at it, or Run would take the fade as finished. Slot -1 stands for no
// choice.
void AnimalSelect::Implement::StartEnd(int32_t slot)
{
    m_resultKind = m_kind;
    m_resultSlot = slot;
    m_endRequested = true;
    HardwareFade::StartFadeOut(m_fade->GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    GetTaskList().Add(m_fade.get());
    m_state = kEnding;
}

void AnimalSelect::Implement::StepDialog(int32_t windowState)
{
    // The talking states wait for this, so one message or question is through before the next step
    // begins.
    const bool idle = windowState == MessageWindow::kOpen;
    switch (m_state) {
    case kBrowsing: {
        // Keys are ignored until the row has scrolled its full height, which keeps the cursor
        // lined up with the rows.
        if (m_rowScroll != 0) {
            const int32_t direction = m_rowScroll > 0 ? 1 : -1;
            m_scroll = static_cast<int16_t>(m_scroll + 4 * direction);
            m_rowScroll -= direction;
            ApplyScroll();
            break;
        }
        const KeySet repeated = GetRepeatedKeys();
        const KeySet pressed = GetTriggeredKeys();
        if (repeated.up != 0 || repeated.down != 0) {
            StepCursor();
        } else if (pressed.a != 0) {
            const AnimalRecord* animal = AnimalAt(m_slots[static_cast<std::size_t>(m_selected)]);
            // The answer is worked out at the key press and kept in m_answer, as the window needs
            // time to open before it can be spoken.
            m_answer = animal != nullptr ? AnswerFor(m_kind, *animal) : kNotGrown;
            MessageWindow::Open(m_window);
            m_state = kAnswering;
        } else if (pressed.b != 0) {
            MessageWindow::Open(m_window);
            m_state = kLeaving;
        }
        break;
    }
    case kAnswering:
        if (!idle) break;
        switch (m_answer) {
        case kMayChoose:
            Ask(Message(kUseQuestion));
            m_state = kAsked;
            break;
        case kPregnant:
            Print(Message(kUsePregnant));
            m_state = kRefused;
            break;
        case kFlagged:
            Print(Message(kUseFlagged));
            m_state = kRefused;
            break;
        default:
            Print(Message(kUseNotGrown));
            m_state = kRefused;
            break;
        }
        break;
    case kRefused:
        if (!idle) break;
        m_answer = kNoAnswer;
        MessageWindow::Close(m_window);
        m_state = kBrowsing;
        break;
    case kAsked:
    // The choice of an animal and the wish to leave share this step. Choice 1 accepts the question
    // asked, choice 2 returns to the list, and any other value waits for another frame.
    case kAskedLeaving: {
        if (!idle) break;
        const int32_t choice = MessageWindow::GetChoice(m_window);
        if (choice == 1) {
            const bool leaving = m_state == kAskedLeaving;
            Print(Message(leaving ? kUseFarewell : kUseConfirm));
            m_state = leaving ? kFarewell : kConfirmed;
        } else if (choice == 2) {
            Print(Message(kUseBack));
            m_state = kGoingBack;
        }
        break;
    }
    case kLeaving:
        if (!idle) break;
        Ask(Message(kUseLeaving));
        m_state = kAskedLeaving;
        break;
    case kGoingBack:
        if (!idle) break;
        MessageWindow::Close(m_window);
        m_state = kBrowsing;
        break;
    case kFarewell:
        if (!idle) break;
        MessageWindow::Close(m_window);
        // Leaving ends with slot -1 after the window is told to close.
        StartEnd(-1);
        break;
    case kConfirmed:
        if (!idle) break;
        // The window stays open through the fade.
        StartEnd(m_slots[static_cast<std::size_t>(m_selected)]);
        break;
    // Covers kEnding, where Run is waiting for the fade.
    default:
        break;
    }
}

void AnimalSelect::Implement::DrawSprites(bool animate)
{
    const int32_t limit = GetPageHeight() - kScreenHeight;
    m_upArrow.visible = m_scroll > 0;
    m_downArrow.visible = m_scroll < limit;
    m_cursor.Draw(GetSpriteList(), m_cursorFile, animate, m_cursor.visible);
    m_upArrow.Draw(GetSpriteList(), m_arrowFile, animate, m_upArrow.visible);
    m_downArrow.Draw(GetSpriteList(), m_arrowFile, animate, m_downArrow.visible);

    // Only the rows in the visible band take an icon slot.
    int k = 0;
    SpriteList& list = GetSpriteList();
    for (const IconRow& row : m_iconRows) {
        // Skips rows wholly above the screen. At scroll 96 the row at 16 is skipped, since 16 plus
        // 48 is less than 96.
        if (row.y + kRowHeight < m_scroll) {
            continue;
        }
        if (row.y > m_scroll + kScreenHeight || k >= kIconSlots) {
            break;
        }
        // Icon slots are given out afresh every frame in drawing order, so tiles and palette are
        // copied again each time. Slot 1 takes tile 68 and palette 4.
        const auto tile = static_cast<uint16_t>(kSelectIconSpriteTile + 4 * k);
        const auto bank = static_cast<uint16_t>(kSelectIconBank + k);
        DmaCopyFrom(row.tiles, kHandheldSpriteTileBase + tile * TileText::kTileBytes, 128);
        DmaCopyFrom(row.palette, kHandheldSpritePaletteBase + bank * 32u, 32);
        if (list.nextSprite < SpriteList::kEntryCount) {
            // The masks wrap negative positions the way the sprite hardware expects: a row 8
            // pixels above the top gets y 248 and shows its lower part.
            SpriteEntry::Init(list.entries[list.nextSprite++], row.x & 0x1FF, (row.y - m_scroll) & 0xFF, tile, bank,
                              0, 1, 0);
        }
        ++k;
    }
    m_iconsDrawn = k;
    // Two rows sharing a tile area can both pass this test, for example rows 0 and 4 at scroll 48.
    // The later row is copied last and keeps the tiles, and the earlier name has already left the
    // screen.
    for (const NameRow& row : m_nameRows) {
        if (row.y + kRowHeight < m_scroll || row.y > m_scroll + kScreenHeight) {
            continue;
        }
        DmaCopyFrom(m_names[static_cast<std::size_t>(row.area)].data(), row.destination, kNameAreaBytes);
    }
}

} // namespace FARMMAIN
