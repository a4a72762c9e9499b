// The diary: its game options, the slot summaries and its questions.
#include "rules/scenes/start/diary.h"

#include <string_view>
#include <utility>
#include <vector>

#include "game/talk/cmessage.h"
#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/handheldsram.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/namebuffer.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/farmmain.h"
#include "rules/scenes/start/title.h"
#include "rules/state/calendarnames.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/gametext.h"
#include "rules/state/savememory.h"
#include "sys/sound/soundids.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// Runs the diary screen: a short table of two-valued rows, a message window, and saving or loading
// through the handheld save memory. The constructor reads the marked slots and sets the starting
// row and values; Run then draws, fades in and steps once a frame until something asks to leave.
// The step decides who acts on a frame: Browse handles keys, while the question and message steps
// wait for the window. Row, step and values are shared by the handlers, which redraw after
// changing them. Run ends by handing over the generator of the next scene, which a load without a
// running game replaces.
constexpr uint32_t kDiarySprites = 0; // resource table entry
// Reads per marked slot while the constructor collects summaries; a slot that fails all of them is
// shown as empty.
constexpr int kLoadReads = 4;
// Tries for a save or load the player asked for, before the failure message appears.
constexpr int kAttempts = 3;
constexpr uint16_t kInterruptMask = 0x1000;
constexpr uint16_t kSoundFadeSpeed = 2;
constexpr uint16_t kDimmedPalette = 2;

// Label, value 0 and value 1 of each row. Id 0 stands for no text, so the slot row has an empty
// label.
constexpr uint32_t kRowMessages[Diary::kRowCount][3] = {
    {33000086, 33000087, 33000088}, {0, 33000089, 33000090}, {33000092, 33000089, 33000090},
    {33000093, 33000094, 33000095}, {33000096, 33000094, 33000095}, {33000097, 33000094, 33000095},
};
// Stand in for the whole table above when the message store is absent or not ready; both tables
// must keep the same row and column order.
constexpr std::u16string_view kBuiltInRowTexts[Diary::kRowCount][3] = {
    {u"日記", u"セーブ", u"ロード"},     {u"", u"その１", u"その２"},
    {u"移動設定", u"その１", u"その２"}, {u"時計の表示", u"あり", u"なし"},
    {u"顔の表示", u"あり", u"なし"},     {u"名前の表示", u"あり", u"なし"},
};

constexpr uint32_t kHelpSave = 33000099;
constexpr uint32_t kHelpLoad = 33000100;
// ShowRowHelp adds the distance from kRowMovement, so kRowName (5) reads 33000104. A new option
// row needs its id in this run, which kEmptySlot follows directly.
constexpr uint32_t kHelpOptions = 33000101; // rows 2 to 5 in order
constexpr uint32_t kEmptySlot = 33000105;
constexpr uint32_t kSaveFailed = 33000107;
constexpr uint32_t kLoadFailed = 33000108;
constexpr uint32_t kOverwriteQuestion = 33000109;
constexpr uint32_t kLoadQuestion = 33000110;
constexpr uint32_t kFirstAnswer = 31000001;
constexpr uint32_t kSecondAnswer = 31000002;

constexpr uint32_t kYearSuffix = 33000026;
constexpr uint32_t kSeasonSuffix = 33000025;
constexpr uint32_t kDaySuffix = 30000011;
constexpr uint32_t kFarmSuffix = 33000098;

// The rows' text page: 30 x 12 tiles.
constexpr TilePage kRowPage{30, 12};

// Unpadded, in the message store's multibyte digits.
std::u16string Number(int32_t value)
{
    char digits[32] = {};
    NumberToFullWidthDigits(value, digits, sizeof digits, 0);
    return pel::Cp932ToWide(digits);
}

// Without a message store the caller still gets a visible text, so callers need no check of their
// own.
std::u16string Text(uint32_t id)
{
    CMessage* message = CMessage::GetInstance();
    return message != nullptr ? message->GetText(id) : std::u16string(u"...?");
}

} // namespace

// The values are listed in the member order of DiaryOptions; reordering that struct would swap
// options here without an error.
DiaryOptions DiaryOptions::Of(const FarmMainData& data)
{
    return {data.runOption, data.fieldSwitch, data.faceSwitch, data.nameSwitch};
}

