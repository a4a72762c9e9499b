// The notebook (task 3001) on the scene runner: its three entry windows
// chosen by the task parameter, the top menu's tabs, the records menu with
// its event scripts, the letter lists over the live record's mail flags,
// the letter page and the book reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/notebook/cmybookletter.h"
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
#include "ui/cuibutton.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace notebooktest {
namespace {

using scenerunner::Layout;

constexpr uint32_t kSortButton = 0x8;
constexpr uint32_t kDown = 0x40;
constexpr uint32_t kShoulderLeft = 0x100;
constexpr uint32_t kShoulderRight = 0x200;
constexpr uint32_t kCancel = 0x400;
constexpr uint32_t kDecide = 0x800;
constexpr uint8_t kKeyF = 33;
constexpr int kSettle = 45;
constexpr int kEnglish = 1;

// Node i is model item i; the listed nodes carry a mesh.
// The menu bar's item 0 is a node of its own, which the bar hides.
Layout Bar(int count, const std::vector<int>& meshes)
{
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

Layout Flat(int count, const std::vector<int>& meshes)
{
    Layout l;
    const int root = l.AddNode("root");
    std::vector<int> nodes{root};
    for (int i = 1; i <= count; ++i) nodes.push_back(l.AddNode("n" + std::to_string(i), root));
    for (int node : meshes) {
        l.AddMesh(nodes[static_cast<size_t>(node)], {-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0},
                  {{"BaseColor", {0.5f, 0.5f, 0.5f}}, {"BaseAlpha", {1.0f}}, {"UTrans", {0.0f}}, {"VTrans", {0.0f}}});
    }
    l.AddAnimation("clips", 0, 80, 0);
    return l;
}

std::vector<int> Every(int from, int to, int step)
{
    std::vector<int> v;
    for (int i = from; i <= to; i += step) v.push_back(i);
    return v;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Vars : public FARMMAIN::ScriptVarTable {
public:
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
        if (field != nullptr) field->QueueScript({script, param}, queue);
    }
    FARMMAIN::MAP::MapScene* field = nullptr;
};

class NotebookTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        // The real message store over an archive the test writes.
        texts.reset();
        char pattern[] = "/tmp/pel_notebook_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pel::ResourceRoots roots;
        roots.looseRoot = (dir / "loose").string() + "/";
        roots.discImagePath = (dir / "bin" / "./disc").string();
        roots.developmentImagePath = (dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        pel::CloseDiscImage();
        pel::OpenDiscImage();

        pel::tools::ArcBuilder book;
        const auto add = [&book](const char* name, const Layout& layout) {
            ASSERT_TRUE(book.AddData(name, 0, layout.Build()));
        };
        add(CMyBookObj_000_TopMenu::kModelName, Bar(32, {11, 25, 27, 32}));
        add(CMyBookObj_000_TopMenu::kIconModelName, Flat(4, {1, 2, 4}));
        add(CMyBookObj_100_BookMenu::kModelName, Flat(11, {11}));
        add(CMyBookObj_100_ItemBar::kModelName, Flat(31, {3, 9, 10, 11, 14, 20, 25, 31}));
        add(CMyBookObj_200_LetterMenu::kLibraryModelName, Flat(13, {2, 13}));
        add(CMyBookObj_210_Letter::kModelName, Flat(41, Join({2}, Every(14, 41, 3))));
        add(CMyBookObj_220_LetterSort::kModelName, Flat(8, {8}));
        add(CMyBookObj_230_Book::kModelName, Flat(40, Join({2, 36}, Every(6, 33, 3))));
        add(CMyBookObj_230_Book_Arrow::kLeftModel, Flat(2, {1, 2}));
        add(CMyBookObj_230_Book_Arrow::kRightModel, Flat(2, {1, 2}));
        add(CMyBookObj_020_LetterDirect::kModelName, Flat(1, {}));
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
        pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(CMyBookScene::kTaskId);
        scopedVars.reset();
        CTaskMainGame::SetInstance(nullptr);
        field.reset();
        farm.reset();
        SceneRunner::TearDown();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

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
    // The message archive of the texts given so far, read by a new store.
    void WriteMessages()
    {
        std::map<int, std::vector<std::u16string>> groups;
        for (const auto& [id, text] : messages) {
            std::vector<std::u16string>& group = groups[static_cast<int>(id / 1000000)];
            const size_t index = id % 1000000;
            if (group.size() <= index) group.resize(index + 1);
            group[index] = text;
        }
        std::map<int, std::vector<uint8_t>> files;
        for (const auto& [group, list] : groups) files[group] = pel::tools::BuildGroupFile(list);
        std::vector<uint8_t> lzs;
        ASSERT_TRUE(pel::tools::BuildMessageArchive(files, lzs));
        content_test::WriteBytes(dir / "loose" / CMessage::ArchiveName(kEnglish), lzs);
        store.reset();
        store = std::make_unique<CMessage>();
        store->SetLanguage(kEnglish);
        Pump([this] { return store->IsReady(); });
        ASSERT_TRUE(store->IsReady());
    }

    FARMMAIN::MailFlags& Mail() { return data.farm.house.GetMailFlags(); }
    // Letter `id` with `lines` lines "L<id>.<n>".
    void Letter(int32_t id, int lines)
    {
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
        Mail().arrival[static_cast<size_t>(id - FARMMAIN::kFirstMailId)] = arrival;
    }

    void Open(uint32_t param)
    {
        WriteMessages();
        ASSERT_NE(Create(CMyBookScene::kTaskId, static_cast<int>(param)), nullptr);
        Pump([] { return pel::CArcMng::GetInstance()->IsAllLoaded(); });
        Frames(kSettle);
        ASSERT_NE(Scene(), nullptr);
        ASSERT_NE(Scene()->GetEntryWindow(), nullptr);
        Quiet();
    }
    void Quiet() { sound.plays.clear(); }
    static CMyBookScene* Scene() { return CMyBookScene::GetInstance(); }
    static CMyBookObj_000_TopMenu* Top() { return dynamic_cast<CMyBookObj_000_TopMenu*>(Scene()->GetEntryWindow()); }
    static CMyBookObj_010_PostMenu* Post()
    {
        return dynamic_cast<CMyBookObj_010_PostMenu*>(Scene()->GetEntryWindow());
    }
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
        const auto& q = farm->GetScriptQueue(0);
        return std::vector<FARMMAIN::ScriptQueueEntry>(q.begin(), q.end());
    }
    // A frame with decide held and `repeat` pulsing, as the pad's repeat.
    void HeldFrame(bool repeat)
    {
        UpdateUiSeHistory();
        Pad().SetState(kDecide, kDecide, 0, 0, repeat ? kDecide : 0);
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
        touch->TouchUp(0, x, y);
        touch->Update();
        Pad().SetState(0, 0, 0, 0, 0);
    }

    std::filesystem::path dir;
    std::map<uint32_t, std::u16string> messages;
    std::unique_ptr<CMessage> store;
    Vars vars;
    std::optional<FARMMAIN::ScopedScriptVarTable> scopedVars;
    std::unique_ptr<FARMMAIN::FarmMain> farm;
    std::unique_ptr<FARMMAIN::MAP::MapScene> field;
    NotebookGame game;
};

// --- entry windows ---

TEST_F(NotebookTest, DirectLetterIsReadAtOnceAndClosingEndsTheNotebook)
{
    Letter(200, 11);
    ASSERT_FALSE(Mail().IsSet(200));
    Open(0x00C80006u);
    auto* direct = dynamic_cast<CMyBookObj_020_LetterDirect*>(Scene()->GetEntryWindow());
    ASSERT_NE(direct, nullptr);
    ASSERT_EQ(Scene()->GetEntryWindow()->GetChildren().size(), 1u);
    CMyBookObj_210_Letter* letter = direct->GetLetter();
    ASSERT_NE(letter, nullptr);
    EXPECT_TRUE(letter->IsActive());
    ASSERT_NE(letter->GetEntry(), nullptr);
    EXPECT_EQ(letter->GetEntry()->letter->id, 200);
    // Never delivered, yet read.
    EXPECT_TRUE(Mail().IsSet(200));
    EXPECT_FALSE(Mail().IsKnown(200));

    // Eleven lines: the title, eight body rows without scrolling, two
    // closing lines.
    EXPECT_EQ(LabelOf(letter, 0), Line(200, 0));
    for (size_t i = 1; i <= 8; ++i) EXPECT_EQ(LabelOf(letter, i), Line(200, static_cast<int>(i))) << i;
    EXPECT_EQ(LabelOf(letter, 9), Line(200, 9));
    EXPECT_EQ(LabelOf(letter, 10), Line(200, 10));
    Frames(5, {kDown, {}, std::nullopt});
    EXPECT_EQ(letter->GetCursor()->GetFirstRow(), 0);
    EXPECT_EQ(LabelOf(letter, 1), Line(200, 1));

    // A click anywhere closes it; the binding goes with the letter.
    ClickFrame(300, 200);
    Frames(kSettle);
    EXPECT_FALSE(Alive(CMyBookScene::kTaskId));
    EXPECT_EQ(Pad().RemovePadCallback(CMyBookObj_210_Letter::kClickBinding), 0);

    // An index past the letters shows letter 77.
    Letter(77, 3);
    Open(0xFFFF0006u);
    const auto* shown = dynamic_cast<CMyBookObj_020_LetterDirect*>(Scene()->GetEntryWindow())->GetLetter()->GetEntry();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->letter->id, 77);
    EXPECT_TRUE(Mail().IsSet(77));
}

