/*
 * Builds the whole HUD scene over small hand-made layouts and checks its panels, touch handling,
 * visibility and camera use. The fixture first sets up a temporary resource root, textures,
 * calendar texts and a game record; Make then publishes the layouts and constructs the scene,
 * which reads them while it is built. Tests change the panels through their setters and read back
 * labels, bound textures or the device's draw log. Everything the scene points at is owned by the
 * fixture and torn down after it. The last test goes without the fixture and runs the same calls
 * with no layouts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "disc/arcbuilder.h"
#include "fontparam/fontparamwriter.h"
#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/hud/cmainunderpanel.h"
#include "game/scenes/hud/cmoney.h"
#include "game/talk/cmessage.h"
#include "itembartest.h"
#include "message/msgbuilder.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/arc/carcmng.h"
#include "storage/content/content_fixture.h"
#include "storage/playdata/cplaydata.h"
#include "storage/resource/resourcepath.h"
#include "support/memoryarc.h"
#include "ui/cuicontrol.h"
#include "ui/cuinumericlabel.h"
#include "ui/uifixture.h"

namespace {

using pel::uilayout::Layout;
using pel::uilayout::Parameter;

constexpr int kJapanese = 0;
// The one language with a message archive in the fixture; the clock test changes just the play
// data's language and leaves the texts as they are.
constexpr int kUs = 1;
constexpr int kFrench = 2;
constexpr const char* kFontFile = "FOT-SeuratCapiePro-EB_param.bin";
// The glyph table goes into the archive under the name above, while the page is a texture the
// fixture creates under this one.
constexpr const char* kFontPage = "FOT-SeuratCapiePro-EB_0";

// The date panel: a base mesh, the two season icons (materials 1 and 2),
// two weather icons (the last one counts), and the four label nodes.
Layout SeasonLayout()
{
    // Tests look up meshes and materials by number, so the order in which they are added is part
    // of the layout.
    Layout l;
    const int all = l.AddNode("season_all");
    const int base = l.AddNode("obj_base", all);
    const int iconA = l.AddNode("obj_season_icon_a", all);
    const int iconB = l.AddNode("obj_season_icon_b", all);
    const int weatherA = l.AddNode("obj_weather_icon_old", all);
    const int weatherB = l.AddNode("obj_weather_icon", all);
    for (const char* name : {"pos_txt_DEF_season", "pos_txt_DEF_day", "pos_txt_K3_hour", "pos_txt_DEF_ampm"}) {
        l.AddNode(name, all);
    }
    // The meshes get the numbers 0 to 4 in this order: the season icons use materials 1 and 2, and
    // mesh 4 is the later weather icon. All start on a neutral texture, so an icon name found
    // later was bound by the panel.
    for (int node : {base, iconA, iconB, weatherA, weatherB}) l.AddMesh(node, {0, 0, 0}, {1, 1, 0}, {}, "tex_base");
    // The length of 100 frames sets the point where the panel's animation starts over.
    l.AddAnimation("season", 0, 100, 0);
    return l;
}

// The floor panel: the ones digit on node 4, tens and hundreds after it.
Layout UnderLayout()
{
    Layout l;
    const int all = l.AddNode("under_all");
    const int frame = l.AddNode("obj_under_frame", all);
    // The two spare nodes fill places 2 and 3, after the root at 0 and the frame at 1, so the ones
    // digit lands on node 4.
    l.AddNode("under_spare_a", all);
    l.AddNode("under_spare_b", all);
    const std::vector<Parameter> shift = {{"UTrans", {0.0f}}};
    for (const char* name : {"obj_num_floor", "obj_num_floor0", "obj_num_floor00"}) {
        l.AddMesh(l.AddNode(name, all), {0, 0, 0}, {1, 1, 0}, shift, "digits");
    }
    l.AddMesh(frame, {0, 0, 0}, {1, 1, 0});
    return l;
}

Layout HudLayout()
{
    // A root without meshes: the scene has a layout model, but draws that are counted come from
    // its panels.
    Layout l;
    l.AddNode("main_all");
    return l;
}

// Drops each character to one byte, which is correct for the plain ASCII texts used here and for
// nothing wider.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The headless device, an archive of the HUD's layouts and the game font,
// the icon textures, a message archive of the calendar texts in a loose
// root, the play data for the language, and a rule-layer record behind the
// live view.
class HudTest : public uitest::UITest {
protected:
    // The order counts: roots before the disc image, archive manager before the message load, and
    // game record before a test builds the scene. A failed assertion here skips the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        UITest::SetUp();
        char pattern[] = "/tmp/pel_hud_XXXXXX";
        // mkdtemp writes the chosen name into the buffer, which is why the pattern is an array and
        // not a literal. Each test gets a directory of its own.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pel::ResourceRoots roots;
        roots.looseRoot = (dir / "loose").string() + "/";
        roots.discImagePath = (dir / "bin" / "./disc").string();
        roots.developmentImagePath = (dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        pel::CloseDiscImage();
        pel::OpenDiscImage();
        pel::CreateArcMng();

        page = std::make_unique<pel::CTexture>();
        ASSERT_EQ(page->CreatePlain(64, 64, 28, kFontPage), pel::gfx::kOk);
        // The panels look up their icons by name, so each weather and season texture has to be
        // registered before a scene is built.
        for (const char* name : CMainSeasonPanel::kWeatherTextures) AddTexture(name);
        for (const char* name : CMainSeasonPanel::kSeasonTextures) AddTexture(name);
        AddTexture("tex_base");

        // Group 30: seasons 0..3, Monday..Saturday at 4..9, Sunday at 10,
        // the day number at 11.
        std::vector<uint8_t> lzs;
        // A text is found by its position in the group. One inserted in the middle would shift the
        // rest, for example turning the day format at 11 into a weekday.
        ASSERT_TRUE(pel::tools::BuildMessageArchive(
            {{30, pel::tools::BuildGroupFile({u"Spring", u"Summer", u"Fall", u"Winter", u"Mon", u"Tue", u"Wed",
                                              u"Thu", u"Fri", u"Sat", u"Sun", u"%d"})}},
            lzs));
        // The file must be in place before SetLanguage, which starts the load.
        content_test::WriteBytes(dir / "loose" / CMessage::ArchiveName(kUs), lzs);
        store = std::make_unique<CMessage>();
        store->SetLanguage(kUs);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The load finishes in the background and needs the manager's Update to move on, so the
        // loop keeps calling it. The ten-second limit turns a stuck load into a failed assertion
        // instead of a hang.
        while (!store->IsReady() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(store->IsReady());
        // Set apart from the message store's language: the clock's format follows this one.
        playdata.SetLanguage(kUs);

        SetGameStateView(&view);
        // Starts from a fresh rucksack before the record is made live.
        data.player.rucksack = FARMMAIN::Rucksack{};
        game.emplace(&data);
    }
    // Takes things down from user to provider: the scene goes first, because its panels point into
    // the archive, the textures and the game record. The archive manager outlives them and goes
    // near the end.
    void TearDown() override
    {
        hud.reset();
        arc.reset();
        game.reset();
        SetGameStateView(nullptr);
        store.reset();
        textures.clear();
        page.reset();
        pel::DestroyArcMng();
        // The overload with an error code is used so that a directory that can't be removed
        // doesn't throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        UITest::TearDown();
    }

    pel::CTexture* AddTexture(const std::string& name)
    {
        const std::vector<uint8_t> white(4, 255);
        textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name.c_str()));
        // The registry is given a plain pointer and ownership stays in the list, so a texture must
        // stay there as long as a scene may use it.
        pel::RegisterTextureName(textures.back().get(), name);
        return textures.back().get();
    }

    // The archive of the HUD's layouts (the strip's when asked) and the font.
    void Publish(bool withStrip = false)
    {
        // Must run before the scene is constructed, and the archive it stores must stay alive as
        // long as the scene.
        pel::tools::ArcBuilder b;
        std::vector<pel::fontw::Glyph> glyphs;
        // The font needs a glyph for each character a test reads back, the colon and the space
        // included: the clock shows texts such as " 6:30 AM".
        for (char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789: ")) {
            glyphs.push_back({c, 0, 0, 8, 20, 0, 0, 10 << 4});
        }
        ASSERT_TRUE(b.AddData(kFontFile, 0, pel::fontw::BuildFontParams(false, glyphs)));
        ASSERT_TRUE(b.AddData(CMainScene::kModelName, 0, HudLayout().Build()));
        ASSERT_TRUE(b.AddData(CMainSeasonPanel::kModelName, 0, SeasonLayout().Build()));
        ASSERT_TRUE(b.AddData(CMainUnderPanel::kModelName, 0, UnderLayout().Build()));
        // Without these two layouts the scene still has an item bar, but its cells have nothing to
        // draw or to touch.
        if (withStrip) {
            ASSERT_TRUE(b.AddData(CMainItemBar::kModelName, 0, striptest::StripLayout().Build()));
            ASSERT_TRUE(b.AddData(CMainRuckItem::kModelName, 0, striptest::CellLayout().Build()));
        }
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
    }
    // Meant to be called once in a test: a second call would construct the new scene while the old
    // one is still alive, and swap the archive under it.
    CMainScene& Make(bool withStrip = false)
    {
        Publish(withStrip);
        hud = std::make_unique<CMainScene>();
        return *hud;
    }
    CMainSeasonPanel& Panel() { return *hud->GetSeasonPanel(); }
    std::string LabelText(int label) { return Narrow(Panel().GetLabel(label)->m_text); }
    // Reads the name from the texture object itself, not the name noted in the material, so a name
    // that was never resolved comes back as an empty string.
    static const char* TextureName(const pel::CMaterial* material)
    {
        if (material == nullptr || material->m_textures.empty()) return "";
        const pel::CTexture* texture = material->m_textures[0].texture;
        return texture != nullptr ? texture->GetName().c_str() : "";
    }
    // Draws the HUD's panels once; the draws the device recorded.
    size_t DrawnCalls()
    {
        // Counts as a frame for the scene: DrawParts also moves the shown flag on, so two calls
        // after a Hide give different numbers.
        hd->GetLog().Clear();
        hud->DrawParts(*ctx, camera);
        return hd->GetLog().Draws().size();
    }
    // Season and day count from 0, so day 8 is the 9th. The time defaults to 6:00 for tests that
    // don't look at the clock.
    static CalendarDate Date(int32_t season, int32_t day, uint8_t hour = 6, uint8_t minute = 0)
    {
        return {1, 0, season, day, hour, minute};
    }

    std::filesystem::path dir;
    std::unique_ptr<pel::CTexture> page;
    // Owns the registered textures. The pointers stay good as the list grows, because it holds
    // them through unique_ptr.
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    std::unique_ptr<CMessage> store;
    CPlaydata playdata;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    // Refers to the record above it, so it must be reset before that record goes away.
    std::optional<FARMMAIN::ScopedLiveGame> game;
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::unique_ptr<CMainScene> hud;
};

// The constructor makes the scene the current instance and builds all six panels; the destructor
// clears the instance again.
TEST_F(HudTest, OneInstanceBuildsEveryPanelOverTheLayout)
{
    EXPECT_EQ(CMainScene::GetInstance(), nullptr);
    CMainScene& h = Make();
    EXPECT_EQ(CMainScene::GetInstance(), &h);
    ASSERT_NE(h.GetLayoutModel(), nullptr);
    // The panels have unrelated types, so their addresses are cast to plain pointers to be checked
    // in one loop.
    for (const void* panel : {static_cast<const void*>(h.GetHeroGauge()), static_cast<const void*>(h.GetEquipPanel()),
                              static_cast<const void*>(h.GetItemBar()), static_cast<const void*>(h.GetSeasonPanel()),
                              static_cast<const void*>(h.GetMoneyDisplay()), static_cast<const void*>(h.GetUnderPanel())}) {
        EXPECT_NE(panel, nullptr);
    }
    EXPECT_TRUE(h.IsShown());
    EXPECT_TRUE(h.IsShownLastFrame());
    // The floor panel is the exception among the panels and stays hidden until a floor is set.
    EXPECT_FALSE(h.GetUnderPanel()->shown);
    // The panel starts on spring's first day (a festival) at midnight.
    EXPECT_STREQ(TextureName(Panel().GetWeatherMaterial()), "w_icon_sun");
    EXPECT_EQ(Panel().GetWeatherMaterial(), Panel().GetModel()->m_meshes[4]->m_material) << "the last weather mesh";
    EXPECT_EQ(Panel().GetSeasonMaterial(0), Panel().GetModel()->GetMaterial(1));
    EXPECT_EQ(Panel().GetSeasonMaterial(1), Panel().GetModel()->GetMaterial(2));
    EXPECT_EQ(LabelText(CMainSeasonPanel::kSeasonLabel), "Spring");
    EXPECT_EQ(LabelText(CMainSeasonPanel::kHourLabel), "");
    const CAdvUILabel& day = *Panel().GetLabel(CMainSeasonPanel::kDayLabel);
    EXPECT_NEAR(day.m_colour[0], 66.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(day.m_colour[1], 28.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(day.m_colour[2], 4.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Panel().GetLabel(CMainSeasonPanel::kClockLabel)->m_colour[0], 1.0f);
    hud.reset();
    EXPECT_EQ(CMainScene::GetInstance(), nullptr);
}

TEST_F(HudTest, WeatherAboveFourShowsTheSunAndFestivalsShowTheirIconWithTheSeasonName)
{
    Make();
    const struct {
        int32_t weather;
        const char* texture;
    } weathers[] = {{1, "w_icon_rain"}, {4, "w_icon_blizzard"}, {5, "w_icon_sun"}, {9, "w_icon_sun"},
                    {3, "w_icon_storm"}, {-1, "w_icon_sun"}};
    // Kinds 0 to 4 have an icon of their own; 5, 9 and -1 fall back to the sun. The storm stands
    // before -1 in the table, so the last fallback has to replace a different icon instead of
    // finding the sun still there.
    for (const auto& w : weathers) {
        Panel().SetWeatherIcon(w.weather);
        EXPECT_STREQ(TextureName(Panel().GetWeatherMaterial()), w.texture) << w.weather;
    }

    // Summer's 7th (day 6) is an event day, the 8th is not.
    const struct {
        int32_t season;
        int32_t day;
        const char* icon;
        const char* name;
    } days[] = {{1, 6, "s_icon_fes", "Summer"}, {1, 7, "s_icon_summer", "Summer"}, {2, 2, "s_icon_fes", "Fall"},
                {3, 4, "s_icon_winter", "Winter"}, {0, 5, "s_icon_spring", "Spring"}};
    for (const auto& d : days) {
        // On an event day both season icons take the festival texture but the label keeps the
        // season's name: day 6 of summer shows "s_icon_fes" with "Summer", day 7 shows
        // "s_icon_summer" with the same text.
        Panel().SetDate(Date(d.season, d.day));
        EXPECT_STREQ(TextureName(Panel().GetSeasonMaterial(0)), d.icon) << d.season << " " << d.day;
        EXPECT_STREQ(TextureName(Panel().GetSeasonMaterial(1)), d.icon) << d.season << " " << d.day;
        EXPECT_EQ(LabelText(CMainSeasonPanel::kSeasonLabel), d.name);
    }
}

TEST_F(HudTest, OneDigitDaysGetALeadingSpace)
{
    Make();
    // The shown day is the stored one plus 1. Day 8 gives " 9 " and day 9 gives "10 ", so the
    // number keeps its width of two. The rest of the label is left out of the comparison.
    Panel().SetDate(Date(0, 8));
    EXPECT_EQ(LabelText(CMainSeasonPanel::kDayLabel).substr(0, 3), " 9 ");
    Panel().SetDate(Date(0, 9));
    EXPECT_EQ(LabelText(CMainSeasonPanel::kDayLabel).substr(0, 3), "10 ");
}

// The minutes are cut down to tens, so 6:37 reads 6:30. The play data's language decides whether
// AM or PM stands in front, behind, or gives way to a 24-hour clock.
TEST_F(HudTest, TheClockReadsByTheLanguagesKindInTens)
{
    Make();
    const struct {
        int language;
        uint8_t hour;
        uint8_t minute;
        const char* text;
    } cases[] = {
        {kJapanese, 6, 30, " AM 6:30"}, {kUs, 6, 30, " 6:30 AM"}, {kFrench, 6, 30, " 6:30"},
        {kFrench, 18, 30, " 18:30"},    {kUs, 6, 37, " 6:30 AM"}, {kJapanese, 18, 37, " PM 6:30"},
    };
    for (const auto& c : cases) {
        // Read again on each call, so a change of language needs no new panel.
        playdata.SetLanguage(c.language);
        // Forced, because several cases in a row use 6:30; without force an unchanged time is left
        // alone and the old language's text would stay.
        Panel().SetTimeText(c.hour, c.minute, true, true);
        EXPECT_EQ(LabelText(CMainSeasonPanel::kClockLabel), c.text) << c.language << " " << int(c.hour);
    }
}

// The colon is hidden through the alpha of its glyph, not by changing the text, so the other
// characters keep their places. The arguments of SetTimeText are hour, minute, force and whether
// the colon shows.
TEST_F(HudTest, TheColonBlinksByTheMinuteAndStaysAfterAJump)
{
    Make();
    CMainSeasonPanel& p = Panel();
    CAdvBitmapFont* font = p.GetLabel(CMainSeasonPanel::kClockLabel)->GetFont();
    ASSERT_NE(font, nullptr);
    // Counted from 0: the leading space is glyph 0, the hour digit 1 and the colon 2.
    const int colon = 2; // " 6:00 AM"
    const auto colonAlpha = [&] { return font->GetGlyphAlpha(colon); };

    p.SetTimeText(6, 0, true, true);
    ASSERT_EQ(LabelText(CMainSeasonPanel::kClockLabel), " 6:00 AM");
    // Within the same ten minutes the text stays " 6:00 AM", and just the colon follows the flag.
    p.SetTimeText(6, 1, false, true);
    EXPECT_TRUE(p.IsColonShown());
    EXPECT_FLOAT_EQ(colonAlpha(), 1.0f);
    p.SetTimeText(6, 2, false, false);
    EXPECT_FALSE(p.IsColonShown());
    EXPECT_FLOAT_EQ(colonAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(1), 1.0f) << "only the colon";
    // A label update keeps the hidden colon.
    p.Update(0.0f);
    EXPECT_FLOAT_EQ(colonAlpha(), 0.0f);

    // The same time again without force changes nothing, whatever the flag.
    p.SetTimeText(6, 2, false, true);
    EXPECT_FALSE(p.IsColonShown());
    EXPECT_FLOAT_EQ(colonAlpha(), 0.0f);

    // Ten minutes or more since the last shown time: shown on an even
    // minute too.
    p.SetTimeText(6, 0, true, false);
    // From 6:00 to 9:00 is a jump of 180 minutes, so the colon shows although the flag asks to
    // hide it.
    p.SetTimeText(9, 0, false, false);
    EXPECT_TRUE(p.IsColonShown());
    EXPECT_FLOAT_EQ(colonAlpha(), 1.0f);
    EXPECT_EQ(LabelText(CMainSeasonPanel::kClockLabel), " 9:00 AM");

    // SetDate passes the minute's lowest bit.
    p.SetDate(Date(0, 3, 9, 1));
    // Minute 1 has its lowest bit set and shows the colon; minute 2 has it clear and hides it.
    EXPECT_TRUE(p.IsColonShown());
    p.SetDate(Date(0, 3, 9, 2));
    EXPECT_FALSE(p.IsColonShown());
}

TEST_F(HudTest, TheSeasonTextIsAlwaysFullyShownAndTheAnimationLoopsInAHundredFrames)
{
    Make();
    CMainSeasonPanel& p = Panel();
    CAdvBitmapFont* font = p.GetLabel(CMainSeasonPanel::kSeasonLabel)->GetFont();
    ASSERT_NE(font, nullptr);
    // Zeroes the alpha by hand to prove that the next update puts it back.
    font->SetAllGlyphAlpha(0.0f);
    p.Update(0.5f);
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(0), 1.0f);
    // Time is given in seconds and kept in frames at 60 a second: 0.5 makes 30, and one second
    // more makes 90.
    EXPECT_FLOAT_EQ(p.GetAnimationTime(), 30.0f);
    p.Update(1.0f);
    EXPECT_FLOAT_EQ(p.GetAnimationTime(), 90.0f);
    p.Update(0.25f);
    // A quarter second adds 15 frames, and 90 + 15 passes the end at 100. The time goes back to 0
    // and the 5 extra frames are dropped.
    EXPECT_FLOAT_EQ(p.GetAnimationTime(), 0.0f) << "frame 105 starts the loop again";
}

// The scene keeps two flags: the current one stops updates, and the carried one, which draws go
// by, follows with the next draw.
TEST_F(HudTest, AHideStillDrawsOnceAndStopsUpdatesAtOnce)
{
    CMainScene& h = Make();
    // Shows the floor panel too, so that its draws are part of the count that must stay the same.
    h.SetMineFloor(3, true);
    const size_t drawn = DrawnCalls();
    ASSERT_GT(drawn, 0u);

    h.Hide();
    EXPECT_FALSE(h.IsShown());
    const float time = Panel().GetAnimationTime();
    h.UpdateObjects(0.5f);
    EXPECT_FLOAT_EQ(Panel().GetAnimationTime(), time) << "updates stop at once";
    // This draw still uses the carried flag from before the Hide, and then brings it up to date,
    // so the next one draws nothing.
    EXPECT_EQ(DrawnCalls(), drawn) << "the draw of the same frame";
    EXPECT_FALSE(h.IsShownLastFrame());
    EXPECT_EQ(DrawnCalls(), 0u);

    h.Show();
    // Show sets both flags at once, so coming back costs no frame.
    EXPECT_TRUE(h.IsShownLastFrame());
    h.UpdateObjects(0.5f);
    // The half second passed while hidden was not caught up: the time grows by 30 frames, not 60.
    EXPECT_FLOAT_EQ(Panel().GetAnimationTime(), time + 30.0f);
    EXPECT_EQ(DrawnCalls(), drawn);

    // Render draws with the scene's camera and answers the carried flag.
    h.Hide();
    // The carried flag is still set from Show at this point, so the false answer is the value
    // after this draw.
    EXPECT_FALSE(h.Render());
    EXPECT_TRUE(h.GetSeasonPanel() != nullptr);
}

// The scene works with its own camera and must restore the shared pointer afterwards, whether it
// held another camera or null.
TEST_F(HudTest, UpdatesLeaveTheCurrentCameraAsTheyFoundIt)
{
    CMainScene& h = Make();
    pel::CUICamera other;
    pel::currentUICamera = &other;
    h.UpdateObjects(1.0f / 60.0f);
    EXPECT_EQ(pel::currentUICamera, &other);
    // Hit testing is checked as well, since it also runs between two looks at the pointer. No
    // strip layout was published, so no point belongs to the HUD.
    EXPECT_FALSE(h.ContainsPoint(960, 540));
    EXPECT_EQ(pel::currentUICamera, &other);
    pel::currentUICamera = nullptr;
    h.UpdateObjects(0.0f);
    EXPECT_EQ(pel::currentUICamera, nullptr);
    // The pointer is global and the other camera is a local object, so the fixture's camera is put
    // back before the test ends.
    pel::currentUICamera = &camera;
}

TEST_F(HudTest, HideRequestsRemoveTheFirstEqualKeyOnly)
{
    CMainScene& h = Make();
    // One key is added twice on purpose: each removal must take one entry, so two requests with
    // the same key need two removals.
    for (uint32_t key : {4002u, 4003u, 4002u, 4005u}) h.AddHideRequest(key);
    // Removing a key that isn't in the list changes nothing.
    h.RemoveHideRequest(4004);
    EXPECT_EQ(h.GetHideRequests(), (std::vector<uint32_t>{4002, 4003, 4002, 4005}));
    h.RemoveHideRequest(4002);
    EXPECT_EQ(h.GetHideRequests(), (std::vector<uint32_t>{4003, 4002, 4005}));
    EXPECT_TRUE(h.IsShown()) << "the list shows and hides nothing";
}

// The high part of an event number picks the panel, the low part the cell or direction. Numbers
// outside a panel's range must leave its state as it was.
TEST_F(HudTest, TouchEventsReachTheStripAndTheCarousel)
{
    // Two rounds take the rucksack from 8 to 24 slots. It has to grow before the scene is built,
    // and with all rows in use cell and slot have the same number.
    for (int n = 8; n < 24; n += 8) data.player.rucksack.Enlarge();
    ASSERT_EQ(data.player.rucksack.GetSlotCount(), 24);
    CMainScene& h = Make(true);
    CMainItemBar& strip = *h.GetItemBar();
    h.OnTouchEvent(0x41F30003, 0);
    EXPECT_EQ(strip.GetCursorIndex(), 3);
    EXPECT_EQ(data.player.rucksack.GetCursor(), 3);
    // The low part is hexadecimal, so 30 means cell 48, twice the size of the strip.
    h.OnTouchEvent(0x41F30030, 0);
    EXPECT_EQ(strip.GetCursorIndex(), 3) << "cell 48 is past the strip";
    EXPECT_EQ(data.player.rucksack.GetCursor(), 3);
    h.OnTouchEvent(0x41F30000 + 100, 0);
    EXPECT_EQ(strip.GetCursorIndex(), 3);

    CMainEquipPanel& carousel = *h.GetEquipPanel();
    h.OnTouchEvent(0x41F90000, 0);
    EXPECT_EQ(carousel.touchRequest, CMainEquipPanel::kTouchNext);
    h.OnTouchEvent(0x41F90001, 0);
    EXPECT_EQ(carousel.touchRequest, CMainEquipPanel::kTouchPrevious);
    // An unknown direction keeps the last request instead of clearing it.
    h.OnTouchEvent(0x41F90002, 0);
    EXPECT_EQ(carousel.touchRequest, CMainEquipPanel::kTouchPrevious);

    // The cells' taps come to the HUD.
    ASSERT_NE(strip.GetCell(12)->touch, nullptr);
    // Goes the whole way from the cell's button through the scene to the strip, where the calls
    // above entered at the scene.
    strip.GetCell(12)->touch->OnTap();
    EXPECT_EQ(strip.GetCursorIndex(), 12);
}

TEST_F(HudTest, APointOverTheStripIsTheHuds)
{
    CMainScene& h = Make(true);
    // Brings the nodes' world matrices up to date, which the projection below depends on. A step
    // of 0 leaves the animation where it is.
    h.UpdateObjects(0.0f);
    const CObjTouch* touch = h.GetItemBar()->GetCell(16)->touch.get();
    ASSERT_NE(touch, nullptr);
    const pel::CMeshDraw* mesh = touch->GetTapMesh();
    ASSERT_NE(mesh, nullptr);
    Eigen::Vector4f at;
    // Projects the middle of the touch mesh's box to the screen. The middle is far enough from the
    // edges for the cut to whole pixels not to matter.
    h.GetCamera().LocalPointToScreen(at, mesh->m_node->m_world, (mesh->min + mesh->max) * 0.5f);
    EXPECT_TRUE(h.ContainsPoint(static_cast<int>(at.x()), static_cast<int>(at.y())));
    EXPECT_FALSE(h.ContainsPoint(5, 5));
}

// Floors are held in the range 1 to 255: 0 and -5 become 1, and 300 becomes 255. Setting a floor
// also shows the panel, and hiding it again is up to the caller.
TEST_F(HudTest, TheFloorPanelClampsAndShowsUntilItsCallerHidesIt)
{
    CMainScene& h = Make();
    CMainUnderPanel& under = *h.GetUnderPanel();
    EXPECT_FALSE(under.shown);
    EXPECT_EQ(under.GetNumericLabel()->m_value, 1);
    const struct {
        int32_t floor;
        int64_t shown;
    } cases[] = {{0, 1}, {1, 1}, {42, 42}, {255, 255}, {300, 255}, {-5, 1}};
    for (const auto& c : cases) {
        // Hidden before each case, so that the check below proves this very SetFloor showed the
        // panel.
        under.shown = false;
        under.SetFloor(c.floor);
        EXPECT_TRUE(under.shown) << c.floor;
        EXPECT_EQ(under.GetNumericLabel()->m_value, c.shown) << c.floor;
        EXPECT_EQ(under.GetFloor(), c.shown);
    }
    // Three digits for 255, one for 1.
    under.SetFloor(255);
    size_t visible = 0;
    // Each visible digit adds one to the sum, as true converts to 1.
    for (const pel::CBone* digit : under.GetNumericLabel()->m_digitNodes) visible += pel::IsNodeVisible(digit, false);
    EXPECT_EQ(visible, 3u);
    // Sets the floor and then hides the panel, so the value 1 is already in place when the panel
    // is shown again further down.
    h.SetMineFloor(1, false);
    EXPECT_FALSE(under.shown);
    hd->GetLog().Clear();
    under.Draw(*ctx, camera);
    EXPECT_TRUE(hd->GetLog().Draws().empty());
    under.shown = true;
    under.Draw(*ctx, camera);
    // Floor 1 needs one digit, so the tens and hundreds drop out of the draw.
    EXPECT_EQ(hd->GetLog().Draws().size(), 2u) << "the frame and the ones digit";
}

TEST_F(HudTest, MoneyAndGaugeForOtherScreens)
{
    CMainScene& h = Make();
    // The value goes to a display without a number label and must be accepted all the same.
    h.SetMoneyValue(1234);
    // Without "main_coin.zem" the display has no number: nothing fails.
    EXPECT_EQ(h.GetMoneyDisplay()->GetNumericLabel(), nullptr);
    // These calls are made by screens that show the gauge or the money alone. There is nothing to
    // compare, so returning without a crash is the test.
    h.UpdateHeroGauge(1.0f / 60.0f);
    h.DrawHeroGauge(*ctx, camera);
    h.DrawMoney(*ctx, camera);
    h.RefreshItems();
}

// The rule layer's tests run without any layout.
TEST(HudWithoutLayouts, BuildsUpdatesAndDrawsWithoutFailing)
{
    // No fixture stands behind this scene: its panels exist, but without models, labels or
    // textures, and each call has to cope with that.
    CMainScene hud;
    ASSERT_NE(hud.GetSeasonPanel(), nullptr);
    EXPECT_EQ(hud.GetLayoutModel(), nullptr);
    hud.GetSeasonPanel()->SetDate({1, 0, 2, 4, 13, 27});
    hud.GetSeasonPanel()->SetTimeText(7, 10, true, false);
    // The index is kept even with no icon to bind, and 7 is outside 0 to 4, so it becomes 0.
    hud.GetSeasonPanel()->SetWeatherIcon(7);
    EXPECT_EQ(hud.GetSeasonPanel()->GetWeatherIndex(), 0);
    // The floor is stored in the panel itself, so it can be read back without a label.
    hud.SetMineFloor(12, true);
    EXPECT_EQ(hud.GetUnderPanel()->GetFloor(), 12);
    hud.UpdateObjects(1.0f / 60.0f);
    hud.Draw();
    hud.RefreshItems();
    hud.OnTouchEvent(0x41F30005, 0);
    hud.SetMoneyValue(5);
    // Without meshes there is nothing a point could hit.
    EXPECT_FALSE(hud.ContainsPoint(960, 540));
}

} // namespace