// Touches just these four fields, so the rest of a running game is left as it is.
void DiaryOptions::StoreInto(FarmMainData& data) const
{
    data.runOption = movement;
    data.fieldSwitch = clockWindow;
    data.faceSwitch = facePictures;
    data.nameSwitch = speakerNames;
}

// Holds the screen's state and carries out its steps. The window, sprites and fade advance only
// while Run or WaitFade waits for frames.
class Diary::Implement : public GeneralEnvironment {
public:
    Implement(FarmMainData* data, std::unique_ptr<SceneGenerator> nextGenerator);
    ~Implement() override { MessageWindow::Destroy(window); }

    std::unique_ptr<SceneGenerator> Run();

    static void BuildSlotSummary(const FarmMainData& data, TextBuffer128& summary);

    // Not owned. Null means load only: the mode stays 1 and the cursor stays on the slot row.
    FarmMainData* game;
    // What Run returns. LoadFromSlot replaces it only when there is no running game.
    std::unique_ptr<SceneGenerator> next;
    MessageWindow window;
    SoundPlayerHandle effects = nullptr;
    SoundPlayerHandle players[2] = {};
    AOBCONV::cObjFile file;
    OwnedTileSlot tileSlot = OwnedTileSlot::Take(2);
    OwnedPaletteSlot paletteSlot = OwnedPaletteSlot::Take();
    ObjClasses::FrameRef markerFrame;
    ObjClasses::FrameRef cursorFrame;
    SpriteAnim cursor;
    int row = kRowMode;
    int step = kBrowse;
    HandheldSramHandle sram = kHandheldSram;
    // One 0 or 1 per row, the column its marker stands in. For the three on/off rows 0 means on,
    // the reverse of the byte in the record.
    std::array<uint8_t, kRowCount> values{};
    // An empty summary is also the mark of an empty slot, which decides between saving at once and
    // asking first.
    std::array<TextBuffer128, 2> summaries{};
    std::array<DiaryOptions, 2> stored{};
    // Shift-JIS: label, value 0, value 1 of each row.
    std::array<std::array<std::string, 3>, kRowCount> rowTexts;
    // The text last handed to the window, kept until it took it.
    std::string printed;
    std::vector<uint8_t> rowPage = std::vector<uint8_t>(kRowPage.width * kRowPage.height * TileText::kTileBytes);
    HardwareFade::Task fade{&GetIoRegisters()};

private:
    // The mask keeps the result at 0 or 1, the valid indexes of summaries and stored.
    int Slot() const { return values[kRowSlot] & 1; }
    bool SlotEmpty(int slot) { return summaries[static_cast<std::size_t>(slot)].GetLength() == 0; }
    void Play(int effect) { SoundStartSong(effects, effect); }
    void Print(const std::u16string& text);
    void Ask(uint32_t question);
    void ShowRowHelp();
    void ShowOptions(const DiaryOptions& options);
    void DrawRows();
    void DrawMarkers();
    void DrawCursor();
    void WaitFade();
    // One frame of the browse step; true when the diary leaves.
    bool Browse(const KeySet& keys);
    void SaveToSlot();
    bool LoadFromSlot();
};

