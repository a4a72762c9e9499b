#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/commonwindow.h"
#include "rules/runtime/ctasklist.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/messagedriver.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/registerblock.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/transferqueue.h"

// The rule layer's message box: a three-line text page with a name plate,
// a face and an expression, opened and closed with a growing window. The
// conversation scene shows every text on screen; this window keeps the
// rule layer's view of the conversation (opening, printing, waiting for a
// choice) and holds the chosen answer. Its print calls take a text but show
// nothing, and its drawing goes only to the emulated registers and sprite
// list. A thin handle over an owned body; every operation takes the handle
// and does nothing (or answers 0) before Create and after Destroy.
struct MessageWindow {
    enum State : int32_t {
        kClosed = 0,
        kOpening = 1,
        kClosing = 2,
        kOpen = 3,
        kPrinting = 4,
        kWaitingKey = 5,
        kWaitingChoice = 6,
    };
    enum Mode : int32_t {
        kPlain = 0,
        kBlinkingFrame = 1,
        kTranslucent = 2,
    };
    enum SoundBit : int32_t {
        kSoundOpen = 1 << 0,
        kSoundTyping = 1 << 2,
    };
    static constexpr uint8_t kLastStep = 9;
    static constexpr int kLines = 3;
    static constexpr int kCellsPerLine = 7;
    static constexpr int kColumns = 28;   // 8-pixel columns of one line
    static constexpr uint32_t kPageBytes = 256; // a 4 x 2 tile page
    static constexpr std::size_t kMaxNameBytes = 12;
    static constexpr std::size_t kMaxCaptionBytes = 28;
    static constexpr std::size_t kMaxWideChoiceBytes = 26;
    static constexpr std::size_t kMaxNarrowChoiceBytes = 12;
    static constexpr int kLayoutCount = 8;
    static constexpr int kMaxChoices = 6;

    // A place on the page: line 0..2 and 8-pixel column 0..27.
    struct Position {
        uint8_t line = 0;
        uint8_t column = 0;
        // As one u16: the line in the low byte, the column in the high byte.
        uint16_t Packed() const { return static_cast<uint16_t>(line | column << 8); }
    };

    struct Layout {
        int count = 0; // positions in use
        Position positions[kMaxChoices];
    };
    // Where choice i of each layout is printed; 0 to 4 are plain choices
    // (2 to 6 of them), 5 to 7 follow a caption at (0, 0).
    static const Layout kLayouts[kLayoutCount];

    // The texts a choice call lays out, after its checks: a text that is
    // null or too long is empty and keeps its place.
    struct ChoiceSetup {
        int32_t layout = 0;
        std::string caption;
        std::array<std::string, kMaxChoices> texts;
    };
    static ChoiceSetup LayOutChoices(const char* const texts[kMaxChoices]);
    static ChoiceSetup LayOutChoicesWithCaption(const char* caption, const char* const texts[4]);

    // A face frame as the face file's view returns it.
    struct FaceFrame {
        const uint8_t* cells = nullptr;
        uint16_t cellCount = 0;
        const uint8_t* tiles = nullptr;
        uint16_t tileHalfwords = 0;
        const uint8_t* palettes = nullptr;
        uint16_t paletteHalfwords = 0;
        const uint8_t* extras = nullptr;
        uint16_t extraCount = 0;
    };

    // One 32 x 16 piece of a text line.
    struct TextCell {
        std::unique_ptr<uint8_t[]> page;
        TileSlotHandle slot;
        uint8_t shown = 0;
    };

    struct Implement {
        // The window's three text lines; prints every byte from 32 up.
        class Output : public MessageDriver::Output {
        public:
            Output(const PaletteSlotHandle* palette, TileSlotPool* pool, TileSlotRing* ring);
            ~Output() override;
            Output(const Output&) = delete;
            Output& operator=(const Output&) = delete;

            bool PutChar(int32_t code) override;
            void CarriageReturn() override;
            // Scrolls on the last line: the top line becomes the bottom one
            // and is cleared; the column stays.
            void LineFeed() override;
            void ClearPage() override;
            bool IsBusy() override { return false; }

            // The cell array shown at visible line i.
            std::array<TextCell, kCellsPerLine>& VisibleLine(int i) { return lines[(firstLine + i) % kLines]; }

            const PaletteSlotHandle* palette;
            std::array<std::array<TextCell, kCellsPerLine>, kLines> lines;
            uint16_t column = 0;
            uint16_t line = 0;
            uint8_t firstLine = 0;
            uint8_t pageFlag = 0;
            uint8_t changedFlag = 0;
            uint8_t textFlag = 0;

        private:
            void ClearCell(TextCell& cell);
        };

        // The reader of one update: the triggered keys and the continue
        // flag.
        class Input : public MessageDriver::Input {
        public:
            Input(uint16_t triggered, uint8_t continueFlag);
            bool IsFastForward() override;
            bool ShouldWait() override { return true; }
            bool ShouldResume() override;

            uint16_t keys[kHandheldKeyCount] = {};
            uint16_t rest = 0;
            uint8_t continueFlag = 0;
        };

        // Fills the window's tile map, draws the name plate's and the text
        // box's frames and loads the palettes, once.
        class OpenTriggerUpdateTask : public cTask {
        public:
            int32_t screenBlock = 0;
            int32_t firstTile = 0;
            int32_t paletteBank = 0;
            int32_t spritePalette = 0;

            bool Run() override;
        };
        // Copies or blinks the frame tiles.
        using PatternBlinkTask = CommonWindow::Implement::PatternBlinkTask;

        Implement(int32_t backgroundLayer, int32_t screenBlock, int32_t paletteBank, int32_t mode,
                  TileSlotRing* tileRing, PaletteSlotRing* paletteRing);
        ~Implement();
        Implement(const Implement&) = delete;
        Implement& operator=(const Implement&) = delete;

