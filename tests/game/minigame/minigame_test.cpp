// The minigame base over the real models, the countdown layout of a test
// archive, a recording main game, scripted pad words and a recorded sound
// service.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "effect/ceffectmng.h"
#include "game/chara/cfarmanimals.h"
#include "game/chara/cpets.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cmgobj.h"
#include "game/minigame/cmgplayer.h"
#include "game/minigame/cminigame.h"
#include "game/minigame/cminigamebg.h"
#include "game/minigame/cminigameguide.h"
#include "game/minigame/cminigamemng.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmentaliconscene.h"
#include "game/talk/cmessage.h"
#include "minigamefixture.h"
#include "peb/pebwriter.h"
#include "render/manager/crtmanager.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/csilhouette.h"
#include "render/post/postchain.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/task/ctaskmng.h"
#include "zem/uilayout.h"

namespace {

using minigametest::MinigameTest;

// One frame at 60 per second. Frame() advances the game by this much, so 60 calls are one second.
constexpr float kFrame = 1.0f / 60.0f;

// The main game as a minigame sees it, recording what is asked of it.
class RecordingMainGame : public CTaskMainGame {
public:
    struct Light {
        int weather;
        int hour;
        float fraction;
        bool forced;
    };
    void UpdateLighting(int weather, int hour, float fraction, bool forced) override
    {
        // Only records the request. Taking the field light for a game should add one entry, and
        // giving it back should add none.
        lights.push_back({weather, hour, fraction, forced});
    }
    // Counted apart from the full lighting call, because this is the one a game uses to return the
    // field's light.
    void UpdateLightingOnly() override { ++fieldLights; }
    CEffectMng* GetCommonEffectMng() const override { return effects; }
    std::vector<CEffectMng*> GetEffectManagerList() const override
    {
        // Without a manager the list is empty and holds no null entry, so a caller can use every
        // element it gets.
        return effects != nullptr ? std::vector<CEffectMng*>{effects} : std::vector<CEffectMng*>{};
    }
    std::vector<Light> lights;
    int fieldLights = 0;
    CEffectMng* effects = nullptr;
};

using minigametest::LanguageTexts;

// The conversation: opens at once, idle unless a choice is up.
class QuestionTalk : public CAdvScene {
public:
    void Open() override { ++opens; }
    void Close() override { ++closes; }
    // Counts openings only, so the conversation still reads as open after Close.
    bool IsOpen() const override { return opens > 0; }
    bool IsBusy() const override { return false; }
    // Stores the message and its first two choices, so each question asked adds three entries to
    // the list.
    void ShowMessageWithChoices(int32_t messageId, const std::array<int32_t, kMaxChoices>& choices) override
    {
        asked.push_back(messageId);
        asked.push_back(choices[0]);
        asked.push_back(choices[1]);
    }
    int opens = 0;
    int closes = 0;
    std::vector<int32_t> asked;
};

// Mood icons that keep the finder they are given.
class FinderIcons : public CMentalIconScene {
public:
    void Update(float dt) override { updated += dt; }
    // Taking the characters away again arrives here as an empty finder, so testing `finder` as a
    // bool tells whether a game is attached.
    void SetCharaFinder(CharaFinder f) override { finder = std::move(f); }
    CharaFinder finder;
    float updated = 0.0f;
};

// Sums the time it is given, so a pause shows as a sum that does not change.
class CountingGuide : public CMinigameGuideScene {
public:
    void Update(float dt) override { updated += dt; }
    float updated = 0.0f;
};

// The counterpart of the counting guide for the window, which goes on receiving time during a
// pause.
class CountingWindow : public CMinigameTutorialWindow {
public:
    void Update(float dt) override { updated += dt; }
    float updated = 0.0f;
};

// A minigame with nothing of its own: the base runs it.
class TestGame : public CMinigame {
public:
    // Tests that read the banner leave `common` true. Those about characters, questions or the
    // conversation pass false.
    explicit TestGame(bool common = true) : CMinigame(common) {}
    // Makes the number of owned objects readable, so a test can tell whether a call added another
    // one.
    size_t OwnedCount() const { return m_owned.size(); }
};

// Only the pause button is mapped. Every other button gives an empty mask, so a press in these
// tests cannot trigger anything else.
uint32_t PadMask(int button) { return button == CMinigame::kPauseButton ? pel::kPadRight : 0; }

// A flat model with this box, for the background panels.
pel::zemw::Bytes Panel(float halfWidth)
{
    namespace zw = pel::zemw;
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    // Background panels are spaced by their box, so the width matters here and no mesh is needed:
    // a half width of 150 gives a panel 300 wide.
    modl.Add(zw::Box("AABB", {-halfWidth, -1, -1}, {halfWidth, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// The countdown layout: nodes 0..25 under a root, word and digit meshes
// with the named materials, one long animation for the clips.
pel::zemw::Bytes Countdown()
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("n0");
    std::vector<int> nodes = {root};
    // The list index equals the node number, with the root at 0, so mesh(8, ...) lands on node n8.
    for (int i = 1; i <= 25; ++i) nodes.push_back(l.AddNode("n" + std::to_string(i), root));
    const auto mesh = [&](int node, const char* material) {
        // Each mesh starts with the texture "own", which lets a test see whether a material was
        // replaced or left alone.
        l.AddMesh(nodes[size_t(node)], {-1, -1, 0}, {1, 1, 0}, {}, "own");
        if (material != nullptr) l.NameLastMaterial(material);
    };
    // Every digit has its own mesh, so the four places can show different textures at the same
    // time.
    for (int digit : CMinigame::kDigitNodes) mesh(digit, nullptr);
    mesh(8, "mat_countdown_start");
    mesh(10, "mat_countdown_pause");
    mesh(12, "mat_countdown_finish");
    mesh(14, "mat_fb_result_unit");
    mesh(1, "mat_fb_result_dp");
    // One animation of 500 frames lies under all the banner clips, so each clip finds frames to
    // play.
    l.AddAnimation("all", 0, 500, 0);
    return l.Build();
}

// The three components differ, so a swapped axis cannot pass unnoticed.
constexpr std::array<float, 3> kHandNodeOffset = {0.5f, 2.0f, 0.25f};

class MinigameBaseTest : public minigametest::PadTest {
protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        AddUiLayoutProgram();
        // The textures must be registered before a game looks for them. The finish word is left
        // out, which gives one test its missing texture.
        for (std::string name : {"cloud_field", "cloud_none", "frisbee_number_m_fr", "frisbee_number_point_fr",
                                 "frisbee_word_start_us", "frisbee_word_pause_us"}) {
            pel::RegisterTextureName(Texture(name.c_str()), name);
        }
        for (int d = 0; d < 10; ++d) {
            const std::string name = "frisbee_number_" + std::to_string(d);
            pel::RegisterTextureName(Texture(name.c_str()), name);
        }
        // The cloud the field is using before a game starts. Each game must put exactly this
        // texture back.
        shadowMap->m_extraTexture = pel::FindTexture("cloud_field");
        InstallPad(&PadMask);
        texts = std::make_unique<LanguageTexts>();
        // Language 1 selects the word textures that end in "_us".
        texts->SetLanguage(1);
        CTaskMainGame::SetInstance(&mainGame);
        // A recognisable field value: a game overwrites it with 99 and has to return this 7.
        pel::ScriptGlobalVars[2] = 7;
        Archive({{"countdown.zem", Countdown()}, {"bg_panel.zem", Panel(150.0f)}, {"bg_far.zem", Panel(10.0f)}});
    }
    void TearDown() override
    {
        // The game goes first, because its destructor gives the field back and calls the main
        // game, which must still be registered then.
        game.reset();
        CTaskMainGame::SetInstance(nullptr);
        texts.reset();
        RemovePad();
        MinigameTest::TearDown();
    }
    TestGame& Start(bool common = true)
    {
        // The new game is constructed before the assignment destroys an older one, so a loop that
        // starts several games resets `game` itself at the end of each pass.
        game = std::make_unique<TestGame>(common);
        return *game;
    }
    // One frame with these pad words pressed.
    void Frame(uint32_t pressed = 0)
    {
        // The press is set before the update and wiped after it, so it lasts for exactly one
        // frame.
        peripheral->GetPadState(0)->SetState(0, pressed, pressed, 0, pressed);
        UpdateUiSeHistory();
        game->Update(kFrame);
        peripheral->GetPadState(0)->SetState(0, 0, 0, 0, 0);
    }
    // The banner clips played from now until the banner is idle (at most
    // `limit` frames).
    std::vector<std::string> BannerClips(int limit = 600)
    {
        std::vector<std::string> clips;
        int last = -1;
        // A banner that holds its word never becomes idle, so the limit is what ends the loop for
        // it.
        for (int i = 0; i < limit && game->IsBannerActive(); ++i) {
            // Only a change of clip is recorded, so a clip that runs for many frames gives one
            // entry. Each call starts afresh and lists the clip running at that moment first.
            if (game->GetBannerClip() != last) {
                last = game->GetBannerClip();
                clips.push_back(kMinigameBannerClips[last].name);
            }
            Frame();
        }
        return clips;
    }
    // Gives null both for an unknown material and for one without textures, so callers check the
    // result once before they compare with it.
    pel::CTexture* MaterialTexture(const char* name) const
    {
        const pel::CMaterial* m = game->GetBannerModel()->FindMaterial(name);
        return m != nullptr && !m->m_textures.empty() ? m->m_textures.front().texture : nullptr;
    }
    pel::CTexture* DigitTexture(int i) const
    {
        // Index 0 is the units digit, and the higher places follow.
        const pel::CBone* bone = game->GetBannerModel()->GetNode(size_t(CMinigame::kDigitNodes[i]));
        return bone->m_meshes.front()->m_material->m_textures.front().texture;
    }
    bool DigitShown(int i) const
    {
        return pel::IsNodeVisible(game->GetBannerModel()->GetNode(size_t(CMinigame::kDigitNodes[i])), false);
    }

    RecordingMainGame mainGame;
    std::unique_ptr<LanguageTexts> texts;
    std::unique_ptr<TestGame> game;
};

TEST_F(MinigameBaseTest, AGameHoldsTheFieldStateAndGivesItBackOnce)
{
    CRTManager pool;
    pel::CScreenRender screen(0);
    // The chain source captures nothing, so it reaches the local screen through this static
    // pointer.
    static pel::CScreenRender* s_screen = nullptr;
    s_screen = &screen;
    pel::SetPostChainSource([] {
        pel::PostChain c;
        c.screen = s_screen;
        return c;
    });
    // These values differ from the ones a game sets, so a parameter that is not returned shows up.
    // The exception is m_param3, which a game leaves at 4.
    screen.m_param1 = 0.9f;
    screen.m_param1Add = 0.3f;
    screen.m_param2 = 2.0f;
    screen.m_param3 = 4.0f;
    CSilhouette silhouette;
    pel::CTexture* fieldCloud = shadowMap->m_extraTexture;

    // The field must come back in both ways a game can end: through RestoreField, or through
    // destruction alone.
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed before it gave the field back" : "gave the field back");
        mainGame.lights.clear();
        mainGame.fieldLights = 0;
        Start();
        EXPECT_EQ(pel::ScriptGlobalVars[2], 99);
        // Starting a game asks for its light once: weather 0 at hour 12.
        ASSERT_EQ(mainGame.lights.size(), 1u);
        EXPECT_EQ(mainGame.lights[0].weather, 0);
        EXPECT_EQ(mainGame.lights[0].hour, 12);
        EXPECT_FLOAT_EQ(mainGame.lights[0].fraction, 1.0f);
        EXPECT_FALSE(mainGame.lights[0].forced);
        EXPECT_FALSE(silhouette.m_enabled);
        EXPECT_EQ(shadowMap->m_extraTexture, pel::FindTexture("cloud_none"));
        game->SetupCamera(500.0f, 0.3f, 90.0f);
        EXPECT_EQ(pel::currentUICamera, &game->GetCamera());
        // Setting up the camera also changes the screen effect: 0.9 becomes 1.6, the addition of
        // 0.3 is cleared and 2.0 becomes 2.5.
        EXPECT_FLOAT_EQ(screen.m_param1, 1.6f);
        EXPECT_FLOAT_EQ(screen.m_param1Add, 0.0f);
        EXPECT_FLOAT_EQ(screen.m_param2, 2.5f);
        EXPECT_FLOAT_EQ(screen.m_param3, 4.0f);
        Frame();
        // A frame of play must not bring back the field's value early.
        EXPECT_EQ(pel::ScriptGlobalVars[2], 99);
        game->SetResult(0, 321);
        if (killed) {
            game.reset();
        } else {
            game->RestoreField();
            // The second call must do nothing. Otherwise the count of returned lights below would
            // be 2.
            game->RestoreField();
        }
        EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
        EXPECT_EQ(mainGame.fieldLights, 1);
        // Still the single request from the start: the light is returned by the other call, not by
        // a second full request.
        EXPECT_EQ(mainGame.lights.size(), 1u);
        EXPECT_TRUE(silhouette.m_enabled);
        EXPECT_EQ(shadowMap->m_extraTexture, fieldCloud);
        EXPECT_FLOAT_EQ(screen.m_param1, 0.9f);
        EXPECT_FLOAT_EQ(screen.m_param1Add, 0.3f);
        EXPECT_FLOAT_EQ(screen.m_param2, 2.0f);
        EXPECT_EQ(pel::currentUICamera, &pel::defaultUICamera) << "no game camera was current before";
        EXPECT_EQ(CMinigameMng::GetInstance(), nullptr);
        EXPECT_EQ(CMinigameGuideScene::GetInstance(), nullptr);
        if (!killed) {
            // Results outlive the return of the field, so they can still be read afterwards. A
            // slot that was never set reads 0.
            EXPECT_EQ(game->GetResult(0), 321);
            EXPECT_EQ(game->GetResult(4), 0);
            EXPECT_TRUE(game->GetLayoutModels().empty());
            // Destroying a game that has already given the field back must not do so a second
            // time.
            game.reset();
            EXPECT_EQ(mainGame.fieldLights, 1);
        }
    }
    // The source is removed while the screen still exists, since the static pointer would
    // otherwise lead to a destroyed object.
    pel::SetPostChainSource(nullptr);
}

// Each case compares the whole run, the order of clips and the order of sounds, until the banner
// goes idle without a call to close it.
TEST_F(MinigameBaseTest, TheCountdownBannerCountsDownAndClosesByItself)
{
    struct Case {
        bool countdown;
        std::vector<std::string> clips;
        std::vector<uint32_t> sounds;
    };
    // Each of the three numbers plays the same sound and the start word plays another. Opening and
    // closing are silent, so the short form has one sound.
    const Case cases[] = {
        {true,
         {"Open", "Countdown_3", "Countdown_2", "Countdown_1", "Countdown_Start", "Close"},
         {0x40089, 0x40089, 0x40089, 0x40056}},
        {false, {"Open", "Countdown_Start", "Close"}, {0x40056}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown ? "countdown" : "start only");
        Start();
        // Sounds played while the game was starting must not count towards the banner's list.
        sound.ids.clear();
        ASSERT_NE(game->GetBannerModel(), nullptr);
        game->OpenBanner(c.countdown);
        EXPECT_EQ(BannerClips(), c.clips);
        EXPECT_EQ(sound.ids, c.sounds);
        EXPECT_EQ(game->GetBannerState(), 0);
        EXPECT_EQ(MaterialTexture("mat_countdown_start"), pel::FindTexture("frisbee_word_start_us"));
        // The idle banner hides its root node, which takes the whole layout off the screen.
        EXPECT_FALSE(pel::IsNodeVisible(game->GetBannerModel()->GetNode(0), false));
        game.reset();
    }
}

// The three words share one path: they open, show their clip and stay until CloseBanner, unlike
// the countdown.
TEST_F(MinigameBaseTest, WordBannersHoldUntilClosedAndAMissingWordKeepsTheMaterial)
{
    struct Case {
        void (CMinigame::*show)();
        const char* clip;
    };
    const Case cases[] = {
        {&CMinigame::ShowFinish, "Finish"},
        {&CMinigame::ShowFailure, "Failed"},
        {&CMinigame::ShowPause, "Pause"},
    };
    Start();
    // Kept before the first word is shown, to compare with after all the banners have run.
    pel::CTexture* own = MaterialTexture("mat_countdown_finish");
    ASSERT_NE(own, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        (game.get()->*c.show)();
        // 200 frames, a little over three seconds, are enough to pass the opening and see that no
        // closing clip follows.
        EXPECT_EQ(BannerClips(200), (std::vector<std::string>{"Open", c.clip}));
        EXPECT_TRUE(game->IsBannerActive()) << "held on screen";
        game->CloseBanner();
        // Runs the closing clip to its end, so that the next word starts from an idle banner.
        BannerClips();
        EXPECT_FALSE(game->IsBannerActive());
    }
    // "Record" holds too.
    game->ShowResult(5);
    for (int i = 0; i < 200; ++i) Frame();
    // The result starts in state 8 and has settled in 10 after 200 frames, where it waits.
    EXPECT_EQ(game->GetBannerState(), 10);
    EXPECT_STREQ(kMinigameBannerClips[game->GetBannerClip()].name, "Record");
    // No "cl_game_word_finish_us" texture: the finish material keeps its own.
    EXPECT_EQ(MaterialTexture("mat_countdown_finish"), own);
    // This word does have a texture, which shows that the finish material kept its own for lack of
    // one and not because replacing failed.
    EXPECT_EQ(MaterialTexture("mat_countdown_pause"), pel::FindTexture("frisbee_word_pause_us"));
}

TEST_F(MinigameBaseTest, TheResultShowsTwoToFourDigitsUpTo9999)
{
    struct Case {
        uint16_t score;
        std::vector<int> digits;
    };
    // Digits are listed from the units up. 7 is padded to two places and reads 07, 123 takes three
    // places, and 12345 is capped at 9999.
    const Case cases[] = {{7, {7, 0}}, {123, {3, 2, 1}}, {12345, {9, 9, 9, 9}}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Showing a result while the last one is still up starts over, so the state is 8 every
        // time.
        game->ShowResult(c.score);
        EXPECT_EQ(game->GetBannerState(), 8);
        for (int i = 0; i < 4; ++i) {
            // Places above the last digit must be hidden: for 7 that means the nodes of the
            // hundreds and the thousands.
            const bool shown = size_t(i) < c.digits.size();
            EXPECT_EQ(DigitShown(i), shown) << i;
            if (shown) {
                EXPECT_EQ(DigitTexture(i), pel::FindTexture("frisbee_number_" + std::to_string(c.digits[size_t(i)])));
            }
        }
    }
}

TEST_F(MinigameBaseTest, FrenchSpanishAndGermanResultsTakeTheirUnitAndPoint)
{
    // Language 4 replaces the unit and the decimal point with the "_fr" textures, while language 1
    // leaves both as the layout has them.
    for (const int language : {1, 4}) {
        SCOPED_TRACE(language);
        texts->SetLanguage(language);
        Start();
        // Read before the result is shown, so that the language without a replacement has
        // something to compare with.
        pel::CTexture* unit = MaterialTexture("mat_fb_result_unit");
        pel::CTexture* point = MaterialTexture("mat_fb_result_dp");
        game->ShowResult(42);
        if (language == 4) {
            EXPECT_EQ(MaterialTexture("mat_fb_result_unit"), pel::FindTexture("frisbee_number_m_fr"));
            EXPECT_EQ(MaterialTexture("mat_fb_result_dp"), pel::FindTexture("frisbee_number_point_fr"));
        } else {
            EXPECT_EQ(MaterialTexture("mat_fb_result_unit"), unit);
            EXPECT_EQ(MaterialTexture("mat_fb_result_dp"), point);
        }
        game.reset();
    }
}

TEST_F(MinigameBaseTest, ButtonFivePausesOnlyWhenAllowedAndStillsTheWorld)
{
    FinderIcons icons;
    // The guide and the icons exist before the game starts, so the game's frames update these
    // counting versions.
    auto* guide = new CountingGuide();
    Start();
    auto* window = new CountingWindow();
    // The game takes ownership of the window, and the raw pointer is kept only to read its sum.
    game->m_tutorialWindow.reset(window);
    sound.ids.clear();

    // The press is set by hand and no frame runs, because TogglePause reads the pad at the moment
    // it is called.
    peripheral->GetPadState(0)->SetState(0, pel::kPadRight, pel::kPadRight, 0, pel::kPadRight);
    // While pausing is not allowed, the press is ignored completely: no pause, no banner, no
    // sound.
    EXPECT_FALSE(game->TogglePause());
    EXPECT_FALSE(game->IsBannerActive());
    EXPECT_TRUE(sound.ids.empty());

    game->m_pauseAllowed = true;
    peripheral->GetPadState(0)->SetState(0, pel::kPadRight, pel::kPadRight, 0, pel::kPadRight);
    // The answer is the new condition: true when the game is now paused, false when it now runs
    // again.
    EXPECT_TRUE(game->TogglePause());
    EXPECT_EQ(sound.ids, (std::vector<uint32_t>{0x40053}));
    EXPECT_EQ(game->GetBannerState(), 5);

    const float guideBefore = guide->updated;
    const float windowBefore = window->updated;
    const float iconsBefore = icons.updated;
    // 40 frames, two thirds of a second, let the banner go on from state 5 to 7 while the rest of
    // the world receives no time.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FLOAT_EQ(guide->updated, guideBefore) << "the overlay scene stands still";
    EXPECT_FLOAT_EQ(icons.updated, iconsBefore) << "the mood icons stand still";
    EXPECT_GT(window->updated, windowBefore) << "the windows run";
    EXPECT_EQ(game->GetBannerState(), 7) << "the layout models run";

    // Frame() wiped the pad, so the second press has to be set again.
    peripheral->GetPadState(0)->SetState(0, pel::kPadRight, pel::kPadRight, 0, pel::kPadRight);
    EXPECT_FALSE(game->TogglePause());
    // Pausing and resuming play the same sound, so the list now holds it twice.
    EXPECT_EQ(sound.ids, (std::vector<uint32_t>{0x40053, 0x40053}));
    EXPECT_EQ(game->GetBannerState(), 17);
    Frame();
    EXPECT_GT(guide->updated, guideBefore);
    EXPECT_GT(icons.updated, iconsBefore);
}

// Follows a single panel: it leaves at one end, comes back at the other, and then makes the same
// trip in reverse.
TEST_F(MinigameBaseTest, WrappingPanelsReenterAtTheOtherEndAndTheFarLayerLags)
{
    Start();
    const std::string far = "bg_far";
    // The far layer's model is optional and is passed by address. A null pointer is also accepted.
    game->BuildScrollingBg("bg_panel", &far);
    ASSERT_EQ(game->GetNearLayer().size(), 3u);
    ASSERT_EQ(game->GetFarLayer().size(), 3u);
    // The step of 90 is 0.3 times the panel's width of 300, and the centring of -45 is half a step
    // back.
    EXPECT_FLOAT_EQ(game->m_wrapHigh, 90.0f);
    EXPECT_FLOAT_EQ(game->m_wrapStep, 90.0f);
    EXPECT_FLOAT_EQ(game->m_centring.x(), -45.0f);
    EXPECT_FLOAT_EQ(game->m_parallax, 0.2f);
    const CMinigameBg* first = game->GetNearLayer()[0].bg.get();
    EXPECT_FLOAT_EQ(first->localPosition.x(), 0.0f);
    Frame();
    game->ScrollWorld({-10, 0, 0});
    // The far layer moves by a fifth of the scroll: -10 times 0.2 is -2.
    EXPECT_FLOAT_EQ(game->m_farScroll.x(), -2.0f);
    Frame();
    // The wrap takes one more frame, because it judges the position left by the frame before. Here
    // the panel is only seen to have passed the end.
    EXPECT_FLOAT_EQ(first->scrolledPosition.x(), -10.0f);
    Frame();
    // One step of 90 is added to the local position, 0 to 90, and with the scroll of -10 the panel
    // appears at 80.
    EXPECT_FLOAT_EQ(first->localPosition.x(), 90.0f);
    EXPECT_FLOAT_EQ(first->scrolledPosition.x(), 80.0f);
    // And forward past the far end.
    game->ScrollWorld({40, 0, 0});
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(first->localPosition.x(), 0.0f);
    EXPECT_FLOAT_EQ(first->scrolledPosition.x(), 30.0f);
}

TEST_F(MinigameBaseTest, EffectsByNameAndTheirEnd)
{
    InitEffectSystem();
    using namespace pel::pebw;
    Effect spark;
    spark.name = "fx_spark";
    // Lives until killed.
    spark.nodes = {MakeNode(1, 2, 0, {{0, 78, 0, -1.0f}})};
    const Bytes image = File({EffectChunk(spark)});
    CEffectMng effects(image);
    // The game finds its effects through the main game, so the manager has to be set before the
    // game starts.
    mainGame.effects = &effects;
    Start();
    // An unknown name gives -1 and leaves no entry that would have to be followed later.
    EXPECT_EQ(game->SpawnEffectByName("fx_none", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, 1.0f), -1);
    EXPECT_TRUE(game->GetEffects().empty());

    const int32_t id = game->SpawnEffectByName("fx_spark", {1, 2, 3}, {0, 1.0f, 0}, {0.5f, 0.25f, 1}, 2.0f);
    ASSERT_NE(id, -1);
    ASSERT_EQ(game->GetEffects().size(), 1u);
    pel::CTPeater* live = FindEffectById(&effects, id);
    ASSERT_NE(live, nullptr);
    // The rotation is passed in radians and stored in degrees: 1 radian is 57.29578.
    EXPECT_FLOAT_EQ(live->rotation.y(), 57.29578f);
    EXPECT_FLOAT_EQ(live->scale.x(), 2.0f);
    EXPECT_FLOAT_EQ(live->colour.g, 0.25f);
    game->ScrollWorld({10, 0, 0});
    Frame();
    // The scroll has to move the effect that is already alive, so the same object is expected
    // under the same id.
    ASSERT_EQ(FindEffectById(&effects, id), live);
    // The spawn position is 1, 2, 3, and the scroll of 10 carries x to 11.
    EXPECT_TRUE(live->basePosition.isApprox(Eigen::Vector3f(11, 2, 3)));
    KillEffect(&effects, live);
    Frame();
    Frame();
    // The game drops its entry by itself once the effect has ended.
    EXPECT_TRUE(game->GetEffects().empty());
    // The game is destroyed while the effect manager still exists, since the manager is a local of
    // this test.
    game.reset();
    mainGame.effects = nullptr;
}

// The main game as the task manager holds it: only its stop bits matter.
pel::CTask* PlainTask(int) { return new pel::CTask(); }

class CountingTalk : public CAdvScene {
public:
    // Calls and time are counted separately, because a paused game still calls this but passes no
    // time.
    void Update(float dt) override
    {
        ++updates;
        updated += dt;
    }
    int updates = 0;
    float updated = 0.0f;
};

TEST_F(MinigameBaseTest, TheConversationRunsHereOnlyWhileTheMainGameIsStopped)
{
    // The factory has to be in place before CreateTask, which uses it to make the task.
    pel::CTaskMng::SetTaskFactory(&PlainTask);
    auto tasks = std::make_unique<pel::CTaskMng>();
    pel::CTask* main = pel::CTaskMng::CreateTask(100, 50);
    ASSERT_NE(main, nullptr);
    CountingTalk talk;
    Start(false);

    Frame();
    EXPECT_EQ(talk.updates, 0) << "the running main game updates it itself";
    // The main task is now stopped for drawing only, so it still updates the conversation and the
    // game must not do it as well.
    main->SetStopFlags(pel::CTask::kStopDraw);
    Frame();
    EXPECT_EQ(talk.updates, 0) << "only the update bit counts";
    // With its update stopped the main game no longer runs the conversation, so the game takes
    // over with the full frame time.
    main->SetStopFlags(pel::CTask::kStopUpdate);
    Frame();
    EXPECT_EQ(talk.updates, 1);
    EXPECT_FLOAT_EQ(talk.updated, kFrame);

    game->m_pauseAllowed = true;
    peripheral->GetPadState(0)->SetState(0, pel::kPadRight, pel::kPadRight, 0, pel::kPadRight);
    ASSERT_TRUE(game->TogglePause());
    Frame();
    EXPECT_EQ(talk.updates, 2);
    EXPECT_FLOAT_EQ(talk.updated, kFrame) << "paused, it runs with no time";

    // Once the main game updates again, the game leaves the conversation alone, even though the
    // pause is still on.
    main->ClearStopFlags(pel::CTask::kStopUpdate);
    Frame();
    EXPECT_EQ(talk.updates, 2);
    // The game goes before the tasks whose stop bits it reads, and the factory is removed last.
    game.reset();
    tasks.reset();
    pel::CTaskMng::SetTaskFactory(nullptr);
}

TEST_F(MinigameBaseTest, AQuestionOfAnUnknownKindClosesWithResultZero)
{
    QuestionTalk talk;
    Start(false);
    game->AskQuestion(1, 235);
    // -1 means that no answer has been given yet.
    EXPECT_EQ(game->GetQuestionResult(), -1);
    for (int i = 0; i < 5; ++i) Frame();
    // The message comes first and its two choices follow, in the order the conversation received
    // them.
    EXPECT_EQ(talk.asked, (std::vector<int32_t>{31000003, 31000004, 31000005}));
    EXPECT_FALSE(game->GetQuestion().active);
    EXPECT_EQ(talk.closes, 1);

    // Kind 7 has no text, so no message is asked. The question still has to close the conversation
    // and give a result, or a game waiting for the answer would hang.
    game->AskQuestion(7, 235);
    Frame();
    Frame();
    EXPECT_FALSE(game->GetQuestion().active);
    EXPECT_EQ(game->GetQuestionResult(), 0);
    EXPECT_EQ(talk.closes, 2);
    EXPECT_EQ(talk.asked.size(), 3u);
    // The conversation is a local of this test and ends before TearDown, so the game that uses it
    // is destroyed here.
    game.reset();
}

TEST_F(MinigameBaseTest, CharacterIdsByKindAndTheirClasses)
{
    struct Case {
        int gender;
        int face;
        int kind;
        int32_t id;
    };
    // For kind 0 the id is 1 + 2 * gender + face, so gender 1 with face 1 gives 4. Gender 2 has an
    // id of its own, 43, and a face out of range falls back to 1. Kind 55 also falls back to 1,
    // and kind 20 gives 24.
    const Case cases[] = {{1, 1, 0, 4}, {0, 0, 0, 1}, {0, 1, 0, 2}, {1, 0, 0, 3},
                          {2, 1, 0, 43}, {1, 2, 0, 1}, {0, 0, 55, 1}, {0, 0, 20, 24}};
    for (const Case& c : cases) {
        data->player.gender = uint8_t(c.gender);
        data->player.faceType = uint8_t(c.face);
        EXPECT_EQ(CMinigame::CharaIdForKind(c.kind), c.id) << c.gender << " " << c.face << " " << c.kind;
    }
    Start(false);
    // The id decides the class that is created: 58 must give a dog and 70 a hen.
    EXPECT_NE(dynamic_cast<CPetDog*>(game->AddChara(58, {1, 0, 0}, 600, 0)), nullptr);
    EXPECT_NE(dynamic_cast<CAniHen*>(game->AddChara(70, {2, 0, 0}, 601, 0)), nullptr);
    // A kind that yields no character gives null and adds no entry, so the list stays at two.
    EXPECT_EQ(game->AddCharaForKind(0, {0, 0, 0}, 602), nullptr);
    EXPECT_EQ(game->GetCharas().size(), 2u);
    const size_t owned = game->OwnedCount();
    // The first call answers false although it has taken the archive on, so callers repeat it
    // until it is true. The repeat must not add a second owned object.
    EXPECT_FALSE(game->LoadArchive("minigame/MG_Test"));
    EXPECT_EQ(game->OwnedCount(), owned + 1);
    EXPECT_TRUE(game->LoadArchive("minigame/MG_Test"));
    EXPECT_EQ(game->OwnedCount(), owned + 1);
    game.reset();
}

TEST_F(MinigameBaseTest, CharactersPropsAndTheirNodesStandWhereTheScrollAndTheirPlacePutThem)
{
    // Replaces the archive of SetUp, so the countdown layout has to be supplied again for the
    // game's banner.
    Archive({{"countdown.zem", Countdown()},
             {"ch_mg_hand.zem", minigametest::OffsetNodeModel("Item", kHandNodeOffset)}});
    Start();
    const Eigen::Vector3f locals[] = {{-30, 0, 0}, {5, 1, -4}};
    std::vector<CMgPlayer*> people;
    // Two people share one model but stand in different places, so a transform shared between them
    // would show.
    for (const Eigen::Vector3f& local : locals) people.push_back(game->AddMgPlayer("ch_mg_hand", local, 700));
    const Eigen::Vector3f propLocal(2, 0, 7);
    CMgObj* prop = game->AddObject("ch_mg_hand", propLocal);
    const Eigen::Vector3f offset(kHandNodeOffset[0], kHandNodeOffset[1], kHandNodeOffset[2]);
    struct Case {
        Eigen::Vector3f scroll;
        Eigen::Vector3f origin;
    };
    // In the last case the scroll less the origin is (-16, 3, 3). The second person then stands at
    // (-11, 4, -1), and its "Item" node at (-10.5, 6, -0.75).
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{-12, 0, 0}, {0, 0, 0}}, {{-12, 3, 1}, {4, 0, -2}}};
    for (const Case& c : cases) {
        game->m_worldScroll = c.scroll;
        game->m_origin = c.origin;
        // The new scroll and origin take effect in the game's update, so one frame runs before
        // anything is measured.
        Frame();
        for (size_t i = 0; i < people.size(); ++i) {
            SCOPED_TRACE(i);
            const Eigen::Vector3f at = c.scroll - c.origin + locals[i];
            const pel::CBone* item = people[i]->FindNode("Item");
            ASSERT_NE(item, nullptr);
            EXPECT_NEAR((people[i]->m_root.m_translation - at).norm(), 0.0f, 1e-5f);
            // The translation is the last column of the world matrix. It shows that the child
            // nodes moved along and not just the root.
            const Eigen::Vector3f itemAt = item->m_world.block<3, 1>(0, 3);
            EXPECT_NEAR((itemAt - (at + offset)).norm(), 0.0f, 1e-5f) << itemAt.transpose();
        }
        // Props follow the same rule as people: scroll less origin, plus their own place.
        const Eigen::Vector3f propItem = prop->FindNode("Item")->m_world.block<3, 1>(0, 3);
        EXPECT_NEAR((propItem - (c.scroll - c.origin + propLocal + offset)).norm(), 0.0f, 1e-5f);
    }
}

