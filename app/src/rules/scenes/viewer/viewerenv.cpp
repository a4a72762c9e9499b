// The viewers' cursor, hold mark, page counter, pages, moves and description texts.
#include "rules/scenes/viewer/viewerenv.h"

#include <algorithm>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagewindow.h"
#include "rules/scenes/scenekit.h"
#include "rules/state/farmmaindata.h"
#include "sys/sound/soundids.h"
#include "sys/string/messagetext.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// Caps the walks over the neighbour table, so a limit that no neighbour satisfies ends the loop
// instead of hanging the frame.
constexpr int kMoveGuard = 32;
// Bounds the hold mark's restart on a long animation.
constexpr int kRestartGuard = 1 << 16;

// The cursor, the hold mark and the page arrows step their animations only while the window's
// after state equals this; otherwise they are drawn on a still frame.
constexpr uint32_t kWindowOpen = MessageWindow::kOpen;

// A slot without a pool reads as index 0, so drawing goes on with the first tile instead of
// following a null pool.
int TileIndex(const OwnedTileSlot& slot)
{
    return slot.GetPool() != nullptr ? slot.GetPool()->GetIndex(slot.GetHandle()) : 0;
}

int PaletteIndex(const OwnedPaletteSlot& slot)
{
    return slot.GetPool() != nullptr ? slot.GetPool()->GetIndex(slot.GetHandle()) : 0;
}

// An animation without a file gives an empty frame, which DrawFrameCells skips on its null cells.
ObjClasses::FrameRef FrameOf(const SpriteAnim& anim)
{
    return anim.file != nullptr ? anim.file->GetFrame(anim.CurrentFrame()) : ObjClasses::FrameRef{};
}

// A frame's cells at (x, y) with the given slots, and its tiles and palette
// queued to them.
void DrawFrameCells(ViewerEnv& env, const ObjClasses::FrameRef& frame, int x, int y, int tile, int palette,
                    bool queuePalette)
{
    if (frame.cells == nullptr || frame.cellCount == 0) {
        return;
    }
    SpriteList& list = env.GetSpriteList();
    // Remembers where the list ended, so that the loop below changes only the cells added here and
    // leaves the sprites of earlier marks alone.
    const uint8_t first = list.nextSprite;
    SpriteList::Placement placement;
    placement.x = static_cast<int16_t>(x);
    placement.y = static_cast<int16_t>(y);
    SpriteList::AddCells(list, frame.cells, frame.cellCount, placement);
    for (int i = first; i < list.nextSprite; ++i) {
        // The cell's tile number counts from the start of its frame, so the slot's index is added
        // to it, while the palette is simply replaced. A cell with tile 2 in a slot at index 40
        // ends up with tile 42.
        list.entries[i].tile = static_cast<uint16_t>(list.entries[i].tile + tile);
        list.entries[i].palette = static_cast<uint16_t>(palette);
    }
    // A tile takes 32 bytes, so tile index 40 goes 1280 bytes past the sprite tile base. The copy
    // must use the same index as the cells above, or they would show another slot's picture.
    env.GetTransferQueue().PushHostCopy(frame.tiles,
                                        kHandheldSpriteTileBase + static_cast<uint32_t>(tile) * 32, frame.tileBytes);
    // Callers that share one palette among several frames queue it once themselves and pass false
    // here. At most 32 bytes are copied, one palette of 16 colours, so the neighbouring palettes
    // stay intact.
    if (queuePalette) {
        env.GetTransferQueue().PushHostCopy(frame.palettes,
                                            kHandheldSpritePaletteBase + static_cast<uint32_t>(palette) * 32,
                                            std::min<uint32_t>(frame.paletteBytes, 32));
    }
}

std::u16string Number(int32_t value, int32_t width)
{
    char16_t text[64] = {};
    NumberToDigitText(value, text, std::size(text), width);
    return text;
}

// Closes a text built in the buffer: unpacks its lines and converts them to the CP932 bytes that
// PrintText takes.
std::string Finish(TextBuffer100& buffer) { return pel::WideToCp932(UnpackTextLines(buffer)); }

// The describing methods call this first, because the appends that follow add to whatever the
// shared buffer still holds.
void Empty(TextBuffer100& buffer)
{
    buffer.text[0] = 0;
    ExpandTextLines(buffer);
}

std::u16string HandheldText(const char* text) { return text != nullptr ? pel::Cp932ToWide(text) : u""; }

} // namespace

// ---- marks ----

ViewerMark::ViewerMark(uint32_t sprite, uint32_t animation, int tileSizeClass)
    : file(ViewerEnv::SpriteFile(sprite)), tile(OwnedTileSlot::Take(tileSizeClass)), palette(OwnedPaletteSlot::Take())
{
    // The animation works on this mark's own file through its address, so the file has to stay in
    // place for as long as the mark is drawn.
    SpriteAnim::Init(anim, &file, animation, 256);
}

void ViewerMark::Draw(ViewerEnv& env, int x, int y, bool animate)
{
    if (animate) {
        SpriteAnim::Step(anim);
    }
    DrawFrameCells(env, FrameOf(anim), x, y, TileIndex(tile), PaletteIndex(palette), true);
}

// ---- cursor ----

const int8_t ViewerCursor::kNeighbours[18][4] = {
    {5, 1, 9, 9},     {0, 5, 13, 2},    {0, 6, 1, 3},    {0, 7, 2, 4},     {0, 8, 3, 10},   {1, 0, 17, 6},
    {2, 0, 5, 7},     {3, 0, 6, 8},     {4, 0, 7, 14},   {14, 10, 0, 0},   {9, 14, 4, 11},  {9, 15, 10, 12},
    {9, 16, 11, 13},  {9, 17, 12, 1},   {10, 9, 8, 15},  {11, 9, 14, 16},  {12, 9, 15, 17}, {13, 9, 16, 5},
};

