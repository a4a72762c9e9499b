// The staff roll (tasks 3130 and 3131) on the scene runner: credit lines
// from the message store over the layouts of a test archive, the photo
// schedule with the screen capture, both variants' skip and ending, the
// spouse's wedding archive, over a fake main game and a live record.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/scenerunner.h"
#include "game/scenes/title/cstaffrollscene.h"
#include "game/talk/cadvuilabel.h"
#include "render/fade/ctaskfade.h"
#include "render/draw2d/drawfixture.h"
#include "render/manager/crenderscreenshot.h"
#include "render/manager/crtmanager.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/lettertable.h"
#include "rules/state/mailflags.h"
#include "storage/content/content_fixture.h"
#include "storage/resource/resourcepath.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"

namespace {

using scenerunner::Layout;


// Stands in for the player's button settings: SetUp installs it as the binding source, so kPadB is
// the skip button in these tests. Other buttons get an empty mask and so can't be triggered by a
// pad bit.
uint32_t SkipMask(int button) { return button == CStaffrollScene::kSkipButton ? pel::kPadB : 0; }

// Script variables backed by a map. An id that was never set reads 0, because operator[] inserts a
// zero, so a test that sets nothing gives the scene a player without a spouse.
class Vars : public FARMMAIN::ScriptVarTable {
public:
    int32_t GetVar(uint32_t id) override { return values[id]; }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
    std::map<uint32_t, int32_t> values;
};

// Letter `id` arrived (`read`: and was read), as the record keeps it.
void MarkLetter(FARMMAIN::MailFlags& mail, int32_t id, bool read)
{
    // The offset from the first mail id picks the word and the bit in it: offset 40 is word 1, bit
    // 8. The id must not lie below kFirstMailId, or the index goes negative.
    const int32_t bit = id - FARMMAIN::kFirstMailId;
    // Just one of the two tables is marked. A letter marked as read has no bit in newMail, which
    // lets the skip tests check each table by itself.
    auto& words = read ? mail.readMail : mail.newMail;
    words[size_t(bit / 32)] |= 1u << (bit % 32);
}

// Counts the requests to end the game and does not pass them on, so the test can go on stepping
// and look at the fade after the ending variant has finished.
class StaffGame : public CTaskMainGame {
public:
    void RequestEndGame() override { ++endRequests; }
    int endRequests = 0;
};

// Records the music on top of the base recorder. Each PlayBgm hands out the same handle, 77, so a
// 77 in `stopped` shows that the scene stops its music by the handle it was given.
class MusicSound : public scenerunner::RecordedSound {
public:
    uint32_t PlayBgm(int bankId) override
    {
        music.push_back(bankId);
        return 77;
    }
    bool StopByHandle(uint32_t handle, float) override
    {
        stopped.push_back(handle);
        return true;
    }
    std::vector<int> music;
    std::vector<uint32_t> stopped;
};

// The band from B = (bx, 0) to C = (bx, top); the template's item 1 is
// `lineHeight` tall, its item 3 at x = 0.25; `items` of its nine (plain
// lines need only the first four).
Layout Background(float top)
{
    // Nodes n17 to n19 stand at x = -0.5 and the others at 0. n19 alone is raised to `top`, so the
    // band the lines cross is `top` high and its x can be told apart from the template's 0.25.
    Layout l;
    for (int i = 0; i < 20; ++i) {
        const float y = i == 19 ? top : 0.0f;
        const float x = i >= 17 ? -0.5f : 0.0f;
        l.AddNode("n" + std::to_string(i), -1, {x, y, 0});
    }
    const int photo = l.AddNode(CStaffrollScene::kPhotoNode);
    // The photo node needs a mesh with a named texture: the scene swaps that texture for each
    // photo, and PhotoTexture reads it back from the same material.
    l.AddMesh(photo, {0, 0, 0}, {1, 1, 0}, {{"BaseColor", {1, 1, 1}}, {"BaseAlpha", {1.0f}}}, "staff_blank");
    l.AddAnimation("all", 0, 10, 0);
    return l;
}

// Item 1 sets the distance between lines, which comes out as its height plus 0.1: a `lineHeight`
// of 1.0 puts them 1.1 apart, 4.9 puts them 5 apart and 0 still leaves 0.1. Item 3 is the one
// moved sideways, so its x shows up as the ending variant's text position.
Layout TextTemplate(float lineHeight, int items = 9)
{
    Layout l;
    for (int i = 0; i < items; ++i) {
        const int node = l.AddNode("pos_txt_DEF_" + std::to_string(i), -1, {i == 3 ? 0.25f : 0.0f, 0, 0});
        l.AddMesh(node, {0, 0, 0}, {1, i == 1 ? lineHeight : 1.0f, 0}, {{"BaseColor", {1, 1, 1}}, {"BaseAlpha", {1.0f}}});
    }
    l.AddAnimation("all", 0, 10, 0);
    return l;
}

// Puts around the scene what the runner does not set up here: recorded music, a temporary resource
// root with one wedding archive, the render target pool, a fade, script variables and a main game.
// Both task ids are registered, so a test picks the variant by the id it creates.
class StaffrollTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        // Set after the base SetUp, so that this recorder is the one in place when the scene asks
        // for music.
        pel::SetSoundSystem(&music);
        // mkdtemp writes the final name into the pattern, so it has to be a writable array and not
        // a literal. Each test gets a directory of its own.
        char pattern[] = "/tmp/pel_staffroll_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pel::ResourceRoots roots;
        roots.looseRoot = (dir / "loose").string() + "/";
        roots.discImagePath = (dir / "bin" / "./disc").string();
        roots.developmentImagePath = (dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        // Closed and opened again so that the roots set just above take effect. SetUp puts no
        // image at either path; the wedding archive is written under the loose root.
        pel::CloseDiscImage();
        pel::OpenDiscImage();
        // The archive for spouse number 2, with a single entry whose name serves as a marker:
        // finding "wedding_marker" in the archive manager proves that this file was loaded.
        pel::tools::ArcBuilder wedding;
        ASSERT_TRUE(wedding.AddData("wedding_marker", 0, std::vector<uint8_t>(4, 1)));
        content_test::WriteBytes(dir / "loose" / "resource/ui/ui_weddingSS_02.lzs", wedding.BuildLzs());

        // Sixteen bytes make a 2 x 2 texture of four bytes a pixel, eight bytes a row.
        const std::vector<uint8_t> white(16, 255);
        blank.reset(pel::CreateTextureFromPixels(white.data(), 16, 8, 2, 2, 28, "staff_blank"));
        // The name is the one Background gives the photo mesh, so it has to be registered before a
        // test loads its layouts.
        pel::RegisterTextureName(blank.get(), "staff_blank");
        pool = new CRTManager();
        fade = std::make_unique<pel::CTaskFade>();
        pel::SetButtonBindingSource({&SkipMask, nullptr});
        scopedVars.emplace(&vars);
        CStaffrollScene::RegisterSceneTask();
        CTaskMainGame::SetInstance(&game);
    }
    void TearDown() override
    {
        // Takes down in dependency order: first the scenes, then their registrations, then the
        // screen capture, the variables and the fade, and the pool after those. The textures go
        // last of the render objects, since a living scene's material may still point at them.
        CTaskMainGame::SetInstance(nullptr);
        // Many tests end with the roll still running, and either variant may be the one alive, so
        // both ids are killed and swept before anything they use is released.
        pel::CTaskMng::KillTasksById(CStaffrollScene::kTaskId);
        pel::CTaskMng::KillTasksById(CStaffrollScene::kEndingTaskId);
        pel::CTaskMng::Sweep();
        pel::UnregisterSceneTask(CStaffrollScene::kTaskId);
        pel::UnregisterSceneTask(CStaffrollScene::kEndingTaskId);
        DestroyRenderScreenShot();
        scopedVars.reset();
        pel::SetButtonBindingSource({});
        fade.reset();
        delete pool;
        photos.clear();
        blank.reset();
        SceneRunner::TearDown();
        std::error_code ignored;
        // The error code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dir, ignored);
    }

