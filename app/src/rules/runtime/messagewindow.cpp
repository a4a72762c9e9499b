// The rule layer's message box: choice layout, text output and input, and its open and close.
#include "rules/runtime/messagewindow.h"

#include <algorithm>
#include <cstring>

#include "game/talk/cadvscene.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/tiletext.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/soundids.h"

namespace {

// Asset blocks of the window's sprite files.
constexpr uint32_t kAssetFaceSprites = 6;
constexpr uint32_t kAssetWindowSprites = 7;
constexpr uint32_t kAssetCursorSprites = 8;
constexpr uint32_t kAssetExpressionSprites = 9;

constexpr int kTextCellSizeClass = 3;
constexpr int kSpareTileSizeClass = 2;
constexpr int kFaceSizeClass = 7;
constexpr int16_t kAnimationRate = 256;
// SetName cuts a name into pieces of this size, one for each name page. Three pages of 4 bytes
// make the 12 bytes of kMaxNameBytes, so these numbers must change together.
constexpr uint32_t kNamePieceBytes = 4;

// One text cell is 4 tiles wide and 2 high, 32 x 16 pixels. Seven of them side by side give the 28
// columns of a line.
constexpr TilePage kCellPage{4, 2};

AOBCONV::cObjFile FileOver(uint32_t asset)
{
    const HandheldAssetBlock block = GetHandheldAsset(asset);
    return AOBCONV::cObjFile(block.data, block.size);
}

// A driver that is neither running nor waiting leaves the window plainly open. That is how a print
// ends, and also how an opening ends when no text is in progress.
int32_t StateForStatus(int32_t status)
{
    switch (status) {
    case MessageDriver::kRunning: return MessageWindow::kPrinting;
    case MessageDriver::kWaiting: return MessageWindow::kWaitingKey;
    default: return MessageWindow::kOpen;
    }
}

// The pad's decide button, pressed this frame.
bool PadDecidePressed()
{
    pel::CControllerOld* pad = pel::GetFirstPad();
    return pad != nullptr && (pad->GetPressed() & pel::kPadDecide) != 0;
}

// The text when it is given and no longer than `limit` bytes, else empty.
std::string Checked(const char* text, std::size_t limit)
{
    if (text == nullptr) {
        return {};
    }
    const std::size_t length = std::strlen(text);
    return length <= limit ? std::string(text, length) : std::string{};
}

} // namespace

const MessageWindow::Layout MessageWindow::kLayouts[kLayoutCount] = {
    {2, {{0, 2}, {1, 2}}},
    {3, {{0, 2}, {1, 2}, {2, 2}}},
    {4, {{0, 2}, {1, 2}, {0, 16}, {1, 16}}},
    {5, {{0, 2}, {1, 2}, {2, 2}, {0, 16}, {1, 16}}},
    {6, {{0, 2}, {1, 2}, {2, 2}, {0, 16}, {1, 16}, {2, 16}}},
    {2, {{1, 2}, {2, 2}}},
    {3, {{1, 2}, {2, 2}, {1, 16}}},
    {4, {{1, 2}, {2, 2}, {1, 16}, {2, 16}}},
};

// The highest non-null entry from index 2 up picks the layout, so a gap below it still takes a
// place. With texts[3] as the last one given, the layout is 3 - 1 = 2, which has four places. With
// none of them given, layout 0 is used even if the first two texts are null.
MessageWindow::ChoiceSetup MessageWindow::LayOutChoices(const char* const texts[kMaxChoices])
{
    ChoiceSetup setup;
    setup.layout = 0;
    for (int i = kMaxChoices - 1; i >= 2; --i) {
        if (texts[i] != nullptr) {
            setup.layout = i - 1;
            break;
        }
    }
    // From layout 2 on, choices stand side by side at columns 2 and 16. At one column per byte, 12
    // bytes from column 2 end at column 13, short of the right side, while 26 bytes in a one-sided
    // layout end at column 27, the last of the line.
    const std::size_t limit = setup.layout >= 2 ? kMaxNarrowChoiceBytes : kMaxWideChoiceBytes;
    for (int i = 0; i < kLayouts[setup.layout].count; ++i) {
        setup.texts[i] = Checked(texts[i], limit);
    }
    return setup;
}

