/*
 * Runs the calendar scene on files it writes itself and gives tests short ways to look inside it.
 * SetUp works in a fixed order: resource roots, textures, message archive and store, layout
 * archive, then the scene task and the player's data. A test calls Open, which creates the task,
 * waits for its archive and runs two frames, and then reads cells, labels and materials through
 * the helpers. Scene, Top, Page and Desc return null while the calendar is closed; Day and the
 * helpers that take a window need it open.
 */
#pragma once

// The calendar as the field opens it: task 3002 made by the scene factory,
// its own archive of layouts and the message archive written where the
// loaders find them, a rule-layer record behind the live view.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/scenes/mapview/ccalendarscene.h"
#include "game/scenes/scenerunner.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "message/msgbuilder.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/content/content_fixture.h"
#include "storage/resource/resourcepath.h"
#include "support/shadersweep.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace calendartest {

// Used both for the archive's file name and for the store's language, so the store looks for the
// very file that SetUp wrote.
constexpr int kLanguage = 1;

// `count` flat nodes, each with a quad that has an alpha and a texture;
// the label nodes are text nodes. Clips run on one 80-frame animation.
inline pel::uilayout::Layout FlatLayout(int count, const std::vector<int>& textNodes, bool coloured = false)
{
    pel::uilayout::Layout l;
    // Nodes are added in order, so the loop index is also the node's index in the model.
    // FlatLayout(6, {4}) names node 4 "pos_txt_DEF_4" and node 3 "n3".
    for (int i = 0; i < count; ++i) {
        const bool text = std::find(textNodes.begin(), textNodes.end(), i) != textNodes.end();
        const int node = l.AddNode(text ? "pos_txt_DEF_" + std::to_string(i) : "n" + std::to_string(i));
        std::vector<pel::uilayout::Parameter> params = {{"BaseAlpha", {1.0f}}, {"UTrans", {0.0f}}, {"VTrans", {0.0f}}};
        if (coloured) params.push_back({"BaseColor", {1.0f, 1.0f, 1.0f}});
        // Each quad starts on the blank texture, so finding another one bound shows that the scene
        // changed it.
        l.AddMesh(node, {0, 0, 0}, {1, 1, 0}, params, "calendar_blank");
    }
    l.AddAnimation("calendar", 0, 80, 0);
    return l;
}

// Message texts: seasons and days, the villagers' names from 13 on, the
// year, and the calendar's own group.
inline std::map<int, std::vector<uint8_t>> CalendarMessages()
{
    // The index is the message's number within its group, and slots not filled stay empty. The
    // size must cover the highest slot written: 12 + 40 = 52 here, 61 in group 35.
    std::vector<std::u16string> g30(60);
    const char16_t* seasons[] = {u"Spring", u"Summer", u"Autumn", u"Winter"};
    for (int s = 0; s < 4; ++s) g30[static_cast<size_t>(s)] = seasons[s];
    g30[11] = u"%d";
    for (int id = 1; id <= 40; ++id) {
        const std::string name = "V" + std::to_string(id);
        // Villager 1 goes to slot 13 and villager 40 to slot 52. The names are plain ASCII, so
        // widening them character by character is enough.
        g30[static_cast<size_t>(12 + id)] = std::u16string(name.begin(), name.end());
    }
    std::vector<std::u16string> g33(30);
    g33[27] = u"Year %d";
    std::vector<std::u16string> g35(62);
    // Each text carries its own slot number, so a label's content tells which message was looked
    // up.
    for (int i = 11; i <= 27; ++i) {
        const std::string text = "text " + std::to_string(i);
        g35[static_cast<size_t>(i)] = std::u16string(text.begin(), text.end());
    }
    for (int i = 38; i <= 54; ++i) {
        const std::string text = "event " + std::to_string(i);
        g35[static_cast<size_t>(i)] = std::u16string(text.begin(), text.end());
    }
    g35[30] = u"-";
    const char16_t* heads[] = {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};
    // The weekday heads fill slots 31 to 37, exactly between the dash at 30 and the events from 38
    // on.
    for (int c = 0; c < 7; ++c) g35[static_cast<size_t>(31 + c)] = heads[c];
    // No two of these wordings are alike, so a label shows which pattern was chosen, the "(v)"
    // ones included.
    g35[55] = u"%s day";
    g35[56] = u"their day";
    g35[57] = u"%s's birthday";
    g35[58] = u"%s day (v)";
    g35[59] = u"their day (v)";
    g35[60] = u"On %s";
    g35[61] = u"Birthdays";
    return {{30, pel::tools::BuildGroupFile(g30)},
            {33, pel::tools::BuildGroupFile(g33)},
            {35, pel::tools::BuildGroupFile(g35)}};
}

