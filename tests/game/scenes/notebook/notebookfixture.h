/*
 * Builds the stage on which the notebook scene runs in tests: a temporary resource folder with
 * hand-made model layouts and messages, a rule-layer farm, a field scene and a main game that
 * points at it. SetUp writes the layouts and registers the scene; a test then fills in messages
 * and records and calls Open, which writes the message archive, creates the scene and lets it
 * settle. The window getters reach the pages through the scene's entry window, so they need an
 * open scene. TearDown takes the scene down first and then the objects it ran on.
 */
#pragma once

// The notebook (task 3001) on the scene runner: the landed layouts, a
// message archive the test writes, the field scene and the script
// variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <tuple>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/notebook/cmybookachievement.h"
#include "game/scenes/notebook/cmybookincome.h"
#include "game/scenes/notebook/cmybookletter.h"
#include "game/scenes/notebook/cmybookobj110shipment.h"
#include "game/scenes/notebook/cmybookobj120fishery.h"
#include "game/scenes/notebook/cmybookobj140collection.h"
#include "game/scenes/notebook/cmybookobj300tutorialmenu.h"
#include "game/scenes/notebook/cmybookobjrowlist.h"
#include "game/scenes/notebook/cmybookrecord.h"
#include "game/scenes/notebook/cmybookscene.h"
#include "game/scenes/scenerunner.h"
#include "game/scenes/title/tutorial.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "message/msgbuilder.h"
#include "render/model/cbone.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/mailflags.h"
#include "storage/content/content_fixture.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "ui/cuibutton.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace notebooktest {

using scenerunner::Layout;

constexpr uint8_t kKeyF = 33;
// Frames given to a window to finish appearing; UntilClosed allows four times as many, 180, for
// one to go.
constexpr int kSettle = 45;
constexpr int kEnglish = 1;

// Node i is model item i; the listed nodes carry a mesh.
// The menu bar's item 0 is a node of its own, which the bar hides.
inline Layout Bar(int count, const std::vector<int>& meshes)
{
    // Makes count + 1 nodes, numbered 0 to count, so a mesh index equals its model item and must
    // not exceed count.
    Layout l;
    std::vector<int> nodes;
    for (int i = 0; i <= count; ++i) nodes.push_back(l.AddNode("n" + std::to_string(i)));
    for (int node : meshes) {
        l.AddMesh(nodes[static_cast<size_t>(node)], {-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0},
                  {{"BaseColor", {0.5f, 0.5f, 0.5f}}, {"BaseAlpha", {1.0f}}, {"UTrans", {0.0f}}, {"VTrans", {0.0f}}});
    }
    l.AddAnimation("clips", 0, 80, 0);
    return l;
}

// `place` puts node i (from 1) where a tap can tell it from the others;
// the textured nodes' meshes bind the texture "blank".
inline Layout Flat(int count, const std::vector<int>& meshes,
                   const std::function<std::array<float, 3>(int)>& place = {}, const std::vector<int>& textured = {})
{
    // The root takes index 0, so the nodes made in the loop keep their item numbers 1 to count and
    // hang under it. An empty place leaves them at the origin.
    Layout l;
    const int root = l.AddNode("root");
    std::vector<int> nodes{root};
    for (int i = 1; i <= count; ++i) {
        nodes.push_back(l.AddNode("n" + std::to_string(i), root, place ? place(i) : std::array<float, 3>{0, 0, 0}));
    }
    for (int node : meshes) {
        // BaseColor has to be among the parameters, because tests read the tint a window has
        // written there.
        l.AddMesh(nodes[static_cast<size_t>(node)], {-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0},
                  {{"BaseColor", {0.5f, 0.5f, 0.5f}}, {"BaseAlpha", {1.0f}}, {"UTrans", {0.0f}}, {"VTrans", {0.0f}}});
    }
    for (int node : textured) {
        l.AddMesh(nodes[static_cast<size_t>(node)], {-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0}, {{"BaseAlpha", {1.0f}}},
                  "blank");
    }
    l.AddAnimation("clips", 0, 80, 0);
    return l;
}

inline std::vector<int> Every(int from, int to, int step)
{
    // Both ends are included: from 14 to 41 by 3 gives the ten values 14, 17 and so on up to 41.
    // The step must be positive or the loop does not end.
    std::vector<int> v;
    for (int i = from; i <= to; i += step) v.push_back(i);
    return v;
}

inline std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    // The first list is taken by value, so the caller's own list stays unchanged; order and
    // duplicates are kept.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Vars : public FARMMAIN::ScriptVarTable {