TEST_F(NotebookTest, ParameterChoosesEntryWindowAndFirstTab)
{
    struct Case {
        uint32_t param;
        int32_t tab;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 2}, Case{9, 0}, Case{0x00030007, 0}}) {
        Open(c.param);
        ASSERT_NE(Top(), nullptr) << c.param;
        EXPECT_EQ(Top()->GetTab(), c.tab) << c.param;
        // Every page in its slot; only the tab's page open.
        ASSERT_EQ(Top()->GetChildren().size(), 13u);
        EXPECT_NE(Child<CMyBookObj_100_BookMenu>(0), nullptr);
        EXPECT_NE(Child<CMyBookObj_200_LetterMenu>(1), nullptr);
        for (size_t slot : {2u, 3u, 4u, 6u, 7u}) EXPECT_NE(Child<CMyBookObj_InertPage>(slot), nullptr) << slot;
        EXPECT_NE(Child<CMyBookObj_210_Letter>(10), nullptr);
        EXPECT_NE(Child<CMyBookObj_220_LetterSort>(11), nullptr);
        EXPECT_NE(Child<CTutorial_000_Main>(12), nullptr);
        for (int32_t tab = 0; tab < 3; ++tab) {
            EXPECT_EQ(Top()->GetPage(tab)->IsActive(), tab == c.tab) << c.param;
            const SMenuTabIcon& icon = Top()->GetTabIcon(tab);
            ASSERT_NE(icon.selectedNode, nullptr);
            EXPECT_EQ(pel::IsNodeVisible(icon.selectedNode, false), tab == c.tab) << c.param;
        }
        EXPECT_EQ(Scene()->GetButtonGuide()->m_types.front(), CMyBookScene::kGuideType);
        pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(NotebookTest, BothMenuBarsShowTheTabButtonGlyphsOnTheirShoulderArrows)
{
    // The top menu, then the post menu of new letters and of the library.
    for (uint32_t param : {0u, 2u, 3u}) {
        Open(param);
        ASSERT_NE(param == 0 ? static_cast<CUIWindowObj*>(Top()) : Post(), nullptr) << param;
        std::vector<std::tuple<int, int, float, float>> glyphs;
        for (const pel::UIKeyGlyph& g : Scene()->GetEntryWindow()->GetModel()->m_keyGlyphs) {
            glyphs.emplace_back(g.node, g.button, g.padScale, g.keyScale);
        }
        EXPECT_EQ(glyphs, (std::vector<std::tuple<int, int, float, float>>{{22, 6, 1.0f, 1.2f}, {23, 7, 1.0f, 1.2f}}))
            << param;
        pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
        pel::CTaskMng::Sweep();
    }
}

TEST_F(NotebookTest, LibraryAfterUnlockingEveryBookListsThemAndClearsTheShelf)
{
    int books = 0;
    for (int32_t id = 0; id <= 76; ++id) {
        const FARMMAIN::LetterInfo* row = FARMMAIN::GetLetterInfo(id);
        if (row->enabled == 0) continue;
        Letter(id, 21);
        ++books;
    }
    WriteMessages();
    Mail().UnlockNotebookText(FARMMAIN::MailFlags::kUnlockAll);
    Open(0xFFFF0003u);
    ASSERT_NE(Post(), nullptr);
    auto* list = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetMode(), kLetterListLibrary);
    EXPECT_EQ(static_cast<int>(list->GetEntries().size()), books);
    EXPECT_EQ(list->GetRows().size(), 7u);
    for (uint32_t word : Mail().notebook) EXPECT_EQ(word, 0u);
    EXPECT_EQ(list->GetGuideType(), -1);
}