    // Credit lines 0.. from `lines`.
    void Credits(const std::vector<std::u16string>& lines)
    {
        // Lines are consecutive messages, so line i is kFirstLineMessage + i. Call this before the
        // scene is made, as the texts are read while it loads.
        for (size_t i = 0; i < lines.size(); ++i) texts->texts[CStaffrollScene::kFirstLineMessage + uint32_t(i)] = lines[i];
    }
    // Untagged lines, "Name a" to "Name z" and then from "a" again. None of them ends the roll, so
    // a test that wants an early end adds its own end line.
    std::vector<std::u16string> Plain(int count)
    {
        std::vector<std::u16string> lines;
        for (int i = 0; i < count; ++i) lines.push_back(u"Name " + std::u16string(1, char16_t(u'a' + i % 26)));
        return lines;
    }
    // The wedding photos as the spouse's archive would give them.
    void Photos()
    {
        const std::vector<uint8_t> white(16, 255);
        // The names count from 1 while `photos` counts from 0: slot 0 of the schedule shows
        // WeddingSS_1, which is photos[0]. Five photos fill slots 0 to 4; slot 5 belongs to the
        // screen capture.
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "WeddingSS_" + std::to_string(i);
            photos.emplace_back(pel::CreateTextureFromPixels(white.data(), 16, 8, 2, 2, 28, name.c_str()));
            pel::RegisterTextureName(photos.back().get(), name);
        }
    }

    // Makes the scene over the layouts and lets it load.
    CStaffrollScene* Start(int taskId, float top, float lineHeight, int items = 9)
    {
        AddLayout(CStaffrollScene::kBackgroundModel, Background(top));
        AddLayout(CStaffrollScene::kTextModel, TextTemplate(lineHeight, items));
        LoadLayouts();
        auto* scene = dynamic_cast<CStaffrollScene*>(Create(taskId));
        if (scene == nullptr) return nullptr;
        PumpArchives();
        Step();
        return scene;
    }
    // Runs one frame of the scene and then moves the fade by the same time. The fixture owns the
    // fade and advances it by hand, so tests should step through here and not call Frame directly.
    void Step(const scenerunner::FrameInput& in = {})
    {
        Frame(in);
        fade->Update(kFrame);
    }
    void Push(uint32_t bits) { Step({bits, {}, std::nullopt}); }
    // Steps until the scene is in `state` or gone, at most `limit` frames.
    void StepUntil(int taskId, int state, int limit = 400)
    {
        // Alive is tested before GetInstance is used, since the scene may have ended in the last
        // step. Running into the limit is not reported, so callers that need the state assert it
        // afterwards.
        for (int i = 0; i < limit && Alive(taskId) && CStaffrollScene::GetInstance()->GetState() != state; ++i) Step();
    }
    // Nothing is checked for null on the way, so this works only for a scene whose background came
    // from Background(), with its photo node and textured mesh.
    static const pel::CTexture* PhotoTexture(const CStaffrollScene& scene)
    {
        const pel::CBone* node = scene.GetBackground()->FindNode(CStaffrollScene::kPhotoNode);
        return node->m_meshes.front()->m_material->m_textures.front().texture;
    }

    MusicSound music;
    std::filesystem::path dir;
    std::unique_ptr<pel::CTexture> blank;
    std::vector<std::unique_ptr<pel::CTexture>> photos;
    // A plain pointer, because TearDown has to delete it at a set point, after the capture and the
    // fade.
    CRTManager* pool = nullptr;
    std::unique_ptr<pel::CTaskFade> fade;
    Vars vars;
    // Puts `vars` in force as the script table from SetUp to TearDown. It holds the address of
    // `vars`, which is declared before it and so outlives it.
    std::optional<FARMMAIN::ScopedScriptVarTable> scopedVars;
    StaffGame game;
};

