// A ring of tall scrolling pages: page cells, digits, scrolling, turning and closing.
#include "rules/scenes/ledger/pagescrollenv.h"

#include <algorithm>
#include <cstring>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/tiletext.h"

namespace FARMMAIN {

namespace {

// Runs a view of tall scrolling pages on the emulated handheld. The constructor sets up layers,
// digits and arrows; Run then needs a page given through SetPage and loops once a frame, reading
// keys, changing the scroll or calling TurnPage, and ending in DrawFrame. DrawFrame rebuilds the
// sprite list, and the page adds its icons and copies for the visible band. Graphics for sprites,
// icons and titles go through QueueCopy, which keeps pointers rather than data, so a source must
// outlive its pending copy. When pages change, ReleasePage has to come before the new page is
// built, because a page queues its title while it is constructed.
constexpr uint32_t kArrowResource = 51;
constexpr uint16_t kDisplayMode = 0x0040 | 0x0F00 | 0x1000; // 1-D sprite tiles, four layers, sprites
constexpr uint16_t kBlendAllLayers = 0x003F;

// The priority sits in the low bits and the map block starts at bit 8: priority 1 with map 30
// gives 0x1E01.
uint16_t LayerControl(uint16_t priority, uint16_t map) { return static_cast<uint16_t>(priority | map << 8); }

// The glyph codes of the ten digits; the program's font has none.
constexpr std::array<int32_t, 10> kDigitCodes{};

// The first frame of an animation of a sprite file, all empty when there is none.
ObjClasses::FrameRef FirstFrame(const AOBCONV::cObjFile& file, uint32_t animation)
{
    const ObjClasses::AnimationRef a = file.GetAnimation(animation);
    if (a.steps == nullptr || a.stepCount == 0) {
        return {};
    }
    return file.GetFrame(ReadObjU16(a.steps));
}

} // namespace

// --- Page ----------------------------------------------------------------

PageScrollEnv::Page::Page(PageScrollEnv* env, FarmMainData* data, int rows, const std::string& title)
    : m_env(env), m_data(data), m_buffer(std::make_unique<PageBuf>())
{
    // A negative row count becomes zero here; cast to unsigned as it is, it would ask for a huge
    // buffer.
    PageBuf::Create(*m_buffer, static_cast<uint32_t>(std::max(rows, 0)), &env->GetVSyncTaskList(),
                    &env->GetIoRegisters(), MapAddress(kPageMap));
    // A title of more bytes than the bar holds starts left of it and draws
    // nothing.
    m_titleX = 4 * (kTitleColumns - static_cast<int32_t>(title.size()));
    // The x position is half the free width at 8 pixels a byte: a 10-byte title gives 4 x (22 -
    // 10) = 48, leaving 48 pixels on either side of its 80.
    TileText::WriteText(TilePage{kTitleColumns, 2}, m_titleTiles.data(), m_titleX, 0, title.c_str());
    env->QueueCopy(m_titleTiles.data(), TileAddress(kTitleTile), kTitleBytes);
}

uint16_t PageScrollEnv::Page::MapEntry(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= kColumns) {
        return 0;
    }
    uint16_t e;
    std::memcpy(&e, m_buffer->rows.data() + std::size_t(row) * PageBuf::kRowBytes + std::size_t(column) * 2, 2);
    return e;
}

uint16_t* PageScrollEnv::Page::Entry(int row, int column)
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= kColumns) {
        return nullptr;
    }
    // The cast binds before the addition, so the column counts 16-bit entries, not bytes.
    return reinterpret_cast<uint16_t*>(m_buffer->rows.data() + std::size_t(row) * PageBuf::kRowBytes) + column;
}

void PageScrollEnv::Page::Put(int row, int column, uint16_t tile, uint16_t palette)
{
    // The tile number is cut to ten bits, so the flip bits stay clear: palette 3 with tile 5 is
    // stored as 0x3005. Positions outside the page are skipped.
    if (uint16_t* e = Entry(row, column)) {
        *e = static_cast<uint16_t>(palette << 12 | (tile & 0x3FF));
    }
}

void PageScrollEnv::Page::PutBlock(int row, int column, int width, int height, uint16_t firstTile, uint16_t palette)
{
    // The tile number advances for cells outside the page too, so a block that is partly cut off
    // keeps the right tiles in its visible cells.
    uint16_t n = firstTile;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            Put(row + r, column + c, n++, palette);
        }
    }
}

