// The name entry: its grid of three character sets, pages and the accepted name.
#include "rules/scenes/start/nameentry.h"

#include <algorithm>
#include <cstring>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/windowframe.h"
#include "rules/scenes/start/startscreen.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

namespace {

// Builds a name of six two-byte cells from a character grid, drawing texts into 30 x 2 tile pages
// that are queued for background video memory. Each frame Implement::Run passes the keys to
// HandleKeys, which moves the cursor or edits name, then rebuilds the sprites and redraws the name
// line; the grid is redrawn only when redraw is set. AcceptName puts a trimmed copy in result, and
// confirmation then locks the grid while StepConfirmation asks. Yes copies result back to name and
// ends the loop, no returns to the grid.
constexpr TilePage kRowPage{30, 2};
constexpr TilePage kLabelPage{6, 2};

std::string MessageBytes(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store ? pel::WideToCp932(store->GetText(id)) : std::string();
}

} // namespace

NameEntry::Implement::Implement(const char* text, const char* initialName) : fade(&GetIoRegisters())
{
    MessageWindow::Create(window, 0, 15, 4, MessageWindow::kPlain, nullptr, nullptr);
    SoundGetPlayer(&windowSound, 1);
    SoundGetPlayer(&soundPlayer, 2);
    if (text) {
        label = text;
        hasLabel = true;
    }
    // Every cell starts as the visible blank mark, not as kEmptyCode, so a new name draws as six
    // marks.
    for (int cell = 0; cell < kCells; ++cell) {
        name[2 * cell] = kBlankMark[0];
        name[2 * cell + 1] = kBlankMark[1];
    }
    name[kNameBytes - 1] = 0;
    if (initialName) {
        // The copy brings no terminator along, so a four-byte name leaves blank marks in cells 2
        // to 5. Bytes past the twelfth are dropped and name[12] stays 0.
        for (int i = 0; i < kNameBytes - 1 && initialName[i] != 0; ++i) {
            name[i] = static_cast<uint8_t>(initialName[i]);
        }
    }
}

NameEntry::Implement::~Implement()
{
    MessageWindow::Destroy(window);
}

std::string NameEntry::Implement::RowText(int r) const
{
    // The messages lie set by set, six rows each. Set 2, row 5 is 33000164 + 17 = 33000181, the
    // last one before the prompt.
    return MessageBytes(kFirstRowMessage + static_cast<uint32_t>(kRows * set + r));
}

// Blocks until the fade task has left the task list, running whole frames meanwhile. Keys are not
// read here, so the grid does not react during a fade.
void NameEntry::Implement::RunFade(bool in)
{
    if (in) {
        HardwareFade::StartFadeIn(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    } else {
        HardwareFade::StartFadeOut(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    }
    GetTaskList().Add(&fade);
    while (fade.IsLinked()) {
        StartScreen::EndFrame(*this);
    }
}

void NameEntry::Implement::QueuePage(int page)
{
    GetTransferQueue().PushHostCopy(pages[static_cast<std::size_t>(page)].data(),
                                    StartScreen::BgTileAddress(static_cast<uint32_t>(kPageTiles * page)), kPageBytes);
}

void NameEntry::Implement::LayPages()
{
    uint16_t* map = StartScreen::Map(kTextMapBlock);
    if (map == nullptr) {
        return;
    }
    // Unused cells show a tile that belongs to page 6, so they are blank only once that page has
    // been cleared and queued, which DrawCharacterRows does.
    std::fill_n(map, StartScreen::kMapBytes / 2, kBlankTile);
    // Columns [first, end) of a page of `width` tiles from tile `tile`, at
    // map rows `mapRow` and `mapRow` + 1 from the same column.
    const auto lay = [map](int tile, int width, int first, int end, int mapRow) {
        for (int r = 0; r < 2; ++r) {
            for (int c = first; c < end; ++c) {
                map[(mapRow + r) * StartScreen::kMapWidth + c] = static_cast<uint16_t>(tile + r * width + c);
            }
        }
    };
    // The columns match the pixel positions used for drawing: the prompt at x 80 is column 10, the
    // name at x 144 column 18 and the caption at x 24 column 3. Changing one side alone would cut
    // the text or move it away from its cursor.
    lay(0, 30, 10, 16, 1);
    if (hasLabel) {
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 6; ++c) {
                map[(1 + r) * StartScreen::kMapWidth + 4 + c] = static_cast<uint16_t>(kLabelTile + r * 6 + c);
            }
        }
    }
    lay(8 * kPageTiles, 30, 18, 30, 1);
    // Row pages 1 to 6 start at map rows 4, 6 and so on to 14, directly below one another.
    for (int k = 1; k <= kRows; ++k) {
        lay(k * kPageTiles, 30, 0, 30, 2 + 2 * k);
    }
    lay(7 * kPageTiles, 30, 3, 27, 17);
}