TEST_F(MinigameBaseTest, TheManagerAnswersOnlyDuringAGame)
{
    FinderIcons icons;
    EXPECT_EQ(CMinigameMng::GetInstance(), nullptr);
    {
        // A manager without a game must answer every question and draw nothing. The block ends its
        // life before the real game brings its own.
        CMinigameMng empty(nullptr);
        EXPECT_FALSE(empty.IsActive());
        EXPECT_FALSE(empty.IsModalOpen());
        EXPECT_EQ(empty.FindByCharaId(600), nullptr);
        EXPECT_EQ(Drawn([&](pel::CContext& c) {
                      empty.DrawScene(c, Eigen::Matrix4f::Identity(), Eigen::Matrix4f::Identity());
                      empty.DrawShadow(c);
                      empty.DrawUI(c, Eigen::Matrix4f::Identity());
                  }),
                  0u);
    }
    EXPECT_FALSE(icons.finder);
    Start(false);
    CMinigameMng* mng = CMinigameMng::GetInstance();
    ASSERT_NE(mng, nullptr);
    EXPECT_EQ(mng->GetGame(), game.get());
    // A running game alone does not make the manager active. A tutorial window does, and only
    // while it is shown.
    EXPECT_FALSE(mng->IsActive());
    game->m_tutorialWindow = std::make_unique<CMinigameTutorialWindow>();
    EXPECT_FALSE(mng->IsActive()) << "a hidden tutorial window";
    game->m_tutorialWindow->SetShown(true);
    EXPECT_TRUE(mng->IsActive());
    CCharaBase* dog = game->AddChara(58, {0, 0, 0}, 600, 0);
    // The game hands its own finder to the mood icons, so an icon can reach a character that
    // exists only in the minigame.
    ASSERT_TRUE(icons.finder);
    EXPECT_EQ(icons.finder(600), dog);
    EXPECT_EQ(mng->FindByCharaId(601), nullptr);
    // Giving the field back ends the manager and clears the finder at once, even though the game
    // object still exists.
    game->RestoreField();
    EXPECT_EQ(CMinigameMng::GetInstance(), nullptr);
    EXPECT_FALSE(icons.finder) << "the character manager finds them again";
    game.reset();
}

} // namespace

