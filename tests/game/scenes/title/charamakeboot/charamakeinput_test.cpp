// A new player on one input device only, from the title through character
// making to the main game's field: the pad alone, the keyboard alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "disc/arcbuilder.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/scenes/title/ccharamakescene.h"
#include "game/scenes/title/charamakewindows.h"
#include "game/scenes/title/ctitlescene.h"
#include "platform/input/pinput.h"
#include "programrun.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "zem/uilayout.h"

namespace charamakeinput {

using Scene = CCharaMakeScene;

// The screen's layouts; no character archives.
programrun::ContentFiles Layouts()
{
    const std::pair<const char*, int> layouts[] = {
        {"cm_bg.zem", 2},         {"cm_chara_null.zem", 20}, {"cm_select.zem", 3},    {"cm_male_01.zem", 3},
        {"cm_male_02.zem", 3},    {"cm_female_01.zem", 3},   {"cm_female_02.zem", 3}, {"cm_flesh_select.zem", 24},
        {"cm_window_01.zem", 9},  {"cm_subtitle.zem", 16},   {"cm_title.zem", 2},     {"cm_profile_null.zem", 7},
        {"cm_info.zem", 15},      {"cm_btn.zem", 9},         {"cm_base_black.zem", 18}, {"cm_window_02.zem", 45},
        {"cm_season.zem", 13},    {"cm_birthday.zem", 9},
    };
    pel::tools::ArcBuilder ui;
    for (const auto& [name, count] : layouts) {
        pel::uilayout::Layout l;
        const int root = l.AddNode("t0");
        for (int i = 1; i < count; ++i) l.AddNode("t" + std::to_string(i), root);
        for (int i = 0; i < count; ++i) l.AddMesh(i, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}});
        l.AddAnimation("all", 0, 60, 0);
        ui.AddData(name, 0, l.Build());
    }
    return {{Scene::kArchive, ui.BuildLzs()}};
}

// What one frame asks for: a direction or decide, or nothing.
enum class Ask { kNone, kDecide, kDown, kUp };

// The pad or key presses that make a player with the first card's
// defaults: decide on the title and the cards, every profile row in turn
// by the row cursor, each window's first answer.
Ask NextAsk()
{
    if (CTitleScene::GetInstance() != nullptr) return Ask::kDecide;
    Scene* scene = Scene::GetInstance();
    if (scene == nullptr || !scene->IsLoaded()) return Ask::kNone;
    const Scene::StepFn state = scene->GetState();
    if (state == &Scene::SelectStep) return Ask::kDecide;
    if (state == &Scene::ConfirmStep) {
        return scene->GetStep() == 10 && scene->GetConfirm()->GetStep() == 1 ? Ask::kDecide : Ask::kNone;
    }
    if (state == &Scene::ProfileStep) {
        CUIObj_cm_profile_null& page = *scene->GetProfile();
        const int target = !page.GetRow(1)->IsValueShown() ? 1 : !page.GetRow(2)->IsValueShown() ? 2 : 3;
        if (scene->GetRow() < target) return Ask::kDown;
        if (scene->GetRow() > target) return Ask::kUp;
        return Ask::kDecide;
    }
    if (state == &Scene::BirthdayStep) {
        const int32_t step = scene->GetBirthday()->GetStep();
        return step == 10 || step == 20 || step == 30 ? Ask::kDecide : Ask::kNone;
    }
    if (state == &Scene::RulesStep) {
        return scene->GetRules()->GetStep() == 1 && scene->GetRules()->IsSelectable() ? Ask::kDecide : Ask::kNone;
    }
    return Ask::kNone;
}

struct Reached {
    bool making = false;
    bool field = false;
};

// Runs the program, asking on every other frame (a press, then a release)
// through `press`, until the main game stands in its field.
template <class Press>
Reached RunTo(const std::string& tag, Press press)
{
    Reached reached;
    const programrun::RunResult run = programrun::RunProgram(
        tag,
        [&](int frame) {
            if (programrun::FieldGame() != nullptr) {
                reached.field = true;
                return false;
            }
            if (Scene::GetInstance() != nullptr) reached.making = true;
            press(frame % 2 == 0 ? NextAsk() : Ask::kNone);
            return frame < programrun::kFramesToReachTheField;
        },
        Layouts());
    EXPECT_EQ(run.exitCode, 0);
    return reached;
}

TEST(CharaMakeInput, ThePadAloneReachesTheField)
{
    const Reached reached = RunTo("charamakepad", [](Ask ask) {
        uint32_t bits = 0;
        if (ask == Ask::kDecide) bits = pel::kPadDecide;
        if (ask == Ask::kDown) bits = pel::kPadDown;
        if (ask == Ask::kUp) bits = pel::kPadUp;
        if (pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance()) {
            peripheral->GetPadState(0)->SetState(0, bits, bits, 0, bits);
        }
    });
    EXPECT_TRUE(reached.making);
    EXPECT_TRUE(reached.field) << "the name row lets the pad go on";
}

TEST(CharaMakeInput, TheKeyboardAloneReachesTheField)
{
    constexpr uint8_t kEnter = 0x1C;
    constexpr uint8_t kDownKey = 0xD0;
    constexpr uint8_t kUpKey = 0xC8;
    const Reached reached = RunTo("charamakekeys", [](Ask ask) {
        auto* keys = dynamic_cast<pel::platform::ScriptedInput*>(pel::platform::GetInputBackend());
        if (keys == nullptr) return;
        keys->ClearKeys();
        // The open name entry takes the keys; its Enter moves on.
        const Scene* scene = Scene::GetInstance();
        if (ask == Ask::kDown && scene != nullptr && scene->IsLoaded() && scene->GetState() == &Scene::ProfileStep &&
            scene->GetRow() == 0) {
            ask = Ask::kDecide;
        }
        if (ask == Ask::kDecide) keys->SetKey(kEnter, true);
        if (ask == Ask::kDown) keys->SetKey(kDownKey, true);
        if (ask == Ask::kUp) keys->SetKey(kUpKey, true);
    });
    EXPECT_TRUE(reached.making);
    EXPECT_TRUE(reached.field);
}

} // namespace charamakeinput