MessageWindow::ChoiceSetup MessageWindow::LayOutChoicesWithCaption(const char* caption, const char* const texts[4])
{
    ChoiceSetup setup;
    setup.caption = Checked(caption, kMaxCaptionBytes);
    // Only texts[3] and texts[2] decide here, the higher one first. Layout 5 is the one caption
    // layout without a right side, so it alone gets the wide limit below.
    setup.layout = texts[3] != nullptr ? 7 : (texts[2] != nullptr ? 6 : 5);
    const std::size_t limit = setup.layout == 5 ? kMaxWideChoiceBytes : kMaxNarrowChoiceBytes;
    for (int i = 0; i < kLayouts[setup.layout].count; ++i) {
        setup.texts[i] = Checked(texts[i], limit);
    }
    return setup;
}

// Output

MessageWindow::Implement::Output::Output(const PaletteSlotHandle* paletteSlot, TileSlotPool* pool, TileSlotRing* ring)
    : palette(paletteSlot)
{
    for (auto& cells : lines) {
        for (TextCell& cell : cells) {
            cell.page = std::make_unique<uint8_t[]>(kPageBytes);
            cell.slot.pool = pool;
            // A cell may come away without a slot. It keeps its page, so later writes still have a
            // target, but shown stays 0 for it here, in ClearCell and in PutChar.
            TileSlotRing::Acquire(ring, kTextCellSizeClass, cell.slot);
            if (cell.slot.slot != nullptr) {
                TileText::FillColour(kCellPage, cell.page.get(), 0);
                cell.shown = 1;
            } else {
                cell.shown = 0;
            }
        }
    }
    changedFlag = 1;
}

MessageWindow::Implement::Output::~Output()
{
    for (auto& cells : lines) {
        for (TextCell& cell : cells) {
            ClearTileSlotHandle(cell.slot);
        }
    }
}

void MessageWindow::Implement::Output::ClearCell(TextCell& cell)
{
    TileText::FillColour(kCellPage, cell.page.get(), 0);
    cell.shown = cell.slot.slot != nullptr ? 1 : 0;
}

bool MessageWindow::Implement::Output::PutChar(int32_t code)
{
    // Four columns share a cell, and the rest of the division gives the pixel offset inside it.
    // Column 13 is cell 3 at pixel 8. VisibleLine adds the scroll offset, so the line counted here
    // is the one seen on the page.
    TextCell& cell = VisibleLine(line % kLines)[(column / 4) % kCellsPerLine];
    const int width = TileText::CopyGlyph(kCellPage, cell.page.get(), (column % 4) * 8, 0, code);
    // A code without a glyph moves nothing and sets no flag; false tells the driver that nothing
    // was printed.
    if (width == 0) {
        return false;
    }
    cell.shown = cell.slot.slot != nullptr ? 1 : 0;
    // A line that runs over its end goes on at the start of the same line.
    column = static_cast<uint16_t>((column + width) % kColumns);
    // Update plays the typing sound from this flag, so spaces alone stay silent.
    if (code != 32) {
        textFlag = 1;
    }
    changedFlag = 1;
    return true;
}

void MessageWindow::Implement::Output::CarriageReturn()
{
    column = 0;
}

void MessageWindow::Implement::Output::LineFeed()
{
    if (line < kLines - 1) {
        ++line;
        return;
    }
    firstLine = static_cast<uint8_t>((firstLine + 1) % kLines);
    for (TextCell& cell : VisibleLine(kLines - 1)) {
        ClearCell(cell);
    }
    pageFlag = 1;
    changedFlag = 1;
}

