// The birthday entry: a season, then a day from the grid, then a yes-or-no question.
#include "rules/scenes/start/birthdayentry.h"

#include <algorithm>
#include <string>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/windowframe.h"
#include "rules/scenes/start/startscreen.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

namespace {


// Gives an empty string when there is no message store.
std::string BirthdayText(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store ? pel::WideToCp932(store->GetText(id)) : std::string();
}

} // namespace

const std::array<uint16_t, BirthdayEntry::kGlyphCount> BirthdayEntry::kGlyphCodes{};

BirthdayEntry::Implement::Implement(SeasonDay birthday) : GeneralEnvironment(KeyRepeat{30, 1}), fade(&GetIoRegisters())
{
    MessageWindow::Create(window, 0, 31, 15, MessageWindow::kPlain, nullptr, nullptr);
    SoundGetPlayer(&windowSound, 1);
    SoundGetPlayer(&soundPlayer, 2);
    glyphSlot = OwnedTileSlot::Take(7);
    cursorSlot = OwnedTileSlot::Take(3);
    glyphPalette = OwnedPaletteSlot::Take();
    cursorPalette = OwnedPaletteSlot::Take();
    // A day outside 0..29 is taken into it, so the grid always has it.
    result = birthday;
    // The day counts from 0 here, so -1 becomes 29 and 30 becomes 0. The member day counts from 1,
    // as the grid shows it.
    result.day = ((birthday.day % 30) + 30) % 30;
    season = static_cast<int8_t>(std::clamp<int32_t>(birthday.season, 0, 3));
    day = static_cast<int8_t>(result.day + 1);
    // Row 0 is the line of seasons and rows 1 to 5 are the days, seven to a row.
    row = 0;
    column = season;
    savedColumn = season;
    phase = 0;
    // 2 means that no question is under way; StepQuestion lists no text and opens no window in
    // that state.
    question = 2;
    cursorVisible = false;
}

BirthdayEntry::Implement::~Implement()
{
    // The slots and their pools go before the window.
    glyphPalette = OwnedPaletteSlot();
    cursorPalette = OwnedPaletteSlot();
    glyphSlot = OwnedTileSlot();
    cursorSlot = OwnedTileSlot();
    MessageWindow::Destroy(window);
}

void BirthdayEntry::Implement::SetUpScreen()
{
    RegisterBlock& r = GetIoRegisters();
    // The blank bit is kept set while the screen is being built, and Run lifts it afterwards.
    r.Set16(kRegDisplayControl, static_cast<uint16_t>(kDisplayControl | kDisplayControlForcedBlank));
    r.Set16(kRegBg0Control + 2 * 3, kFrameLayerControl);
    for (uint32_t layer = 0; layer < 4; ++layer) {
        r.Set16(kRegBg0HorizontalOffset + 4 * layer, 0);
        r.Set16(kRegBg0VerticalOffset + 4 * layer, 0);
    }
    TransferQueue& queue = GetTransferQueue();
    StartScreen::QueueWindowFrameGraphics(queue, 0);
    DrawWindowFrame(StartScreen::Map(kFrameMapBlock), 0, 0, 30, 20, 0, 0);
    const uint16_t palette = StartScreen::PaletteOf(glyphPalette);
    for (uint32_t i = 0; i < kGlyphColours.size(); ++i) {
        // The same colours go to background palette 2 and to the glyph sprites' own palette.
        HandheldWrite16(StartScreen::BgColourAddress(2, i), kGlyphColours[i]);
        HandheldWrite16(StartScreen::SpriteColourAddress(palette, i), kGlyphColours[i]);
    }
    for (int g = 0; g < kGlyphCount; ++g) {
        TileText::LookupGlyph(kGlyphCodes[static_cast<std::size_t>(g)],
                              glyphTiles.data() + static_cast<std::size_t>(g) * TileText::kCellBytes);
    }
    // The queue receives a pointer into the member array, so glyphTiles must not change or go away
    // before the copy is made.
    queue.PushHostCopy(glyphTiles.data(), StartScreen::SpriteTileAddress(StartScreen::TileOf(glyphSlot)),
                       static_cast<uint32_t>(glyphTiles.size()));
    // The cursor: eight tiles of colour 7.
    const uint16_t cursorTile = StartScreen::TileOf(cursorSlot);
    HandheldWrite16(StartScreen::SpriteColourAddress(StartScreen::PaletteOf(cursorPalette), 7), kCursorColour);
    queue.PushFill(0x77777777u, StartScreen::SpriteTileAddress(cursorTile), 8 * StartScreen::kTileBytes);
    SpriteEntry::Init(cursorSprite, 0, 0, cursorTile, StartScreen::PaletteOf(cursorPalette), 0, 2, 1);
}