namespace {

// The values are the column numbers of a kNeighbours row, so their order must match the table's:
// up, down, left, right.
enum Direction { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

// The table's neighbour; a place outside it stays where it is.
int32_t Next(int32_t n, Direction d)
{
    return n >= 0 && n < 18 ? ViewerCursor::kNeighbours[n][d] : n;
}

} // namespace

// Starts with previous equal to place, so the moves that look back find a valid place from the
// start. The pages should be open by now, since the limits are read from them here.
ViewerCursor::ViewerCursor(ViewerEnv& env, int32_t start)
    : place(start), previous(start), m_env(&env), m_mark(kSpriteSelectCursor, 0, 2)
{
    RefreshLimits();
}

// Both limits are the last place that exists on their side. The right one adds 9 because its first
// place is 10: a count of 6 gives 15, a count of 8 gives 17. A side without a page keeps its
// former limit.
void ViewerCursor::RefreshLimits()
{
    if (const ViewerBase::ViewerLeft* left = m_env->GetLeftPage()) {
        leftLimit = static_cast<int32_t>(left->GetCount());
    }
    if (const ViewerBase::ViewerRight* right = m_env->GetRightPage()) {
        rightLimit = static_cast<int32_t>(right->GetCount()) + 9;
    }
}

bool ViewerCursor::LeftSpecial() const
{
    return m_env->GetLeftPage() != nullptr && m_env->GetLeftPage()->HasSpecial();
}

bool ViewerCursor::RightSpecial() const
{
    return m_env->GetRightPage() != nullptr && m_env->GetRightPage()->HasSpecial();
}

// previous changes only when the cursor really leaves its place, so a blocked move does not wipe
// out where it came from. A number outside 0..17 is ignored.
void ViewerCursor::MoveTo(int32_t n)
{
    if (n < 0 || n > 17) {
        return;
    }
    if (n != place) {
        previous = place;
        place = n;
    }
}

void ViewerCursor::MoveUp()
{
    // The limits are read again on each move, since a page may have been replaced by one with
    // another count.
    RefreshLimits();
    const int32_t cur = place;
    const int32_t prev = previous;
    int32_t n = Next(cur, kUp);
    // The special place spans all four columns, so the column comes from the place visited before.
    // After going up from 2 to 0, another up wraps to 6; after coming down from 7, up returns to
    // 7. Coming from the other special place there is no column, and the table's neighbour stands.
    if (cur == 0 && prev != 9) {
        n = prev >= 5 && prev <= 8 ? prev : prev + 4;
    } else if (cur == 9 && prev != 0) {
        n = prev >= 14 && prev <= 17 ? prev : prev + 4;
    }
    if (n < 9) {
        // Without a special place the top row wraps straight to the bottom row of the same column,
        // for example from 2 to 6.
        if (n == 0 && !LeftSpecial()) {
            n = cur + 4;
        }
        // Skips places the page does not have by going on upwards. With leftLimit 5, a wrap from 0
        // to 7 steps on to 3.
        for (int g = 0; n > leftLimit && g < kMoveGuard; ++g) {
            n = Next(n, kUp);
        }
    } else {
        if (n == 9 && !RightSpecial()) {
            n = cur + 4;
        }
        for (int g = 0; n > rightLimit && g < kMoveGuard; ++g) {
            n = Next(n, kUp);
        }
    }
    MoveTo(n);
}

void ViewerCursor::MoveDown()
{
    RefreshLimits();
    const int32_t cur = place;
    const int32_t prev = previous;
    int32_t n = Next(cur, kDown);
    // Mirrors MoveUp: the column is taken from previous, so 7 down to 0 and down again gives 3,
    // while a cursor that went up from 3 to 0 returns to 3.
    if (cur == 0 && prev != 9) {
        n = prev >= 1 && prev <= 4 ? prev : prev - 4;
    } else if (cur == 9 && prev != 0) {
        n = prev >= 10 && prev <= 13 ? prev : prev - 4;
    }
    if (n < 9) {
        // Without a special place the bottom row wraps to the top row of the same column, for
        // example from 6 to 2.
        if (n == 0 && !LeftSpecial()) {
            n = cur - 4;
        }
        // Walking down past a missing place can reach the special one. With leftLimit 5, down from
        // 2 tries 6 and then 0; if there is no special place the cursor stays on 2.
        for (int g = 0; n > leftLimit && g < kMoveGuard; ++g) {
            n = Next(n, kDown);
            if (n == 0 && !LeftSpecial()) {
                n = cur;
            }
        }
    } else {
        if (n == 9 && !RightSpecial()) {
            n = cur - 4;
        }
        for (int g = 0; n > rightLimit && g < kMoveGuard; ++g) {
            n = Next(n, kDown);
            if (n == 9 && !RightSpecial()) {
                n = cur;
            }
        }
    }
    MoveTo(n);
}

void ViewerCursor::MoveLeft()
{
    RefreshLimits();
    const int32_t cur = place;
    const int32_t prev = previous;
    const int32_t l = leftLimit;
    const int32_t r = rightLimit;
    int32_t n = Next(cur, kLeft);
    int32_t result = cur;
    if (n < 9) {
        if (n == 0) {
            // The table leads left to 0 only from 9, so without a left special place the cursor
            // stays on the right one.
            result = LeftSpecial() ? 0 : cur;
        } else {
            for (int g = 0; n > l && g < kMoveGuard; ++g) {
                // With more than four places the walk goes left along the bottom row: from 14 with
                // leftLimit 6 it tries 8, 7 and stops at 6. With four or fewer the last place is
                // taken directly, so a limit of 3 gives 3.
                n = l > 4 ? Next(n, kLeft) : l;
            }
            result = n;
        }
        // Left from 10 normally lands on 4. If the cursor had come from the last place of a partly
        // filled bottom row, say 6 through SwitchSide, it goes back there instead.
        if (result == 4 && prev == l && l > 4) {
            result = l;
        }
    } else {
        if (n == 9) {
            result = RightSpecial() ? 9 : 0;
        } else {
            for (int g = 0; n > r && g < kMoveGuard; ++g) {
                // The same rule for the right page, where 13 ends the top row: from 5 with
                // rightLimit 15 the walk tries 17, 16 and stops at 15.
                n = r > 13 ? Next(n, kLeft) : r;
            }
            result = n;
        }
        // Left from 1 lands on 13, unless the cursor came from the right page's last place in the
        // bottom row; then it returns to that one.
        if (result == 13 && prev == r && r > 13) {
            result = r;
        }
    }
    MoveTo(result);
}

void ViewerCursor::MoveRight()
{
    RefreshLimits();
    const int32_t cur = place;
    const int32_t prev = previous;
    int32_t n = Next(cur, kRight);
    int32_t result = n;
    bool keep = false;
    if (n < 9) {
        if (n == 0) {
            result = LeftSpecial() ? 0 : 9;
        } else if (n > leftLimit) {
            // Wrapping from the end of the right page's bottom row leads to 5. When the left page
            // has no such place, its first place is used.
            if (cur == 17) {
                result = 1;
                keep = true;
            } else {
                // Passes over the missing left places until the walk crosses to the right page.
                // With leftLimit 2, right from 2 tries 3, then 4, and ends on 10.
                for (int g = 0; n < 9 && g < kMoveGuard; ++g) {
                    n = Next(n, kRight);
                }
                result = n;
            }
        }
    } else {
        if (n == 9) {
            result = RightSpecial() ? 9 : 0;
        } else if (n > rightLimit) {
            // The right page has no bottom row here, so running past its last place wraps to the
            // left page's first one: with rightLimit 12, right from 12 gives 1.
            if (rightLimit < 14) {
                result = 1;
                keep = true;
            } else {
                // Walks along the row until it leaves the right page: with rightLimit 15, right
                // from 15 tries 16, then 17, and ends on 5.
                for (int g = 0; n > 8 && g < kMoveGuard; ++g) {
                    n = Next(n, kRight);
                }
                result = n;
            }
        }
    }
    // Undoes a left move that had to change rows. With leftLimit 4, left from 14 lands on 4, and
    // right from there returns to 14 rather than 10.
    if (!keep && result == 10 && prev == 14) {
        result = 14;
    }
    MoveTo(result);
}

// Jumps to the first ordinary place of the other page, never to its special place, and stays put
// when that page is not open. The place left behind goes into previous, which lets MoveLeft return
// to it.
int32_t ViewerCursor::SwitchSide()
{
    int32_t target = place;
    if (place < 9) {
        if (m_env->GetRightPage() != nullptr) {
            target = 10;
        }
    } else if (m_env->GetLeftPage() != nullptr) {
        target = 1;
    }
    if (target != place) {
        previous = place;
        place = target;
    }
    return place;
}

void ViewerCursor::Draw()
{
    visible = true;
    // The present position is packed first, x low and y high, because GetSlotPosition leaves the
    // value alone when it fails; the cursor then stays where it was.
    uint16_t position = static_cast<uint16_t>(x | y << 8);
    m_env->GetSlotPosition(place, position);
    x = position & 0xFF;
    y = position >> 8;
    m_mark.Draw(*m_env, x, y, m_env->GetWindowStateAfter() == kWindowOpen);
}

// ---- hold ----

ViewerHold::ViewerHold(ViewerEnv& env) : m_env(&env), m_mark(kSpriteSelectCursor, 1, 4) {}

// Pins the mark to a place and notes the page shown at that moment, which Draw compares with the
// page counter later.
void ViewerHold::Hold(int32_t at, int32_t onPage)
{
    holding = true;
    visible = true;
    SpriteAnim& anim = m_mark.anim;
    // Restarts the animation by stepping it until it wraps. Without steps or with a rate of 0
    // there is no wrap to wait for, so the loop is not entered.
    if (anim.animation.steps != nullptr && anim.animation.stepCount != 0 && anim.rate != 0) {
        for (int g = 0; g < kRestartGuard; ++g) {
            if (SpriteAnim::Step(anim).wrapped) {
                break;
            }
            // A step of no duration holds the mark where it is.
            if (anim.timeLeft == 0) {
                break;
            }
        }
    }
    uint16_t position = static_cast<uint16_t>(x | y << 8);
    m_env->GetSlotPosition(at, position);
    // The mark sits 8 pixels to the right of the cursor position for the same place, so the two
    // can be told apart when they meet.
    x = static_cast<uint16_t>((position & 0xFF) + 8);
    y = position >> 8;
    place = at;
    page = onPage;
}

// kNoPlace is 18, one past the last place, so it matches no place the cursor can be on.
void ViewerHold::Release()
{
    holding = false;
    visible = false;
    place = ViewerBase::kNoPlace;
    page = 0;
}

void ViewerHold::Draw()
{
    if (holding && m_env->GetPageCounter() != nullptr) {
        // Turning pages changes only places 10 to 17, so a hold there shows only on its own page,
        // while one below 10 stays visible. A hold on place 12 of page 2 vanishes on page 0; one
        // on place 3 does not. Without a counter, visible keeps the value set by Hold or Release.
        visible = static_cast<uint32_t>(page) == m_env->GetPageCounter()->page || place < 10;
    }
    if (visible) {
        m_mark.Draw(*m_env, x, y, m_env->GetWindowStateAfter() == kWindowOpen);
    }
}

// ---- page counter ----

ViewerPageCounter::ViewerPageCounter(ViewerEnv& env)
    : m_env(&env), m_file(ViewerEnv::SpriteFile(kSpriteSelectArrows)), m_palette(OwnedPaletteSlot::Take()),
      m_tasks(env.GetTaskList())
{
    for (int i = 0; i < 2; ++i) {
        m_tiles[i] = OwnedTileSlot::Take(2);
        SpriteAnim::Init(m_anims[i], &m_file, static_cast<uint32_t>(i), 256);
    }
}

// Must run before the arrows are drawn: it queues the one palette both share, which Draw leaves
// out, and sets their positions. It also writes the page number, one tile and the page total side
// by side in columns 27 to 29.
void ViewerPageCounter::Open()
{
    const ObjClasses::FrameRef a = FrameOf(m_anims[0]);
    m_env->GetTransferQueue().PushHostCopy(
        a.palettes, kHandheldSpritePaletteBase + static_cast<uint32_t>(PaletteIndex(m_palette)) * 32, 32);
    arrowX[0] = 232;
    arrowY[0] = 40;
    arrowX[1] = 232;
    arrowY[1] = 80;
    WritePage();
    StartMakeScreen(ViewerScreen::MapEntry(30, 28, 3), 45, 1, 1, 0);
    StartNumberWrite(kPages, ViewerScreen::MapEntry(30, 29, 3), 32, 0);
}

// Pages count from 0 inside and from 1 on the screen, so page 2 is written as 3.
void ViewerPageCounter::WritePage() { StartNumberWrite(page + 1, ViewerScreen::MapEntry(30, 27, 3), 32, 0); }

// Takes the number as it is, without wrapping, so the caller must pass a page below kPages.
void ViewerPageCounter::SetPage(uint32_t p)
{
    page = p;
    WritePage();
}

uint32_t ViewerPageCounter::NextPage()
{
    // Wraps from the last page to the first; the comparison also brings back a number beyond the
    // end.
    page = page >= kPages - 1 ? 0 : page + 1;
    WritePage();
    return page;
}

uint32_t ViewerPageCounter::PrevPage()
{
    // Zero is tested before subtracting, because page is unsigned and 0 - 1 would become a huge
    // number.
    page = page == 0 ? kPages - 1 : page - 1;
    WritePage();
    return page;
}

void ViewerPageCounter::Draw()
{
    // Deletes the screen writes that have already run; those still waiting in the task list are
    // kept.
    m_tasks.Sweep();
    const bool animate = m_env->GetWindowStateAfter() == kWindowOpen;
    for (int i = 0; i < 2; ++i) {
        arrowVisible[i] = true;
        if (animate) {
            SpriteAnim::Step(m_anims[i]);
        }
        DrawFrameCells(*m_env, FrameOf(m_anims[i]), arrowX[i], arrowY[i], TileIndex(m_tiles[i]),
                       PaletteIndex(m_palette), false);
    }
}

// ---- environment ----

ViewerEnv::~ViewerEnv()
{
    // The marks go before the base is destroyed, since they point back to this environment and the
    // counter's pending tasks must still be able to unlink from its task list.
    m_counter.reset();
    m_hold.reset();
    m_cursor.reset();
}

void ViewerEnv::Setup()
{
    SetupDisplay();
    // The viewer's window sounds neither its opening nor its messages.
    MessageWindow::DisableSounds(m_window, 1 | 2 | 4 | 8);
}

void ViewerEnv::Update()
{
    // The frame's sprites start over: cursor, hold, arrows, window, icons.
    InitSpriteList(GetSpriteList(), 0, 0);
    if (m_cursor) {
        m_cursor->Draw();
    }
    if (m_hold) {
        m_hold->Draw();
    }
    if (m_counter) {
        m_counter->Draw();
    }
    ViewerBase::Update();
}

// Turns a cursor place into the pixel position on its page. Returns false and leaves out untouched
// for a place outside 0..17 or a page that is not open.
bool ViewerEnv::GetSlotPosition(int32_t place, uint16_t& out) const
{
    const ViewerPage* page = place < 9 ? static_cast<const ViewerPage*>(m_left.get())
                                       : static_cast<const ViewerPage*>(m_right.get());
    if (page == nullptr || place < 0 || place > 17) {
        return false;
    }
    if (place == kLeftSpecial || place == kRightSpecial) {
        out = page->GetSpecialCursorPos();
    } else {
        // The pages count their ordinary places from 0: place 3 is number 2 on the left page, and
        // place 12 is number 2 on the right one.
        out = page->GetSlotCursorPos(place < 9 ? place - 1 : place - 10);
    }
    return true;
}

int32_t ViewerEnv::ContainerIndex(int32_t place, int32_t page)
{
    // Gives the index in a store shown eight to a page: page 2 and place 12 give 16 + 2 = 18. The
    // special places have no such index, so callers must pass 1..8 or 10..17.
    return page * 8 + (place < 9 ? place - 1 : place - 10);
}

// True for 5, 13, 21, 29, 37 and 45. The range test comes first, so larger ids with the same
// remainder, such as 53, do not count.
bool ViewerEnv::IsToolVariant5(int32_t tool) { return tool >= 0 && tool < 48 && tool % 8 == 5; }

// Only the id and the count are carried over; anything else the target slot holds stays with it.
void ViewerEnv::PutTool(ToolSlot& to, const ToolSlot& from)
{
    to.toolId = from.toolId;
    to.count = from.count;
}

void ViewerEnv::SwapTools(ToolSlot& a, ToolSlot& b)
{
    // The copy is needed because the first PutTool overwrites the id and count that b is to
    // receive.
    const ToolSlot keep = a;
    PutTool(a, b);
    PutTool(b, keep);
}

// Moves as much of source as fits onto target and returns true when nothing is left in source. It
// does not compare the ids, so the caller must have checked that the tools match.
bool ViewerEnv::MergeTools(ToolSlot& source, ToolSlot& target)
{
    constexpr int32_t cap = 99;
    const int32_t have = target.count;
    int32_t moved = 0;
    // Filling stops at 99: with 95 in target and 10 in source, 4 move and 6 remain. A target
    // already above 99 is measured against kLimit instead.
    if (have > cap || source.count <= cap - have) {
        moved = std::min<int32_t>(source.count, ToolSlot::kLimit - have);
    } else {
        moved = cap - have;
    }
    // A target beyond kLimit would make the amount negative and turn the add into a removal.
    moved = std::max(moved, 0);
    target.AddCount(moved);
    source.TakeCount(moved);
    return source.IsEmpty();
}

ViewerEnv::HandExchange ViewerEnv::ExchangeHandTool(ToolSlot& hand, ToolSlot* slot, bool mergeIntoHand,
                                                    bool handKeepsMark)
{
    // An empty hand takes the whole stack out of the slot, or reports kNothing when there is
    // nothing to take.
    if (hand.IsEmpty()) {
        if (slot == nullptr || slot->IsEmpty()) {
            return HandExchange::kNothing;
        }
        PutTool(hand, *slot);
        slot->TakeCount(slot->count);
        return HandExchange::kDone;
    }
    // Tested before the slot, so a tool of this kind never leaves the hand and gives the same
    // answer whether or not there is a slot.
    if (IsToolVariant5(hand.GetId())) {
        return HandExchange::kFixedTool;
    }
    if (slot == nullptr) {
        return HandExchange::kNoSlot;
    }
    const auto emptyHand = [&hand, handKeepsMark] {
        if (handKeepsMark) {
            hand.TakeCount(hand.count);
        } else {
            hand.InitEmpty();
        }
    };
    if (slot->IsEmpty()) {
        PutTool(*slot, hand);
        emptyHand();
    } else if (slot->GetId() == hand.GetId()) {
        // The direction decides where a remainder stays. With 10 in the hand and 95 in the slot,
        // merging into the slot leaves 6 in the hand; merging into the hand takes all 95 up to the
        // cap of 99, so 89 move and 6 stay in the slot.
        if (mergeIntoHand) {
            MergeTools(*slot, hand);
        } else if (MergeTools(hand, *slot)) {
            emptyHand();
        }
    } else {
        SwapTools(*slot, hand);
    }
    return HandExchange::kDone;
}

// Each icon is set with a count of 1, which draws no number, since counts are shown from 2 on.
void ViewerEnv::ShowHeldObject(ViewerPage& page, const HeldObject& held, const AOBCONV::cObjFile& items,
                               const AOBCONV::cObjFile& animals) const
{
    if (held.IsEmpty()) {
        page.ClearSpecial();
        return;
    }
    switch (held.GetKind()) {
    case HeldObject::kItem:
    case HeldObject::kGoods:
        // A wrapped object shows the plain icon too.
        page.SetSpecialFromSprite(items, 0, 1);
        break;
    case HeldObject::kAnimal: {
        const int32_t number = held.GetAnimalKind();
        // The held animal's number picks the hen record. It is tested for a negative value first,
        // and a number without a hen clears the place instead of leaving the former icon there.
        const AnimalRecord* hen = m_game != nullptr && number >= 0 ? m_game->farm.coop.GetHen(number) : nullptr;
        if (hen != nullptr) {
            page.SetSpecialFromSprite(animals, hen->IsAgeOver6() ? 1893 : 1902, 1);
        } else {
            page.ClearSpecial();
        }
        break;
    }
    case HeldObject::kBasket:
        page.SetSpecialFromSprite(items, 53, 1);
        break;
    default:
        page.ClearSpecial();
        break;
    }
}

std::u16string ViewerEnv::Message(uint32_t id) { return GetMessageText(id); }

std::string ViewerEnv::MessageBytes(uint32_t id) { return pel::WideToCp932(GetMessageText(id)); }

void ViewerEnv::PrintText(const std::string& text)
{
    // The window gets a pointer into m_printed rather than into the argument, so it stays valid
    // until the next call even when the caller passed a temporary.
    m_printed = text;
    MessageWindow::PrintReplaced(m_window, m_printed.c_str(), 0, nullptr);
}

void ViewerEnv::PlaySound(int id) const { SoundStartSong(m_sound, id); }

AOBCONV::cObjFile ViewerEnv::SpriteFile(uint32_t sprite)
{
    const HandheldAssetBlock block = HandheldSpriteEntry(sprite);
    return AOBCONV::cObjFile(block.data, block.size);
}

void ViewerEnv::OpenLeftPage(uint32_t count, uint32_t title, bool hasSpecial)
{
    const std::string text = MessageBytes(title);
    SetLeftPage(std::make_unique<ViewerLeft>(GetTransferQueue(), GetTaskList(), count, text.c_str(), hasSpecial));
    m_left->DrawFrame();
}

// The new page is built before an earlier one is dropped, so for a moment both exist with the tile
// and palette slots they own. A count above 8 would give a page without places.
void ViewerEnv::OpenRightPage(uint32_t count, uint32_t title, bool hasSpecial)
{
    const std::string text = MessageBytes(title);
    SetRightPage(std::make_unique<ViewerRight>(GetTransferQueue(), GetTaskList(), count, text.c_str(), hasSpecial));
    m_right->DrawFrame();
}

// Place 0 is the tool in the hand, and 1..8 are the rucksack's tool slots 0..7. Places the open
// page does not have give null, so callers must test the result.
ToolSlot* ViewerEnv::ToolAt(int32_t p)
{
    if (p == kLeftSpecial) {
        return &m_game->player.heldTool;
    }
    if (p < 1 || p > 8 || m_left == nullptr || p > m_left->GetPlaceCount()) {
        return nullptr;
    }
    return m_game->player.rucksack.EditToolSlot(p - 1);
}

RucksackSlot* ViewerEnv::ItemAt(int32_t p)
{
    // Place 9 gives null as well: it stands for the object in the hands, which is not a rucksack
    // slot. The slot index depends on the place alone and not on the page counter.
    if (p < 10 || p > 17 || m_right == nullptr || p - 9 > m_right->GetPlaceCount()) {
        return nullptr;
    }
    return m_game->player.rucksack.EditItemSlot(p - 10);
}

int32_t ViewerEnv::ShownPage() const
{
    const ViewerPageCounter* counter = GetPageCounter();
    return counter != nullptr ? static_cast<int32_t>(counter->page) : 0;
}

// Runs the whole viewer and returns only after the closing fade has ended. The pages are opened
// before the cursor, which reads their counts, and the cursor before the first description, which
// needs its place.
void ViewerEnv::RunPages(uint32_t leftTitle, uint32_t rightTitle, bool paged)
{
    BeginForcedBlank();
    Setup();
    // A page shows at most eight places; slots past the eighth stay as
    // they are.
    const int32_t n = std::min(m_game->player.rucksack.GetSlotCount(), kMaxPlaces);
    OpenLeftPage(static_cast<uint32_t>(n), leftTitle, true);
    FillLeftPage(n);
    if (paged) {
        OpenRightPage(kMaxPlaces, rightTitle, false);
        SetPageCounter(std::make_unique<ViewerPageCounter>(*this));
        // In paged mode the argument is the number of the page to show; in the other branch it is
        // the number of places to fill. An override of FillRightPage has to know which mode it
        // serves.
        FillRightPage(ShownPage());
        GetPageCounter()->Open();
    } else {
        OpenRightPage(static_cast<uint32_t>(n), rightTitle, true);
        FillRightPage(n);
    }
    SetCursor(std::make_unique<ViewerCursor>(*this, 1));
    SetHold(std::make_unique<ViewerHold>(*this));
    ShowDescription(GetCursor()->place);

    m_fade = StartSceneFadeIn(*this);
    m_leaving = false;
    for (;;) {
        WaitFrame();
        UpdateRepeatKeys();
        Update();
        // While a fade is in the task list the screen keeps being updated, but Frame is not
        // called. Once the fade has unlinked, the loop either ends, if leaving was asked for, or
        // hands the frame on.
        if (m_fade->IsLinked()) {
            continue;
        }
        if (m_leaving) {
            m_fade.reset();
            return;
        }
        Frame();
    }
}

void ViewerEnv::StartLeaving()
{
    // Reuses the fade-in task: its state is set up for the way out and it is linked again, which
    // holds back Frame until it ends. It must not be linked already, which Back checks first.
    HardwareFade::StartFadeOut(m_fade->GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    GetTaskList().Add(m_fade.get());
    m_leaving = true;
}

void ViewerEnv::ShowNextPage()
{
    // Turns the page and refills the right places together, so the number and the contents agree.
    // Without a counter there is only one page and nothing happens.
    if (ViewerPageCounter* counter = GetPageCounter()) {
        FillRightPage(static_cast<int32_t>(counter->NextPage()));
    }
}

void ViewerEnv::ShowPreviousPage()
{
    if (ViewerPageCounter* counter = GetPageCounter()) {
        FillRightPage(static_cast<int32_t>(counter->PrevPage()));
    }
}

bool ViewerEnv::ConcludeMove(bool done)
{
    // A move that failed keeps the hold, so another target can be chosen without picking the
    // object up again.
    if (done) {
        ShowDescription(GetCursor()->place);
        PlaySound(SE_DECIDE);
        GetHold()->Release();
    }
    return done;
}

// Puts the object in the hands into a rucksack slot, or swaps it with a single item there. slot
// and index must name the same place, because the swap takes by index and writes through slot.
ViewerEnv::HeldPut ViewerEnv::PutHeldOnSlot(RucksackSlot* slot, int32_t index)
{
    HeldObject& held = m_game->player.held;
    const int32_t kind = held.GetKind();
    if (kind == HeldObject::kDog || kind == HeldObject::kAnimal || kind == HeldObject::kBasket) {
        return HeldPut::kRefused;
    }
    if (kind > HeldObject::kBasket) {
        return HeldPut::kKept;
    }
    if (slot == nullptr) {
        return HeldPut::kRefused;
    }
    if (slot->HoldsItem()) {
        // The one item in the hands does not change places with a stack.
        if (slot->count > 1) {
            return HeldPut::kRefused;
        }
        // The order keeps both objects: the held one is copied before the hands are cleared, and
        // the old item is taken out before the slot is overwritten.
        const RucksackSlot put = held.ToRucksackSlot();
        held.Clear();
        const RucksackSlot taken = m_game->player.rucksack.TakeSlot(index);
        *slot = put;
        held.AssignFrom(taken);
    } else {
        *slot = held.ToRucksackSlot();
        held.Clear();
    }
    return HeldPut::kDone;
}

void ViewerEnv::Back()
{
    // With something on hold the first press only drops it; leaving takes another press.
    if (GetHold()->holding) {
        GetHold()->Release();
    } else if (!m_fade->IsLinked()) {
        StartLeaving();
    }
}

void ViewerEnv::BrowseKeys(bool paged)
{
    ViewerCursor& cursor = *GetCursor();
    const int32_t p = cursor.place;
    const KeySet repeated = GetRepeatedKeys();
    const KeySet triggered = GetTriggeredKeys();
    // A direction or shoulder key wins over the other buttons, so a press of A, B or Start in the
    // same frame is passed over.
    if (!MoveCursorByKeys(repeated, paged)) {
        if (triggered.a != 0) {
            Choose(p);
        } else if (triggered.b != 0) {
            Back();
        } else if (triggered.start != 0) {
            OfferDiscard(p);
        }
    }
    // Compares with the place at the start of the frame, so the text is reprinted only when the
    // cursor has moved, whichever branch moved it.
    if (cursor.place != p) {
        ShowDescription(cursor.place);
    }
}

bool ViewerEnv::MoveCursorByKeys(const KeySet& repeated, bool paged)
{
    ViewerCursor& cursor = *GetCursor();
    const int32_t p = cursor.place;
    if (repeated.up != 0) {
        // Leaving the top row upwards turns the page back, and the cursor wraps to the bottom row:
        // from 12 it goes to 16, as a paged right page has no special place. Down from 16 shows
        // the next page and returns to 12.
        if (paged && p >= 10 && p <= 13) {
            ShowPreviousPage();
        }
        cursor.MoveUp();
    } else if (repeated.down != 0) {
        if (paged && p >= 14 && p <= 17) {
            ShowNextPage();
        }
        cursor.MoveDown();
    } else if (repeated.right != 0) {
        cursor.MoveRight();
    } else if (repeated.left != 0) {
        cursor.MoveLeft();
    } else if (repeated.r != 0 || repeated.l != 0) {
        cursor.SwitchSide();
    } else {
        return false;
    }
    // The sound and the true result follow the key, even when the cursor found nowhere to go.
    PlaySound(SE_CURSOR_MOVE);
    return true;
}

// Returns the text for the window, or nothing when the tool has none. Simple tools return their
// stored text directly; the others are put together in the buffer. Without a player the figures
// are 0.
std::optional<std::string> ViewerEnv::DescribeTool(TextBuffer100& buffer, int32_t tool, bool equipped) const
{
    Empty(buffer);
    const PlayerRecord* player = m_game != nullptr ? &m_game->player : nullptr;
    const auto plain = [](int32_t id) -> std::optional<std::string> {
        const char* text = ToolId::GetHandheldText(id);
        if (text == nullptr) {
            return std::nullopt;
        }
        return std::string(text);
    };
    const auto condition = [&buffer, player] {
        AppendTextLine(buffer, Message(34000006));
        AppendTextLine(buffer, Number(player != nullptr ? player->GetCanWater() : 0, 3));
        AppendTextLine(buffer, Message(34000007));
    };
    const auto family = [&buffer, player](int32_t base) {
        // The family's base id is replaced by the id of the player's present level, so the text
        // follows the tool's level.
        const int32_t levelled = player != nullptr ? player->GetLevelledToolId(base) : base;
        const std::u16string text = HandheldText(ToolId::GetHandheldText(levelled));
        // Splits the text at its first carriage return, putting one message before the first part
        // and another between the parts: "AB\rCD" gives message, AB, message, CD. Without a
        // carriage return, find gives npos, and min turns it into the whole length.
        const std::size_t cr = std::min(text.find(u'\r'), text.size());
        AppendTextLine(buffer, Message(34000004));
        for (std::size_t i = 0; i < cr; ++i) {
            AppendTextChar(buffer, text[i]);
        }
        AppendTextLine(buffer, Message(34000005));
        if (cr < text.size()) {
            AppendTextLine(buffer, std::u16string_view(text).substr(cr + 1));
        }
    };
    switch (tool) {
    case 91:
        // The long text with stamina and fatigue appears only for the tool in the hand; in a
        // rucksack place the same tool shows its stored text.
        if (!equipped) {
            return plain(tool);
        }
        AppendTextLine(buffer, Message(29000160));
        AppendTextLine(buffer, u"\r\n");
        AppendTextLine(buffer, Message(34000000));
        AppendTextLine(buffer, Number(player != nullptr ? player->GetStamina() : 0, 3));
        AppendTextLine(buffer, Message(34000001));
        AppendTextLine(buffer, Number(player != nullptr ? player->GetMaxStamina() : 0, 3));
        AppendTextLine(buffer, u"\r\n");
        AppendTextLine(buffer, Message(34000002));
        AppendTextLine(buffer, Number(player != nullptr ? player->GetFatiguePercent() : 0, 3));
        AppendTextLine(buffer, Message(34000001));
        AppendTextLine(buffer, Message(36001990));
        break;
    case 87:
        AppendTextLine(buffer, Message(29000152));
        AppendTextLine(buffer, u"\r\n\n");
        AppendTextLine(buffer, Number(player != nullptr ? static_cast<int32_t>(player->GetStepCount()) : 0, 10));
        AppendTextLine(buffer, Message(34000003));
        break;
    case 0:
    case 8:
    case 16:
    case 24:
    case 40:
        family(tool);
        break;
    case 32:
        family(tool);
        condition();
        break;
    // The water level is added for 32 to 36, 38 and 39; 37 falls to the default and shows its
    // stored text alone.
    case 33:
    case 34:
    case 35:
    case 36:
    case 38:
    case 39:
        AppendTextLine(buffer, HandheldText(ToolId::GetHandheldText(tool)));
        condition();
        break;
    default:
        return plain(tool);
    }
    return Finish(buffer);
}

namespace {

std::optional<std::string> DescribeItem(TextBuffer100& buffer, const ItemRecord& item, uint8_t flag)
{
    // With flag 0 the item's own description is used and the buffer is not touched; any other
    // value gives the name followed by a fixed message.
    if (flag == 0) {
        return pel::WideToCp932(item.GetDescriptionText());
    }
    AssignTextLine(buffer, item.GetNameText());
    AppendTextLine(buffer, ViewerEnv::Message(34000015));
    return Finish(buffer);
}

} // namespace

std::optional<std::string> ViewerEnv::DescribeHeldObject(TextBuffer100& buffer, const HeldObject& held) const
{
    Empty(buffer);
    switch (held.GetKind()) {
    case HeldObject::kItem:
    case HeldObject::kGoods:
        return DescribeItem(buffer,
                            held.GetKind() == HeldObject::kItem ? held.GetHeldItemRecord()
                                                                : held.GetHeldGoodsRecord(),
                            held.GetFlag());
    case HeldObject::kAnimal: {
        const AnimalRecord* hen = m_game != nullptr && held.GetAnimalKind() >= 0
                                      ? m_game->farm.coop.GetHen(held.GetAnimalKind())
                                      : nullptr;
        // Without a hen there is nothing to describe, matching ShowHeldObject, which clears the
        // icon in that case.
        if (hen == nullptr) {
            return std::nullopt;
        }
        AppendTextLine(buffer, Message(hen->IsAgeOver6() ? 34000010 : 34000011));
        AppendTextLine(buffer, u"\r\n");
        AppendTextLine(buffer, hen->GetName());
        AppendTextLine(buffer, u"\r\n");
        const uint32_t mood = AnimalRecord::HandheldFalse1()   ? 33000010
                              : AnimalRecord::HandheldFalse2() ? 33000009
                                                               : 33000008;
        AppendTextLine(buffer, Message(mood));
        return Finish(buffer);
    }
    case HeldObject::kBasket:
        AppendTextLine(buffer, Message(34000012));
        AppendTextLine(buffer, u"\r\n");
        AppendTextLine(buffer, Message(34000013));
        AppendTextLine(buffer, u"\r\n");
        AppendTextLine(buffer, Number(m_game != nullptr ? m_game->basket.GetCount() : 0, 0));
        AppendTextLine(buffer, Message(34000014));
        return Finish(buffer);
    default:
        return std::nullopt;
    }
}

std::optional<std::string> ViewerEnv::DescribeRucksackSlot(TextBuffer100& buffer, const RucksackSlot& slot) const
{
    Empty(buffer);
    // Kind 0 and kind 1 keep their records behind different getters, so the kind has to be known
    // before either is called; other kinds give no text.
    if (slot.GetKindValue() == 0) {
        return DescribeItem(buffer, slot.GetItemIfKind0(), slot.GetFlag());
    }
    if (slot.GetKindValue() == 1) {
        return DescribeItem(buffer, slot.GetItemIfKind1(), slot.GetFlag());
    }
    return std::nullopt;
}

// ---- the rucksack's viewers ----

RucksackViewerBody::RucksackViewerBody(FarmMainData* game)
    : ViewerEnv(game), m_hand(&game->player.heldTool), m_held(&game->player.held),
      m_rucksack(&game->player.rucksack), m_itemIcons(SpriteFile(kSpriteItemIcons)),
      m_animalIcons(SpriteFile(kSpriteAnimalIcons))
{
}

// Describes the tool, held object or item at a place by looking it up afresh, so a call after a
// move shows the new contents. Place 0 is passed to DescribeTool as equipped.
void RucksackViewerBody::ShowDescription(int32_t p)
{
    ClearDescription();
    std::optional<std::string> text;
    if (p == kLeftSpecial || (p >= 1 && p <= 8)) {
        const ToolSlot* slot = ToolAt(p);
        if (slot != nullptr && !slot->IsEmpty()) {
            text = DescribeTool(m_text, slot->GetId(), p == kLeftSpecial);
        }
    } else if (p == kRightSpecial) {
        if (!m_held->IsEmpty()) {
            text = DescribeHeldObject(m_text, *m_held);
        }
    } else if (const RucksackSlot* slot = ItemAt(p); slot != nullptr && slot->HoldsItem()) {
        text = DescribeRucksackSlot(m_text, *slot);
    }
    // Prints even when there is nothing to describe: an empty place replaces the former text with
    // an empty one.
    PrintText(text.value_or(std::string()));
}

} // namespace FARMMAIN