// Only a complete, known tag is cut off. An unknown tag, or one without its closing bracket, is
// ordinary text: kind 0 and not a character removed.
TEST(StaffrollKinds, TheTagAtTheStartNamesTheKindAndIsTakenOff)
{
    const std::tuple<std::u16string, int32_t, std::u16string> cases[] = {
        {u"<staffroll section>Cast", 1, u"Cast"},
        {u"<staffroll company>Farm Works", 2, u"Farm Works"},
        {u"<staffroll end>Thanks", 3, u"Thanks"},
        {u"<other>Hi", 0, u"<other>Hi"},
        {u"No tag", 0, u"No tag"},
        {u"<staffroll end", 0, u"<staffroll end"},
        {u"", 0, u""},
    };
    for (const auto& [text, kind, rest] : cases) {
        std::u16string t = text;
        EXPECT_EQ(CStaffrollScene::SplitKind(t), kind);
        EXPECT_EQ(t, rest);
    }
}

// A sixth of 6000 is 1000 frames, and it has to be passed, not just reached: frame 1000 is still
// slot 0 and 1001 is slot 1. Beyond the total, 9999 would come to slot 9 but is held at 5.
TEST(StaffrollPhotos, TheSlotIsTheLastSixthTheFrameHasPassed)
{
    const std::pair<int32_t, int32_t> cases[] = {{1, 0},    {1000, 0},  {1001, 1}, {2000, 1},
                                                 {2001, 2}, {5000, 4},  {5001, 5}, {9999, 5}};
    for (const auto& [frame, slot] : cases) EXPECT_EQ(CStaffrollScene::PhotoSlot(6000, frame), slot) << frame;
}