class CalendarTest : public scenerunner::SceneRunner {
protected:
    // SetUp fills the textures vector in this order, and Texture() uses one index for both, so
    // they have to stay in step.
    static constexpr const char* kTextures[] = {
        "calendar_blank",         "calendar_season_spring", "calendar_season_summer", "calendar_season_autumn",
        "calendar_season_winter", "days_today",             "days_red",               "days_blue",
        "days_yellow",            "face_001_00",            "face_003_00",            "face_000_01_A"};

    void SetUp() override
    {
        SceneRunner::SetUp();
        // The real store reads the message archive.
        texts.reset();
        // mkdtemp writes the folder's name over the X's, so this must be a writable array and not
        // a pointer to a literal. Each test gets a folder of its own.
        char pattern[] = "/tmp/pel_calendar_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pel::ResourceRoots roots;
        roots.looseRoot = (dir / "loose").string() + "/";
        roots.discImagePath = (dir / "bin" / "./disc").string();
        roots.developmentImagePath = (dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        // The new roots are set before the image is closed and opened again, so that the opening
        // uses the new paths.
        pel::CloseDiscImage();
        pel::OpenDiscImage();

        const std::vector<uint8_t> white(4, 255);
        for (const char* name : kTextures) {
            textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back().get(), name);
        }

        std::vector<uint8_t> lzs;
        ASSERT_TRUE(pel::tools::BuildMessageArchive(CalendarMessages(), lzs));
        content_test::WriteBytes(dir / "loose" / CMessage::ArchiveName(kLanguage), lzs);
        store = std::make_unique<CMessage>();
        store->SetLanguage(kLanguage);
        // The store is not ready as soon as it is made, so the test pumps until it is; the
        // assertion then catches a load that never finished.
        Pump([this] { return store->IsReady(); });
        ASSERT_TRUE(store->IsReady());

        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CCalendar_000_TopMenu::kModelName, 0, FlatLayout(17, {5, 8}, true).Build()));
        // The number is the node count and the list holds the text nodes: the month page has nodes
        // 0 to 82, ten of them for text. Each layout is stored under the model name its window
        // class declares.
        ASSERT_TRUE(b.AddData(CCalendar_100_Main::kModelName, 0,
                              FlatLayout(83, {3, 6, 9, 12, 15, 18, 21, 75, 78, 81}).Build()));
        ASSERT_TRUE(b.AddData(CCalendar_100_Item::kModelName, 0, FlatLayout(14, {9}).Build()));
        ASSERT_TRUE(b.AddData(CCalendar_110_Desc::kModelName, 0, FlatLayout(30, {3, 20, 7, 10, 13, 16}).Build()));
        ASSERT_TRUE(b.AddData(CCalendar_110_Char::kModelName, 0, FlatLayout(6, {4}).Build()));
        content_test::WriteBytes(dir / "loose" / CCalendarScene::kArchive, b.BuildLzs());

        CCalendarScene::RegisterSceneTask();
        data.player.name.Set(u"Pat");
        data.calendar = {1, 0, 0, 1, 12, 0};
    }
    void TearDown() override
    {
        // A killed task stays until the sweep, so both calls are needed to have the scene gone
        // before its id is unregistered and its textures are freed.
        pel::CTaskMng::KillTasksById(CCalendarScene::kTaskId);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(CCalendarScene::kTaskId);
        // The textures go before the device.
        textures.clear();
        SceneRunner::TearDown();
        store.reset();
        // With an error code, a failed deletion is reported there and dropped instead of being
        // thrown out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Creates the calendar, waits for its archive and runs its first frame.
    void Open()
    {
        // A fatal assertion returns from Open alone; the calling test runs on unless it checks for
        // the failure itself.
        ASSERT_NE(Create(CCalendarScene::kTaskId), nullptr);
        PumpArchives();
        Frame();
        ASSERT_NE(Scene(), nullptr);
        ASSERT_NE(Top(), nullptr);
        ASSERT_NE(Page(), nullptr);
        ASSERT_NE(Desc(), nullptr);
        // The page's first frame: the title.
        Frame();
        // The sounds of opening are dropped, so a test sees just those it causes.
        Quiet();
    }
    // Forgets the sounds played so far, and that they played.
    void Quiet()
    {
        sound.plays.clear();
        ResetGameSoundState();
    }
    // The icon atlas of a cell: tiles a quarter wide; the page shown again.
    void UseIconAtlas(int cell)
    {
        const CUIWindowObj* window = Page()->GetCells()[static_cast<size_t>(cell)];
        for (int node : {CCalendar_100_Item::kFirstIconItem, CCalendar_100_Item::kSecondIconItem}) {
            window->GetModel()->GetNode(static_cast<size_t>(node))->m_meshes.front()->m_uvExtent[0] = 0.25f;
        }
        // The page was already filled in with the old tile width, so it has to be refreshed for
        // the new one to count.
        Page()->RefreshPage();
    }
    void Close()
    {
        // TearDown makes the same two calls, so a test may close the calendar itself or leave it
        // open.
        pel::CTaskMng::KillTasksById(CCalendarScene::kTaskId);
        pel::CTaskMng::Sweep();
    }

    CCalendarScene* Scene() const { return CCalendarScene::GetInstance(); }
    CCalendar_000_TopMenu* Top() const { return Scene() != nullptr ? Scene()->GetTopMenu() : nullptr; }
    CCalendar_100_Main* Page() const { return Top() != nullptr ? Top()->GetMonthPage() : nullptr; }
    CCalendar_110_Desc* Desc() const
    {
        // The description window is found by position, as the top menu's second child. The size
        // check guards the index, and the cast gives null if another kind of window sits there.
        if (Top() == nullptr || Top()->GetChildren().size() < 2) return nullptr;
        return dynamic_cast<CCalendar_110_Desc*>(Top()->GetChildren()[1].get());
    }
    // Needs an open calendar, and a month and cell for which GetDay has a record.
    const CalendarDay& Day(int month, int cell) const { return *Page()->GetDay(month, cell); }

    static std::u16string Label(const CUIWindowObj* window, size_t index)
    {
        const CAdvUILabel* label = window->GetWindowLabels().at(index);
        return label != nullptr ? label->m_text : u"<none>";
    }
    static pel::CMaterial* Material(const CUIWindowObj* window, int node)
    {
        pel::CBone* bone = window->GetModel()->GetNode(static_cast<size_t>(node));
        // Relies on each node having a mesh, as FlatLayout gives one to every node.
        return bone->m_meshes.front()->m_material;
    }
    static float Param(const CUIWindowObj* window, int node, const char* name)
    {
        std::vector<float*> values;
        Material(window, node)->CollectParameterTargets(name, values);
        // A material without the parameter gives -1, for example BaseColor on a layout that was
        // not built as coloured.
        return values.empty() ? -1.0f : *values.front();
    }
    pel::CTexture* Texture(const char* name) const
    {
        for (size_t i = 0; i < std::size(kTextures); ++i) {
            if (std::string(kTextures[i]) == name) return textures[i].get();
        }
        return nullptr;
    }
    static pel::CTexture* Bound(const CUIWindowObj* window, int node)
    {
        // The pointer can be compared with the result of Texture() to tell which image a node
        // shows.
        return Material(window, node)->m_textures.front().texture;
    }
    static bool Shown(const CUIWindowObj* window, int node)
    {
        return pel::IsNodeVisible(window->GetModel()->GetNode(static_cast<size_t>(node)), false);
    }
    // The cell of the 1-based day of a month; -1 when the month has none.
    int CellOf(int month, int dayOfMonth) const
    {
        for (int c = 0; c < CCalendar_100_Main::kCellCount; ++c) {
            // valid is tested first, so a cell that holds no day of this month cannot match by its
            // number.
            if (Day(month, c).valid && Day(month, c).dayOfMonth == dayOfMonth) return c;
        }
        return -1;
    }

    std::filesystem::path dir;
    std::unique_ptr<CMessage> store;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
};

} // namespace calendartest