void PageScrollEnv::Page::PutDigits2x2(int row, int column, uint32_t value)
{
    int digits = 1;
    for (uint32_t v = value / 10; v != 0; v /= 10) {
        ++digits;
    }
    // A number that doesn't fit is left out whole. Each digit is two columns wide, so 345 ending
    // at column 5 starts at 5 - 6 + 1 = 0 and fits, while at column 4 it would start at -1 and
    // nothing is written.
    if (column >= kColumns || column - 2 * digits + 1 < 0 || Entry(row, 0) == nullptr || Entry(row + 1, 0) == nullptr) {
        return;
    }
    TileText::WriteDigits2x2(value, Entry(row, column), kDigitTile, 0, kColumns);
}

void PageScrollEnv::Page::PutDigits1x1(int row, int column, uint32_t value, uint16_t firstTile, uint16_t palette)
{
    int digits = 1;
    for (uint32_t v = value / 10; v != 0; v /= 10) {
        ++digits;
    }
    // One column a digit here: 345 with its units at column 2 starts at column 0 and still fits.
    if (column >= kColumns || column - digits + 1 < 0 || Entry(row, 0) == nullptr) {
        return;
    }
    TileText::WriteDigits1x1(value, Entry(row, column), firstTile, palette);
}

void PageScrollEnv::Page::AddIconRow(int16_t y, int32_t x, const uint8_t* tiles, const uint8_t* palette)
{
    // ForBand stops at the first entry below the screen, so rows have to be added in rising y. The
    // tile and palette pointers are kept as given and must stay valid as long as the page.
    m_iconRows.push_back({y, x, tiles, palette});
}

void PageScrollEnv::Page::AddScrollCopy(int16_t y, const uint8_t* source, uint32_t destination, int32_t size)
{
    m_scrollCopies.push_back({y, source, destination, size});
}

void PageScrollEnv::Page::AddSprite(int32_t x, int32_t y, uint16_t tile, uint16_t palette, int32_t size)
{
    SpriteList& list = m_env->GetSpriteList();
    if (list.nextSprite >= SpriteList::kEntryCount) {
        return;
    }
    // The masks wrap negative positions into the sprite's 9-bit x and 8-bit y: y = -8 becomes 248,
    // which the handheld shows partly above the top edge.
    SpriteEntry::Init(list.entries[list.nextSprite++], x & 0x1FF, y & 0xFF, tile, palette, 0, size, 0);
}

bool PageScrollEnv::Page::Draw()
{
    int k = kFirstIconSlot;
    // At scroll 100 the band takes rows with y from 52 to 260, so an icon sliding out at the top
    // stays until it is fully gone.
    ForBand(m_iconRows, [&](const IconRow& row) {
        // Each row takes a palette bank of its own; the banks end at 15.
        if (k > kLastIconSlot) {
            return;
        }
        // A slot is four tiles, the 128 bytes copied below: slot 2 uses tiles 32 to 35 and slot 15
        // ends at 87, so icons never share tiles.
        const uint16_t tile = static_cast<uint16_t>(24 + 4 * k);
        m_env->QueueCopy(row.tiles, SpriteTileAddress(tile), 128);
        m_env->QueueCopy(row.palette, SpritePaletteAddress(static_cast<uint32_t>(k)), 32);
        AddSprite(row.x, row.y - m_scroll, tile, static_cast<uint16_t>(k), 1);
        ++k;
    });
    // These are queued again each frame while in the band, and every one takes a task from the
    // pool. A negative size becomes 0, which QueueCopy ignores.
    ForBand(m_scrollCopies, [&](const ScrollCopy& copy) {
        m_env->QueueCopy(copy.source, copy.destination, static_cast<uint32_t>(std::max(copy.size, 0)));
    });
    PageBuf::SetScroll(*m_buffer, m_scroll);
    return true;
}

// --- Environment ---------------------------------------------------------