void BirthdayEntry::Implement::AppendSprites()
{
    SpriteList& list = GetSpriteList();
    const uint16_t tile = StartScreen::TileOf(glyphSlot);
    const uint16_t palette = StartScreen::PaletteOf(glyphPalette);
    for (int i = glyphCount - 1; i >= 0; --i) {
        const Glyph& g = glyphs[static_cast<std::size_t>(i)];
        SpriteEntry sprite;
        SpriteEntry::Init(sprite, g.x, g.y, static_cast<uint16_t>(tile + 4 * g.glyph), palette, 0, 1, 0);
        StartScreen::AppendSprite(list, sprite);
    }
    if (cursorVisible) {
        // The cursor follows the spacing of BuildGlyphList: columns 34 pixels apart, the seasons
        // at y 40 and the days from y 64 in steps of 18. Row 5 gives 136.
        cursorSprite.x = 34 * column + 2;
        cursorSprite.attr0 = row == 0 ? 40 : 18 * row + 46;
        StartScreen::AppendSprite(list, cursorSprite);
    }
}

// Places the header, four seasons and thirty days, 64 glyphs in all. The three header positions
// are remembered so that ShowSelection can change those glyphs in place without building the list
// again.
void BirthdayEntry::Implement::BuildGlyphList()
{
    glyphCount = 0;
    auto add = [this](int x, int y, int glyph) {
        if (glyphCount < kMaxGlyphs) {
            glyphs[glyphCount++] = Glyph{static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                         static_cast<uint16_t>(glyph), 0};
        }
        return glyphCount - 1;
    };
    add(80, 8, 14);
    add(96, 8, 15);
    add(112, 8, 16);
    headerSeason = add(144, 8, kFirstSeasonGlyph + season);
    add(160, 8, 17);
    add(176, 8, 18);
    // Glyph numbers 0 to 9 are the digits themselves, and a day below 10 gets a blank in place of
    // its tens.
    headerTens = add(192, 8, day / 10 == 0 ? kBlankTensGlyph : day / 10);
    headerUnits = add(208, 8, day % 10);
    add(224, 8, 16);
    for (int i = 0; i < 4; ++i) {
        add(18 + 34 * i, 40, kFirstSeasonGlyph + i);
    }
    for (int n = 1; n <= 30; ++n) {
        // Day 17 falls in week 2 and weekday 2, both counted from 0. Its units digit goes to x 86
        // and y 100, and its tens digit 16 pixels to the left.
        const int w = (n - 1) / 7;
        const int d = (n - 1) % 7;
        add(18 + 34 * d, 64 + 18 * w, n % 10);
        if (n >= 10) {
            add(2 + 34 * d, 64 + 18 * w, n / 10);
        }
    }
}

// Copies the cursor's place into the season or the day, depending on the row. Row 3, column 2 is
// 21 plus 2 minus 6, day 17. On the season line the day is left alone, so it is still known when
// the cursor returns to the grid.
void BirthdayEntry::Implement::ShowSelection()
{
    if (row == 0) {
        season = column;
        glyphs[headerSeason].glyph = static_cast<uint16_t>(kFirstSeasonGlyph + season);
    } else {
        day = static_cast<int8_t>(7 * row + column - 6);
        glyphs[headerTens].glyph = static_cast<uint16_t>(day / 10 == 0 ? kBlankTensGlyph : day / 10);
        glyphs[headerUnits].glyph = static_cast<uint16_t>(day % 10);
    }
}