TEST_F(StaffrollTest, AnEndTagOnLineTwoMakesThreeLinesOnLineOnesItem)
{
    // The fourth text is there to show that reading stops at the end tag: the count below is 3 and
    // "never" gets no line.
    Credits({u"<staffroll company>Farm Works", u"<staffroll section>Cast", u"<staffroll end>Thanks", u"never"});
    CStaffrollScene* scene = Start(CStaffrollScene::kTaskId, 7.2f, 1.0f);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetState(), 1);
    EXPECT_EQ(scene->GetLineCount(), 3);
    ASSERT_EQ(scene->GetLines().size(), 3u);
    EXPECT_EQ(scene->GetLastLine(), scene->GetLines()[2]);
    // Kind, template item and text with the tag removed. The opening line takes item 0 whatever
    // its kind, while the section and end lines after it both take item 6.
    const std::vector<std::tuple<int32_t, int, std::u16string>> expected = {
        {2, 0, u"Farm Works"}, {1, 6, u"Cast"}, {3, 6, u"Thanks"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& line = *scene->GetLines()[i];
        EXPECT_EQ(line.GetKind(), std::get<0>(expected[i])) << i;
        EXPECT_EQ(line.GetItem(), std::get<1>(expected[i])) << i;
        EXPECT_EQ(line.GetText(), std::get<2>(expected[i])) << i;
        ASSERT_NE(line.GetLabel(), nullptr);
        EXPECT_EQ(line.GetLabel()->m_text, std::get<2>(expected[i]));
        EXPECT_EQ(line.GetLineNumber(), int32_t(i));
    }
    // |C - B| / 720 per frame; variant 1 writes at B's x with track 38.
    EXPECT_FLOAT_EQ(scene->GetScrollStep(), 0.01f);
    EXPECT_FLOAT_EQ(scene->GetTextX(), -0.5f);
    // The band plus three lines of 1.1 is 10.5; at 0.01 a frame that is 1050 frames. The added 0.5
    // rounds to the nearest frame, as the cast alone would cut off.
    EXPECT_EQ(scene->GetTotalFrames(), int32_t((7.2f + 3 * 1.1f) / scene->GetScrollStep() + 0.5f));
    EXPECT_EQ(music.music, (std::vector<int>{CStaffrollScene::kRollMusic}));
    EXPECT_EQ(scene->GetBackground()->m_visible, 1);
    EXPECT_FLOAT_EQ(scene->GetBackgroundPlane().colour.r, 1.0f);
}