PageScrollEnv::PageScrollEnv(int closeWithSelect)
{
    const HandheldAssetBlock arrows = HandheldResourceTable(kArrowResource);
    m_arrowFile = AOBCONV::cObjFile(arrows.data, arrows.size);
    // The index is also the animation number, and DrawFrame relies on the order: 0 is shown when
    // the page can scroll up, 1 when it can scroll down, 2 and 3 on every frame.
    static constexpr int16_t kPositions[4][2] = {{232, 24}, {232, 152}, {232, 8}, {0, 8}};
    for (uint32_t i = 0; i < m_arrows.size(); ++i) {
        m_arrows[i].x = kPositions[i][0];
        m_arrows[i].y = kPositions[i][1];
        SpriteAnim::Init(m_arrows[i].anim, &m_arrowFile, i, 256);
    }
    m_closeWithSelect = static_cast<uint8_t>(closeWithSelect);
    SetUpDisplay();
}

PageScrollEnv::~PageScrollEnv()
{
    // The copy tasks are members and die before the base class, so they are unlinked while the
    // task list still exists.
    ReleasePage();
}

void PageScrollEnv::SetUpDisplay()
{
    BeginForcedBlank();
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegBg0Control + 0, LayerControl(0, kTitleMap));
    r.Set16(kRegBg0Control + 2, LayerControl(1, kPageMap));
    r.Set16(kRegBg0Control + 4, LayerControl(2, kFrameMap));
    r.Set16(kRegBg0Control + 6, LayerControl(3, kBackdropMap));
    // An offset of -4 moves the title layer four pixels down.
    r.Set16(kRegBg0VerticalOffset, static_cast<uint16_t>(-4));

    if (uint8_t* frame = HandheldPointer(MapAddress(kFrameMap), 0x800)) {
        DrawWindowFrame(reinterpret_cast<uint16_t*>(frame), 0, 0, 30, 20, kFrameTile, 0);
    }
    // Multiplying by 0x10001 puts the 16-bit entry in both halves of the fill word: 0x3003 becomes
    // 0x30033003.
    DmaFill(static_cast<uint32_t>(3u << 12 | kBackdropTile) * 0x10001u, MapAddress(kBackdropMap), 0x800);
    if (uint8_t* title = HandheldPointer(MapAddress(kTitleMap), 0x800)) {
        // Four columns in centres the 22-column title on the 30-column screen. The map is filled
        // once; a new page changes just the tiles it points to.
        TileMap::FillSequential(reinterpret_cast<uint16_t*>(title) + 4, kTitleTile, Page::kTitleColumns, 2, 0, 32);
    }
    for (uint32_t d = 0; d < 10; ++d) {
        uint8_t* glyph = m_digitGlyphs.data() + d * 128;
        TileText::LookupGlyph(kDigitCodes[d], glyph);
        DmaCopyFrom(glyph, TileAddress(kDigitTile + 4 * d), 128);
    }
    const ObjClasses::FrameRef first = FirstFrame(m_arrowFile, 3);
    QueueCopy(first.palettes, SpritePaletteAddress(0), std::min<uint32_t>(first.paletteBytes, 32));
    r.Set16(kRegDisplayControl, kDisplayMode);
}

void PageScrollEnv::QueueCopy(const uint8_t* source, uint32_t destination, uint32_t bytes)
{
    if (source == nullptr || bytes == 0) {
        return;
    }
    // A task is free again once it has left the task list. The frame log receives accepted copies,
    // not dropped ones.
    for (DmaCopyTask& task : m_copies) {
        if (!task.IsLinked()) {
            task.sourceData = source;
            task.destination = destination;
            task.count = static_cast<int32_t>(bytes);
            GetTaskList().Add(&task);
            m_frameCopies.push_back({source, destination, bytes});
            return;
        }
    }
}

void PageScrollEnv::ReleasePage()
{
    // Copies still pending are of the page that goes.
    for (DmaCopyTask& task : m_copies) {
        GetTaskList().Remove(&task);
    }
    m_page.reset();
}

void PageScrollEnv::SetPage(Page* page)
{
    // Resetting to the page already held would delete it and keep a dangling pointer.
    if (page != m_page.get()) {
        m_page.reset(page);
    }
}

void PageScrollEnv::SetPageScroll(int y)
{
    if (m_page) {
        m_page->SetScroll(static_cast<int16_t>(y));
    }
}

int PageScrollEnv::GetPageScroll() const { return m_page ? m_page->GetScroll() : 0; }

