#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/scenes/viewer/textlines.h"
#include "rules/scenes/viewer/viewerbase.h"

namespace FARMMAIN {

struct HeldObject;
class Rucksack;
struct RucksackSlot;
struct ToolSlot;
class ViewerEnv;

// A sprite file over one of the runtime's sprite entries with a cursor on
// one of its animations, drawn with its own tile and palette slots.
struct ViewerMark {
    ViewerMark(uint32_t sprite, uint32_t animation, int tileSizeClass);

    // Steps when `animate`, then appends the current frame at (x, y) and
    // queues its tiles and palette.
    void Draw(ViewerEnv& env, int x, int y, bool animate);

    AOBCONV::cObjFile file;
    SpriteAnim anim;
    OwnedTileSlot tile;
    OwnedPaletteSlot palette;
};

// The cursor over the 18 places of the two pages.
class ViewerCursor {
public:
    // Up, down, left and right of each place.
    static const int8_t kNeighbours[18][4];

    // Both pages must exist and `place` on one of them.
    ViewerCursor(ViewerEnv& env, int32_t place);

    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    int32_t SwitchSide();
    void Draw();

    int32_t place;
    int32_t previous;
    int32_t leftLimit = 0;
    int32_t rightLimit = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    bool visible = false;

private:
    void RefreshLimits();
    bool LeftSpecial() const;
    bool RightSpecial() const;
    void MoveTo(int32_t n);

    ViewerEnv* m_env;
    ViewerMark m_mark;
};

// The mark of a place picked up to be moved.
class ViewerHold {
public:
    explicit ViewerHold(ViewerEnv& env);

    void Hold(int32_t place, int32_t page);
    void Release();
    void Draw();
    int32_t GetSlot() const { return place; }
    int32_t GetPage() const { return page; }

    uint16_t x = 0;
    uint16_t y = 0;
    bool visible = false;
    int32_t place = ViewerBase::kNoPlace;
    int32_t page = 0;
    bool holding = false;

    SpriteAnim& GetAnimation() { return m_mark.anim; }

private:
    ViewerEnv* m_env;
    ViewerMark m_mark;
};

// Page n of 8 beside the right page, with an arrow above and below.
class ViewerPageCounter {
public:
    static constexpr uint32_t kPages = 8;

    explicit ViewerPageCounter(ViewerEnv& env);

    void Open();
    void SetPage(uint32_t p);
    uint32_t NextPage();
    uint32_t PrevPage();
    void Draw();
    void StartMakeScreen(uint16_t* destination, uint16_t firstTile, int32_t width, uint32_t height,
                         uint16_t palette)
    {
        m_tasks.StartMakeScreen(destination, firstTile, width, height, palette, ViewerScreen::kMapColumns);
    }
    void StartNumberWrite(uint32_t number, uint16_t* destination, uint16_t firstTile, uint16_t palette)
    {
        m_tasks.StartNumberWrite(number, destination, firstTile, palette);
    }
    void Sweep() { m_tasks.Sweep(); }
    std::size_t GetOwnedTaskCount() const { return m_tasks.Size(); }

    uint32_t page = 0;
    int arrowX[2] = {};
    int arrowY[2] = {};
    bool arrowVisible[2] = {};

private:
    void WritePage();

    ViewerEnv* m_env;
    AOBCONV::cObjFile m_file;
    SpriteAnim m_anims[2];
    OwnedTileSlot m_tiles[2];
    OwnedPaletteSlot m_palette;
    OwnedTileTasks m_tasks;
};

// What every item viewer adds to the two pages: cursor, hold mark, page
// counter and the description texts.
class ViewerEnv : public ViewerBase {
public:
    explicit ViewerEnv(FarmMainData* game) : ViewerBase(game) { ClearDescription(); }
    ~ViewerEnv() override;

    void Setup();
    void Update();

    // Cursor position of a place (x low byte, y high byte); false, and
    // `out` untouched, when its page does not exist.
    bool GetSlotPosition(int32_t place, uint16_t& out) const;
    static int32_t ContainerIndex(int32_t place, int32_t page);
    static bool IsToolVariant5(int32_t tool);

    // Tools change places by id and count; each slot keeps its own mark.
    static void PutTool(ToolSlot& to, const ToolSlot& from);
    static void SwapTools(ToolSlot& a, ToolSlot& b);
    // Moves the source onto a target of the same tool: all of it when the
    // target is already above the cap or all of it fits under the cap, else
    // enough to fill the target to the cap. Never past the slot's limit:
    // what does not fit stays in the source. True when the source is empty
    // after.
    static bool MergeTools(ToolSlot& source, ToolSlot& target);
    enum class HandExchange { kNothing, kDone, kNoSlot, kFixedTool };
    // The tool in hand and a tool slot: an empty hand takes the whole slot
    // (nothing from an empty one); a filled hand goes into an empty slot,
    // merges with the same tool (the slot into the hand when
    // `mergeIntoHand`, else the hand into the slot) or changes places. A
    // fixed tool never leaves the hand. The one rule the two screens differ
    // by: an emptied hand keeps its mark when `handKeepsMark`, else it
    // starts afresh. An emptied slot always keeps its mark.
    static HandExchange ExchangeHandTool(ToolSlot& hand, ToolSlot* slot, bool mergeIntoHand, bool handKeepsMark);

    // The held object's icon in the page's special place; cleared when
    // there is nothing to show.
    void ShowHeldObject(ViewerPage& page, const HeldObject& held, const AOBCONV::cObjFile& items,
                        const AOBCONV::cObjFile& animals) const;