Diary::Implement::Implement(FarmMainData* data, std::unique_ptr<SceneGenerator> nextGenerator)
    : GeneralEnvironment(SpriteRange{7, 0}), game(data), next(std::move(nextGenerator))
{
    MessageWindow::Create(window, 0, 31, 15, MessageWindow::kPlain, nullptr, nullptr);
    SoundGetPlayer(&players[0], 1);
    SoundGetPlayer(&players[1], 2);
    effects = players[1];
    const HandheldAssetBlock sprites = HandheldResourceTable(kDiarySprites);
    file = AOBCONV::cObjFile(sprites.data, sprites.size);

    sram = HandheldSramOpen(kHandheldSram);
    for (TextBuffer128& summary : summaries) {
        summary.AssignText(u"");
    }
    const ObjClasses::AnimationRef first = file.GetAnimation(0);
    // An animation without steps has no first frame to read, so both frame references then keep
    // their defaults.
    if (first.steps != nullptr && first.stepCount > 0) {
        markerFrame = file.GetFrame(ReadObjU16(first.steps));
        cursorFrame = markerFrame;
    }
    SpriteAnim::Init(cursor, &file, 0, 256);

    CMessage* message = CMessage::GetInstance();
    const bool ready = message != nullptr && message->IsReady();
    for (int r = 0; r < kRowCount; ++r) {
        for (int c = 0; c < 3; ++c) {
            const uint32_t id = kRowMessages[r][c];
            // Readiness is tested once for the whole table, so the rows never mix stored and
            // built-in texts.
            const std::u16string text =
                ready ? (id != 0 ? message->GetText(id) : std::u16string()) : std::u16string(kBuiltInRowTexts[r][c]);
            rowTexts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = pel::WideToCp932(text);
        }
    }

    const uint32_t bits = HandheldSramGetSlotBits();
    for (uint32_t slot = 0; slot < kSramSlotCount; ++slot) {
        // An unmarked slot is not read at all; its summary stays empty and its options keep their
        // defaults.
        if ((bits & (1u << slot)) == 0) {
            continue;
        }
        for (int read = 0; read < kLoadReads; ++read) {
            uint32_t status = 0;
            // The guard lives inside the lambda, so it covers the read alone and is gone before
            // the summary is built.
            FarmMainData loaded = [&] {
                HandheldInterruptGuard guard(kInterruptMask);
                return FarmMainData::LoadFromSaveMemory(sram, HandheldSramSlotOffset(slot), status);
            }();
            // Status 0 is success. Any other status drops this copy and reads again.
            if (status == 0) {
                BuildSlotSummary(loaded, summaries[slot]);
                stored[slot] = DiaryOptions::Of(loaded);
                break;
            }
        }
    }

    // Any nonzero last slot becomes 1, so the value fits a two-column row.
    values[kRowSlot] = HandheldSramGetLastSlot() != 0 ? 1 : 0;
    if (game != nullptr) {
        values[kRowMode] = 0;
        ShowOptions(DiaryOptions::Of(*game));
    } else {
        // Set before ShowOptions, which draws the markers: DrawMarkers dims the slot marker
        // whenever the cursor is on another row.
        row = kRowSlot;
        values[kRowMode] = 1;
        ShowOptions(stored[static_cast<std::size_t>(Slot())]);
    }
}

// Builds three lines: the date with its weekday, the farm name with its suffix, and the player's
// name. Clearing first lets SaveToSlot rebuild the summary of a slot that already had one. It is
// static because it works from the given record, be it a loaded copy or the running game.
void Diary::Implement::BuildSlotSummary(const FarmMainData& data, TextBuffer128& summary)
{
    const CalendarRecord& date = data.calendar;
    summary.AssignText(u"");
    summary.Append(Number(date.GetYear()));
    summary.Append(Text(kYearSuffix));
    summary.Append(GameText::GetShortSeasonName(date.season));
    summary.Append(Text(kSeasonSuffix));
    summary.Append(Number(DayOfMonth(date.day)));
    summary.Append(Text(kDaySuffix));
    summary.Append(GameText::GetWeekdayName(date.GetWeekday()));
    summary.Append(u"\r");
    summary.Append(u"\n");
    WideName farm = data.farm.farmName;
    summary.Append(farm.Get());
    summary.Append(Text(kFarmSuffix));
    summary.Append(u"\r");
    summary.Append(u"\n");
    WideName player = data.player.name;
    summary.Append(player.Get());
}

void Diary::Implement::Print(const std::u16string& text)
{
    printed = pel::WideToCp932(text);
    MessageWindow::PrintReplaced(window, printed.c_str(), 0, nullptr);
}

// The caller sets the step afterwards; Run reads the answer on later frames, once the window no
// longer waits for a choice.
void Diary::Implement::Ask(uint32_t question)
{
    printed = pel::WideToCp932(Text(question));
    const std::string first = pel::WideToCp932(Text(kFirstAnswer));
    const std::string second = pel::WideToCp932(Text(kSecondAnswer));
    MessageWindow::AskChoicesWithCaption(window, printed.c_str(), first.c_str(), second.c_str(), nullptr, nullptr,
                                         nullptr);
}

void Diary::Implement::ShowRowHelp()
{
    switch (row) {
    case kRowMode:
        Print(Text(values[kRowMode] == 0 ? kHelpSave : kHelpLoad));
        break;
    case kRowSlot: {
        // The slot row shows the chosen save itself instead of a help text, so changing the slot
        // must call this again.
        TextBuffer128& summary = summaries[static_cast<std::size_t>(Slot())];
        Print(summary.GetLength() != 0 ? summary.GetText() : Text(kEmptySlot));
        break;
    }
    default:
        Print(Text(kHelpOptions + static_cast<uint32_t>(row - kRowMovement)));
        break;
    }
}

