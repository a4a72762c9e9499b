// The shops' common body: the goods page, latched cursor, count picker, money and keeper window.
#include "rules/scenes/shop/shopbase.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/windowframe.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// Each number picks a 0x800-byte map in video memory. The layer control values in SetUpScreen
// carry the same numbers in bits 8 to 12 (0x1C40 holds 28), so both must change together.
constexpr uint32_t kShopWindowMap = 28;
constexpr uint32_t kShopPageMap = 29;
constexpr uint32_t kShopPatternMap = 30;
constexpr uint32_t kShopMoneyMap = 31;
// Its low ten bits are tile 1023, the same tile SetUpScreen fills the page's map with.
constexpr uint16_t kShopBlankEntry = 0xFFFF;
constexpr uint16_t kShopPatternTile = 3;
constexpr uint16_t kShopFrameTile = 8;
constexpr uint16_t kShopSignSpriteTile = 0;
constexpr uint16_t kShopIconSpriteTile = 64;
constexpr uint16_t kShopIconBank = 4;
// Differs from kShopPatternControl only in the low two bits, the layer's priority. At 1 the
// pattern covers the list layer, whose priority is 2; at 3 it lies behind it. VCountProc switches
// between them so that list rows show only inside the band.
constexpr uint16_t kShopBandControl = 0x3E43;
constexpr uint16_t kShopPatternControl = 0x3E41;
// The glyph codes of the ten digits; the program's font has none.
constexpr std::array<int32_t, 10> kShopDigitCodes{};

enum ShopMoveKey : int32_t { kMoveNone, kMoveUp, kMoveDown, kMoveRight, kMoveLeft, kMoveR, kMoveL };

// A map has 32 x 32 entries of two bytes, which makes 0x800.
uint32_t ShopMapAddress(uint32_t map) { return kHandheldVideoBase + map * 0x800; }
uint32_t ShopTileAddress(uint32_t tile) { return kHandheldVideoBase + tile * TileText::kTileBytes; }

AOBCONV::cObjFile ShopSpriteFile(uint32_t sprite)
{
    const HandheldAssetBlock block = HandheldSpriteEntry(sprite);
    return AOBCONV::cObjFile(block.data, block.size);
}

// The layer's 32 x 32 map in video memory, null when it is outside.
uint16_t* ShopMap(uint32_t map) { return reinterpret_cast<uint16_t*>(HandheldPointer(ShopMapAddress(map), 0x800)); }

// Zero counts as one digit. 405 gives 3: the loop sees 40, then 4, then stops.
int32_t DigitCount(uint32_t value)
{
    int32_t digits = 1;
    for (uint32_t v = value / 10; v != 0; v /= 10) {
        ++digits;
    }
    return digits;
}

} // namespace

void ShopBase::VCountProcObject::Execute(ShopBase* owner)
{
    if (owner != nullptr) {
        owner->VCountProc();
    }
}

// --- Count picker ----------------------------------------------------------

ShopBase::CountPicker::CountPicker(ShopBase* owner) : m_owner(owner)
{
    const HandheldScreenGraphics& screen = GetHandheldScreenGraphics();
    // Without the screen graphics the picker's digit tiles are left as they are.
    if (screen.tiles != nullptr) {
        DmaCopyFrom(screen.tiles->bytes, ShopTileAddress(kPickerDigitTile),
                    std::min<uint32_t>(GraphicsPlaceholderBlock::kSize, 448));
    }
}

void ShopBase::CountPicker::WriteCount()
{
    // The column given is that of the last digit, so a two-digit count fills m_column + 1 and
    // m_column + 2, between the cells Open draws on either side.
    m_owner->PutDigits1x1(m_row + 1, m_column + 2, static_cast<uint32_t>(m_count), kPickerDigitTile);
}

