#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/map/mapscene.h"
#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/pagebuf.h"
#include "rules/runtime/scene/scene.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/scenekit.h"

namespace FARMMAIN {

struct AnimalRecord;
struct FarmMainData;

// Picks one of the farm's hens, cows or sheep from a scrolling list, or
// none. The choice goes into the start argument of the field scene's
// generator it returns to: the coop or barn slot, or -1. Reads the record
// only.
class AnimalSelect : public Scene {
public:
    enum Kind : int32_t { kHens = 0, kCows = 1, kSheep = 2 };

    struct Result {
        int32_t kind = 0;
        int32_t slot = -1;
    };

    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(std::unique_ptr<MAP::MapScene::CustomGenerator> back, FarmMainData* data, int32_t kind)
            : m_back(std::move(back)), m_data(data), m_kind(kind)
        {
        }
        std::unique_ptr<Scene> Generate() override
        {
            return std::make_unique<AnimalSelect>(std::move(m_back), m_data, m_kind);
        }

    private:
        std::unique_ptr<MAP::MapScene::CustomGenerator> m_back;
        FarmMainData* m_data;
        int32_t m_kind;
    };

    class Implement : public GeneralEnvironment {
    public:
        // Dialog states.
        enum State : int32_t {
            kBrowsing = 0,
            kAnswering = 1,
            kRefused = 2,
            kAsked = 3,
            kLeaving = 4,
            kAskedLeaving = 5,
            kGoingBack = 6,
            kFarewell = 7,
            kConfirmed = 8,
            kEnding = 9,
        };
        // What a pick may give.
        enum Answer : int32_t { kNoAnswer = 0, kMayChoose = 1, kNotGrown = 2, kPregnant = 3, kFlagged = 4 };

        static constexpr int32_t kTopRow = 24;
        static constexpr int32_t kRowHeight = 48;
        static constexpr int32_t kScreenHeight = 160;
        static constexpr int32_t kPageRows = 100;
        static constexpr int32_t kScrollFrames = 12;
        static constexpr int32_t kNameAreas = 16;
        static constexpr uint32_t kNameAreaBytes = 12 * 2 * TileText::kTileBytes;
        static constexpr int kIconSlots = 10;
        static constexpr uint32_t kYes = 31000001;
        static constexpr uint32_t kNo = 31000002;

        Implement(std::unique_ptr<MAP::MapScene::CustomGenerator> back, FarmMainData* data, int32_t kind);
        ~Implement() override;
        Implement(const Implement&) = delete;
        Implement& operator=(const Implement&) = delete;

        // Runs the scene to its end and hands out the return generator.
        std::unique_ptr<SceneGenerator> Run();

        Result GetResult() const { return {m_resultKind, m_resultSlot}; }
        int32_t GetState() const { return m_state; }
        int32_t GetCursorY() const { return m_cursor.y; }
        int32_t GetSelectedIndex() const { return m_selected; }
        int32_t GetScroll() const { return m_scroll; }
        int32_t GetPageHeight() const { return m_page ? m_page->scrollLimit : kScreenHeight; }
        int32_t GetWindowState() const { return MessageWindow::GetState(m_window); }
        const std::vector<int32_t>& GetSlots() const { return m_slots; }
        // The page's tile-map entry, 0 outside the page.
        uint16_t PageEntry(int32_t row, int32_t column) const;
        // Icon rows drawn in the last frame.
        int32_t GetIconsDrawn() const { return m_iconsDrawn; }

        // The kind's answer for an animal.
        static Answer AnswerFor(int32_t kind, const AnimalRecord& animal);
        // The date of birth of an animal of `age` days on the calendar's
        // season and day: the season 0..3 and the day as shown, 1..30.
        struct BirthDate {
            int32_t season = 0;
            int32_t day = 1;
        };
        static BirthDate BirthDateOf(int64_t season, int64_t day, uint32_t age);

    private:
        using Sprite = SceneSprite;
        struct IconRow {
            int16_t y = 0;
            int16_t x = 8;
            const uint8_t* tiles = nullptr;
            const uint8_t* palette = nullptr;
        };
        struct NameRow {
            int16_t y = 0;
            int32_t area = 0;
            uint32_t destination = 0;
        };

        void SetUpScreen();
        void BuildList();
        void AddRow(int32_t r, const AnimalRecord& animal);
        // The record in a slot of the kind's building, null when there is none.
        const AnimalRecord* AnimalAt(int32_t slot) const;
        void StepDialog(int32_t windowState);
        void StepCursor();
        void DrawSprites(bool animate);
        void Put(int32_t row, int32_t column, uint16_t tile, uint16_t palette);
        void PutBlock(int32_t row, int32_t column, int32_t width, int32_t height, uint16_t firstTile, uint16_t palette);
        void PutDigits2x2(int32_t row, int32_t column, uint32_t value);
        void StartScroll(int32_t direction);
        void ApplyScroll();
        void Print(uint32_t message);
        void Ask(uint32_t question);
        void StartEnd(int32_t slot);
        uint32_t Message(int32_t use) const;
        void PlayCursorSound();

        std::unique_ptr<MAP::MapScene::CustomGenerator> m_back;
        FarmMainData* m_data;
        int32_t m_kind;
        int32_t m_resultKind = 0;
        int32_t m_resultSlot = -1;
        std::unique_ptr<PageBuf> m_page;
        int16_t m_scroll = 0;
        AOBCONV::cObjFile m_arrowFile;
        AOBCONV::cObjFile m_cursorFile;
        Sprite m_upArrow;
        Sprite m_downArrow;
        Sprite m_cursor;
        int32_t m_rowScroll = 0;
        MessageWindow m_window;
        int32_t m_answer = kNoAnswer;
        // Status label, four seasons, the year and the day label.
        std::array<uint8_t, 6 * 2 * TileText::kTileBytes> m_statusTiles{};
        std::array<std::array<uint8_t, 2 * 2 * TileText::kTileBytes>, 6> m_labelTiles{};
        std::array<std::array<uint8_t, kNameAreaBytes>, kNameAreas> m_names{};
        std::vector<IconRow> m_iconRows;
        std::vector<NameRow> m_nameRows;
        std::vector<int32_t> m_slots;
        int32_t m_selected = 0;
        SoundPlayerHandle m_sound = nullptr;
        int32_t m_state = kBrowsing;
        std::unique_ptr<HardwareFade::Task> m_fade;
        bool m_endRequested = false;
        int32_t m_iconsDrawn = 0;
    };

    // Takes over the return generator.
    AnimalSelect(std::unique_ptr<MAP::MapScene::CustomGenerator> back, FarmMainData* data, int32_t kind);
    ~AnimalSelect() override;

    std::unique_ptr<SceneGenerator> Run() override;
    Result GetResult() const { return m_body->GetResult(); }
    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};

} // namespace FARMMAIN
