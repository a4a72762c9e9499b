#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/messagedriver.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/scenes/minigame/keibagame.h"
#include "rules/scenes/minigame/minigamecommon.h"

namespace FARMMAIN {
struct AnimalRecord;
} // namespace FARMMAIN

// The body of the horse race scene. Its members are public for the scene's
// own parts and for tests that watch the race.
struct KeibaGame::Implement : GeneralEnvironment {
    enum File : int {
        kFileGates,
        kFileHoofMarks,
        kFileGauge,
        kFileLaneIcons,
        kFilePauseSign,
        kFileDust,
        kFileSpurt,
        kFileBoardCursor,
        kFileHorses,
        kFileCount,
    };
    // Resource entries of the sprite files, by File.
    static constexpr std::array<uint32_t, kFileCount> kFileEntries = {69, 70, 71, 72, 75, 73, 74, 80, 81};

    enum TileSlot : int {
        kTileGates,
        kTileHoofMarks,
        kTileGauge,
        kTileLaneIcons,
        kTilePauseSign,
        kTileDust,
        kTileSpurt,
        kTileBoardCursor,
        kTileLaneMarker,
        kTileGlyphs,
        kTileCount,
    };
    static constexpr std::array<int, kTileCount> kTileSizeClasses = {5, 2, 3, 4, 4, 4, 4, 2, 2, 7};

    // Palette slots of the board and of the race; the lanes' own are in
    // their RunnerSlots.
    enum BoardPalette : int { kPaletteGlyphs, kPaletteMarker, kPaletteLaneIcons, kPaletteCursor, kBoardPaletteCount };
    enum RacePalette : int {
        kPaletteGates,
        kPaletteHoofMarks,
        kPaletteGauge,
        kPalettePauseSign,
        kPaletteDust,
        kPaletteSpurt,
        kPaletteLaneMarker,
        kRacePaletteCount,
    };

    // The three track layers.
    enum Layer : int { kNear, kTrack, kFar, kLayerCount };

    enum Flag : uint8_t { kFlagPaused = 1, kFlagPauseAllowed = 2 };

    // Message steps of the pump.
    enum MessageStep : uint8_t {
        kStepRequested = 0,
        kStepClosing = 1,
        kStepFinished = 2,
        kStepReady = 3,
        kStepAsking = 4,
        kStepPrinted = 5,
    };

    // Phases where the loops meet.
    static constexpr int16_t kPhaseRace = 13;
    static constexpr int16_t kPhaseResult = 29;
    static constexpr int16_t kPhaseEnd = 36;

    static constexpr int32_t kLaneCount = 4;
    static constexpr uint16_t kPlayerHorse = 128;
    static constexpr int32_t kTicketPrice = 50;
    static constexpr int16_t kMaxTickets = 99;
    static constexpr int32_t kMaxMedals = 99999;
    static constexpr int32_t kPixel = 1 << 16;
    // A 16.16 distance in whole pixels, rounded down (past the line a
    // distance is negative). The race and its screen both take this one
    // rounding, so the hoof marks stand where the horse is drawn.
    static constexpr int32_t WholePixels(int32_t distance) { return distance >> 16; }
    static constexpr int32_t kStartDistance = 1720 * kPixel;
    static constexpr int32_t kFinishLine = 184 * kPixel;
    static constexpr int32_t kLateRace = 768 * kPixel;
    static constexpr int32_t kBehind = 32 * kPixel;
    static constexpr int16_t kSpurtCost = 40;
    static constexpr int16_t kDecisionDelay = 12;
    static constexpr uint16_t kTrackStart = 1536;
    static constexpr uint16_t kCameraStop = 48;
    static constexpr int32_t kCameraLead = 120;
    static constexpr uint16_t kGatesUntil = 1472;
    static constexpr int16_t kRateNormal = 256;
    static constexpr int16_t kRateSpurt = 384;
    static constexpr uint32_t kFace = 117;
    static constexpr int kSong = 35;
    static constexpr uint32_t kHorseNameFirst = 31000136;
    // Start animations of the lanes' horses and of the player's; running
    // adds 4, winning 8.
    static constexpr std::array<uint32_t, kLaneCount> kLaneAnimations = {1939, 1903, 1915, 1927};
    static constexpr uint32_t kPlayerAnimation = 1951;
    static constexpr uint32_t kRunningOffset = 4;
    static constexpr uint32_t kWinningOffset = 8;
    static constexpr uint32_t kMarkerAnimation = 2405;
    static constexpr std::size_t kGlyphCapacity = 48;
    static constexpr std::size_t kHoofMarkCount = 32;
    static constexpr std::size_t kScratchBytes = 2048;
    static constexpr uint32_t kPatternBytes = 256;
    // The day's horses are 0..39: a runner's horse above that is the player's.
    static constexpr uint16_t kHorseCount = 40;

    // One glyph of the board: 16 x 16 pixels of four tiles.
    struct GlyphEntry {
        int16_t x = 0;
        int16_t y = 0;
        int16_t glyph = 0;
        int16_t palette = 0;
    };
    struct HoofMark {
        int16_t x = -1;
        int16_t y = 0;
    };
    // A lane's horse: a tile slot of 32 tiles and two palettes.
    struct RunnerSlots {
        OwnedTileSlot tiles;
        OwnedPaletteSlot palette1;
        OwnedPaletteSlot palette2;
    };