// Places the picker beside the selected good and limits the count to the smallest of the caller's
// maximum, kMaximum and what the money can pay for. It does not set m_count; Close leaves that at
// 1 for the next opening.
void ShopBase::CountPicker::Open(int32_t price, int32_t maximum, int32_t column)
{
    m_price = price;
    // Each good takes two page rows, so the good at index 3 starts at row 10.
    m_row = m_owner->GetSelectedIndex() * 2 + 4;
    m_column = column;
    m_maximum = std::min(maximum, kMaximum);
    // The test also keeps the division from meeting a price of 0.
    if (price > 0) {
        const auto affordable = static_cast<int64_t>(m_owner->GetData()->money.GetBalance() / uint32_t(price));
        // The quotient is unsigned and may be larger than an int32_t holds, so the comparison is
        // made in 64 bits. With a balance of 500 and a price of 120 the limit is 4.
        m_maximum = static_cast<int32_t>(std::min<int64_t>(m_maximum, affordable));
    }
    m_owner->Put(m_row + 1, column, 46);
    WriteCount();
    m_owner->Put(m_row + 1, column + 3, 48);
    m_owner->Put(m_row + 1, column + 4, 47);
    m_owner->QueueVisibleRows();
    m_open = true;
}

void ShopBase::CountPicker::Update(const KeySet& repeated)
{
    const int32_t before = m_count;
    if (repeated.up != 0) {
        // Up and down move by one and wrap around between 1 and m_maximum.
        m_count = m_count + 1 > m_maximum ? 1 : m_count + 1;
    } else if (repeated.down != 0) {
        m_count = m_count - 1 < 1 ? m_maximum : m_count - 1;
    } else if (repeated.right != 0) {
        // Steps of ten stop at the end first and wrap only from there. With a maximum of 25, right
        // goes 1, 11, 21, 25, 1 and left goes 25, 15, 5, 1, 25.
        m_count = m_count == m_maximum ? 1 : std::min(m_count + 10, m_maximum);
    } else if (repeated.left != 0) {
        m_count = m_count == 1 ? m_maximum : (m_count > 11 ? m_count - 10 : 1);
    }
    // With a maximum of 1 a key changes nothing, so there is no redraw and no sound.
    if (m_count == before) {
        return;
    }
    // Old cells are cleared first, since a shorter number would leave the leading digits of the
    // longer one standing.
    m_owner->ClearColumns(m_row + 1, m_column + 1, m_column + 2);
    m_owner->ClearColumns(m_row, 12, 25);
    m_owner->ClearColumns(m_row + 1, 12, 25);
    WriteCount();
    // The total replaces the unit price, right-aligned at column 25. Each digit is two columns
    // wide, so the cleared columns 12 to 25 hold seven digits.
    m_owner->PutDigits2x2(m_row, 25, static_cast<uint32_t>(m_price) * static_cast<uint32_t>(std::max(m_count, 0)));
    m_owner->QueueVisibleRows();
    m_owner->PlayCursorSound();
}

// Takes the picker off the page and writes the price of one piece back where the total stood.
void ShopBase::CountPicker::Close()
{
    m_owner->ClearColumns(m_row + 1, m_column, m_column + 7);
    m_owner->ClearColumns(m_row, 12, 25);
    m_owner->ClearColumns(m_row + 1, 12, 25);
    m_owner->PutDigits2x2(m_row, 25, static_cast<uint32_t>(std::max(m_price, 0)));
    m_owner->QueueVisibleRows();
    m_open = false;
    m_row = 0;
    m_count = 1;
}

// --- Shop base -------------------------------------------------------------