// --- top menu ---

TEST_F(NotebookTest, TabsTurnWithTheShouldersAndTheTouchTargets)
{
    Open(0);
    Press(kShoulderLeft);
    EXPECT_EQ(Top()->GetTab(), 2);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{CRUIBaseScene::SE_PAGE_CHANGE});
    Frames(10);
    Quiet();
    Press(kShoulderRight);
    EXPECT_EQ(Top()->GetTab(), 0);
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{CRUIBaseScene::SE_PAGE_CHANGE});
    EXPECT_FALSE(Top()->GetPage(2)->IsActive());

    // Five targets: next, previous and the three icons.
    ASSERT_EQ(Top()->GetTouches().size(), 5u);
    Frames(10);
    Top()->GetTouches()[3]->OnTap();
    EXPECT_EQ(Top()->GetTab(), 1);
    Frames(10);
    Quiet();
    Top()->GetTouches()[3]->OnTap();
    EXPECT_EQ(Top()->GetTab(), 1);
    EXPECT_TRUE(sound.plays.empty());
    Top()->GetTouches()[0]->OnTap();
    EXPECT_EQ(Top()->GetTab(), 2);
}

TEST_F(NotebookTest, APageJustReenabledTakesNoTabOrCancelAndTouchesStayAtTheEntryWindow)
{
    Open(0);
    auto* records = Child<CMyBookObj_100_BookMenu>(0);
    // The shipment page is not built yet: it reopens the menu at once.
    Press(kDecide);
    EXPECT_TRUE(records->IsDisabledInTree());
    // Within 0.05 s of its return neither a tab switch nor cancel is taken.
    Press(kShoulderRight);
    EXPECT_FALSE(records->IsDisabledInTree());
    EXPECT_EQ(Top()->GetTab(), 0);
    Press(kCancel);
    ASSERT_TRUE(Alive(CMyBookScene::kTaskId));
    Frames(4);
    Press(kShoulderRight);
    EXPECT_EQ(Top()->GetTab(), 1);

    // A touch event goes to the entry window only: the letter page never
    // sees the open id.
    Scene()->OnTouchEvent(MyBookEvent::kOpenLetter, 0);
    EXPECT_FALSE(Child<CMyBookObj_210_Letter>(10)->IsActive());
    Scene()->OnTouchEvent(MyBookEvent::kTab0, 0);
    EXPECT_EQ(Top()->GetTab(), 0);
    Press(kCancel);
    Frame();
    EXPECT_FALSE(Alive(CMyBookScene::kTaskId));
}

