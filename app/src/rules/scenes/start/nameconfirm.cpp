#include "rules/scenes/start/nameconfirm.h"

#include <string>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/state/calendarnames.h"
#include "sys/string/strconv.h"

namespace {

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
    GetIoRegisters().Set16(kRegDisplayControl, 0x1740);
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
    HardwareFade::StartFadeIn(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
    GetTaskList().Add(&fade);
    int phase = 0;
    for (;;) {
        WaitFrame();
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
        if (answered) {
            done = true;
        }
        MessageWindow::Open(window);
    } else if (after == MessageWindow::kOpen) {
        switch (before) {
        case MessageWindow::kOpening: {
            const std::string question = pel::WideToCp932(ConfirmText(kQuestionMessage));
            const std::string first = pel::WideToCp932(ConfirmText(kFirstAnswerMessage));
            const std::string second = pel::WideToCp932(ConfirmText(kSecondAnswerMessage));
            MessageWindow::AskChoicesWithCaption(window, question.c_str(), first.c_str(), second.c_str(), nullptr,
                                                 nullptr, nullptr);
            break;
        }
        case MessageWindow::kClosed:
        case MessageWindow::kClosing:
        case MessageWindow::kOpen:
            MessageWindow::Close(window);
            break;
        case MessageWindow::kWaitingChoice: {
            const int32_t choice = MessageWindow::GetChoice(window);
            if (choice == 1 || choice == 2) {
                answered = true;
                result = choice == 1 ? 1 : 0;
            }
            break;
        }
        default:
            break;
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