ShopBase::ShopBase(FarmMainData* data)
    : m_data(data), m_page(std::make_unique<PageBuf>()), m_vcount(this),
      m_listArrowFile(ShopSpriteFile(kSpriteShopListArrows)), m_cursorFile(ShopSpriteFile(kSpriteShopCursor)),
      m_pickerArrowFile(ShopSpriteFile(kSpriteShopPickerArrows)), m_picker(this)
{
    SoundGetPlayer(&m_sound, 1);
    MessageWindow::Create(m_window, 0, static_cast<int32_t>(kShopWindowMap), 0, 0, nullptr, nullptr);
    SpriteAnim::Init(m_listUp.anim, &m_listArrowFile, 0, 256);
    SpriteAnim::Init(m_listDown.anim, &m_listArrowFile, 1, 256);
    SpriteAnim::Init(m_pickerUp.anim, &m_pickerArrowFile, 0, 256);
    SpriteAnim::Init(m_pickerDown.anim, &m_pickerArrowFile, 1, 256);
    SpriteAnim::Init(m_cursor.anim, &m_cursorFile, 0, 256);
    m_listUp.x = m_listDown.x = 232;
    m_listUp.y = 24;
    m_listDown.y = 96;
    m_cursor.x = 12;
    m_cursor.visible = true;
    // A page to draw on before the screen is set up.
    PageBuf::Create(*m_page, kPageRows, &GetVSyncTaskList(), &GetIoRegisters(), ShopMapAddress(kShopPageMap));
}

ShopBase::~ShopBase()
{
    // Only SetUpScreen saves the interrupt setting, so without it there is nothing to give back.
    if (m_screenSetUp) {
        HandheldExchangeInterruptEnable(m_savedInterruptEnable);
    }
    MessageWindow::Destroy(m_window);
}

// May run more than once: the maps, tiles and page are built anew, while the saved interrupt
// setting is kept from the first run.
void ShopBase::SetUpScreen()
{
    RegisterBlock& r = GetIoRegisters();
    // 1. Layers: the window, the list, the pattern with its frame, the money.
    r.Set16(kRegBg0Control + 0, 0x1C40);
    r.Set16(kRegBg0Control + 2, 0x1D42);
    r.Set16(kRegBg0Control + 4, kShopPatternControl);
    r.Set16(kRegBg0Control + 6, 0x1F40);
    // The window's map is not among those cleared here.
    for (uint32_t map : {kShopPageMap, kShopPatternMap, kShopMoneyMap}) {
        DmaFill(0, ShopMapAddress(map), 0x800);
    }
    // Has to come before the tile copies below, which write into video memory from tile 0 on.
    DmaFill(0, kHandheldVideoBase, 0x4000);
    r.Set16(kRegDisplayControl, 0x1E40);
    const HandheldScreenGraphics& screen = GetHandheldScreenGraphics();
    if (screen.tiles != nullptr) {
        DmaCopyFrom(screen.tiles->bytes, ShopTileAddress(0), GraphicsPlaceholderBlock::kSize);
    }
    if (uint16_t* pattern = ShopMap(kShopPatternMap)) {
        // The pattern fills the whole map, then the frame is drawn over its top three rows, where
        // the money line stands.
        std::fill(pattern, pattern + 32 * 32, kShopPatternTile);
        DrawWindowFrame(pattern, 0, 0, 30, 3, kShopFrameTile, 0);
    }
    if (screen.palette != nullptr) {
        DmaCopyFrom(screen.palette->bytes, kHandheldPaletteBase, 32);
    }
    if (uint16_t* page = ShopMap(kShopPageMap)) {
        std::fill(page, page + 32 * 32, uint16_t{1023});
    }
    r.Set16(kRegBg0VerticalOffset + 4 * 3, 491);

    // 2. Digits.
    std::array<uint8_t, TileText::kCellBytes> glyph{};
    // A digit takes four tiles, so digit 7 starts at kDigitTile + 28. PutDigits2x2 and RedrawMoney
    // count on this spacing.
    for (uint32_t d = 0; d < kShopDigitCodes.size(); ++d) {
        TileText::LookupGlyph(kShopDigitCodes[d], glyph.data());
        DmaCopyFrom(glyph.data(), ShopTileAddress(kDigitTile + 4 * d), TileText::kCellBytes);
    }

    // 3. The window, the money line and the sign.
    MessageWindow::Open(m_window);
    m_labelTiles.fill(0);
    TileText::WriteText(TilePage{2, 2}, m_labelTiles.data(), 0, 0,
                        pel::WideToCp932(GetMessageText(kMoneyLabelMessage)).c_str());
    DmaCopyFrom(m_labelTiles.data(), ShopTileAddress(kMoneyLabelTile), m_labelTiles.size());
    // The label is a square of 2 x 2 tiles in columns 26 and 27, directly after the amount, which
    // ends at column 25.
    if (uint16_t* money = ShopMap(kShopMoneyMap)) {
        money[30 * 32 + 26] = kMoneyLabelTile;
        money[30 * 32 + 27] = kMoneyLabelTile + 1;
        money[31 * 32 + 26] = kMoneyLabelTile + 2;
        money[31 * 32 + 27] = kMoneyLabelTile + 3;
    }
    // Draws with the digit tiles loaded in step 2 and into the map cleared in step 1, so it must
    // follow both.
    RedrawMoney();

    // 4. The list page.
    PageBuf::Create(*m_page, kPageRows, &GetVSyncTaskList(), &GetIoRegisters(), ShopMapAddress(kShopPageMap));

    // 5. The band's interrupt at line 23.
    r.Set16(kRegDisplayStatus,
            static_cast<uint16_t>((r.Get16(kRegDisplayStatus) & 0xFF) | kDisplayStatusVCountIrq | kBandTop << 8));
    HandheldSetInterruptMask(VCountProcObject::kInterruptMask);
    // Saved on the first run only. A second save would store the shop's own mask, and the
    // destructor would then restore that instead of the setting from before the shop.
    if (!m_screenSetUp) {
        m_savedInterruptEnable = HandheldExchangeInterruptEnable(VCountProcObject::kInterruptMask);
        m_screenSetUp = true;
    }

    // 6. Arrows and cursor.
    m_listUp.x = m_listDown.x = 232;
    m_listUp.y = 24;
    m_listDown.y = 96;
}