TEST_F(StaffrollTest, WithoutAnEndLineTheFiveHundredthLineEndsTheRoll)
{
    // Five lines more than the scene takes and no end tag, so only the limit can end the roll.
    Credits(Plain(CStaffrollScene::kMaxLines + 5));
    // Band 720 (one unit a frame), lines 0.1 apart; each of the 500 line
    // models holds only the items a plain line uses.
    CStaffrollScene* scene = Start(CStaffrollScene::kEndingTaskId, 720.0f, 0.0f, 4);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLineCount(), CStaffrollScene::kMaxLines);
    ASSERT_NE(scene->GetLastLine(), nullptr);
    EXPECT_EQ(scene->GetLastLine()->GetLineNumber(), CStaffrollScene::kMaxLines - 1);
    EXPECT_EQ(music.music, (std::vector<int>{CStaffrollScene::kEndMusic}));
    EXPECT_FLOAT_EQ(scene->GetTextX(), 0.25f);
    EXPECT_EQ(scene->GetBackground()->m_visible, 0);
    // The last line starts at -49.9 and needs about 770 frames to pass 720, far more than the
    // default limit of 400.
    StepUntil(CStaffrollScene::kEndingTaskId, 3, 2000);
    ASSERT_EQ(scene->GetState(), 3);
    // The last line, 49.9 below the band's start, left it past 720 the
    // frame before.
    EXPECT_GT(scene->GetLastLine()->GetY(), 720.0f);
    // After 770 steps the line is at 720.1, and the frame that acts on it moves it once more to
    // 721.1, which leaves room below 722.
    EXPECT_LT(scene->GetLastLine()->GetY(), 722.0f);
    EXPECT_EQ(music.stopped, (std::vector<uint32_t>{77}));
}

TEST_F(StaffrollTest, WithoutItsLayoutsTheRollKeepsItsPaceAndStillEnds)
{
    // Does not use Start, which would add both layouts. LoadLayouts runs with nothing added, so
    // the scene finds neither its background nor its text template.
    Credits({u"Farm Works", u"<staffroll end>Thanks"});
    LoadLayouts();
    auto* scene = dynamic_cast<CStaffrollScene*>(Create(CStaffrollScene::kEndingTaskId));
    ASSERT_NE(scene, nullptr);
    PumpArchives();
    Step();
    ASSERT_EQ(scene->GetState(), 1);
    EXPECT_EQ(scene->GetBackground(), nullptr);
    // No band to cross: the default step, and a roll of (2 x 0.1) / 0.04 frames.
    EXPECT_FLOAT_EQ(scene->GetScrollStep(), 0.04f);
    EXPECT_EQ(scene->GetTotalFrames(), 5);
    StepUntil(CStaffrollScene::kEndingTaskId, 3);
    EXPECT_EQ(scene->GetState(), 3);
}

