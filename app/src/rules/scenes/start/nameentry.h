#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/scene/scene.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/tiletext.h"

// Types a name of at most six two-byte characters picked from a grid of
// three character sets. The whole entry runs inside Run; the caller reads
// the accepted name with GetName.
class NameEntry : public Scene {
public:
    static constexpr int kCells = 6;
    static constexpr int kNameBytes = 2 * kCells + 1;
    static constexpr int kSets = 3;
    static constexpr int kRows = 6;
    static constexpr int kCommandRow = 6;
    static constexpr int kColumns = 15;
    static constexpr uint32_t kFirstRowMessage = 33000164;
    static constexpr uint32_t kPromptMessage = 33000182;
    static constexpr uint32_t kFirstCaptionMessage = 33000183;
    // The blank mark a new name is filled with, and the code of a deleted
    // cell (first byte 0, so the name as text ends there).
    static constexpr uint8_t kBlankMark[2] = {0x81, 0x51};
    static constexpr uint16_t kEmptyCode = 0x0020;

    // The screen: the text layer (layer 1) shows the pages through its map
    // at 0xC000, the frame layer (layer 2) the window frame at 0xF800.
    static constexpr uint16_t kDisplayControl = 0x1740;
    static constexpr uint16_t kTextLayerControl = 0x1841;
    static constexpr uint16_t kFrameLayerControl = 0x1F02;
    static constexpr uint32_t kTextMapBlock = 24;
    static constexpr uint32_t kFrameMapBlock = 31;
    static constexpr uint16_t kFrameTile = 600;
    // Page k's tiles start at tile 60 k, the label page's after the nine.
    // The map's blank tile lies in page 6's second row past column 25,
    // which row 5's at most thirteen characters never reach.
    static constexpr uint16_t kPageTiles = 60;
    static constexpr uint16_t kLabelTile = 9 * kPageTiles;
    static constexpr uint16_t kBlankTile = 418;
    static constexpr uint16_t kCursorPalette = 4;
    static constexpr uint16_t kCursorColour = 0x027F;

    struct Implement : GeneralEnvironment {
        static constexpr uint32_t kPageBytes = 30 * 2 * TileText::kTileBytes;

        Implement(const char* label, const char* initialName);
        ~Implement() override;
        Implement(const Implement&) = delete;
        Implement& operator=(const Implement&) = delete;

        void Run();
        void SetUpScreen();
        void HandleKeys(const KeySet& keys);
        void MoveCursor(const KeySet& keys);
        void EnterCharacter();
        void DeleteCell(int cell);
        bool AcceptName();
        void DrawNameLine();
        void DrawCharacterRows();
        void StepConfirmation();
        void QueuePage(int page);
        void LayPages();
        void PlaceSprites();

        // The row-5 limit of the current set.
        int RowFiveLimit() const { return set == 2 ? 12 : 9; }
        bool AllCellsEmpty() const;
        uint16_t CellCode(int cell) const { return static_cast<uint16_t>(name[2 * cell] << 8 | name[2 * cell + 1]); }
        void RunFade(bool in);
        void Sound(int id) { SoundStartSong(soundPlayer, id); }
        std::string RowText(int row) const;

        // Pages 0 header, 1 to 6 rows, 7 command row, 8 name line.
        alignas(4) std::array<std::array<uint8_t, kPageBytes>, 9> pages{};
        alignas(4) std::array<uint8_t, 6 * 2 * TileText::kTileBytes> labelPage{};
        SoundPlayerHandle windowSound = nullptr;
        SoundPlayerHandle soundPlayer = nullptr;
        MessageWindow window;
        HardwareFade::Task fade;
        std::string label;
        bool hasLabel = false;
        int set = 0;
        int8_t column = 0;
        int8_t row = 0;
        uint8_t position = 0;
        std::array<uint8_t, kNameBytes> name{};
        std::array<uint8_t, kNameBytes> result{};
        bool done = false;
        bool redraw = false;
        bool chosenNo = false;
        bool chosenYes = false;
        int confirmation = 0;
        // The grid cursor and the name marker; the size 1 is the 16 x 16
        // cursor, the wide 32 x 16 one stands on the command row.
        SpriteEntry cursorSprite;
        SpriteEntry markerSprite;
        uint16_t cursorTile = 0;
    };

    // Both texts are zero-terminated Shift-JIS and may be null.
    NameEntry(const char* label, const char* initialName);
    ~NameEntry() override;

    // Returns only once a name was accepted; never a generator.
    std::unique_ptr<SceneGenerator> Run() override;
    // The name buffer: the accepted name after Run.
    const char* GetName() const;

    Implement& Body() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};