void NameEntry::Implement::SetUpScreen()
{
    StartScreen::QueueWindowFrameGraphics(GetTransferQueue(), kFrameTile);
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegDisplayControl, static_cast<uint16_t>(kDisplayControl | kDisplayControlForcedBlank));
    r.Set16(kRegBg0Control + 2 * 1, kTextLayerControl);
    r.Set16(kRegBg0Control + 2 * 2, kFrameLayerControl);
    DrawWindowFrame(StartScreen::Map(kFrameMapBlock), 0, 0, 30, 20, kFrameTile, 0);
    LayPages();
    for (auto& page : pages) {
        page.fill(0);
    }
    labelPage.fill(0);
    const std::string prompt = MessageBytes(kPromptMessage);
    TileText::CopyString(kRowPage, pages[0].data(), 80, 0, prompt.c_str());
    QueuePage(0);
    if (hasLabel) {
        TileText::CopyString(kLabelPage, labelPage.data(), 0, 0, label.c_str());
        GetTransferQueue().PushHostCopy(labelPage.data(), StartScreen::BgTileAddress(kLabelTile),
                                        static_cast<uint32_t>(labelPage.size()));
    }
    set = 0;
    // Forces the first drawing of all rows and the caption, since DrawCharacterRows returns at
    // once without this flag.
    redraw = true;
    DrawCharacterRows();
    GeneralEnvironment::Hardware& h = GetHardware();
    MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), windowSound);
}

void NameEntry::Implement::PlaceSprites()
{
    if (row == kCommandRow) {
        // On the command row the fifteen columns fall into three buttons of five, at x 24, 104 and
        // 184.
        const int button = column < 5 ? 0 : column < 10 ? 1 : 2;
        SpriteEntry::Init(cursorSprite, 24 + 80 * button, 136, cursorTile, kCursorPalette, 0, 2, 1);
    } else {
        // Column 3 of row 1 gives x 48, y 48: a character is 16 pixels wide, and row 0 lies 32
        // pixels down, at map row 4.
        SpriteEntry::Init(cursorSprite, 16 * column, 16 * (row + 2), cursorTile, kCursorPalette, 0, 1, 0);
    }
    // Position 0 gives x 144, where DrawNameLine puts the first character of the name.
    SpriteEntry::Init(markerSprite, 16 * (position + 9), 8, cursorTile, kCursorPalette, 0, 1, 0);
}

void NameEntry::Implement::Run()
{
    BeginForcedBlank();
    // The slot is a local, so the sprite tiles stay taken until Run returns, the closing fade
    // included.
    OwnedTileSlot cursorSlot = OwnedTileSlot::Take(3);
    cursorTile = StartScreen::TileOf(cursorSlot);
    SetUpScreen();
    cursorSprite = SpriteEntry{};
    markerSprite = SpriteEntry{};
    // Each hex digit is one pixel of a 4-bit tile, so all eight tiles are solid colour 8, the
    // entry set on the next line. Eight tiles fill the wide 32 x 16 cursor; the 16 x 16 one needs
    // four.
    GetTransferQueue().PushFill(0x88888888u, StartScreen::SpriteTileAddress(cursorTile), 8 * StartScreen::kTileBytes);
    HandheldWrite16(StartScreen::SpriteColourAddress(kCursorPalette, 8), kCursorColour);
    column = 0;
    row = 0;
    set = 0;
    position = 0;
    confirmation = 0;
    // Clearing redraw here loses nothing, because SetUpScreen has already drawn set 0.
    done = redraw = chosenNo = chosenYes = false;
    PlaceSprites();
    DrawNameLine();
    GetIoRegisters().Set16(kRegBlendControl, 0x3F);
    StartScreen::EndForcedBlank(*this);
    RunFade(true);
    while (!done) {
        const KeySet keys = UpdateRepeatKeys();
        HandleKeys(keys);
        SpriteList& sprites = GetSpriteList();
        // The list is emptied and filled again each frame, so a sprite that is not appended
        // vanishes. That is how the grid cursor disappears while the question is up.
        InitSpriteList(sprites, 0, 0);
        PlaceSprites();
        DrawNameLine();
        DrawCharacterRows();
        if (confirmation == 0) {
            StartScreen::AppendSprite(sprites, cursorSprite);
        }
        StartScreen::AppendSprite(sprites, markerSprite);
        if (confirmation == 1) {
            StepConfirmation();
        }
        StartScreen::EndFrame(*this);
    }
    RunFade(false);
}