    // Fills the message driver's codes: 250 the race number in full-width
    // digits, 251 the player's horse's name, 252 to 255 the horses of
    // `horses`.
    class Replacer_t : public MessageDriver::Replacer {
    public:
        ReplaceResult Replace(int32_t code) override;

        // -1 no horse, 128 the player's.
        std::array<int32_t, kLaneCount> horses{-1, -1, -1, -1};
        int32_t number = 0;
        // Narrow text; empty until the introduction.
        std::string horseName;
    };

    Implement(FARMMAIN::FarmMainData& farm, uint8_t watchOnly);
    ~Implement() override;

    std::unique_ptr<SceneGenerator> Main();
    void ResetRunners();

    // Betting.
    // False when the player left the race course.
    bool RunBetting();
    void BoardInput();
    void AdjustTickets(int32_t delta);

    // The race.
    void RunRace();
    void RacePhase();
    int32_t StepRace();
    Minigame::SpriteSlot& HorseCursor(int lane);

    // The payout.
    void RunPayout();
    void CountUp();

    // Messages.
    void UpdateMessage();
    void PrintPhase();
    void ChoosePhase(int32_t choice);

    // The screens.
    void SetUpBoard();
    void WriteBoardTexts(bool result);
    void WriteRulesPage();
    void BuildBoardGlyphs(bool result);
    void AddGlyph(int32_t x, int32_t y, int32_t glyph, int32_t palette);
    void AddNumber(int32_t x, int32_t y, int32_t palette, int32_t value, int32_t digits, int32_t sign);
    void DrawBoard();
    void SetUpTrack();
    void ScrollTrack();
    void LoadRaceSprites();
    void DrawRace();
    void AddCells(const ObjClasses::FrameRef& frame, int32_t x, int32_t y);
    void TakeBoardPalettes();
    void TakeRacePalettes();
    void ReleaseBoardPalettes();
    void ReleaseRacePalettes();

    // Each loop turn: the frame, a fresh sprite list and transfer queue, the
    // frame's keys.
    void BeginTurn();
    void PlaySound(int id);
    // A message as the window's byte text.
    static std::string MessageBytes(uint32_t id);
    // The horse's name: the player's for 128 (or any index past the day's
    // horses), else its message.
    std::u16string HorseName(int32_t horse) const;
    std::string PlayerHorseName() const;
    int32_t Winner() const { return finishOrder[0] >= 0 && finishOrder[0] < kLaneCount ? finishOrder[0] : 0; }

    FARMMAIN::FarmMainData& farm;
    MessageWindow window;
    SoundPlayerHandle windowSound = nullptr;
    SoundPlayerHandle songSound = nullptr;
    SoundPlayerHandle effectSound = nullptr;
    std::array<std::unique_ptr<AOBCONV::cObjFile>, kFileCount> files;
    Minigame::SceneFade fade;

    // The eighteen cursors.
    Minigame::SpriteSlot gates;
    std::array<Minigame::SpriteSlot, kLaneCount> laneHorses;
    Minigame::SpriteSlot playerHorse;
    Minigame::SpriteSlot gauge;
    Minigame::SpriteSlot laneIcons;
    std::array<Minigame::SpriteSlot, kLaneCount> dust;
    std::array<Minigame::SpriteSlot, kLaneCount> spurts;
    Minigame::SpriteSlot boardCursor;
    Minigame::SpriteSlot laneMarker;
    // Whether a horse's frame changed this frame: lanes 0-3, then the
    // player's horse.
    std::array<uint8_t, kLaneCount + 1> horseFrameChanged{};

    Minigame::SceneTileSlots<kTileCount> tileSlots;
    std::array<OwnedPaletteSlot, kBoardPaletteCount> boardPalettes;
    std::array<OwnedPaletteSlot, kRacePaletteCount> racePalettes;
    std::array<RunnerSlots, kLaneCount> runnerSlots;

    std::array<GlyphEntry, kGlyphCapacity> glyphs{};
    int16_t glyphCount = 0;
    std::array<HoofMark, kHoofMarkCount> hoofMarks{};
    // The board map, then the four track patterns.
    alignas(4) std::array<uint8_t, kScratchBytes> scratch{};
    // By Layer.
    std::array<uint16_t, kLayerCount> scroll{};
    std::array<uint16_t, kLayerCount> streamed{};
    std::array<uint8_t, kLayerCount> streamPhase{};
    // The rider palette block of the player's horse, -1 none.
    int32_t riderPaletteEntry = -1;

    int16_t finishCount = 0;
    std::array<int16_t, kLaneCount> finishOrder{0, 1, 2, 3};
    int16_t timer = 0;
    int16_t gaugeAnimation = 0;
    int16_t cursor = 0;
    uint8_t playerHorseRuns = 0;
    int32_t moneyAtStart = 0;
    int32_t moneyLeft = 0;
    int32_t medals = 0;
    int16_t raceIndex = 0;
    int16_t payout = 0;
    int16_t ticketTotal = 0;
    int16_t countDelay = 0;
    int16_t phase = 0;
    uint8_t rulesPageShown = 0;
    uint8_t flags = 0;
    uint8_t watchOnly = 0;
    uint8_t messageStep = kStepFinished;
    uint8_t answer = 0;
    std::array<RaceRunner, kLaneCount> runners{};
    FARMMAIN::AnimalRecord* horse = nullptr;
    Replacer_t replacer;
    // The text the window printed last, kept while it shows.
    std::string printedText;
};