// Turns record values into marker columns. A clockWindow of 1 gives column 0 and 0 gives column 1.
// Movement is not reversed, and any movement other than 1 shows as column 0.
void Diary::Implement::ShowOptions(const DiaryOptions& options)
{
    values[kRowMovement] = options.movement == 1 ? 1 : 0;
    values[kRowClock] = options.clockWindow == 0 ? 1 : 0;
    values[kRowFace] = options.facePictures == 0 ? 1 : 0;
    values[kRowName] = options.speakerNames == 0 ? 1 : 0;
    DrawMarkers();
}

// Six rows of 16 pixels fill the page's 12 tiles exactly: the last starts at 80 and ends at 96. A
// seventh row needs a taller kRowPage.
void Diary::Implement::DrawRows()
{
    TileText::FillColour(kRowPage, rowPage.data(), 0);
    for (int r = 0; r < kRowCount; ++r) {
        const auto& texts = rowTexts[static_cast<std::size_t>(r)];
        const int32_t y = 16 * r;
        TileText::WriteString(kRowPage, rowPage.data(), 16, y, texts[0].c_str(), 0, 1);
        TileText::WriteString(kRowPage, rowPage.data(), 128, y, texts[1].c_str(), 0, 1);
        TileText::WriteString(kRowPage, rowPage.data(), 192, y, texts[2].c_str(), 0, 1);
    }
}

// Uses sprite entries 0 to 5, one per row. Call it after a change of row as well as of a value,
// since the slot marker's palette depends on where the cursor is.
void Diary::Implement::DrawMarkers()
{
    SpriteList& sprites = GetSpriteList();
    const uint16_t tile = static_cast<uint16_t>(tileSlot.GetPool() != nullptr
                                                    ? tileSlot.GetPool()->GetIndex(tileSlot.GetHandle())
                                                    : 0);
    for (int r = 0; r < kRowCount; ++r) {
        // Each marker stands 8 less than the x of its value text, 128 or 192 in DrawRows.
        const int32_t x = values[static_cast<std::size_t>(r)] == 0 ? 120 : 184;
        const uint16_t palette = (r == kRowSlot && row != kRowSlot) ? kDimmedPalette : 0;
        SpriteEntry::Init(sprites.entries[r], x, 32 + 16 * r, tile, palette, 0, 0, 0);
    }
}

// Takes the entry after the markers, number 6. On the slot row (1) the cursor is at y 48, level
// with that row's marker.
void Diary::Implement::DrawCursor()
{
    SpriteList& sprites = GetSpriteList();
    SpriteEntry::Init(sprites.entries[kRowCount], 8, 32 + 16 * row, 0, 0, cursor.CurrentFrame(), 0, 0);
}

// Ends when the fade task has left the task list, so the task must be added before the call. The
// keys are still updated each frame, but their result is dropped and nothing reacts to them.
void Diary::Implement::WaitFade()
{
    while (fade.IsLinked()) {
        UpdateRepeatKeys();
        WaitFrame();
    }
}

std::unique_ptr<SceneGenerator> Diary::Implement::Run()
{
    RegisterBlock& io = GetIoRegisters();
    BeginForcedBlank();
    // The blank bit is written along with the mode; the bare mode value would end the forced blank
    // before the rows are drawn.
    io.Set16(kRegDisplayControl, 0x1C40 | kDisplayControlForcedBlank);
    io.Set16(kRegBg0Control, 0x1E4C);
    io.Set16(kRegBg0Control + 2, 0x1D40);
    DrawRows();
    MessageWindow::DisableSounds(window, 0x2C);
    MessageWindow::OpenNow(window);
    ShowRowHelp();
    DrawMarkers();
    DrawCursor();
    EndForcedBlank();

    HardwareFade::StartFadeIn(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    GetTaskList().Add(&fade);
    WaitFade();

    for (;;) {
        WaitFrame();
        const KeySet keys = UpdateRepeatKeys();
        Hardware& h = GetHardware();
        // Keeps entries 0 to 6 for the markers and the cursor; it has to be set before the
        // window's update, which is given the sprite list.
        h.sprites.nextSprite = kRowCount + 1;
        MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), effects);
        const int32_t state = MessageWindow::GetState(window);
        bool leave = false;
        switch (step) {
        case kOverwriteAsked:
        case kLoadAsked:
            if (state == MessageWindow::kWaitingChoice) {
                break;
            }
            // Choice 1 carries out the question; any other result returns to browsing. SaveToSlot
            // and a failed LoadFromSlot set the step to kMessageShown themselves, so no step is
            // set on that path.
            if (MessageWindow::GetChoice(window) == 1) {
                if (step == kOverwriteAsked) {
                    SaveToSlot();
                } else if (LoadFromSlot()) {
                    SoundPlayerHandle song = nullptr;
                    SoundGetPlayer(&song, 0);
                    SoundFadeOut(song, kSoundFadeSpeed);
                    leave = true;
                }
            } else {
                Play(SE_DECIDE);
                ShowRowHelp();
                step = kBrowse;
            }
            break;
        case kMessageShown:
            // The message was printed after that frame's window update, so this test first sees it
            // one update later.
            if (state != MessageWindow::kWaitingKey) {
                ShowRowHelp();
                step = kBrowse;
            }
            break;
        default:
            leave = Browse(keys);
            break;
        }
        if (leave) {
            break;
        }
    }

    HardwareFade::StartFadeOut(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    GetTaskList().Add(&fade);
    WaitFade();
    // The member must be moved out because it is not a local. Afterwards it is null, so the
    // generator can be had only once.
    return std::move(next);
}