// Runs twice a frame, at the band's two edges. Each run sets the pattern's priority for the lines
// that follow and enters the other edge as the next line to interrupt on.
void ShopBase::VCountProc()
{
    RegisterBlock& r = GetIoRegisters();
    const uint16_t line = r.Get16(kRegVerticalCount);
    const uint16_t status = r.Get16(kRegDisplayStatus);
    if (line == kBandTop) {
        // Nothing may ever raise the flag: the wait gives up.
        for (int i = 0; i < kHBlankPolls && (r.Get16(kRegDisplayStatus) & kDisplayStatusHBlank) == 0; ++i) {
        }
        // Written after the wait for the horizontal blank, so that the priority does not change in
        // the middle of a visible line.
        r.Set16(kRegBg0Control + 4, kShopBandControl);
        // The compare line sits in the high byte; keeping the low byte leaves the interrupt enable
        // bits as they were.
        r.Set16(kRegDisplayStatus, static_cast<uint16_t>((status & 0xFF) | kBandBottom << 8));
    } else if (line == kBandBottom) {
        r.Set16(kRegBg0Control + 4, kShopPatternControl);
        r.Set16(kRegDisplayStatus, static_cast<uint16_t>((status & 0xFF) | kBandTop << 8));
    }
}

// Reads an entry back from the page buffer, not from video memory. Cells outside the page read as
// 0.
uint16_t ShopBase::PageEntry(int32_t row, int32_t column) const
{
    if (row < 0 || row >= kPageRows || column < 0 || column >= kPageColumns) {
        return 0;
    }
    uint16_t e = 0;
    std::memcpy(&e, m_page->rows.data() + std::size_t(row) * PageBuf::kRowBytes + std::size_t(column) * 2, 2);
    return e;
}

