// Confirming a new player's name and texts beside their labels.
#include "rules/scenes/start/nameconfirm.h"

#include <algorithm>
#include <string>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/windowframe.h"
#include "rules/scenes/start/startscreen.h"
#include "rules/state/calendarnames.h"
#include "sys/string/strconv.h"

namespace {

// Draws four values and their four labels into tile pages in memory, queues them for background
// video memory and keeps a frame loop going until the player has answered a question with two
// answers. The Implement constructor turns its arguments into texts; Implement::Run calls
// SetUpScreen once while the screen is blanked, then goes through fade in, question and fade out.
// StepConfirmation stores the answer in result first and sets done later, when the window has
// closed. The outer class forwards to this body, so the answer can still be read after Run
// returns.
constexpr TilePage kPage{12, 2};

std::u16string ConfirmText(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store ? store->GetText(id) : std::u16string();
}

std::u16string WideOf(const char* text)
{
    return text ? pel::Cp932ToWide(text) : std::u16string();
}

} // namespace

NameConfirm::Implement::Implement(const char* name, int32_t season, const char* third, const char* fourth)
    : fade(&GetIoRegisters())
{
    MessageWindow::Create(window, 0, 28, 4, MessageWindow::kPlain, nullptr, nullptr);
    SoundGetPlayer(&windowSound, 1);
    values[0].Assign(WideOf(name));
    // The season line is joined from three pieces, so it appends where the other values assign. It
    // relies on values[1] being empty at this point.
    values[1].Append(FARMMAIN::GameText::GetShortSeasonName(season));
    values[1].Append(ConfirmText(kSeasonSuffixMessage));
    values[1].Append(ConfirmText(kSeasonTailMessage));
    values[2].Assign(WideOf(third));
    values[3].Assign(WideOf(fourth));
}

NameConfirm::Implement::~Implement()
{
    MessageWindow::Destroy(window);
}

void NameConfirm::Implement::SetUpScreen()
{
    TransferQueue& queue = GetTransferQueue();
    StartScreen::QueueWindowFrameGraphics(queue, kFrameTile);
    RegisterBlock& r = GetIoRegisters();
    // The blank bit stays set while registers, maps and tiles change; Run lifts it after this
    // method returns.
    r.Set16(kRegDisplayControl, static_cast<uint16_t>(kDisplayControl | kDisplayControlForcedBlank));
    r.Set16(kRegBg0Control + 2 * 1, kTextLayerControl);
    r.Set16(kRegBg0Control + 2 * 2, kFrameLayerControl);
    DrawWindowFrame(StartScreen::Map(kFrameMapBlock), 0, 0, 30, 20, kFrameTile, 0);
    for (auto& page : pages) {
        page.fill(0);
    }
    for (int k = 0; k < 4; ++k) {
        values[k].SyncNarrow();
        const std::string value = pel::WideToCp932(values[k].Get());
        TileText::CopyString(kPage, pages[k].data(), 0, 0, value.c_str());
        const std::string label = pel::WideToCp932(ConfirmText(kFirstLabelMessage + static_cast<uint32_t>(k)));
        TileText::CopyString(kPage, pages[4 + k].data(), 0, 0, label.c_str());
    }
    queue.PushFill(0, StartScreen::BgTileAddress(kBlankTile), StartScreen::kTileBytes);
    for (int k = 0; k < 8; ++k) {
        // Page k takes 24 tiles from 176 + 24 k, so page 7 ends at tile 367, below the frame
        // graphics at 600. The pages are members, so these pointers stay valid after the method
        // returns.
        queue.PushHostCopy(pages[static_cast<std::size_t>(k)].data(),
                           StartScreen::BgTileAddress(static_cast<uint32_t>(kFirstPageTile + kPageTiles * k)),
                           kPageBytes);
    }
    if (uint16_t* map = StartScreen::Map(kTextMapBlock)) {
        for (int row = 0; row < 20; ++row) {
            std::fill_n(map + row * StartScreen::kMapWidth, 30, kBlankTile);
        }
        // Page `page` (12 x 2 tiles) at map rows `mapRow`, `mapRow` + 1 from `column`.
        const auto lay = [map](int page, int mapRow, int column) {
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 12; ++c) {
                    // For the label of value 0, lay(4, 1, 2), the lower left cell is map row 2,
                    // column 2 and shows tile 176 + 96 + 12 = 284.
                    map[(mapRow + r) * StartScreen::kMapWidth + column + c] =
                        static_cast<uint16_t>(kFirstPageTile + kPageTiles * page + 12 * r + c);
                }
            }
        };
        for (int k = 0; k < 4; ++k) {
            // Each pair takes three map rows, two of text and one blank. Pair 3 starts at row 10,
            // with its label in columns 2 to 13 and its value in 16 to 27.
            lay(4 + k, 3 * k + 1, 2);
            lay(k, 3 * k + 1, 16);
        }
    }
    GeneralEnvironment::Hardware& h = GetHardware();
    MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), windowSound);
}

void NameConfirm::Implement::Run()
{
    BeginForcedBlank();
    done = false;
    answered = false;
    SetUpScreen();
    GetIoRegisters().Set16(kRegBlendControl, 0x3F);
    StartScreen::EndForcedBlank(*this);
    HardwareFade::StartFadeIn(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    GetTaskList().Add(&fade);
    // Phase 0 waits for the fade in, 1 asks, 2 starts the fade out and 3 waits for it. The loop
    // takes a fade that has left the task list as finished.
    int phase = 0;
    for (;;) {
        StartScreen::EndFrame(*this);
        UpdateRepeatKeys();
        switch (phase) {
        case 0:
            if (!fade.IsLinked()) phase = 1;
            break;
        case 1:
            StepConfirmation();
            if (done) phase = 2;
            break;
        case 2:
            HardwareFade::StartFadeOut(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
            GetTaskList().Add(&fade);
            phase = 3;
            break;
        default:
            if (!fade.IsLinked()) return;
            break;
        }
    }
}

void NameConfirm::Implement::StepConfirmation()
{
    const int32_t before = MessageWindow::GetState(window);
    GeneralEnvironment::Hardware& h = GetHardware();
    const int32_t after =
        MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), windowSound);
    if (after == MessageWindow::kClosed) {
        // The closed state both starts and ends the question. Before an answer the window is just
        // opened; after one, closed means the window has gone and the scene may fade out.
        if (answered) {
            done = true;
        }
        MessageWindow::Open(window);
    } else if (after == MessageWindow::kOpen) {
        const int32_t choice = StartScreen::StepOpenQuestion(window, before, [this] {
            StartScreen::AskTwoAnswers(window, ConfirmText(kQuestionMessage), ConfirmText(kFirstAnswerMessage),
                                       ConfirmText(kSecondAnswerMessage));
        });
        // Other values leave answered and result alone, so the question goes on.
        if (choice == 1 || choice == 2) {
            answered = true;
            result = choice == 1 ? 1 : 0;
        }
    }
}

NameConfirm::NameConfirm(const char* name, int32_t season, const char* third, const char* fourth)
    : m_body(std::make_unique<Implement>(name, season, third, fourth))
{
}

NameConfirm::~NameConfirm() = default;

std::unique_ptr<SceneGenerator> NameConfirm::Run()
{
    m_body->Run();
    return nullptr;
}