// firstLine keeps its value: all cells are blank afterwards, and writes go through VisibleLine, so
// any turn of the ring serves equally well. Clearing textFlag also drops a typing sound that has
// not been played yet.
void MessageWindow::Implement::Output::ClearPage()
{
    for (auto& cells : lines) {
        for (TextCell& cell : cells) {
            ClearCell(cell);
        }
    }
    column = 0;
    line = 0;
    pageFlag = 1;
    changedFlag = 1;
    textFlag = 0;
}

// Input

MessageWindow::Implement::Input::Input(uint16_t triggered, uint8_t flag) : continueFlag(flag)
{
    // Bit i of the triggered keys becomes keys[i] as 0 or 1, and the bits above the last key go to
    // rest.
    for (int i = 0; i < kHandheldKeyCount; ++i) {
        keys[i] = (triggered >> i) & 1;
    }
    rest = static_cast<uint16_t>(triggered >> kHandheldKeyCount);
}

bool MessageWindow::Implement::Input::IsFastForward()
{
    // A, B, Select, Start and the four directions; not R and L.
    for (int i = 0; i < 8; ++i) {
        if (keys[i] != 0) {
            return true;
        }
    }
    return false;
}

// The continue flag matters only here. With it off, no key ends a wait, yet IsFastForward still
// reports the same keys.
bool MessageWindow::Implement::Input::ShouldResume()
{
    return continueFlag != 0 && IsFastForward();
}

// Body

MessageWindow::Implement::Implement(int32_t layer, int32_t block, int32_t bank, int32_t windowMode,
                                    TileSlotRing* tileRing, PaletteSlotRing* paletteRing)
    : palettePool(PaletteSlotPool::AddRef()), tilePool(TileSlotPool::AddRef()), backgroundLayer(layer),
      screenBlock(block), characterBlock(block / 8), firstTile((block % 8) * 64 + 20), paletteBank(bank),
      mode(windowMode), textPalette{palettePool, nullptr}, tileSlot{tilePool, nullptr},
      output(&textPalette, tilePool, tileRing)
{
    PaletteSlotRing::Acquire(paletteRing, textPalette);
    TileSlotRing::Acquire(tileRing, kSpareTileSizeClass, tileSlot);

    // A character block spans 0x4000 bytes, or eight screen blocks of 64 tiles each. For screen
    // block 13 that gives character block 1 and first tile 5 * 64 + 20 = 340, where the 20 tiles
    // skipped are the 640 bytes of ten map rows.
    blinker.destination = kHandheldVideoBase + static_cast<uint32_t>(characterBlock) * 0x4000u +
                          static_cast<uint32_t>(firstTile) * TileText::kTileBytes;
    blinker.count = 9;
    blinker.phase = 0;
    blinker.blinking = mode == kBlinkingFrame ? 1 : 0;

    opener.screenBlock = screenBlock;
    opener.firstTile = firstTile;
    opener.paletteBank = paletteBank;
    // The index is taken once and kept by the opener, so textPalette has to be acquired before
    // this line.
    opener.spritePalette = PaletteIndex(textPalette);

    windowFile = FileOver(kAssetWindowSprites);
    cursorFile = FileOver(kAssetCursorSprites);
    // The animation is given the address of the member file, so the file is set first. The body
    // cannot be copied, which keeps that address valid for as long as the body lives.
    SpriteAnim::Init(cursorAnim, &cursorFile, 0, kAnimationRate);
    faceSlot = tilePool->Alloc(kFaceSizeClass);
    faceFrame = std::make_unique<FaceFrame>();
    facePalette = palettePool->Alloc();
    expressionFile = FileOver(kAssetExpressionSprites);
    SpriteAnim::Init(expressionAnim, &expressionFile, 0, kAnimationRate);
    expressionPalette = palettePool->Alloc();
}