TEST_F(StaffrollTest, AnInfiniteBandGivesARollOfNoFramesToTimeThePhotos)
{
    // The band and its step are infinite, the frames NaN: a plain cast of
    // NaN is undefined, the count reads 0.
    Credits({u"Farm Works", u"<staffroll end>Thanks"});
    CStaffrollScene* scene = Start(CStaffrollScene::kTaskId, std::numeric_limits<float>::infinity(), 1.0f);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetState(), 1);
    // Infinity divided by 720 is still infinity, and the band's length over that step is infinity
    // over infinity, the NaN that the frame count has to catch.
    EXPECT_EQ(scene->GetScrollStep(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(scene->GetTotalFrames(), 0);
}

TEST_F(StaffrollTest, PhotosChangeAtEachSixthAndTheCaptureComesLast)
{
    // Registered before the scene starts, so that the first photo can be found by name while
    // loading. No spouse is set, which is why the photo number stays 0.
    Photos();
    // Band 45 at 0.0625 a frame, lines 5 apart, 6 of them: 1200 frames.
    std::vector<std::u16string> lines = Plain(5);
    lines.push_back(u"<staffroll end>Thanks");
    Credits(lines);
    CStaffrollScene* scene = Start(CStaffrollScene::kTaskId, 45.0f, 4.9f);
    ASSERT_NE(scene, nullptr);
    // 45 / 720 is 0.0625 a frame; the band's 45 and six lines of 5 make 75, and 75 / 0.0625 is
    // 1200. These values are exact in binary, so the photo frames below can be compared exactly.
    ASSERT_EQ(scene->GetTotalFrames(), 1200);
    EXPECT_EQ(scene->GetPhotoNumber(), 0);
    EXPECT_EQ(PhotoTexture(*scene), photos[0].get());
    StepUntil(CStaffrollScene::kTaskId, 2);
    while (scene->GetFrameCounter() < 1001) Step();
    EXPECT_EQ(scene->GetState(), 2);
    // Pairs of frame and slot. Slot 0 appears twice, once from loading at frame 0 and once from
    // the first counted frame. After that a sixth is 200 frames, so each change falls on the frame
    // after a multiple of 200.
    const std::vector<std::pair<int32_t, int32_t>> changes = {{0, 0},   {1, 0},   {201, 1}, {401, 2},
                                                              {601, 3}, {801, 4}, {1001, 5}};
    EXPECT_EQ(scene->GetPhotoChanges(), changes);
    ASSERT_TRUE(HasRenderScreenShot());
    EXPECT_EQ(PhotoTexture(*scene), GetRenderScreenShot()->GetCaptureTexture());
}

TEST_F(StaffrollTest, EndingVariantSkipsAtOnceStaysBlackAndEndsTheGame)
{
    Credits({u"Farm Works", u"<staffroll end>Thanks"});
    CStaffrollScene* scene = Start(CStaffrollScene::kEndingTaskId, 7.2f, 1.0f);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(HasRenderScreenShot());
    EXPECT_FLOAT_EQ(scene->GetBackgroundPlane().colour.r, 0.0f);
    StepUntil(CStaffrollScene::kEndingTaskId, 2);
    ASSERT_EQ(scene->GetState(), 2);
    // No letter has been marked in this test: the ending variant takes the skip without looking
    // for one.
    Push(pel::kPadB);
    ASSERT_EQ(scene->GetState(), 3);
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToBlack);
    EXPECT_EQ(fade->GetFrames(), 60);
    // From the skip to the closing message the scene walks through its states by itself; the
    // default limit covers the 60 frames of the fade.
    StepUntil(CStaffrollScene::kEndingTaskId, 6);
    ASSERT_EQ(scene->GetState(), 6);
    EXPECT_EQ(talk->opens, 1);
    // The talk window is open with its own page input off, so the decide press below is answered
    // by the scene, which closes the window itself.
    EXPECT_TRUE(talk->IsPageInputOff());
    EXPECT_FALSE(scene->GetLines()[0]->IsVisibleInTree());
    Push(pel::kPadDecide);
    EXPECT_EQ(scene->GetState(), 7);
    EXPECT_EQ(talk->closes, 1);
    // Bounded, so that a scene that never ends fails the check below and does not hang the test.
    for (int i = 0; i < 200 && Alive(CStaffrollScene::kEndingTaskId); ++i) Step();
    EXPECT_FALSE(Alive(CStaffrollScene::kEndingTaskId));
    EXPECT_EQ(game.endRequests, 1);
    EXPECT_FALSE(talk->IsPageInputOff());
    // The black stays up and on top at full level after the scene is gone, so nothing shows
    // between the roll and the end of the game.
    EXPECT_TRUE(fade->IsOnTop());
    EXPECT_FLOAT_EQ(fade->GetFadeLevel(), 1.0f);
    EXPECT_FLOAT_EQ(fade->GetColour().r, 0.0f);
    // The capture went with the roll; the next request makes a new one.
    EXPECT_FALSE(HasRenderScreenShot());
    CreateRenderScreenShot();
    EXPECT_TRUE(HasRenderScreenShot());
}