bool NameEntry::Implement::AllCellsEmpty() const
{
    for (int cell = 0; cell < kCells; ++cell) {
        // Only kEmptyCode counts as empty; a cell holding the blank mark counts as filled, here
        // and in AcceptName.
        if (CellCode(cell) != kEmptyCode) {
            return false;
        }
    }
    return true;
}

void NameEntry::Implement::HandleKeys(const KeySet& keys)
{
    if (confirmation != 0) {
        return;
    }
    // The move comes first, so a direction and A in the same frame act on the new cell. Of the
    // other keys only the first in the chain below takes effect.
    MoveCursor(keys);
    if (keys.a) {
        if (row < kCommandRow) {
            EnterCharacter();
        } else if (column < 5) {
            set = (set + 1) % kSets;
            redraw = true;
            Sound(SE_PAGE_CHANGE);
        } else if (column < 10) {
            // Adding kSets - 1 steps back without going negative: set 0 becomes (0 + 2) % 3 = 2.
            set = (set + kSets - 1) % kSets;
            redraw = true;
            Sound(SE_PAGE_CHANGE);
        } else if (AcceptName()) {
            confirmation = 1;
            Sound(SE_DECIDE);
        } else {
            Sound(SE_WARNING);
        }
    } else if (keys.b) {
        if (position == 0 && AllCellsEmpty()) {
            Sound(SE_WARNING);
        } else {
            // The cell before the marker is removed: from position 3 the marker goes to 2 and cell
            // 2 is deleted. At position 0 the cell under the marker goes instead.
            if (position > 0) {
                --position;
            }
            DeleteCell(position);
            Sound(SE_THROW);
        }
    } else if (keys.select) {
        set = (set + 1) % kSets;
        redraw = true;
        Sound(SE_PAGE_CHANGE);
    } else if (keys.start) {
        if (row == kCommandRow && column >= 10) {
            if (AcceptName()) {
                confirmation = 1;
            }
            Sound(SE_DECIDE);
        } else {
            // Column 12 is the middle of the third button, so a second press of Start accepts the
            // name.
            column = 12;
            row = kCommandRow;
            Sound(SE_CURSOR_MOVE);
        }
    } else if (keys.l) {
        if (position > 0) {
            --position;
        }
        Sound(SE_CURSOR_MOVE);
    } else if (keys.r) {
        if (position < kCells - 1) {
            ++position;
        }
        Sound(SE_CURSOR_MOVE);
    }
}

void NameEntry::Implement::MoveCursor(const KeySet& keys)
{
    // Row 5 is shorter than the others, ending at column 9, or 12 in set 2. Vertical moves skip it
    // when the column lies beyond that: from the command row at column 12 in set 0, up lands on
    // row 4.
    const int limit = RowFiveLimit();
    if (keys.up) {
        row = static_cast<int8_t>(row == 0 ? kCommandRow : row - 1);
        if (row == 5 && column > limit) {
            row = 4;
        }
    } else if (keys.down) {
        row = static_cast<int8_t>(row == kCommandRow ? 0 : row + 1);
        if (row == 5 && column > limit) {
            row = kCommandRow;
        }
    } else if (keys.right) {
        if (row == kCommandRow) {
            // Moves on the command row land on columns 2, 7 or 12, the middle of each button, and
            // wrap around.
            column = static_cast<int8_t>(column < 5 ? 7 : column < 10 ? 12 : 2);
        } else {
            const int last = row == 5 ? limit : kColumns - 1;
            column = static_cast<int8_t>(column + 1 > last ? 0 : column + 1);
        }
    } else if (keys.left) {
        if (row == kCommandRow) {
            column = static_cast<int8_t>(column < 5 ? 12 : column < 10 ? 2 : 7);
        } else {
            const int last = row == 5 ? limit : kColumns - 1;
            column = static_cast<int8_t>(column - 1 < 0 ? last : column - 1);
        }
    } else {
        return;
    }
    Sound(SE_CURSOR_MOVE);
}