MessageWindow::Implement::~Implement()
{
    ClearPaletteSlotHandle(expressionPalette);
    ClearPaletteSlotHandle(facePalette);
    ClearTileSlotHandle(faceSlot);
    ClearTileSlotHandle(tileSlot);
    ClearPaletteSlotHandle(textPalette);
    // The tasks leave their lists with their own destructors; the pools go
    // last, after every slot of theirs.
    TileSlotPool::Release(tilePool);
    PaletteSlotPool::Release(palettePool);
}

// Answers -1 for a handle without a pool, so callers must expect a negative index.
int32_t MessageWindow::Implement::PaletteIndex(const PaletteSlotHandle& slot) const
{
    return slot.pool != nullptr ? slot.pool->GetIndex(slot) : -1;
}

int32_t MessageWindow::Implement::TileIndex(const TileSlotHandle& slot) const
{
    return slot.pool != nullptr ? slot.pool->GetIndex(slot) : -1;
}

// Only a closed window gets a blank page, queued tasks and step 0. One caught while closing turns
// round at its present step: closing at step 4, it grows again from 4. In the open, printing and
// waiting states the call changes nothing and just returns the state.
int32_t MessageWindow::Implement::Open()
{
    const int32_t previous = state;
    if (state == kClosed) {
        output.ClearPage();
        if (mode != kBlinkingFrame) {
            pending.Add(&blinker);
        }
        pending.Add(&opener);
        step = 0;
    }
    if (state == kClosed || state == kOpening || state == kClosing) {
        state = kOpening;
    }
    return previous;
}

// Open runs first because it clears the page and queues the tasks of a closed window. The state
// and step it leaves are then overwritten, which skips the growing steps.
void MessageWindow::Implement::OpenAtOnce()
{
    Open();
    state = kOpen;
    step = kLastStep;
}

// No text reaches the driver here. Only the speed and the state are set, and the next Update steps
// the driver and takes the new state from its status.
void MessageWindow::Implement::PrintCall(uint16_t speed)
{
    if (state == kClosed || state == kOpening || state == kClosing) {
        OpenAtOnce();
    } else {
        output.ClearPage();
    }
    driver.SetSpeed(speed);
    state = kPrinting;
}

void MessageWindow::Implement::PrintAt(Position position, const char* text, MessageDriver::Replacer* replacer)
{
    const uint16_t packed = position.Packed();
    output.line = static_cast<uint16_t>((packed & 0xFF) % kLines);
    output.column = static_cast<uint16_t>((packed >> 8) % kColumns);
    output.pageFlag = 0;
    driver.Start(text, replacer);
    // Nobody reads keys here, so wait codes are skipped and the whole text
    // is printed whatever the speed.
    MessageDriver::Input reader;
    // Any status other than running ends the loop, and the text has been put into the cells by the
    // time this returns.
    while (driver.Step(output, reader) == MessageDriver::kRunning) {
    }
}

void MessageWindow::Implement::ShowChoices(const char* const texts[kMaxChoices], MessageDriver::Replacer* replacer)
{
    if (state == kClosed || state == kOpening || state == kClosing) {
        OpenAtOnce();
    } else {
        output.ClearPage();
    }
    const ChoiceSetup setup = LayOutChoices(texts);
    PrintChoices(setup, replacer);
}

void MessageWindow::Implement::PrintChoices(const ChoiceSetup& setup, MessageDriver::Replacer* replacer)
{
    const Layout& layout = kLayouts[setup.layout];
    // Going from last to first leaves the output's line and column where the first choice ended.
    // An empty text still passes through PrintAt and so keeps its place on the page.
    for (int i = layout.count - 1; i >= 0; --i) {
        PrintAt(layout.positions[i], setup.texts[i].c_str(), replacer);
    }
    choiceLayout = setup.layout;
    // Answers count from 1. This value is what GetChoice reports later if no scene replaces it,
    // but until the state leaves kWaitingChoice it reports 0.
    choice = 1;
    state = kWaitingChoice;
    SpriteAnim::InitFrame(cursorAnim, &windowFile, 0);
}