public:
    // Reading an id that was not set yields 0 and also adds it to the map, so the size of values
    // counts reads as well as writes.
    int32_t GetVar(uint32_t id) override { return values[id]; }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
    std::map<uint32_t, int32_t> values;
};

// The main game: its field scene queues scripts onto the rule layer's main
// scene, where the test reads them.
class NotebookGame : public CTaskMainGame {
public:
    FARMMAIN::MAP::MapScene* GetMapScene() override { return field; }
    void QueueFieldScript(int32_t script, int32_t param, int32_t queue) override
    {
        // Without a field scene the request is dropped.
        if (field != nullptr) field->QueueScript({script, param}, queue);
    }
    // Borrowed from the fixture, which owns the scene and sets this in SetUp; null until then.
    FARMMAIN::MAP::MapScene* field = nullptr;
};

class NotebookTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        // The real message store over an archive the test writes.
        texts.reset();
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/pel_notebook_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pel::ResourceRoots roots;
        roots.looseRoot = (dir / "loose").string() + "/";
        roots.discImagePath = (dir / "bin" / "./disc").string();
        roots.developmentImagePath = (dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        // The image is closed and opened again after the roots change, so that the opening works
        // with the new paths.
        pel::CloseDiscImage();
        pel::OpenDiscImage();

        pel::tools::ArcBuilder book;
        // The assertion returns from the lambda, not from SetUp: a layout that cannot be added is
        // reported and the others are still tried.
        const auto add = [&book](const char* name, const Layout& layout) {
            ASSERT_TRUE(book.AddData(name, 0, layout.Build()));
        };
        add(CMyBookObj_000_TopMenu::kModelName, Bar(32, {11, 25, 27, 32}));
        add(CMyBookObj_000_TopMenu::kIconModelName, Flat(4, {1, 2, 4}));
        add(CMyBookObj_100_BookMenu::kModelName, Flat(11, {11}));
        add(CMyBookObj_100_ItemBar::kModelName, Flat(31, {3, 9, 10, 11, 14, 20, 25, 31}));
        add(CMyBookObj_200_LetterMenu::kLibraryModelName, Flat(13, {2, 13}));
        // Item 2 plus every third item from 14 to 41, eleven meshes together.
        add(CMyBookObj_210_Letter::kModelName, Flat(41, Join({2}, Every(14, 41, 3))));
        add(CMyBookObj_220_LetterSort::kModelName, Flat(8, {8}));
        add(CMyBookObj_230_Book::kModelName, Flat(40, Join({2, 36}, Every(6, 33, 3))));
        add(CMyBookObj_230_Book_Arrow::kLeftModel, Flat(2, {1, 2}));
        add(CMyBookObj_230_Book_Arrow::kRightModel, Flat(2, {1, 2}));
        add(CMyBookObj_020_LetterDirect::kModelName, Flat(1, {}));
        add(CMyBookObj_RowListPage::kModelName, Flat(23, {3, 23}));
        add(CMyBookObj_ItemBar::kModelName, Flat(13, {2, 3, 4, 7, 10, 13}));
        // Rows a layout unit apart from the top, cells 0.8 apart from the left.
        add(CMyBookObj_140_Collection::kModelName,
            Flat(12, {3, 12}, [](int i) { return std::array<float, 3>{0, i >= 6 && i <= 10 ? 8.0f - i : 0, 0}; }));
        // Node i sits at x = 0.8 * i - 4, from -3.2 for node 1 over 0 for node 5 to 3.2 for node
        // 9. With the row nodes 6 to 10 at y 2 down to -2 this gives nine by five distinct places
        // to tap.
        add(CMyBookObj_140_Collection_Column::kModelName,
            Flat(9, {}, [](int i) { return std::array<float, 3>{0.8f * static_cast<float>(i) - 4.0f, 0, 0}; }));
        add(CMyBookObj_140_Collection_Icon::kModelName, Flat(5, {2, 3, 4, 5}));
        add(CMyBookObj_140_Collection_Desc::kModelName, Flat(18, {4, 7, 12, 15, 18}));
        add(CMyBookObj_130_Record::kModelName, Flat(97, {8, 9, 13, 14, 18, 19, 23, 24}, {}, {11, 16, 21, 26}));
        add(CMyBookObj_160_Income::kModelName, Flat(21, {21}));
        add(CMyBookObj_160_TabButton::kModelName, Flat(8, {1, 3, 4, 8}));
        add(CMyBookObj_160_Subtitle::kModelName, Flat(4, {}));
        add(CMyBookObj_160_Item::kModelName, Flat(17, {}));
        add(CMyBookObj_170_Achievement::kModelName, Flat(15, {7}));
        add(CMyBookObj_170_Item::kModelName, Flat(11, {11}, {}, {1}));
        // The archives have to be on disk before Open creates the scene.
        content_test::WriteBytes(dir / "loose" / CMyBookScene::kArchive, book.BuildLzs());
        pel::tools::ArcBuilder tutorial;
        ASSERT_TRUE(tutorial.AddData(CTutorial_000_Main::kModelName, 0, Flat(16, {5, 8, 11}).Build()));
        content_test::WriteBytes(dir / "loose" / CMyBookScene::kTutorialArchive, tutorial.BuildLzs());

        farm = std::make_unique<FARMMAIN::FarmMain>(std::make_unique<FARMMAIN::FarmMainData>());
        field = std::make_unique<FARMMAIN::MAP::MapScene>(&data);
        game.field = field.get();
        CTaskMainGame::SetInstance(&game);
        RegisterNotebookScenes();
        // After the field scene, which brings its own.
        scopedVars.emplace(&vars);
    }
    void TearDown() override
    {
        // The scene is killed and swept while the game, the field and the message store still
        // exist.
        pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(CMyBookScene::kTaskId);
        // The override ends before the field scene is freed, the reverse of the order in SetUp.
        scopedVars.reset();
        // Cleared before the field is freed, so the freed scene cannot be reached through the
        // current game instance.
        CTaskMainGame::SetInstance(nullptr);
        field.reset();
        farm.reset();
        SceneRunner::TearDown();
        store.reset();
        std::error_code ignored;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(dir, ignored);
    }

    // Runs the archive manager in real time until done() holds, for at most ten seconds. A timeout
    // is not reported here, so a caller that depends on the result has to check it. The manager is
    // updated at least once even when done() holds at the start.
    template <class Done>
    static void Pump(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pel::CArcMng::GetInstance()->Update();
    }
    // The message archive of the texts given so far, read by a new store
    // in that language.
    void WriteMessages(int language = kEnglish)
    {
        // A message id is group * 1000000 + index: 33000005 goes to group 33, index 5.
        std::map<int, std::vector<std::u16string>> groups;
        for (const auto& [id, text] : messages) {
            std::vector<std::u16string>& group = groups[static_cast<int>(id / 1000000)];
            const size_t index = id % 1000000;
            // Unused indices below the highest one become empty texts, so that each text keeps its
            // place in the group.
            if (group.size() <= index) group.resize(index + 1);
            group[index] = text;
        }
        std::map<int, std::vector<uint8_t>> files;
        for (const auto& [group, list] : groups) files[group] = pel::tools::BuildGroupFile(list);
        std::vector<uint8_t> lzs;
        ASSERT_TRUE(pel::tools::BuildMessageArchive(files, lzs));
        content_test::WriteBytes(dir / "loose" / CMessage::ArchiveName(language), lzs);
        // The old store is freed before the new one is made, so the fixture never holds two at
        // once.
        store.reset();
        store = std::make_unique<CMessage>();
        store->SetLanguage(language);
        Pump([this] { return store->IsReady(); });
        ASSERT_TRUE(store->IsReady());
    }

    FARMMAIN::MailFlags& Mail() { return data.farm.house.GetMailFlags(); }
    // Letter `id` with `lines` lines "L<id>.<n>".
    void Letter(int32_t id, int lines)
    {
        // Letter(5, 2) stores "L5.0", a line break and "L5.1" under id 18000005. Only the map
        // changes; a store sees the text after the next WriteMessages.
        std::u16string text;
        for (int n = 0; n < lines; ++n) {
            if (n > 0) text += u'\n';
            text += Line(id, n);
        }
        messages[static_cast<uint32_t>(18000000 + id)] = text;
    }
    static std::u16string Line(int32_t id, int n)
    {
        const std::string s = "L" + std::to_string(id) + "." + std::to_string(n);
        // Widening char by char is enough because the text is plain ASCII.
        return std::u16string(s.begin(), s.end());
    }
    // Delivered (and read when asked) with its arrival number.
    void Deliver(int32_t id, uint16_t arrival, bool read)
    {
        Letter(id, 4);
        // Only a letter with a text can arrive.
        WriteMessages();
        Mail().Set(id);
        if (read) Mail().Unmark(id);
        // Arrival numbers are indexed from the first mail id, so id must not be lower than that.
        Mail().arrival[static_cast<size_t>(id - FARMMAIN::kFirstMailId)] = arrival;
    }

    // Writes the messages again to include texts added since the last write, then waits in two
    // ways: real time for the archives, frames for the windows to appear. A failed assertion
    // leaves only this helper, not the calling test. Sounds made while opening are dropped at the
    // end.
    void Open(uint32_t param, int language = kEnglish)
    {
        WriteMessages(language);
        ASSERT_NE(Create(CMyBookScene::kTaskId, static_cast<int>(param)), nullptr);
        Pump([] { return pel::CArcMng::GetInstance()->IsAllLoaded(); });
        Frames(kSettle);
        ASSERT_NE(Scene(), nullptr);
        ASSERT_NE(Scene()->GetEntryWindow(), nullptr);
        Quiet();
    }
    void Quiet() { sound.plays.clear(); }
    // Frames until a closing page has gone; its menu takes input the frame
    // after.
    void UntilClosed(const CUIWindowObj* page)
    {
        // The bound turns a page that does not close into a failed assertion instead of an endless
        // loop.
        for (int n = 0; n < 4 * kSettle && page->IsActive(); ++n) Frame();
        ASSERT_FALSE(page->IsActive());
    }
    static CMyBookScene* Scene() { return CMyBookScene::GetInstance(); }
    // Top and Post cast the same entry window; the cast gives null when the notebook was opened on
    // the other kind.
    static CMyBookObj_000_TopMenu* Top() { return dynamic_cast<CMyBookObj_000_TopMenu*>(Scene()->GetEntryWindow()); }
    static CMyBookObj_010_PostMenu* Post()
    {
        return dynamic_cast<CMyBookObj_010_PostMenu*>(Scene()->GetEntryWindow());
    }
    // Finds a window by its position among the entry window's children, so tests depend on the
    // order in which the menu adds them. Null when the position is past the end or the child has
    // another type.
    template <class Window>
    static Window* Child(size_t at)
    {
        const auto& children = Scene()->GetEntryWindow()->GetChildren();
        return at < children.size() ? dynamic_cast<Window*>(children[at].get()) : nullptr;
    }
    static std::u16string LabelOf(const CUIWindowObj* window, size_t index)
    {
        const CAdvUILabel* label = window->GetWindowLabels().at(index);
        return label != nullptr ? label->m_text : u"<none>";
    }
    static std::vector<int32_t> Ids(const CMyBookObj_200_LetterMenu* list)
    {
        std::vector<int32_t> ids;
        for (const auto& e : list->GetEntries()) ids.push_back(e.letter->id);
        return ids;
    }
    std::vector<FARMMAIN::ScriptQueueEntry> Queue0() const
    {
        // Returns a copy, so scripts queued later do not change what the test holds.
        const auto& q = farm->GetScriptQueue(0);
        return std::vector<FARMMAIN::ScriptQueueEntry>(q.begin(), q.end());
    }
    // A frame with decide held and `repeat` pulsing, as the pad's repeat.
    void HeldFrame(bool repeat)
    {
        UpdateUiSeHistory();
        // The decide bit stays set on every such frame; only the last argument, the repeat pulse,
        // depends on the caller.
        Pad().SetState(pel::kPadDecide, pel::kPadDecide, 0, 0, repeat ? pel::kPadDecide : 0);
        pel::CTaskMng::UpdateAll(kFrame);
        pel::CTaskMng::Sweep();
    }
    // A frame with pointer 0 down at (x, y): the pad's bindings read it.
    void ClickFrame(int x, int y)
    {
        // A binding's first read only primes it.
        Pad().Update();
        touch->SetButtonPoint(0, x, y);
        touch->TouchDown(0, x, y);
        touch->Update();
        Pad().SetState(0, 0, 0, 0, 0);
        Pad().Update();
        pel::CTaskMng::UpdateAll(kFrame);
        pel::CTaskMng::Sweep();
        // The pointer is released and the pad cleared after the update, so the tap does not carry
        // over into the next frame.
        touch->TouchUp(0, x, y);
        touch->Update();
        Pad().SetState(0, 0, 0, 0, 0);
    }

    std::filesystem::path dir;
    // Keyed by full message id and kept for the whole test; each WriteMessages writes the entire
    // map.
    std::map<uint32_t, std::u16string> messages;
    std::unique_ptr<CMessage> store;
    // Declared before scopedVars, so the table outlives the override that refers to it even if
    // TearDown does not reset it.
    Vars vars;
    std::optional<FARMMAIN::ScopedScriptVarTable> scopedVars;
    std::unique_ptr<FARMMAIN::FarmMain> farm;
    std::unique_ptr<FARMMAIN::MAP::MapScene> field;
    NotebookGame game;
};

} // namespace notebooktest
