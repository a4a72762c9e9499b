#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagedriver.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/scene/scene.h"

namespace FARMMAIN {
struct FarmMainData;
}

// The story introduction of a new game: fourteen pages of pictures and
// text screens joined by fades, with lines spoken in the message window.
// Everything runs inside Run, which then hands back the generator the demo
// was built with.
class OpeningDemo : public Scene {
public:
    static constexpr int kPages = 14;
    static constexpr int kPictures = 20;
    static constexpr uint32_t kPictureBytes = 1280;
    // The pictures are the last twenty entries of the resource table.
    static constexpr uint32_t kFirstPictureResource = 96;
    // The background tiles and palettes, just before the pictures.
    static constexpr uint32_t kTilesResource = 94;
    static constexpr uint32_t kPalettesResource = 95;
    static constexpr uint32_t kPaletteRequestBytes = 64;
    // Layers 1 to 3 show the maps at 0xE000, 0xE800 and 0xF000; a picture
    // goes to layer 3 and the next to layer 2.
    static constexpr uint32_t kLayerMapBlocks[3] = {28, 29, 30};
    static constexpr uint32_t kFrontPictureBlock = 29;
    static constexpr uint32_t kBackPictureBlock = 30;
    // The set-up's map fill: tile 0x66 of bank 1 everywhere, and that tile
    // cleared.
    static constexpr uint32_t kMapFill = 0x10661066;
    static constexpr uint32_t kFillTile = 0x66;
    static constexpr uint16_t kWhite = 0x7FFF;
    static constexpr int kSong = 39;
    static constexpr int kNoStep = -1;

    struct MessageStep {
        uint32_t speaker = 0;
        uint32_t line = 0;
        int16_t next = kNoStep;
    };
    // Steps 0 to 25; 8, 12 and 13 are absent (speaker 0) and count as end.
    static const std::array<MessageStep, 26> kSteps;
    // A page's first step, kNoStep for the pages that print nothing.
    static const std::array<int16_t, kPages> kFirstSteps;

    struct Implement : GeneralEnvironment {
        // Code 255 gives the player's name; every other code nothing.
        class Replacer_t : public MessageDriver::Replacer {
        public:
            explicit Replacer_t(std::string nameBytes) : m_name(std::move(nameBytes)) {}
            ReplaceResult Replace(int32_t code) override;

        private:
            std::string m_name;
        };

        explicit Implement(FARMMAIN::FarmMainData* data);
        ~Implement() override;
        Implement(const Implement&) = delete;
        Implement& operator=(const Implement&) = delete;

        void Run();
        void SetUp();
        void PreparePage();
        void ShowPictures(int first);
        void StartFade(bool in, int32_t mode, bool mosaic);
        void StepMessages();
        static bool HasStep(int step);

        FARMMAIN::FarmMainData* data;
        MessageWindow window;
        SoundPlayerHandle windowSound = nullptr;
        SoundPlayerHandle songPlayer = nullptr;
        SoundPlayerHandle soundPlayer = nullptr;
        alignas(4) std::array<std::array<uint8_t, kPictureBytes>, kPictures> pictures{};
        HardwareFade::Task fade;
        int16_t page = 0;
        int16_t phase = 0;
        int16_t step = 0;
        int16_t status = 2;
        int32_t timer = 0;
        // The printed line and the speaker's name, kept while the window
        // holds them.
        std::string line;
        std::string speaker;
        Replacer_t replacer;
    };

    // Builds the demo over `data` with the generator handed back by Run.
    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* data)
            : m_next(std::move(next)), m_data(data)
        {
        }
        std::unique_ptr<Scene> Generate() override;

    private:
        std::unique_ptr<SceneGenerator> m_next;
        FARMMAIN::FarmMainData* m_data;
    };

    OpeningDemo(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* data);
    ~OpeningDemo() override;

    // The generator given at construction.
    std::unique_ptr<SceneGenerator> Run() override;

    Implement& Body() { return *m_body; }

private:
    std::unique_ptr<SceneGenerator> m_next;
    std::unique_ptr<Implement> m_body;
};