void MessageWindow::Implement::ShowChoicesWithCaption(const char* caption, const char* const texts[4],
                                                      MessageDriver::Replacer* replacer)
{
    const ChoiceSetup setup = LayOutChoicesWithCaption(caption, texts);
    // A closed window stays closed: the choices wait at step 0.
    output.ClearPage();
    PrintAt({0, 0}, setup.caption.c_str(), replacer);
    PrintChoices(setup, replacer);
}

void MessageWindow::Implement::SetFace(uint32_t face)
{
    const AOBCONV::cObjFile faces = FileOver(kAssetFaceSprites);
    if (face >= faces.GetCount(AOBCONV::cObjFile::kAnimations)) {
        faceShown = 0;
        return;
    }
    // Setting the face already on show does nothing, so faceChanged is not raised again each time.
    // After HideFace the same number passes this test and the frame is built anew.
    if (faceShown != 0 && face == currentFace) {
        return;
    }
    faceShown = 1;
    FaceFrame frame;
    const ObjClasses::AnimationRef animation = faces.GetAnimation(face);
    if (animation.steps != nullptr && animation.stepCount > 0) {
        // Only the first step of the animation is used: its first halfword is the number of the
        // frame to show. An animation without steps leaves an empty frame, though the face still
        // counts as shown.
        const ObjClasses::FrameRef view = faces.GetFrame(ReadObjU16(animation.steps));
        frame.cells = view.cells;
        frame.cellCount = view.cellCount;
        frame.tiles = view.tiles;
        // Sizes are held in 16 bits, so they are capped first. 0x20000 bytes are 65536 halfwords,
        // which would turn into 0 in the cast; the cap makes them 65535.
        frame.tileHalfwords = static_cast<uint16_t>(std::min<uint32_t>(view.tileBytes / 2, 0xFFFF));
        frame.palettes = view.palettes;
        frame.paletteHalfwords = static_cast<uint16_t>(std::min<uint32_t>(view.paletteBytes / 2, 0xFFFF));
        frame.extras = view.extras;
        frame.extraCount = view.extraCount;
    }
    *faceFrame = frame;
    currentFace = static_cast<uint16_t>(face);
    faceChanged = 1;
}

void MessageWindow::Implement::SetName(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0 || length > kMaxNameBytes) {
        nameShown = 0;
        return;
    }
    constexpr TilePage kNamePage{4, 2};
    for (uint32_t i = 0; i < namePages.size(); ++i) {
        // A two-byte character may fall across two pages.
        char piece[kNamePieceBytes + 1] = {};
        // The start is held to the length so that length - from cannot wrap below zero. A name of
        // 6 bytes gives pieces of 4, 2 and 0 bytes, and the empty last piece leaves its page
        // blank, so nothing of a longer earlier name remains.
        const std::size_t from = std::min<std::size_t>(length, i * kNamePieceBytes);
        std::memcpy(piece, text + from, std::min<std::size_t>(kNamePieceBytes, length - from));
        TileText::FillColour(kNamePage, namePages[i].data(), 0);
        TileText::CopyString(kNamePage, namePages[i].data(), 0, 0, piece);
    }
    nameShown = 1;
    nameChanged = 1;
}

// A number past the last animation hides the expression and leaves the animation as it was. Unlike
// SetFace, a repeated number is set again.
void MessageWindow::Implement::SetExpression(uint32_t expression)
{
    if (expression < expressionFile.GetCount(AOBCONV::cObjFile::kAnimations)) {
        expressionShown = 1;
        SpriteAnim::SetAnimation(expressionAnim, expression);
    } else {
        expressionShown = 0;
    }
}