// Handles at most one action a frame, in the order B, A, left or right, up or down, since each
// branch returns. The cursor's animation advances first and so runs on frames with a key press
// too.
bool Diary::Implement::Browse(const KeySet& keys)
{
    if (SpriteAnim::Step(cursor).frameChanged) {
        DrawCursor();
    }
    if (keys.b != 0) {
        if (game == nullptr) {
            Play(SE_CANCEL);
            SoundPlayerHandle song = nullptr;
            SoundGetPlayer(&song, 0);
            SoundFadeOut(song, kSoundFadeSpeed);
            return true;
        }
        // With a game, B leaves from the mode and option rows and the song plays on; from the slot
        // row it only steps back to the mode row.
        if (row != kRowSlot) {
            return true;
        }
        Play(SE_CANCEL);
        row = kRowMode;
        ShowRowHelp();
        DrawMarkers();
        DrawCursor();
        return false;
    }
    // On the option rows A has no effect, yet it still returns here and hides a direction pressed
    // on the same frame.
    if (keys.a != 0) {
        if (row == kRowMode) {
            row = kRowSlot;
            DrawMarkers();
            DrawCursor();
            ShowRowHelp();
            Play(SE_DECIDE);
        } else if (row == kRowSlot) {
            const bool empty = SlotEmpty(Slot());
            if (values[kRowMode] == 0) {
                if (empty) {
                    SaveToSlot();
                } else {
                    Ask(kOverwriteQuestion);
                    step = kOverwriteAsked;
                }
            } else if (empty) {
                Print(Text(kEmptySlot));
                step = kMessageShown;
                Play(SE_WARNING);
            } else {
                Ask(kLoadQuestion);
                step = kLoadAsked;
            }
        }
        return false;
    }
    // Left and right together cancel out. With two values per row either direction is the same
    // flip.
    if ((keys.left != 0) != (keys.right != 0)) {
        uint8_t& value = values[static_cast<std::size_t>(row)];
        value ^= 1;
        // Without a game this is always the slot row, so the four option markers follow the newly
        // chosen slot's stored options.
        if (game == nullptr) {
            ShowRowHelp();
            ShowOptions(stored[static_cast<std::size_t>(Slot())]);
        } else if (row <= kRowSlot) {
            ShowRowHelp();
        } else {
            // An option goes into the running game at once, not on saving, and leaving with B does
            // not undo it. Choosing column 1 of the clock row stores 1 - 1 = 0, while the movement
            // row stores its column directly.
            DiaryOptions options = DiaryOptions::Of(*game);
            const uint8_t byte = static_cast<uint8_t>(1 - value);
            switch (row) {
            case kRowMovement: options.movement = value; break;
            case kRowClock: options.clockWindow = byte; break;
            case kRowFace: options.facePictures = byte; break;
            default: options.speakerNames = byte; break;
            }
            options.StoreInto(*game);
        }
        DrawMarkers();
        Play(SE_CURSOR_MOVE);
        return false;
    }
    if (game != nullptr && (keys.up != 0) != (keys.down != 0)) {
        // Indexed by the current row. No entry leads to 1: the slot row is entered with A only.
        // From it, down goes to 2 and up to 5, just as from the mode row.
        static constexpr int kDown[kRowCount] = {2, 2, 3, 4, 5, 0};
        static constexpr int kUp[kRowCount] = {5, 5, 0, 2, 3, 4};
        row = keys.down != 0 ? kDown[row] : kUp[row];
        DrawMarkers();
        DrawCursor();
        ShowRowHelp();
        Play(SE_CURSOR_MOVE);
    }
    return false;
}