TEST_F(NotebookTest, WhileALetterIsOpenTheTabTargetsAndShouldersDoNotReact)
{
    Deliver(77, 1, true);
    Open(1);
    const auto tapsOn = [] {
        int on = 0;
        for (const auto& touch : Top()->GetTouches()) {
            on += touch->GetTapButton() != nullptr && touch->GetTapButton()->IsEnabled() ? 1 : 0;
        }
        return on;
    };
    EXPECT_EQ(tapsOn(), 5);
    Press(kDecide);
    auto* letter = Child<CMyBookObj_210_Letter>(10);
    ASSERT_TRUE(letter->IsActive());
    EXPECT_EQ(tapsOn(), 0);
    Frames(kSettle);
    Press(kShoulderRight);
    EXPECT_EQ(Top()->GetTab(), 1);
    // Cancel closes the letter, not the notebook.
    Press(kCancel);
    Frames(kSettle);
    ASSERT_TRUE(Alive(CMyBookScene::kTaskId));
    EXPECT_FALSE(letter->IsActive());
    EXPECT_EQ(tapsOn(), 5);
    Press(kShoulderRight);
    EXPECT_EQ(Top()->GetTab(), 2);
}

// --- records menu ---

TEST_F(NotebookTest, RecordsMenuEntriesFollowVariable911AndAScriptEntryEndsTheNotebook)
{
    for (auto [progress, count] : std::vector<std::pair<int32_t, size_t>>{{0, 7}, {50, 8}, {100, 10}, {75, 9}}) {
        vars.values[911] = progress;
        Open(0);
        EXPECT_EQ(Child<CMyBookObj_100_BookMenu>(0)->GetEntries().size(), count) << progress;
        if (progress != 75) {
            pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
            pel::CTaskMng::Sweep();
        }
    }
    // The ninth entry starts script 539.
    auto* records = Child<CMyBookObj_100_BookMenu>(0);
    EXPECT_EQ(records->GetEntries()[8].eventId, MyBookEvent::kScript538 + 1);
    records->GetCursor()->SelectItem(8);
    records->RefreshRows();
    Press(kDecide);
    Frame();
    EXPECT_FALSE(Alive(CMyBookScene::kTaskId));
    EXPECT_EQ(Queue0(), (std::vector<FARMMAIN::ScriptQueueEntry>{{539, 0}}));
}