int32_t MessageWindow::Implement::Update(const KeyRecord& keys, SpriteList& sprites, RegisterBlock* registers,
                                         cTaskList* tasks, cTaskList* vsync, SoundPlayerHandle sound)
{
    Input input(keys.Triggered(), continueFlag);
    switch (state) {
    case kOpening:
        // From step 0, nine updates raise the step to 9 and the tenth leaves the opening state.
        // The state then follows the driver, so a text still in progress goes on printing.
        if (step < kLastStep) {
            ++step;
            // The opener is linked from the moment Open queues it, so the sound can start on the
            // first update. The playing test keeps later steps from starting it over.
            if (opener.IsLinked() && (soundMask & kSoundOpen) != 0 && sound != nullptr && !SoundIsPlaying(sound)) {
                SoundStartSong(sound, SE_WINDOW_OPEN);
            }
        } else {
            state = StateForStatus(driver.GetStatus());
        }
        break;
    case kClosing:
        if (step > 0) {
            --step;
        } else {
            state = kClosed;
        }
        break;
    case kPrinting:
    case kWaitingKey:
        state = StateForStatus(driver.Step(output, input));
        // However many characters one step prints, the sound starts at most once per update, and
        // the flag is cleared even when the sound is masked off.
        if (output.textFlag != 0) {
            if ((soundMask & kSoundTyping) != 0 && sound != nullptr) {
                SoundStartSongMode1(sound, SE_MESSAGE_OPEN);
            }
            output.textFlag = 0;
        }
        break;
    case kWaitingChoice: {
        // Without a conversation scene only the pad ends the wait, and the
        // answer stays as it is.
        CAdvScene* scene = CAdvScene::GetInstance();
        if (PadDecidePressed() || (scene != nullptr && scene->IsChoiceDecided())) {
            state = kOpen;
            if (scene != nullptr) {
                scene->Advance();
            }
        }
        // The answer is read after Advance and in the same update that ends the wait, so GetChoice
        // has it as soon as the state is kOpen. While the wait lasts, choice is refreshed on each
        // update. With no scene it keeps the 1 set by PrintChoices.
        if (scene != nullptr) {
            choice = scene->GetChoiceResult();
        }
        break;
    }
    default:
        break;
    }
    // Tasks queued by Open are handed over here. Without a task list they stay in pending until an
    // update brings one.
    if (!pending.IsEmpty() && tasks != nullptr) {
        tasks->Splice(&pending);
    }
    // Drawing comes last so that it uses the state and step just worked out.
    Draw(sprites, registers, vsync);
    return state;
}

// Handle

void MessageWindow::Create(MessageWindow& window, int32_t backgroundLayer, int32_t screenBlock, int32_t paletteBank,
                           int32_t mode, TileSlotRing* tileRing, PaletteSlotRing* paletteRing)
{
    // The old body goes before the new one is built. Otherwise both would hold pool slots at the
    // same time.
    window.body.reset();
    window.body = std::make_unique<Implement>(backgroundLayer, screenBlock, paletteBank, mode, tileRing, paletteRing);
}

void MessageWindow::Destroy(MessageWindow& window)
{
    window.body.reset();
}

int32_t MessageWindow::GetState(const MessageWindow& window)
{
    return window.body ? window.body->state : kClosed;
}

int32_t MessageWindow::Update(MessageWindow& window, const KeyRecord& keys, SpriteList& sprites,
                              RegisterBlock* registers, cTaskList* tasks, cTaskList* vsync, SoundPlayerHandle sound)
{
    return window.body ? window.body->Update(keys, sprites, registers, tasks, vsync, sound) : kClosed;
}

void MessageWindow::Open(MessageWindow& window) { if (window.body) window.body->Open(); }

void MessageWindow::OpenNow(MessageWindow& window) { if (window.body) window.body->OpenAtOnce(); }

// The step is not touched, so closing starts from the present size: a window at step 4 needs four
// updates to reach 0 and a fifth to become closed. Closing during a choice also ends the wait, and
// GetChoice then returns the answer held so far.
void MessageWindow::Close(MessageWindow& window)
{
    if (window.body && window.body->state != kClosed) {
        window.body->state = kClosing;
    }
}