void BirthdayEntry::Implement::Run()
{
    BeginForcedBlank();
    // The six low bits choose all four layers, the sprites and the backdrop as blend targets, so
    // the fade can cover the whole picture.
    GetIoRegisters().Set16(kRegBlendControl, 0x3F);
    SetUpScreen();
    BuildGlyphList();
    StartScreen::EndForcedBlank(*this);
    HardwareFade::StartFadeIn(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    GetTaskList().Add(&fade);
    for (;;) {
        StartScreen::EndFrame(*this);
        InitSpriteList(GetSpriteList(), 0, 0);
        const KeySet keys = UpdateRepeatKeys();
        switch (phase) {
        case 0:
            if (!fade.IsLinked()) {
                cursorVisible = true;
                phase = 1;
            }
            break;
        case 1:
            // The move is applied before the buttons are read, so a direction and a confirmation
            // in the same frame choose the new position.
            MoveCursor(keys);
            ShowSelection();
            if (keys.a || keys.start) {
                Sound(SE_HOLD_UP);
                if (row != 0) {
                    // Question and phase change together, and StepQuestion opens the window in
                    // this same frame. Phase 2 therefore does not mistake the 2 left from an
                    // earlier question for a finished one.
                    question = 0;
                    phase = 2;
                } else {
                    savedColumn = column;
                    // The reverse of ShowSelection: day 17 gives row 3, column 2.
                    row = static_cast<int8_t>((day - 1) / 7 + 1);
                    column = static_cast<int8_t>((day - 1) % 7);
                }
            } else if (keys.b) {
                Sound(SE_THROW);
                if (row != 0) {
                    row = 0;
                    column = savedColumn;
                    // The digits are masked while the season is being chosen, but day keeps its
                    // value and reappears once the cursor is back in the grid.
                    glyphs[headerTens].glyph = kUnchosenGlyph;
                    glyphs[headerUnits].glyph = kUnchosenGlyph;
                }
            }
            break;
        case 2:
            if (question == 2) {
                if (answer == 0) {
                    // Day goes back to counting from 0, so the shown day 30 is stored as 29. Any
                    // answer but the first leaves the result untouched and returns to the grid at
                    // the same place.
                    result = SeasonDay{season >= 0 && season <= 2 ? season : 3, (day - 1) % 30};
                    cursorVisible = false;
                    phase = 3;
                } else {
                    phase = 1;
                }
            }
            break;
        case 3:
            HardwareFade::StartFadeOut(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
            // The task is linked again here, a frame before phase 4 first checks it; checked
            // earlier, the fade would look finished at once.
            GetTaskList().Add(&fade);
            phase = 4;
            break;
        default:
            if (!fade.IsLinked()) {
                return;
            }
            break;
        }
        // Runs in all phases, since the window has to be updated every frame even when nothing is
        // being asked.
        StepQuestion();
        AppendSprites();
    }
}

// Takes one direction a frame, with up tested first, then down, left and right. On the season line
// up and down do nothing, and left and right wrap among the four.
void BirthdayEntry::Implement::MoveCursor(const KeySet& keys)
{
    if (keys.up) {
        if (row != 0) {
            --row;
            if (row == 0) {
                // The last row holds just days 29 and 30, so columns 0 and 1 wrap to row 5 and the
                // others to row 4.
                row = static_cast<int8_t>(column <= 1 ? 5 : 4);
            }
            Sound(SE_CURSOR_MOVE);
        }
    } else if (keys.down) {
        if (row != 0) {
            ++row;
            if (row == 6 || (row == 5 && column > 1)) {
                row = 1;
            }
            Sound(SE_CURSOR_MOVE);
        }
    } else if (keys.left) {
        --column;
        if (column < 0) {
            if (row == 0) {
                column = 3;
            } else if (row == 1) {
                // Left from day 1 goes to day 30, and right from day 30 returns to day 1.
                row = 5;
                column = 1;
            } else {
                --row;
                column = 6;
            }
        }
        Sound(SE_CURSOR_MOVE);
    } else if (keys.right) {
        ++column;
        if (row == 0) {
            if (column > 3) column = 0;
        } else if (row == 5) {
            if (column > 1) {
                row = 1;
                column = 0;
            }
        } else if (column > 6) {
            ++row;
            column = 0;
        }
        Sound(SE_CURSOR_MOVE);
    }
}

// Moves question through 0 to open the window, 3 while it opens, 4 while a choice is awaited, 5
// once it is made, 1 while the window closes, and 2 when it is closed again. Run starts it with 0
// and waits for 2.
void BirthdayEntry::Implement::StepQuestion()
{
    GeneralEnvironment::Hardware& h = GetHardware();
    const int32_t state =
        MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), windowSound);
    if (state == MessageWindow::kClosed) {
        if (question == 0) {
            MessageWindow::Open(window);
            question = 3;
        } else {
            question = 2;
        }
    } else if (state == MessageWindow::kOpen) {
        if (question == 3) {
            const std::string text = BirthdayText(kQuestionMessage);
            const std::string first = BirthdayText(kFirstAnswerMessage);
            const std::string second = BirthdayText(kSecondAnswerMessage);
            MessageWindow::AskChoicesWithCaption(window, text.c_str(), first.c_str(), second.c_str(), nullptr,
                                                 nullptr, nullptr);
            question = 4;
        } else if (question == 4) {
            const int32_t choice = MessageWindow::GetChoice(window);
            if (choice == 1 || choice == 2) {
                // The window numbers its choices from 1 and answer counts from 0, so the first
                // choice is the 0 that Run accepts.
                answer = static_cast<int16_t>(choice - 1);
                question = 5;
            }
        } else if (question == 5) {
            MessageWindow::Close(window);
            question = 1;
        }
    }
}

BirthdayEntry::BirthdayEntry(SeasonDay birthday) : m_body(std::make_unique<Implement>(birthday)) {}

BirthdayEntry::~BirthdayEntry() = default;

std::unique_ptr<SceneGenerator> BirthdayEntry::Run()
{
    m_body->Run();
    // No next scene is named; the chosen date stays in the body's result.
    return nullptr;
}