// Ends in kMessageShown whether or not the save worked, so the player sees either the new summary
// or the failure text.
void Diary::Implement::SaveToSlot()
{
    const int slot = Slot();
    bool saved = false;
    // Without a game the loop never runs and the save counts as failed, so the code below may
    // dereference game once saved is true.
    for (int attempt = 0; game != nullptr && attempt < kAttempts && !saved; ++attempt) {
        HandheldInterruptGuard guard(kInterruptMask);
        saved = FarmMainData::SaveToSaveMemory(*game, sram, HandheldSramSlotOffset(static_cast<uint32_t>(slot))) == 0;
    }
    step = kMessageShown;
    if (!saved) {
        Print(Text(kSaveFailed));
        Play(SE_WARNING);
        return;
    }
    TextBuffer128& summary = summaries[static_cast<std::size_t>(slot)];
    // The rebuilt summary also makes the slot count as occupied, so the next save into it asks
    // first.
    BuildSlotSummary(*game, summary);
    Print(summary.GetText());
    Play(SE_DECIDE);
    // Marked only after a successful write; the constructor reads marked slots alone, and the last
    // slot becomes the starting choice of the next diary.
    HandheldSramMarkSlot(static_cast<uint32_t>(slot));
    HandheldSramSetLastSlot(static_cast<uint32_t>(slot));
}

// Returns true when the diary should leave. Until a read succeeds, neither the running game nor
// next is changed, so a failure leaves the player where they were.
bool Diary::Implement::LoadFromSlot()
{
    const uint32_t slot = static_cast<uint32_t>(Slot());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        uint32_t status = 0;
        // Read into a heap copy because the generator may take it over; otherwise it is freed when
        // the function returns.
        auto loaded = std::make_unique<FarmMainData>([&] {
            HandheldInterruptGuard guard(kInterruptMask);
            return FarmMainData::LoadFromSaveMemory(sram, HandheldSramSlotOffset(slot), status);
        }());
        if (status != 0) {
            continue;
        }
        if (game == nullptr) {
            next = std::make_unique<Scene::SingleArgGenerator<FarmMain, FarmMainData>>(std::move(loaded));
        } else {
            *game = FarmMainData::FromSaveCopy(*loaded);
        }
        Play(SE_DECIDE);
        HandheldSramSetLastSlot(slot);
        return true;
    }
    Print(Text(kLoadFailed));
    step = kMessageShown;
    Play(SE_WARNING);
    return false;
}

Diary::Diary() : Diary(nullptr, std::make_unique<Scene::DefaultGenerator<Title>>()) {}

// The save memory is read here, during construction, so summaries and options can be queried
// before Run.
Diary::Diary(FarmMainData* data, std::unique_ptr<SceneGenerator> next)
    : m_body(std::make_unique<Implement>(data, std::move(next)))
{
}

// Defined here because destroying the unique_ptr needs the complete Implement, which the header
// only declares.
Diary::~Diary() = default;

std::unique_ptr<SceneGenerator> Diary::Run() { return m_body->Run(); }

int Diary::GetRow() const { return m_body->row; }
int Diary::GetStep() const { return m_body->step; }
std::array<uint8_t, Diary::kRowCount> Diary::GetValues() const { return m_body->values; }

std::u16string Diary::GetSlotSummary(int slot) const
{
    if (slot < 0 || slot >= 2) {
        return {};
    }
    TextBuffer128 copy = m_body->summaries[static_cast<std::size_t>(slot)];
    return copy.GetText();
}

DiaryOptions Diary::GetStoredOptions(int slot) const
{
    // An index outside 0 and 1 gives the default options, the same as a slot that could not be
    // read.
    return slot >= 0 && slot < 2 ? m_body->stored[static_cast<std::size_t>(slot)] : DiaryOptions{};
}

std::string Diary::GetRowText(int row, int column) const
{
    if (row < 0 || row >= kRowCount || column < 0 || column >= 3) {
        return {};
    }
    return m_body->rowTexts[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

} // namespace FARMMAIN