namespace {

TEST_F(MinigameBaseTest, AWrappingLayerDrawsFarthestFirstFromTheGameCamera)
{
    Start();
    game->BuildScrollingBg("bg_panel", nullptr);
    game->SetupCamera(500.0f, 0.3f, 90.0f);
    // The eye position comes from the orbit, so it has to be computed before the layer is sorted
    // by it.
    game->GetCamera().UpdateOrbit();
    Frame();
    // The sorting happens during the draw. The identity matrices do not affect it, since the
    // distances are measured from the game camera's eye.
    Drawn([&](pel::CContext& c) { game->DrawScene(c, Eigen::Matrix4f::Identity(), Eigen::Matrix4f::Identity()); });
    const auto& layer = game->GetNearLayer();
    ASSERT_EQ(layer.size(), 3u);
    const Eigen::Vector3f eye = game->GetCamera().m_eye;
    for (size_t i = 0; i < layer.size(); ++i) {
        EXPECT_FLOAT_EQ(layer[i].cameraDistance, (layer[i].bg->m_root.m_translation - eye).norm());
        if (i > 0) {
            // Equal distances are allowed between neighbours, which happens when two panels lie
            // evenly on both sides of the eye.
            EXPECT_GE(layer[i - 1].cameraDistance, layer[i].cameraDistance);
        }
    }
    // At least one real difference is required. Otherwise a layer whose distances were all equal
    // would pass the loop without showing any order.
    EXPECT_GT(layer.front().cameraDistance, layer.back().cameraDistance);
}

} // namespace