// Changes only the page buffer; QueueVisibleRows has to follow for the cell to reach the screen.
// Cells outside the page are dropped.
void ShopBase::Put(int32_t row, int32_t column, uint16_t tile, uint16_t palette)
{
    if (row < 0 || row >= kPageRows || column < 0 || column >= kPageColumns) {
        return;
    }
    // The palette goes above bit 12 and the tile into the low ten bits: tile 46 with palette 1
    // gives 0x102E.
    const auto e = static_cast<uint16_t>(palette << 12 | (tile & 0x3FF));
    std::memcpy(m_page->rows.data() + std::size_t(row) * PageBuf::kRowBytes + std::size_t(column) * 2, &e, 2);
}

// Both columns are included. The range is cut to the page, and a range with first beyond last
// clears nothing.
void ShopBase::ClearColumns(int32_t row, int32_t first, int32_t last)
{
    if (row < 0 || row >= kPageRows) {
        return;
    }
    for (int32_t c = std::max(first, 0); c <= std::min(last, kPageColumns - 1); ++c) {
        std::memcpy(m_page->rows.data() + std::size_t(row) * PageBuf::kRowBytes + std::size_t(c) * 2,
                    &kShopBlankEntry, 2);
    }
}

// The column is that of the number's right edge. 1234 at column 25 fills columns 18 to 25 in the
// given row and the one below.
void ShopBase::PutDigits2x2(int32_t row, int32_t column, uint32_t value)
{
    // A number that would run left of its row is not written.
    if (row < 0 || row + 1 >= kPageRows || column >= kPageColumns || column - 2 * DigitCount(value) + 1 < 0) {
        return;
    }
    auto* entry = reinterpret_cast<uint16_t*>(m_page->rows.data() + std::size_t(row) * PageBuf::kRowBytes) + column;
    TileText::WriteDigits2x2(value, entry, kDigitTile, 0, kPageColumns);
}

// Right-aligned like PutDigits2x2, but with one cell a digit: 12 at column 5 fills columns 4 and
// 5.
void ShopBase::PutDigits1x1(int32_t row, int32_t column, uint32_t value, uint16_t firstTile)
{
    if (row < 0 || row >= kPageRows || column >= kPageColumns || column - DigitCount(value) + 1 < 0) {
        return;
    }
    auto* entry = reinterpret_cast<uint16_t*>(m_page->rows.data() + std::size_t(row) * PageBuf::kRowBytes) + column;
    TileText::WriteDigits1x1(value, entry, firstTile, 0);
}

void ShopBase::QueueVisibleRows()
{
    // Scroll is in pixels and rows are eight high. A scroll between two rows shows part of a row
    // at both ends, hence the extra one.
    const int32_t first = m_scroll / 8;
    PageBuf::QueueRows(*m_page, first, first + kScreenHeight / 8 + 1);
}

void ShopBase::SetPageHeight(int32_t height) { PageBuf::SetScrollLimit(*m_page, height); }

void ShopBase::ApplyScroll() { PageBuf::SetScroll(*m_page, m_scroll); }

uint16_t ShopBase::MoneyEntry(int32_t row, int32_t column) const
{
    const uint16_t* money = ShopMap(kShopMoneyMap);
    if (money == nullptr || row < 0 || row >= 32 || column < 0 || column >= 32) {
        return 0;
    }
    return money[row * 32 + column];
}

void ShopBase::RedrawMoney()
{
    uint16_t* money = ShopMap(kShopMoneyMap);
    if (money == nullptr) {
        return;
    }
    // Clears the old amount first, since 999 written over 1000 would leave the leading digit.
    for (int32_t row : {30, 31}) {
        std::fill(money + row * 32 + 5, money + row * 32 + 25, uint16_t{0});
    }
    // At most ten digits: they end at column 25 and start at column 6.
    TileText::WriteDigits2x2(m_data->money.GetBalance(), money + 30 * 32 + 25, kDigitTile, 0, 32);
}

// Shows text with the window's sounds off. Say turns the same sound bits on again, so either may
// follow the other.
void ShopBase::ShowText(const char* text)
{
    MessageWindow::DisableSounds(m_window, 0x3F);
    MessageWindow::PrintReplaced(m_window, text, 0, nullptr);
}