void NameEntry::Implement::EnterCharacter()
{
    const std::string text = RowText(row);
    // Each character takes two bytes, so column 9 reads bytes 18 and 19. A twenty-byte row has
    // nothing at column 10, where the check below sees 21 >= 20.
    const std::size_t at = 2 * static_cast<std::size_t>(column);
    // A column the row has no character for (row 5 past a shorter set's
    // end) writes nothing.
    if (at + 1 >= text.size()) {
        Sound(SE_WARNING);
        return;
    }
    name[2 * position] = static_cast<uint8_t>(text[at]);
    name[2 * position + 1] = static_cast<uint8_t>(text[at + 1]);
    // The marker never passes the last cell. Filling that cell sends the cursor to the accept
    // button instead.
    if (position + 1 >= kCells) {
        position = kCells - 1;
        column = 12;
        row = kCommandRow;
    } else {
        ++position;
    }
    Sound(SE_HOLD_UP);
}

void NameEntry::Implement::DeleteCell(int cell)
{
    // Closes the gap by moving later cells one to the left, then empties the last. Deleting cell 2
    // moves cells 3, 4 and 5 to 2, 3 and 4.
    for (int i = cell; i < kCells - 1; ++i) {
        name[2 * i] = name[2 * i + 2];
        name[2 * i + 1] = name[2 * i + 3];
    }
    name[2 * (kCells - 1)] = static_cast<uint8_t>(kEmptyCode >> 8);
    name[2 * (kCells - 1) + 1] = static_cast<uint8_t>(kEmptyCode & 0xFF);
}

bool NameEntry::Implement::AcceptName()
{
    // Works on a copy, so name keeps its trailing cells if the player answers no and goes on
    // editing.
    result = name;
    int lastFull = -1;
    for (int cell = 0; cell < kCells; ++cell) {
        if (CellCode(cell) != kEmptyCode) {
            lastFull = cell;
        }
    }
    if (lastFull < 0) {
        result[0] = 0;
        return false;
    }
    // Cuts after the last filled cell: with cells 0 to 2 filled, result[6] becomes 0. With all six
    // filled this is result[12], the last byte of the array.
    result[2 * (lastFull + 1)] = 0;
    return true;
}

void NameEntry::Implement::DrawNameLine()
{
    // Clears the old name first, since a shorter one would leave earlier characters standing. The
    // text drawn ends at the first zero byte, so deleted cells at the end show nothing.
    TileText::FillRect(kRowPage, pages[8].data(), 96, 0, 240 - 96, 16, 0);
    TileText::CopyString(kRowPage, pages[8].data(), 144, 0, reinterpret_cast<const char*>(name.data()));
    QueuePage(8);
}

void NameEntry::Implement::DrawCharacterRows()
{
    if (!redraw) {
        return;
    }
    for (int r = 0; r < kRows; ++r) {
        pages[1 + r].fill(0);
        const std::string text = RowText(r);
        TileText::CopyString(kRowPage, pages[1 + r].data(), 0, 0, text.c_str());
    }
    pages[7].fill(0);
    const std::string caption = MessageBytes(kFirstCaptionMessage + static_cast<uint32_t>(set));
    TileText::CopyString(kRowPage, pages[7].data(), 24, 0, caption.c_str());
    for (int page = 1; page <= 7; ++page) {
        QueuePage(page);
    }
    redraw = false;
}

void NameEntry::Implement::StepConfirmation()
{
    const int32_t before = MessageWindow::GetState(window);
    GeneralEnvironment::Hardware& h = GetHardware();
    const int32_t after =
        MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), windowSound);
    if (after == MessageWindow::kClosed) {
        // The answer is acted on only when the window has closed. On the first pass neither flag
        // is set and the window is just opened.
        if (chosenNo) {
            confirmation = 0;
            chosenNo = false;
        } else if (chosenYes) {
            chosenYes = false;
            // Copies the text with its terminator. AcceptName has put a zero within the thirteen
            // bytes, so strlen stays inside result.
            std::memcpy(name.data(), result.data(), std::strlen(reinterpret_cast<const char*>(result.data())) + 1);
            done = true;
        }
        MessageWindow::Open(window);
    } else if (after == MessageWindow::kOpen) {
        const int32_t choice = StartScreen::StepOpenQuestion(
            window, before, [this] { StartScreen::AskTwoAnswers(window, u"この名前でいい？", u"はい", u"いいえ"); });
        if (choice == 1) {
            chosenYes = true;
        } else if (choice == 2) {
            chosenNo = true;
        }
    }
}

NameEntry::NameEntry(const char* label, const char* initialName)
    : m_body(std::make_unique<Implement>(label, initialName))
{
}

NameEntry::~NameEntry() = default;

std::unique_ptr<SceneGenerator> NameEntry::Run()
{
    m_body->Run();
    return nullptr;
}

const char* NameEntry::GetName() const
{
    // The pointer leads into the body's own buffer and is valid only as long as this NameEntry
    // exists.
    return reinterpret_cast<const char*>(m_body->name.data());
}