TEST_F(StaffrollTest, TheBackgroundPlaneCoversTheScreenAndTheCoverPlaneComesWithTheClosingMessage)
{
    Credits({u"Farm Works", u"<staffroll end>Thanks"});
    CStaffrollScene* scene = Start(CStaffrollScene::kTaskId, 7.2f, 1.0f);
    ASSERT_NE(scene, nullptr);
    StepUntil(CStaffrollScene::kTaskId, 2);
    // The planes' vertex buffers are compared as drawn, so a frame has to be drawn before the
    // bytes are read.
    DrawFrame();
    // The rectangle (0, 0)-(width, height) in white, under the screen matrix.
    const pel::PrimitiveBatch& back = scene->GetBackgroundPlane().GetBatch();
    // The capacity counts quads, at four vertices each.
    EXPECT_EQ(back.capacity, CStaffrollScene::CPlane::kVertexCount / 4);
    EXPECT_EQ(back.matrix, device->m_screenMatrix);
    const std::vector<uint8_t> v = rendertest::ImageOf(back.vertexBuffer->m_buffer);
    ASSERT_GE(v.size(), 64u);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(v, 0), 0.0f);
    // Bytes 48 and 52 hold the x and y of the corner opposite to the one at byte 0; byte 12, after
    // the three position floats, is the packed colour.
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(v, 48), float(device->m_width));
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(v, 52), float(device->m_height));
    EXPECT_EQ(rendertest::ReadAt<uint32_t>(v, 12), pel::PackColorRGBA8(pel::Color4f{1.0f, 1.0f, 1.0f, 1.0f}));
    const auto coverBytes = [&] { return rendertest::ImageOf(scene->GetCoverPlane().GetBatch().vertexBuffer->m_buffer); };
    // The cover plane's bytes while the roll runs, kept to show that the closing message really
    // changes them.
    const std::vector<uint8_t> before = coverBytes();
    // Not skipped this time: the roll is (7.2 + 2 x 1.1) / 0.01 = 940 frames long, hence the
    // higher limit.
    StepUntil(CStaffrollScene::kTaskId, 6, 2000);
    ASSERT_EQ(scene->GetState(), 6);
    DrawFrame();
    const std::vector<uint8_t> cover = coverBytes();
    EXPECT_NE(cover, before);
    ASSERT_GE(cover.size(), 64u);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(cover, 48), float(device->m_width));
}

TEST_F(StaffrollTest, RollVariantSkipsOnlyOnceLetter199CameAndGoesBackToPlayOnWhite)
{
    Credits({u"Farm Works", u"<staffroll end>Thanks"});
    CStaffrollScene* scene = Start(CStaffrollScene::kTaskId, 7.2f, 1.0f);
    ASSERT_NE(scene, nullptr);
    StepUntil(CStaffrollScene::kTaskId, 2);
    // The first press does nothing, as the letter has not come yet. It is marked while the roll
    // runs and the next press works, so the scene has to look at the mail when the button is
    // pressed and not once at loading.
    Push(pel::kPadB);
    EXPECT_EQ(scene->GetState(), 2);
    MarkLetter(data.farm.house.GetMailFlags(), CStaffrollScene::kSkipLetter, false);
    Push(pel::kPadB);
    ASSERT_EQ(scene->GetState(), 3);
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToWhite);
    StepUntil(CStaffrollScene::kTaskId, 6);
    Push(pel::kPadDecide);
    for (int i = 0; i < 200 && Alive(CStaffrollScene::kTaskId); ++i) Step();
    EXPECT_FALSE(Alive(CStaffrollScene::kTaskId));
    // What sets this variant apart from the ending: the game is not asked to end, and the fade is
    // white and no longer on top, so play can go on beneath it.
    EXPECT_EQ(game.endRequests, 0);
    EXPECT_FALSE(fade->IsOnTop());
    EXPECT_FLOAT_EQ(fade->GetColour().r, 1.0f);
    EXPECT_FALSE(HasRenderScreenShot());
}