TEST_F(NotebookTest, ATappedRecordsRowOpensItsPageWhichHandsTheMenuBack)
{
    Open(0);
    auto* records = Child<CMyBookObj_100_BookMenu>(0);
    ASSERT_EQ(records->GetRows().size(), 8u);
    EXPECT_EQ(records->GetRows()[1]->GetEventId(), MyBookEvent::kOpenShipment + 2);
    // The eighth row has no entry below variable 911 = 50.
    EXPECT_FALSE(records->GetRows()[7]->GetModel()->GetNode(0) != nullptr &&
                 pel::IsNodeVisible(records->GetRows()[7]->GetModel()->GetNode(0), false));
    records->GetRows()[7]->OnTap();
    EXPECT_FALSE(records->IsDisabledInTree());
    records->GetRows()[1]->OnTap();
    EXPECT_EQ(records->GetCursor()->GetIndex(), 1);
    EXPECT_TRUE(records->IsDisabledInTree());
    Frame();
    EXPECT_FALSE(records->IsDisabledInTree());
    EXPECT_TRUE(records->HasState());
}

// --- letters ---

TEST_F(NotebookTest, NewLettersSortByArrivalAndOpeningOneMovesItDown)
{
    Deliver(77, 5, false);
    Deliver(78, 9, false);
    Deliver(82, 7, false);
    Open(0xFFFF0002u);
    auto* list = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{78, 82, 77}));
    // No guide and no sort window in the new-letter list.
    EXPECT_EQ(list->GetGuideType(), -1);
    Press(kSortButton);
    Frames(kSettle);
    EXPECT_FALSE(Child<CMyBookObj_220_LetterSort>(2)->IsActive());

    Press(kDecide);
    auto* letter = Child<CMyBookObj_210_Letter>(1);
    EXPECT_TRUE(letter->IsActive());
    EXPECT_EQ(letter->GetEntry()->letter->id, 78);
    EXPECT_TRUE(Mail().IsSet(78));
    Frames(kSettle);
    // Cancel in the post menu is the letter's while it is open.
    Press(kCancel);
    EXPECT_TRUE(Alive(CMyBookScene::kTaskId));
    Frames(kSettle);
    EXPECT_FALSE(letter->IsActive());
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{82, 77, 78}));
    EXPECT_EQ(list->GetCursor()->GetIndex(), 0);
    EXPECT_EQ(list->GetEntries()[0].letter->id, 82);
    Press(kCancel);
    Frame();
    EXPECT_FALSE(Alive(CMyBookScene::kTaskId));
}