void ShopBase::Say(const char* text)
{
    MessageWindow::EnableSounds(m_window, 0x3F);
    MessageWindow::Print(m_window, text);
}

void ShopBase::PlayCursorSound() { SoundStartSong(m_sound, SE_CURSOR_MOVE); }

// Gives the slot that holds this data, copying it to video memory only the first time it is met.
// Slots are known by pointer alone, so changed bytes behind the same pointer are not copied again.
// Gives -1 for null data or when all slots are taken, and DrawFrame then leaves the icon out.
int32_t ShopBase::SlotFor(std::array<const uint8_t*, kIconSlots>& slots, const uint8_t* data, uint32_t destination,
                          uint32_t bytes, uint32_t stride)
{
    if (data == nullptr) {
        return -1;
    }
    for (int32_t k = 0; k < kIconSlots; ++k) {
        if (slots[static_cast<std::size_t>(k)] == data) {
            return k;
        }
        // Slots fill from the front, so the first empty one also proves that the data is in none
        // of the later ones.
        if (slots[static_cast<std::size_t>(k)] == nullptr) {
            slots[static_cast<std::size_t>(k)] = data;
            DmaCopyFrom(data, destination + static_cast<uint32_t>(k) * stride, bytes);
            return k;
        }
    }
    return -1;
}

// Builds the sprite list from nothing each frame: the sign first, then the icons in view, the
// cursor and the arrows. The message window is updated in between, because its state decides
// whether the cursor moves.
void ShopBase::DrawFrame()
{
    // The handheld showed the last frame's sprites at the V-blank.
    SpriteList& list = GetSpriteList();
    InitSpriteList(list, 0, 0);
    SpriteEntry::Init(list.entries[list.nextSprite++], 16, 4, kShopSignSpriteTile, 0, 0, 3, 0);

    Hardware& h = GetHardware();
    // The states before and after the update are both kept, so a change that happens in this very
    // frame can be told.
    m_windowBefore = MessageWindow::GetState(m_window);
    m_windowAfter =
        MessageWindow::Update(m_window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), m_sound);
    // The cursor and list arrows rest while the window is not open or the picker has the keys; the
    // picker's own arrows are always animated.
    const bool animate = m_windowAfter == MessageWindow::kOpen && !m_picker.IsOpen();

    int32_t drawn = 0;
    for (const IconRow& row : m_iconRows) {
        if (row.y < m_scroll - 8) {
            continue;
        }
        // Stopping here needs m_iconRows sorted by rising y; a row out of order after this point
        // would not be drawn.
        if (row.y > m_scroll + 104) {
            break;
        }
        const int32_t tile = SlotFor(m_tileSlots, row.tiles, kHandheldSpriteTileBase + kShopIconSpriteTile * 32u,
                                     128, 128);
        const int32_t bank = SlotFor(m_paletteSlots, row.palette,
                                     kHandheldSpritePaletteBase + kShopIconBank * 32u, 32, 32);
        if (tile >= 0 && bank >= 0 && list.nextSprite < SpriteList::kEntryCount) {
            // Sprite positions are nine bits across and eight down. An icon 4 pixels above the
            // screen's top gets y = 252, which wraps round to show its lower part.
            SpriteEntry::Init(list.entries[list.nextSprite++], row.x & 0x1FF, (row.y - m_scroll) & 0xFF,
                              static_cast<uint16_t>(kShopIconSpriteTile + 4 * tile),
                              static_cast<uint16_t>(kShopIconBank + bank), 0, 1, 0);
            ++drawn;
        }
    }
    m_iconsDrawn = drawn;

    // The largest scroll the page allows. For a page shorter than the screen it is negative, which
    // keeps the down arrow hidden at scroll 0.
    const int32_t limit = GetPageHeight() - kScreenHeight;
    m_listUp.visible = m_scroll != 0;
    m_listDown.visible = m_scroll < limit;
    m_pickerUp.visible = m_pickerDown.visible = m_picker.IsOpen();
    if (m_picker.IsOpen()) {
        // Lines the arrows up with the count's last digit, at column + 2, one cell above and one
        // below the cursor's height.
        m_pickerUp.x = m_pickerDown.x = static_cast<int16_t>((m_picker.GetColumn() + 2) * 8);
        m_pickerUp.y = static_cast<int16_t>(m_cursorY - 8);
        m_pickerDown.y = static_cast<int16_t>(m_cursorY + 8);
    }
    m_cursor.y = static_cast<int16_t>(m_cursorY);
    m_cursor.Draw(GetSpriteList(), m_cursorFile, animate, true);
    m_listUp.Draw(GetSpriteList(), m_listArrowFile, animate, m_listUp.visible);
    m_listDown.Draw(GetSpriteList(), m_listArrowFile, animate, m_listDown.visible);
    m_pickerUp.Draw(GetSpriteList(), m_pickerArrowFile, true, m_pickerUp.visible);
    m_pickerDown.Draw(GetSpriteList(), m_pickerArrowFile, true, m_pickerDown.visible);
}

