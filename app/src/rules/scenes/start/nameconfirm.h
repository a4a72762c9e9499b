#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/namebuffer.h"
#include "rules/runtime/scene/scene.h"
#include "rules/runtime/tiletext.h"

// Shows a new player's name, season line and two further texts beside
// their labels and asks whether they are right. Everything runs inside
// Run; GetResult gives the answer.
class NameConfirm : public Scene {
public:
    static constexpr uint32_t kFirstLabelMessage = 33000160;
    static constexpr uint32_t kSeasonSuffixMessage = 33000026;
    static constexpr uint32_t kSeasonTailMessage = 30000011;
    static constexpr uint32_t kQuestionMessage = 33000085;
    static constexpr uint32_t kFirstAnswerMessage = 31000001;
    static constexpr uint32_t kSecondAnswerMessage = 31000002;

    // The screen: the text layer (layer 1) through its map at 0xC000, the
    // window frame on the frame layer (layer 2) at 0xF800.
    static constexpr uint16_t kDisplayControl = 0x1740;
    static constexpr uint16_t kTextLayerControl = 0x1841;
    static constexpr uint16_t kFrameLayerControl = 0x1F01;
    static constexpr uint32_t kTextMapBlock = 24;
    static constexpr uint32_t kFrameMapBlock = 31;
    static constexpr uint16_t kFrameTile = 600;
    // The map's blank tile, kept clear below the pages, which follow it.
    static constexpr uint16_t kBlankTile = 170;
    static constexpr uint16_t kFirstPageTile = 176;
    static constexpr uint16_t kPageTiles = 24;

    struct Implement : GeneralEnvironment {
        static constexpr uint32_t kPageBytes = 12 * 2 * TileText::kTileBytes;

        Implement(const char* name, int32_t season, const char* third, const char* fourth);
        ~Implement() override;
        Implement(const Implement&) = delete;
        Implement& operator=(const Implement&) = delete;

        void Run();
        void SetUpScreen();
        void StepConfirmation();
        void WaitFade();

        // Pages 0 to 3 the values, 4 to 7 their labels.
        alignas(4) std::array<std::array<uint8_t, kPageBytes>, 8> pages{};
        MessageWindow window;
        SoundPlayerHandle windowSound = nullptr;
        std::array<NameBuffer16, 4> values;
        HardwareFade::Task fade;
        bool done = false;
        bool answered = false;
        uint8_t result = 0;
    };

    // The texts are zero-terminated Shift-JIS and may be null.
    NameConfirm(const char* name, int32_t season, const char* third, const char* fourth);
    ~NameConfirm() override;

    // Returns once answered; never a generator.
    std::unique_ptr<SceneGenerator> Run() override;
    // 1 for the first answer, 0 for the second.
    uint8_t GetResult() const { return m_body->result; }

    Implement& Body() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};