// Leaves step as it is, since Open sets it back to 0 for a closed window.
void MessageWindow::CloseNow(MessageWindow& window) { if (window.body) window.body->state = kClosed; }

void MessageWindow::Print(MessageWindow& window, const char* /*text*/) { if (window.body) window.body->PrintCall(256); }

void MessageWindow::PrintWithArgument(MessageWindow& window, const char* text, int32_t /*argument*/)
{
    Print(window, text);
}

void MessageWindow::PrintWithSpeed(MessageWindow& window, const char* /*text*/, uint16_t speed,
                                   MessageDriver::Replacer* /*replacer*/)
{
    if (window.body) window.body->PrintCall(speed);
}

void MessageWindow::PrintReplaced(MessageWindow& window, const char* text, uint16_t speed,
                                  MessageDriver::Replacer* replacer)
{
    PrintWithSpeed(window, text, speed, replacer);
}

// Returning the old flag lets a caller put it back afterwards. The new value takes effect with the
// next Update, which passes the flag to its Input.
uint8_t MessageWindow::DisableKeyContinue(MessageWindow& window)
{
    if (!window.body) {
        return 0;
    }
    const uint8_t previous = window.body->continueFlag;
    window.body->continueFlag = 0;
    return previous;
}

uint8_t MessageWindow::EnableKeyContinue(MessageWindow& window)
{
    if (!window.body) {
        return 0;
    }
    const uint8_t previous = window.body->continueFlag;
    window.body->continueFlag = 1;
    return previous;
}

// A 0 can mean no body, a choice still pending, or that no choice was ever asked, so callers that
// need to tell these apart must look at the state too.
int32_t MessageWindow::GetChoice(const MessageWindow& window)
{
    if (!window.body || window.body->state == kWaitingChoice) {
        return 0;
    }
    return window.body->choice;
}

void MessageWindow::AskChoices(MessageWindow& window, const char* s0, const char* s1, const char* s2, const char* s3,
                               const char* s4, const char* s5, MessageDriver::Replacer* replacer)
{
    if (window.body) {
        const char* const texts[kMaxChoices] = {s0, s1, s2, s3, s4, s5};
        window.body->ShowChoices(texts, replacer);
    }
}

void MessageWindow::AskChoicesWithCaption(MessageWindow& window, const char* caption, const char* c0, const char* c1,
                                          const char* c2, const char* c3, MessageDriver::Replacer* replacer)
{
    if (window.body) {
        const char* const texts[4] = {c0, c1, c2, c3};
        window.body->ShowChoicesWithCaption(caption, texts, replacer);
    }
}

void MessageWindow::SetFace(MessageWindow& window, uint32_t face) { if (window.body) window.body->SetFace(face); }

// Only the flag drops; the frame stays stored. HideName and HideExpression work the same way.
void MessageWindow::HideFace(MessageWindow& window) { if (window.body) window.body->faceShown = 0; }

void MessageWindow::SetName(MessageWindow& window, const char* text) { if (window.body) window.body->SetName(text); }

void MessageWindow::HideName(MessageWindow& window) { if (window.body) window.body->nameShown = 0; }

void MessageWindow::SetExpression(MessageWindow& window, uint32_t expression)
{
    if (window.body) window.body->SetExpression(expression);
}

void MessageWindow::HideExpression(MessageWindow& window) { if (window.body) window.body->expressionShown = 0; }

// The mask starts at 63. Clearing kSoundTyping, which is 4, leaves 59: typing falls silent while
// the opening sound, bit 1, still plays.
void MessageWindow::DisableSounds(MessageWindow& window, int32_t mask)
{
    if (window.body) window.body->soundMask &= ~mask;
}

void MessageWindow::EnableSounds(MessageWindow& window, int32_t mask)
{
    if (window.body) window.body->soundMask |= mask;
}