void PageScrollEnv::DrawArrow(Arrow& arrow, uint16_t spriteTile, bool shown)
{
    // The animation advances even while the arrow is hidden, so its timing doesn't depend on the
    // scroll position.
    SpriteAnim::Step(arrow.anim);
    if (!shown) {
        return;
    }
    const ObjClasses::FrameRef frame = m_arrowFile.GetFrame(arrow.anim.CurrentFrame());
    QueueCopy(frame.tiles, SpriteTileAddress(spriteTile), frame.tileBytes);
    SpriteList::Placement at;
    at.x = arrow.x;
    at.y = arrow.y;
    SpriteList::AddCells(GetSpriteList(), frame.cells, frame.cellCount, at);
}

bool PageScrollEnv::DrawFrame()
{
    if (!m_page) {
        return false;
    }
    // The handheld showed the last frame's sprites at the V-blank; this
    // frame's list starts empty.
    InitSpriteList(GetSpriteList(), 0, 0);
    // A page 400 pixels high scrolls to 240 at most, where its last row meets the bottom of the
    // screen.
    const int32_t limit = m_page->GetHeight() - kScreenHeight;
    m_canScrollDown = m_page->GetScroll() < limit ? 1 : 0;
    m_canScrollUp = m_page->GetScroll() > 0 ? 1 : 0;
    // The arrows go first, so when the sprite list or the copy tasks run out, it is the page's
    // icons that are lost.
    DrawArrow(m_arrows[3], 0, true);
    DrawArrow(m_arrows[2], 1, true);
    DrawArrow(m_arrows[0], 2, m_canScrollUp != 0);
    DrawArrow(m_arrows[1], 3, m_canScrollDown != 0);
    return m_page->Draw();
}

void PageScrollEnv::Run()
{
    if (!m_page) {
        return;
    }
    GetIoRegisters().Set16(kRegBlendControl, kBlendAllLayers);
    auto fade = std::make_unique<HardwareFade::Task>(&GetIoRegisters());
    HardwareFade::StartFadeIn(fade->GetState(), kFadeSpeed, HardwareFade::kModeWhite, true);
    GetTaskList().Add(fade.get());

    // The position is kept in sixteenths of a pixel; the page gets whole pixels, so slow steps of
    // 8 would be lost if it were read back each frame.
    int32_t s = m_page->GetScroll() * 16;
    bool closing = false;
    for (;;) {
        WaitFrame();
        m_frameCopies.clear();
        UpdateRepeatKeys();
        const KeySet held = GetHeldKeys();
        const KeySet pressed = GetTriggeredKeys();
        const KeySet repeated = GetRepeatedKeys();

        // Closing keys count once the fade-in has left the task list, while scrolling and turning
        // work during fades. Returning after the fade-out is unlinked also means the local task is
        // not destroyed while listed.
        if (!fade->IsLinked()) {
            if (closing) {
                return;
            }
            if (pressed.b != 0 || (pressed.select != 0 && m_closeWithSelect != 0)) {
                closing = true;
                HardwareFade::StartFadeOut(fade->GetState(), kFadeSpeed, HardwareFade::kModeWhite, true);
                GetTaskList().Add(fade.get());
            }
        }

        const int step = held.r != 0 ? kFastStep : (held.l != 0 ? kSlowStep : kStep);
        if (held.up != 0) {
            if (s > 0) {
                s = std::max(s - step, 0);
            }
            m_page->SetScroll(static_cast<int16_t>(s / 16));
            DrawFrame();
        } else if (held.down != 0) {
            const int32_t limit = m_page->GetHeight() - kScreenHeight;
            if (s / 16 < limit) {
                s += step;
            }
            // With a limit of 240 and s = 3800, a fast step gives 3928, or 245 pixels, and s is
            // set back to 3840.
            if (s / 16 > limit) {
                s = limit * 16;
            }
            m_page->SetScroll(static_cast<int16_t>(s / 16));
            DrawFrame();
        } else {
            if (repeated.left != repeated.right) {
                TurnPage(repeated.right != 0 ? 0 : 1);
                // The page now shown has a scroll of its own, so the running position starts again
                // from it.
                s = GetPageScroll() * 16;
            }
            DrawFrame();
        }
    }
}

} // namespace FARMMAIN