TEST_F(NotebookTest, HoldingDecideReadsTheNewLettersOneAfterTheOther)
{
    Deliver(77, 5, false);
    Deliver(78, 9, false);
    Deliver(82, 7, false);
    Open(0xFFFF0002u);
    auto* list = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    auto* letter = Child<CMyBookObj_210_Letter>(1);
    Press(kDecide);
    ASSERT_EQ(letter->GetEntry()->letter->id, 78);
    // Held: a repeat pulse every other frame, as the pad gives them.
    std::vector<int32_t> read{78};
    for (int n = 0; n < 400 && read.size() < 3; ++n) {
        HeldFrame(n % 2 == 0);
        const auto* entry = letter->GetEntry();
        if (letter->IsActive() && entry != nullptr && entry->letter->id != read.back()) read.push_back(entry->letter->id);
    }
    EXPECT_TRUE(list->IsHeldDecide());
    EXPECT_EQ(read, (std::vector<int32_t>{78, 82, 77}));
    for (int32_t id : {77, 78, 82}) EXPECT_TRUE(Mail().IsSet(id)) << id;
}

TEST_F(NotebookTest, SortKeyOneOrdersByIconAndTheSortWindowOpensInModesZeroAndThree)
{
    // Icons 23, 20 and 1.
    Deliver(77, 3, true);
    Deliver(82, 2, true);
    Deliver(83, 1, true);
    Open(1);
    auto* list = Child<CMyBookObj_200_LetterMenu>(1);
    EXPECT_EQ(list->GetGuideType(), CMyBookObj_200_LetterMenu::kGuideType);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{77, 82, 83}));
    // F opens the sort window; its second button is key 1.
    Frame({0, {kKeyF}, std::nullopt});
    auto* sort = Child<CMyBookObj_220_LetterSort>(11);
    Frames(kSettle);
    ASSERT_TRUE(sort->IsActive());
    EXPECT_TRUE(list->IsDisabledInTree());
    dynamic_cast<CObjTouch*>(sort->GetItems()[1].get())->OnTap();
    Frames(kSettle);
    EXPECT_FALSE(sort->IsActive());
    EXPECT_EQ(list->GetSortKey(), kSortByIcon);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{83, 82, 77}));
    // The pad walks the buttons; decide takes the one under the cursor.
    Frames(kSettle);
    Frame({0, {kKeyF}, std::nullopt});
    Frames(kSettle);
    ASSERT_TRUE(sort->IsActive());
    EXPECT_EQ(sort->GetListIndex(), 1);
    Press(kDown);
    Frames(2);
    Press(kDown);
    Frames(2);
    Press(kDecide);
    Frames(kSettle);
    EXPECT_FALSE(sort->IsActive());
    EXPECT_EQ(list->GetSortKey(), kSortByKind);
    // Cancel leaves the key as it was.
    Frame({0, {kKeyF}, std::nullopt});
    Frames(kSettle);
    Press(kCancel);
    Frames(kSettle);
    EXPECT_FALSE(sort->IsActive());
    EXPECT_EQ(list->GetSortKey(), kSortByKind);
    EXPECT_TRUE(Alive(CMyBookScene::kTaskId));
    pel::CTaskMng::KillTasksById(CMyBookScene::kTaskId);
    pel::CTaskMng::Sweep();

    // All letters (mode 3) through the pad's bit 0x8.
    Open(0xFFFF0004u);
    auto* all = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    EXPECT_EQ(all->GetMode(), kLetterListAll);
    Press(kSortButton);
    Frames(kSettle);
    EXPECT_TRUE(Child<CMyBookObj_220_LetterSort>(2)->IsActive());
}

TEST_F(NotebookTest, AnEmptyListTakesNoDecideTapOrSort)
{
    Open(1);
    auto* list = Child<CMyBookObj_200_LetterMenu>(1);
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(list->GetGuideType(), -1);
    Press(kDecide);
    Frame({0, {kKeyF}, std::nullopt});
    list->GetRows()[0]->OnTap();
    Frames(kSettle);
    EXPECT_FALSE(Child<CMyBookObj_210_Letter>(10)->IsActive());
    EXPECT_FALSE(Child<CMyBookObj_220_LetterSort>(11)->IsActive());
    EXPECT_FALSE(list->IsDisabledInTree());
}