        // Returns the previous state.
        int32_t Open();
        void OpenAtOnce();
        void PrintCall(uint16_t speed);
        // Prints the whole text at once at the position.
        void PrintAt(Position position, const char* text, MessageDriver::Replacer* replacer);
        void ShowChoices(const char* const texts[kMaxChoices], MessageDriver::Replacer* replacer);
        // The laid-out choices printed, the first chosen, waiting for an answer.
        void PrintChoices(const ChoiceSetup& setup, MessageDriver::Replacer* replacer);
        void ShowChoicesWithCaption(const char* caption, const char* const texts[4],
                                    MessageDriver::Replacer* replacer);
        void SetFace(uint32_t face);
        void SetName(const char* text);
        void SetExpression(uint32_t expression);
        int32_t Update(const KeyRecord& keys, SpriteList& sprites, RegisterBlock* registers, cTaskList* tasks,
                       cTaskList* vsync, SoundPlayerHandle sound);
        // The register and sprite writes at the end of an update.
        void Draw(SpriteList& sprites, RegisterBlock* registers, cTaskList* vsync);

        int32_t PaletteIndex(const PaletteSlotHandle& slot) const;
        int32_t TileIndex(const TileSlotHandle& slot) const;

        // Held for the whole life of the body: the slots come from them.
        PaletteSlotPool* palettePool;
        TileSlotPool* tilePool;

        int32_t backgroundLayer;
        int32_t screenBlock;
        int32_t characterBlock;
        // The window's tiles follow the first ten rows of its tile map.
        int32_t firstTile;
        int32_t paletteBank;
        int32_t mode;
        int32_t state = kClosed;
        uint8_t step = 0;
        uint8_t continueFlag = 1;
        PaletteSlotHandle textPalette;
        TileSlotHandle tileSlot;
        cTaskList pending;
        // Nothing carries these copies out.
        TransferQueue copies{"message window copies"};
        Output output;
        MessageDriver driver;
        PatternBlinkTask blinker;
        OpenTriggerUpdateTask opener;
        int32_t choice = 0;
        int32_t choiceLayout = 0;
        AOBCONV::cObjFile windowFile;
        AOBCONV::cObjFile cursorFile;
        SpriteAnim cursorAnim;
        TileSlotHandle faceSlot;
        uint8_t faceShown = 0;
        uint8_t faceChanged = 0;
        uint16_t currentFace = 0;
        std::unique_ptr<FaceFrame> faceFrame;
        PaletteSlotHandle facePalette;
        uint8_t nameShown = 0;
        uint8_t nameChanged = 0;
        // Word-aligned, as the copy engine moves them in words.
        alignas(4) std::array<std::array<uint8_t, kPageBytes>, 3> namePages{};
        uint8_t expressionShown = 0;
        AOBCONV::cObjFile expressionFile;
        SpriteAnim expressionAnim;
        PaletteSlotHandle expressionPalette;
        int32_t soundMask = 63;
    };

    std::unique_ptr<Implement> body;

    static void Create(MessageWindow& window, int32_t backgroundLayer, int32_t screenBlock, int32_t paletteBank,
                       int32_t mode, TileSlotRing* tileRing, PaletteSlotRing* paletteRing);
    static void Destroy(MessageWindow& window);
    static int32_t GetState(const MessageWindow& window);
    // One frame; a null register block writes the emulated registers, null
    // lists and a null sound player are skipped. Returns the state.
    static int32_t Update(MessageWindow& window, const KeyRecord& keys, SpriteList& sprites, RegisterBlock* registers,
                          cTaskList* tasks, cTaskList* vsync, SoundPlayerHandle sound);
    static void Open(MessageWindow& window);
    static void OpenNow(MessageWindow& window);
    static void Close(MessageWindow& window); // also called StartClosing
    static void CloseNow(MessageWindow& window);
    // The print calls start no text of their own: the conversation scene
    // shows it. The next update ends the print.
    static void Print(MessageWindow& window, const char* text);
    static void PrintWithArgument(MessageWindow& window, const char* text, int32_t argument);
    static void PrintWithSpeed(MessageWindow& window, const char* text, uint16_t speed,
                               MessageDriver::Replacer* replacer);
    static void PrintReplaced(MessageWindow& window, const char* text, uint16_t speed,
                              MessageDriver::Replacer* replacer);
    // Return the continue flag before the change.
    // Also called DisableKeyAdvance and EnableKeyAdvance.
    static uint8_t DisableKeyContinue(MessageWindow& window);
    static uint8_t EnableKeyContinue(MessageWindow& window);
    // 0 while a choice is pending, else the held answer.
    static int32_t GetChoice(const MessageWindow& window);
    // s2 to s5 may be null.
    // Also called AskTwoChoices.
    static void AskChoices(MessageWindow& window, const char* s0, const char* s1, const char* s2, const char* s3,
                           const char* s4, const char* s5, MessageDriver::Replacer* replacer);
    // c2 and c3 may be null.
    static void AskChoicesWithCaption(MessageWindow& window, const char* caption, const char* c0, const char* c1,
                                      const char* c2, const char* c3, MessageDriver::Replacer* replacer);
    static void SetFace(MessageWindow& window, uint32_t face);
    static void HideFace(MessageWindow& window);
    // A multibyte text of 1 to 12 bytes; anything else hides the name.
    static void SetName(MessageWindow& window, const char* text);
    static void HideName(MessageWindow& window);
    static void SetExpression(MessageWindow& window, uint32_t expression);
    static void HideExpression(MessageWindow& window);
    static void DisableSounds(MessageWindow& window, int32_t mask); // also called ClearFlags
    static void EnableSounds(MessageWindow& window, int32_t mask);
};