// Keeps a press until MoveCursor can take it. A press sets pending, MoveCursor turns pending into
// accepted, and the next call here clears accepted, so an accepted key lasts from one call to the
// next. On the call that clears it, a new press of the same button is not recorded.
void ShopBase::StepLatches()
{
    const KeySet pressed = GetTriggeredKeys();
    if (m_aAccepted != 0 && m_aPending == 0) {
        m_aAccepted = 0;
    } else if (pressed.a != 0) {
        m_aPending = 1;
    }
    if (m_bAccepted != 0 && m_bPending == 0) {
        m_bAccepted = 0;
    } else if (pressed.b != 0) {
        m_bPending = 1;
    }
}

// A row is 16 pixels, scrolled in four steps of 4, so two rows take eight calls of MoveCursor. The
// sign gives the direction.
void ShopBase::StartRowScroll(int32_t rows) { m_rowScroll = 4 * rows; }

// Call once a frame with the number of goods. It finishes a running scroll first, then takes a
// waiting A, then a waiting B, and only then a move key.
void ShopBase::MoveCursor(int32_t count)
{
    // The lowest cursor position for the goods there are: 40 for one, 56 for two, 72 for three and
    // 88 from four on.
    const int32_t lowest = count <= 1 ? 40 : count == 2 ? 56 : count == 3 ? 72 : 88;
    StepLatches();
    // No move starts while the page glides, but StepLatches has already run, so A or B pressed now
    // is kept and taken when the scroll is over.
    if (m_rowScroll != 0) {
        const int32_t direction = m_rowScroll > 0 ? 1 : -1;
        m_scroll = static_cast<int16_t>(m_scroll + 4 * direction);
        m_rowScroll -= direction;
        ApplyScroll();
        return;
    }

    // A move key counts only while no other key is held.
    const uint16_t held = static_cast<uint16_t>(GetHeldKeys().Packed() & 0x3FF);
    const KeySet repeated = GetRepeatedKeys();
    const struct {
        uint16_t flag;
        uint16_t bit;
        int32_t key;
    } candidates[] = {
        {repeated.up, kKeyUp, kMoveUp},       {repeated.down, kKeyDown, kMoveDown}, {repeated.right, kKeyRight, kMoveRight},
        {repeated.left, kKeyLeft, kMoveLeft}, {repeated.r, kKeyR, kMoveR},          {repeated.l, kKeyL, kMoveL},
    };
    int32_t key = kMoveNone;
    for (const auto& c : candidates) {
        // With two directions held, or a direction together with A, no candidate passes and the
        // cursor stays.
        if (c.flag != 0 && (held & ~c.bit) == 0) {
            key = c.key;
            break;
        }
    }

    // Taken before any move, so the good accepted is the one that was selected when A came. A
    // waiting B stays for the next call.
    if (m_aPending != 0) {
        m_aPending = 0;
        m_aAccepted = 1;
        return;
    }
    if (key != kMoveNone) {
        m_aAccepted = 0;
    }
    if (m_bPending != 0) {
        m_bPending = 0;
        m_bAccepted = 1;
        return;
    }
    if (key != kMoveNone) {
        m_bAccepted = 0;
        Move(key, lowest);
    }
}