TEST_F(NotebookTest, ALetterOfThirteenLinesScrollsOverThreePositions)
{
    Letter(200, 13);
    Open(0x00C80006u);
    CMyBookObj_210_Letter* letter = dynamic_cast<CMyBookObj_020_LetterDirect*>(Scene()->GetEntryWindow())->GetLetter();
    EXPECT_EQ(letter->GetBodyCount(), 11);
    EXPECT_EQ(LabelOf(letter, 9), Line(200, 11));
    EXPECT_EQ(LabelOf(letter, 10), Line(200, 12));
    // Down scrolls the body over first rows 0, 1 and 2, never further.
    int highest = 0;
    for (int n = 0; n < 12 && letter->GetCursor()->GetFirstRow() != 2; ++n) {
        Press(kDown);
        Frames(2);
        highest = std::max(highest, letter->GetCursor()->GetFirstRow());
    }
    ASSERT_EQ(letter->GetCursor()->GetFirstRow(), 2);
    for (int n = 0; n < 12; ++n) {
        Press(kDown);
        highest = std::max(highest, letter->GetCursor()->GetFirstRow());
    }
    EXPECT_EQ(highest, 2);
    for (int n = 0; n < 30 && letter->GetCursor()->GetFirstRow() != 2; ++n) Press(kDown);
    ASSERT_EQ(letter->GetCursor()->GetFirstRow(), 2);
    EXPECT_EQ(LabelOf(letter, 1), Line(200, 3));
    EXPECT_EQ(LabelOf(letter, 8), Line(200, 10));
}

// --- books ---

TEST_F(NotebookTest, ABookOfTwentyOneLinesHasTwoPagesTurnedByDecideAndTheArrows)
{
    Letter(5, 21);
    Open(0x00050003u);
    auto* list = dynamic_cast<CMyBookObj_200_LetterMenu*>(Post()->GetList());
    ASSERT_EQ(list->GetEntries().size(), 1u);
    Press(kDecide);
    auto* book = Child<CMyBookObj_230_Book>(3);
    ASSERT_TRUE(book->IsActive());
    Frames(kSettle);
    EXPECT_EQ(LabelOf(book, 1), u" 1 /  2");
    EXPECT_EQ(LabelOf(book, 0), Line(5, 0));
    EXPECT_EQ(LabelOf(book, 2), Line(5, 1));
    Quiet();
    Press(kDecide);
    EXPECT_EQ(LabelOf(book, 1), u" 2 /  2");
    EXPECT_EQ(LabelOf(book, 2), Line(5, 11));
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{CRUIBaseScene::SE_CURSOR_MOVE});
    Frames(kSettle);
    Press(kDecide);
    EXPECT_EQ(book->GetTop(), 10);

    // Back with the left arrow: it turns, the right one stops.
    book->GetLeftArrow()->OnTap();
    EXPECT_EQ(LabelOf(book, 1), u" 1 /  2");
    const pel::UIClipState* turning = book->GetLeftArrow()->GetModel()->FindClip("NextPage");
    ASSERT_NE(turning, nullptr);
    EXPECT_NE(turning->running, 0);
    const pel::UIClipState* right = book->GetRightArrow()->GetModel()->FindClip("NextPage");
    EXPECT_TRUE(right == nullptr || right->running == 0);
    EXPECT_FALSE(book->GetLeftArrow()->IsEnabledRequested());
    EXPECT_TRUE(book->GetRightArrow()->IsEnabledRequested());
    book->GetLeftArrow()->OnTap();
    EXPECT_EQ(book->GetTop(), 0);

    Press(kCancel);
    Frames(kSettle);
    EXPECT_FALSE(book->IsActive());
    EXPECT_FALSE(list->IsDisabledInTree());
    EXPECT_TRUE(Alive(CMyBookScene::kTaskId));
}

} // namespace
} // namespace notebooktest
