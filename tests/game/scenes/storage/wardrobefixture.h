/*
 * Runs the costume scene without the main game, on generated layouts, texts and character
 * archives. SetUp writes an archive for each costume number into a temporary content folder and
 * registers the scene; a test then dresses the player with Wear, calls Open, and drives the list
 * with MoveTo, Ask and Answer. These helpers act through pad presses and wait, within a limit, for
 * the scene's state or step to change. They share the scene pointer, which is valid only between
 * Open and Close.
 */
#pragma once

// The wardrobe run by the scene runner over a live record, with the
// character manager opening the preview characters' archives from a loose
// content folder and the layouts of a test archive.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/scenes/menu/menucharafixture.h"
#include "game/scenes/scenerunner.h"
#include "game/scenes/storage/ccostumechangescene.h"
#include "game/scenes/storage/cobjcoswindow01.h"
#include "game/scenes/storage/costumetable.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/talk/cadvuilabel.h"
#include "game/chara/spawnplayer.h"
#include "storage/content/content_fixture.h"
#include "storage/resource/resourcepath.h"
#include "sys/input/padbits.h"
#include "ui/cuishopmodel.h"

namespace wardrobetest {

using scenerunner::Layout;
using Params = std::vector<pel::uilayout::Parameter>;

constexpr int kTask = CCostumeChangeScene::kTaskId;

// The character archives of the menu fixture's model.
struct CharaFiles : menucharatest::MenuCharaTest {
    using MenuCharaTest::CharaModel;
    using MenuCharaTest::CharaPrograms;
};

// A unit square centred on the node. The default parameters carry alpha only; a caller whose node
// also needs a colour passes both.
inline void Quad(Layout& l, int node, Params params = {{"BaseAlpha", {1.0f}}})
{
    l.AddMesh(node, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, std::move(params), {});
}

// A root and `count` nodes under it, each with a quad; `texts` name the
// label nodes ("pos_txt_...").
inline Layout Flat(const std::string& prefix, int count, const std::vector<int>& texts = {},
                   std::array<float, 3> at1 = {0, 0, 0})
{
    Layout l;
    const int root = l.AddNode(prefix + "_root");
    for (int n = 1; n <= count; ++n) {
        bool text = false;
        for (int t : texts) text = text || t == n;
        // For the prefix "sel" with texts {14, 17}, node 13 is named "sel_13" and node 14
        // "pos_txt_sel14". The "pos_txt_" start is what makes a node a label.
        const std::string name = text ? "pos_txt_" + prefix + std::to_string(n) : prefix + "_" + std::to_string(n);
        // Only node 1 takes the given position; the others sit at the origin. The character frame
        // uses this to put its first node at 0.1, 0.2.
        const int node = l.AddNode(name, root, n == 1 ? at1 : std::array<float, 3>{0, 0, 0});
        Quad(l, node, {{"BaseAlpha", {1.0f}}, {"BaseColor", {1.0f, 1.0f, 1.0f}}});
    }
    return l;
}

// The two-choice window: nodes 2 and 3 the buttons' anchors, an animation
// so that its clips play.
inline Layout ChoiceLayout()
{
    Layout l;
    const int root = l.AddNode("win_root");
    const int moving = l.AddNode("win_n1", root);
    l.AddTranslation(l.AddAnimation("win", 0, 60, 0), moving, {{0, {0, 0, 0}}, {60, {0, 1, 0}}});
    // The order of these calls fixes the node numbers: the moving node is 1, yes is 2 and no is 3.
    // A node added before them would shift the buttons' anchors.
    l.AddNode("pos_btn_yes", root);
    l.AddNode("pos_btn_no", root);
    Quad(l, l.AddNode("pos_txt_message", root));
    Quad(l, l.AddNode("message_colour", root));
    return l;
}

// The player the wardrobe dresses: its updates and their frame times.
class RecordingPlayer : public CPlayer {
public:
    void Update(float dt) override
    {
        // The time is noted before the base update runs, so frames.size() is also the number of
        // updates begun.
        frames.push_back(dt);
        CPlayer::Update(dt);
    }
    std::vector<float> frames;
};

class WardrobeTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        // The folder has to be open before WriteChara below can put archives into it.
        content.Open();
        CCharaMng::Create();
        for (const modeltest::ProgramDesc& program : CharaFiles::CharaPrograms()) Program(program);
        CCostumeChangeScene::RegisterSceneTask();
        AddLayout(CObj_cos_window_01::kModelName, Flat("cos", 11));
        AddLayout(CObj_cos_charaframe::kModelName, Flat("frame", 3, {}, {0.1f, 0.2f, 0.0f}));
        AddLayout("zakka_select.zem", Flat("sel", 31, {14, 17}));
        AddLayout("zakka_window_04.zem", ChoiceLayout());
        AddLayout("zakka_btn.zem", Flat("btn", 8, {4}));
        AddLayout("zakka_menu.zem", Flat("menu", 32));
        AddLayout("menu_icon.zem", Flat("icon", 4));
        // Each message in this range reads as its own id, both ends included, so a row's text
        // tells which message it shows.
        for (int32_t id = 26000000; id <= 26000100; ++id) texts->texts[static_cast<uint32_t>(id)] = Text(id);
        // The player's archives, one per costume.
        for (int32_t number : costume::Numbers()) WriteChara(1, number);
        // Number 2 is written on its own, whatever the costume table lists.
        WriteChara(1, 2);
    }
    void TearDown() override
    {
        // The tasks go while the character manager still exists, since the scene's preview
        // characters belong to it. The content folder closes last.
        tasks.reset();
        delete CCharaMng::GetInstance();
        SceneRunner::TearDown();
        content.Close();
    }

    static std::u16string Text(int32_t id)
    {
        const std::string s = std::to_string(id);
        return std::u16string(s.begin(), s.end());
    }
    // Builds the path from the same model name as WriteChara, so a test can ask about the archive
    // of a given costume.
    static std::string ArchiveOf(int32_t charaId, int32_t number)
    {
        std::string name;
        CCharaBase::GetCharaModelName(charaId, number, name);
        return pel::GetResourcePath("resource/chara/" + name, false);
    }
    void WriteChara(int32_t charaId, int32_t number)
    {
        std::string name;
        CCharaBase::GetCharaModelName(charaId, number, name);
        pel::tools::ArcBuilder b;
        // A failed check leaves only this helper; SetUp goes on with the next number and the test
        // is marked as failed.
        ASSERT_TRUE(b.AddData(name + ".zem", 0, CharaFiles::CharaModel(name)));
        content_test::WriteBytes(content.m_loose / "resource" / "chara" / (name + ".lzs"), b.BuildLzs());
    }

    // The player wears `number` in `colour`.
    void Wear(int32_t number, int32_t colour, int32_t firstField = 0, int32_t lookBit = 0, int32_t bodyType = 0)
    {
        // Mind the names: the costume number is stored in bodyVariant and its colour in costume.
        // Number, lookBit and bodyType are cut to 8 bits, so 256 would be stored as 0, and the
        // colour is cut to 16.
        data.player.gender = firstField;
        data.player.faceType = static_cast<uint8_t>(lookBit);
        data.player.bodyType = static_cast<uint8_t>(bodyType);
        data.player.bodyVariant = static_cast<uint8_t>(number);
        data.player.costume = static_cast<uint16_t>(colour);
        data.player.costumeChanged = 0;
    }
    CCostumeChangeScene& Open()
    {
        // Layouts load once per test; opening the wardrobe again after Close reuses them.
        if (!arc) LoadLayouts();
        scene = static_cast<CCostumeChangeScene*>(Create(kTask));
        // The scene's own archive is not there: its loader ends unread.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Only the archive manager runs here, no scene frames. If ten seconds pass first, the loop
        // just ends and the IsLoaded check below reports it.
        while (!pel::CArcMng::GetInstance()->IsAllLoaded() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frame();
        EXPECT_TRUE(scene->IsLoaded());
        return *scene;
    }
    void Close()
    {
        // The frame after the kill lets the task go, and the pointer is cleared because the scene
        // it named is gone.
        pel::CTaskMng::KillTaskById(kTask);
        Frame();
        scene = nullptr;
    }
    // Needs an open wardrobe, as do the helpers below that read through it.
    CObj_cos_window_01& Window() { return *scene->GetCostumeWindow(); }
    int CursorEntry() { return Window().GetSorter()->GetIndex(-1); }
    std::u16string RowName(int row)
    {
        CObj_cos_window_01_select* r = Window().GetRow(row);
        return r != nullptr && !r->GetLabels().empty() ? r->GetLabels().front()->m_text : u"<none>";
    }
    std::vector<int> WornRows()
    {
        std::vector<int> rows;
        for (int i = 0; i < CObj_cos_window_01::kRows; ++i) {
            if (Window().GetRow(i)->IsWornMark()) rows.push_back(i);
        }
        return rows;
    }
    // Decide, then the updates until the question takes input.
    void Ask()
    {
        Press(pel::kPadDecide);
        ASSERT_EQ(scene->GetState(), &CCostumeChangeScene::StateConfirm);
        // Two waits in a row: the scene must first reach its step 2, and then the choice window
        // must reach its input step. Only then is the question ready for Answer.
        for (int n = 0; n < 600 && scene->GetWork().step != 2; ++n) Frame();
        ASSERT_EQ(scene->GetWork().step, 2);
        const CShopObj_zakka_window_04& choice = *scene->GetChoiceWindow();
        for (int n = 0; n < 600 && choice.GetWork().step != CShopObj_zakka_window_04::kStepInput; ++n) Frame();
        ASSERT_EQ(choice.GetWork().step, CShopObj_zakka_window_04::kStepInput);
    }
    // Answers with the pad (0 yes, 1 no) and waits for the list again.
    void Answer(int choice)
    {
        // The cursor starts on yes, so a single press to the right selects no.
        if (choice == 1) Press(pel::kPadRight);
        Press(pel::kPadDecide);
        for (int n = 0; n < 600 && scene->GetState() != &CCostumeChangeScene::StateSelect; ++n) Frame();
        ASSERT_EQ(scene->GetState(), &CCostumeChangeScene::StateSelect);
    }
    void MoveTo(int entry)
    {
        // Presses only down, so an entry above the cursor is reached only if the list wraps round.
        // On the right entry already, nothing is pressed.
        for (int n = 0; n < 40 && CursorEntry() != entry; ++n) Press(pel::kPadDown);
        ASSERT_EQ(CursorEntry(), entry);
    }

    menucharatest::LooseContent content;
    CCostumeChangeScene* scene = nullptr;
};

} // namespace wardrobetest