// Keeps one rule in every branch: m_selected equals the rows scrolled past plus the cursor's row
// on screen. It changes at once, while the page follows over the next frames through m_rowScroll.
// Branches that can't move return and so skip the sound at the end.
void ShopBase::Move(int32_t key, int32_t lowest)
{
    const int32_t top = GetPageHeight() - kScreenHeight;
    const int32_t y = m_cursorY;
    switch (key) {
    case kMoveUp:
        if (y > kTopRow) {
            CursorUp();
        } else if (m_scroll > 0) {
            StartRowScroll(-1);
        } else {
            return;
        }
        --m_selected;
        ApplyScroll();
        break;
    case kMoveDown:
        if (y < lowest) {
            CursorDown();
        } else if (m_scroll >= top) {
            // Holds the scroll at the page's end, without a sound.
            m_scroll = static_cast<int16_t>(top);
            return;
        } else {
            StartRowScroll(1);
        }
        ++m_selected;
        ApplyScroll();
        break;
    case kMoveRight:
        // Right moves two goods where it can. From the upper two positions the cursor alone moves,
        // and by one only if the list ends there.
        if (y == 40 || y == 56) {
            if (y + kRowHeight > lowest) {
                return;
            }
            CursorDown();
            ++m_selected;
            if (m_cursorY + kRowHeight <= lowest) {
                CursorDown();
                ++m_selected;
            }
        } else if (y == 72) {
            if (lowest == 88) {
                // The cursor gives one good and the scroll the other; at the page's end only the
                // cursor's one is left.
                m_cursorY = 88;
                if (m_scroll < top) {
                    StartRowScroll(1);
                    m_selected += 2;
                } else {
                    m_selected += 1;
                }
            }
        } else {
            if (m_scroll >= top) {
                return;
            }
            // Two rows are scrolled only if more than one remains. With a top of 48, scroll 16
            // moves two rows to 48, while scroll 32 moves one.
            if (m_scroll < top - 16) {
                StartRowScroll(2);
                m_selected += 2;
            } else {
                StartRowScroll(1);
                m_selected += 1;
            }
        }
        break;
    case kMoveLeft:
        // Left mirrors right: the cursor alone from the lower two positions, cursor and scroll
        // from 56, and the scroll alone from the top.
        if (y == 72 || y == 88) {
            m_cursorY -= 2 * kRowHeight;
            m_selected -= 2;
        } else if (y == 56) {
            m_cursorY = kTopRow;
            if (m_scroll > 0) {
                StartRowScroll(-1);
                m_selected -= 2;
            } else {
                m_selected -= 1;
            }
        } else {
            if (m_scroll == 0) {
                return;
            }
            // At 16 pixels or less just one row is left above, and two would run past the page's
            // start.
            if (m_scroll <= 16) {
                StartRowScroll(-1);
                m_selected -= 1;
            } else {
                StartRowScroll(-2);
                m_selected -= 2;
            }
        }
        break;
    case kMoveR:
        if (m_scroll >= top) {
            return;
        }
        StartRowScroll(1);
        // R scrolls the page under the cursor. The cursor goes up a row to stay on its good, and
        // only at the top row does the selection pass to the next.
        if (y > kTopRow) {
            CursorUp();
        } else {
            ++m_selected;
        }
        break;
    case kMoveL:
        if (m_scroll == 0) {
            return;
        }
        StartRowScroll(-1);
        // L does the reverse: the cursor follows its good down until it is at 88, where the
        // selection drops to the one before.
        if (y < 88) {
            CursorDown();
        } else {
            --m_selected;
        }
        break;
    default:
        return;
    }
    PlayCursorSound();
}

} // namespace FARMMAIN