TEST_F(StaffrollTest, ReadLetter199AlsoLetsTheRollBeSkipped)
{
    Credits({u"Farm Works", u"<staffroll end>Thanks"});
    // Sets only the read table and leaves newMail empty, so the skip can't come from the arrival
    // bit.
    MarkLetter(data.farm.house.GetMailFlags(), CStaffrollScene::kSkipLetter, true);
    CStaffrollScene* scene = Start(CStaffrollScene::kTaskId, 7.2f, 1.0f);
    ASSERT_NE(scene, nullptr);
    StepUntil(CStaffrollScene::kTaskId, 2);
    Push(pel::kPadB);
    EXPECT_EQ(scene->GetState(), 3);
}

TEST_F(StaffrollTest, OnlyASpouseLoadsAWeddingArchive)
{
    // The round without a spouse comes first, so a marker found in the second round can't have let
    // the first one pass wrongly.
    for (const bool spouse : {false, true}) {
        vars.values.clear();
        // Both assignments belong to the if, joined by the comma. With these two variables at 2
        // the photo number is 2, which matches the archive written in SetUp.
        if (spouse) vars.values[120] = 2, vars.values[108] = 2;
        Credits({u"<staffroll end>Thanks"});
        CStaffrollScene* scene = Start(CStaffrollScene::kTaskId, 7.2f, 1.0f);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetPhotoNumber(), spouse ? 2 : 0);
        EXPECT_EQ(pel::CArcMng::GetInstance()->FindEntry("wedding_marker").empty(), !spouse) << spouse;
        // Clears the round away: the scene is swept, the archive work it left is pumped through,
        // and the layouts are emptied because Start adds both of them again.
        pel::CTaskMng::KillTasksById(CStaffrollScene::kTaskId);
        pel::CTaskMng::Sweep();
        PumpArchives();
        layouts.clear();
    }
}

TEST_F(StaffrollTest, TheVariantValueIsWritableOnlyWhileLoading)
{
    // Start is spelled out here because the value has to be written between Create and the end of
    // loading, and Start leaves no such gap.
    Credits({u"<staffroll end>Thanks"});
    AddLayout(CStaffrollScene::kBackgroundModel, Background(7.2f));
    AddLayout(CStaffrollScene::kTextModel, TextTemplate(1.0f));
    LoadLayouts();
    auto* scene = dynamic_cast<CStaffrollScene*>(Create(CStaffrollScene::kTaskId));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetValue(CStaffrollScene::kVariantValue), 1);
    // Turns the roll's task into the ending variant before it has loaded; the end music below
    // shows that the written value decides, not the task id.
    scene->SetValue(CStaffrollScene::kVariantValue, 0);
    EXPECT_EQ(scene->GetValue(CStaffrollScene::kVariantValue), 0);
    // Other indices are plain storage and give back what was written.
    scene->SetValue(4, 9);
    EXPECT_EQ(scene->GetValue(4), 9);
    PumpArchives();
    Step();
    ASSERT_EQ(scene->GetState(), 1);
    EXPECT_EQ(scene->GetVariant(), 0);
    EXPECT_EQ(music.music, (std::vector<int>{CStaffrollScene::kEndMusic}));
    // Loading is over, so this write is dropped: both the value and the variant stay 0.
    scene->SetValue(CStaffrollScene::kVariantValue, 1);
    EXPECT_EQ(scene->GetValue(CStaffrollScene::kVariantValue), 0);
    EXPECT_EQ(scene->GetVariant(), 0);
}

} // namespace