    // Compose in `buffer` and return the text as the handheld's bytes, or
    // none.
    std::optional<std::string> DescribeTool(TextBuffer100& buffer, int32_t tool, bool equipped) const;
    std::optional<std::string> DescribeHeldObject(TextBuffer100& buffer, const HeldObject& held) const;
    std::optional<std::string> DescribeRucksackSlot(TextBuffer100& buffer, const RucksackSlot& slot) const;

    ViewerCursor* GetCursor() const { return m_cursor.get(); }
    ViewerHold* GetHold() const { return m_hold.get(); }
    ViewerPageCounter* GetPageCounter() const { return m_counter.get(); }
    void SetCursor(std::unique_ptr<ViewerCursor> c) { m_cursor = std::move(c); }
    void SetHold(std::unique_ptr<ViewerHold> h) { m_hold = std::move(h); }
    void SetPageCounter(std::unique_ptr<ViewerPageCounter> c) { m_counter = std::move(c); }

    // The message store's text, and as the handheld's bytes.
    static std::u16string Message(uint32_t id);
    static std::string MessageBytes(uint32_t id);
    // The last text printed, kept until the next print.
    void PrintText(const std::string& text);
    const std::string& GetPrintedText() const { return m_printed; }
    // The description's text lines, composed afresh for each place.
    TextBuffer100& GetDescription() { return m_text; }
    void PlaySound(int id) const;

    // One of the runtime's sprite entries as a sprite file.
    static AOBCONV::cObjFile SpriteFile(uint32_t sprite);

protected:
    TextBuffer100 m_text;

    void ClearDescription()
    {
        m_text.text[0] = 0;
        ExpandTextLines(m_text);
    }

    // What a viewer does with its pages; the kit's own are empty. `FillRightPage`
    // takes the place count, or with a paged store the page to show.
    virtual void FillLeftPage(int32_t /*n*/) {}
    virtual void FillRightPage(int32_t /*n*/) {}
    virtual void ShowDescription(int32_t /*p*/) {}
    virtual void Frame() {}
    // A, START and B while browsing; B lets the hold mark go, else leaves.
    virtual void Choose(int32_t /*p*/) {}
    virtual void OfferDiscard(int32_t /*p*/) {}
    virtual void Back();

    // The viewer's run: the rucksack's places on the left with their
    // special place, on the right as many with theirs or, `paged`, a store
    // eight a page with the page counter; then faded in, Frame on every
    // frame the fade is idle, until the fade out StartLeaving began ends.
    void RunPages(uint32_t leftTitle, uint32_t rightTitle, bool paged);
    // The slot behind a place of the pages: the tool in hand for the left
    // special place, a rucksack tool slot for 1 to 8 and an item slot for
    // 10 to 17; null when there is none (a place past the page's count
    // has none).
    ToolSlot* ToolAt(int32_t p);
    RucksackSlot* ItemAt(int32_t p);
    // The page counter's page, 0 without a counter.
    int32_t ShownPage() const;
    void StartLeaving();
    // After a move chosen with A: when done, the cursor's place is
    // described again, the decide sound plays and the hold lets go.
    bool ConcludeMove(bool done);
    // A on a place of a viewer with a paged store: the first picks the
    // place up with its page; the second moves what is held there, or
    // exchanges it with the hands on its own place (and page), and
    // concludes the move. False when a move was refused.
    template <class Body>
    bool ChooseOnPages(Body& body, int32_t p)
    {
        ViewerHold& hold = *GetHold();
        const int32_t cp = ShownPage();
        if (!hold.holding) {
            hold.Hold(p, p > 8 ? cp : 0);
            return true;
        }
        const int32_t h = hold.GetSlot();
        const int32_t hp = hold.GetPage();
        // The same right place on another page is another slot.
        const bool done = h == p && (h < 10 || hp == cp) ? body.ExchangeWithHand(h, hp) : body.MoveBetween(h, p);
        return ConcludeMove(done);
    }
    // The held object, not empty, onto rucksack item slot `index`: the
    // dog, an animal and the basket are refused, as is a missing slot; an
    // object past them stays held; a single item changes places with it,
    // a stack is refused; an empty slot takes it.
    enum class HeldPut { kRefused, kKept, kDone };
    HeldPut PutHeldOnSlot(RucksackSlot* slot, int32_t index);
    // The counter turns a page, and the right page shows it.
    void ShowNextPage();
    void ShowPreviousPage();
    // A browsing frame's keys: a direction, else R or L to the other page,
    // else A, B or START; the description follows the cursor. With `paged`,
    // up from the right page's top row first turns the counter back a page
    // and down from its bottom row on, and the page turned to is shown.
    void BrowseKeys(bool paged);

private:
    void OpenLeftPage(uint32_t count, uint32_t title, bool hasSpecial);
    void OpenRightPage(uint32_t count, uint32_t title, bool hasSpecial);
    bool MoveCursorByKeys(const KeySet& repeated, bool paged);

    // Destroyed fade first, then counter, then hold, then cursor.
    std::unique_ptr<ViewerCursor> m_cursor;
    std::unique_ptr<ViewerHold> m_hold;
    std::unique_ptr<ViewerPageCounter> m_counter;
    std::string m_printed;
    std::unique_ptr<HardwareFade::Task> m_fade;
    bool m_leaving = false;
};

// A viewer of the rucksack: its tools and the tool in hand on the left,
// its items and the held object on the right.
class RucksackViewerBody : public ViewerEnv {
public:
    explicit RucksackViewerBody(FarmMainData* game);

    void ShowDescription(int32_t p) override;

protected:
    ToolSlot* m_hand;
    HeldObject* m_held;
    Rucksack* m_rucksack;
    AOBCONV::cObjFile m_itemIcons;
    AOBCONV::cObjFile m_animalIcons;
};

} // namespace FARMMAIN
