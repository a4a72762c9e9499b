// The number card game over the board and card layouts of a test archive,
// a recording main game, scripted pad words, recorded map-object calls and
// sounds.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/minigame/cminigamenumeralmatching.h"
#include "minigamefixture.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/script/gamecommands.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "ui/cuishopmodel.h"
#include "zem/uilayout.h"

namespace cardstest {
namespace {

// One frame at 60 frames a second, so 30 frames are half a second and 60 a full one. Summed as
// floats, the steps can land a hair beside the exact time, which is why several frame counts below
// are checked as ranges.
constexpr float kDt = 1.0f / 60.0f;

// Handed to InstallPad as the button mapping. Frame() writes the same pel::kPadY bit into the pad
// state, so the two have to agree or a scripted press would not reach the game.
uint32_t StopMask(int button) { return button == CMinigameNumeralMatching::kStopButton ? pel::kPadY : 0; }

// Both overrides record the request and do not call the base class, so the tests can compare
// lighting as plain data.
class LightingGame : public CTaskMainGame {
public:
    void UpdateLighting(int weather, int hour, float fraction, bool) override
    {
        lights.push_back({float(weather), float(hour), fraction});
    }
    void UpdateLightingOnly() override { ++fieldLights; }
    std::vector<std::array<float, 3>> lights;
    int fieldLights = 0;
};

// Kept in a static because the hooks are plain functions with no pointer to the fixture. The list
// outlives a single test, so SetUp clears it.
std::vector<std::array<int, 3>>& MapCalls()
{
    static std::vector<std::array<int, 3>> calls;
    return calls;
}
void NoteAnimation(int object, int animation) { MapCalls().push_back({0, object, animation}); }
// The last argument is folded into the kind: a balloon call (0, 2, 0) is stored as {1000, 0, 2},
// which keeps it apart from animation 190 on object 0, stored as {0, 0, 190}.
void NoteBalloon(int object, int a, int b) { MapCalls().push_back({1000 + b, object, a}); }

// The board: three slots, nodes 0..2.
pel::zemw::Bytes Board()
{
    pel::uilayout::Layout l;
    for (int i = 0; i < 3; ++i) l.AddNode("slot" + std::to_string(i), -1, {float(i), 0, 0});
    return l.Build();
}

// A card: nodes 0..9 under node 0, the shown ones with a textured and
// coloured mesh; its animation covers the "Appear" frames.
pel::zemw::Bytes CardLayout()
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("c0");
    for (int i = 1; i <= 9; ++i) {
        const int n = l.AddNode("c" + std::to_string(i), root);
        // The meshes start out black, so a different colour read back by a test was set by the
        // game. Node 7 gets no mesh; the tests look at its visibility alone.
        if (i != 7) l.AddMesh(n, {-1, -1, 0}, {1, 1, 0}, {{"BaseColor", {0, 0, 0, 1}}, {"BaseAlpha", {1}}}, "own");
    }
    l.AddAnimation("card", 0, 60, 0);
    return l.Build();
}

class CardsTest : public minigametest::PadTest {
protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        AddUiLayoutProgram();
        std::vector<std::string> names = {"makenum_window1", "makenum_window2", "makenum_window3",
                                          "makenum_window_back"};
        for (int d = 0; d < 10; ++d) names.push_back("makenum_number_" + std::to_string(d));
        for (const std::string& n : names) pel::RegisterTextureName(Texture(n.c_str()), n);
        InstallPad(&StopMask);
        MapCalls().clear();
        SetMapObjectHooks(&NoteAnimation, &NoteBalloon);
        CTaskMainGame::SetInstance(&mainGame);
        // Differs from the 99 that is found here while a game runs, so a test can see the old
        // value return when the game is destroyed.
        pel::ScriptGlobalVars[2] = 7;
        Archive({{"card_null.zem", Board()}, {"card_01.zem", CardLayout()}});
        // Built last, once the textures, pad, hooks, main game and archive are in place.
        game = std::make_unique<CMinigameNumeralMatching>();
    }
    void TearDown() override
    {
        // The game has to go first: its destruction calls UpdateLightingOnly on the main game, so
        // that instance must still be set.
        game.reset();
        CTaskMainGame::SetInstance(nullptr);
        SetMapObjectHooks(nullptr, nullptr);
        RemovePad();
        MinigameTest::TearDown();
    }
    // Clears the pad state again after the update, so a press lasts a single frame and the next
    // Frame(true) starts from a released button.
    void Frame(bool stop = false)
    {
        const uint32_t w = stop ? pel::kPadY : 0;
        peripheral->GetPadState(0)->SetState(0, w, w, 0, w);
        game->Update(kDt);
        peripheral->GetPadState(0)->SetState(0, 0, 0, 0, 0);
        ++frames;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `done` holds (at most `limit`); how many ran.
    template <class Done>
    int Until(Done done, int limit = 600)
    {
        // The condition is tested before each frame, so one that already holds costs 0 frames. One
        // that stays false returns `limit` without failing, so callers check the state or the
        // count afterwards.
        int n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // Valid after the first Frame() has loaded the cards, and until the game is reset.
    CNumeralMatchingCard& Card(int i) { return *game->GetCards()[size_t(i)]; }
    int State(int i) { return Card(i).state; }
    // Stops the active card; the frames from the press to the next card.
    int StopCard(int i)
    {
        // The press frame must already put the card in kStopping; the 1 added below counts that
        // frame. A card that fails to stop gives 601, far outside the range the callers allow.
        Frame(true);
        EXPECT_EQ(State(i), CNumeralMatchingCard::kStopping);
        return 1 + Until([&] { return State(i) == CNumeralMatchingCard::kStopped; });
    }
    size_t Count(int kind, int value) const
    {
        size_t n = 0;
        for (const auto& c : MapCalls()) n += (c[0] == kind && c[1] == 0 && c[2] == value) ? 1 : 0;
        return n;
    }

    LightingGame mainGame;
    std::unique_ptr<CMinigameNumeralMatching> game;
    int frames = 0;
};

TEST(NumeralMatches, TheLitCardsOfEachDigitRow)
{
    struct Row {
        std::array<int, 3> digits;
        std::array<bool, 3> lit;
    };
    // Three equal digits or a run of three, up or down, light all cards. A pair lights its two
    // cards even when they are not neighbours, as in 2 6 2. Runs do not wrap past 9, so 9 0 1 and
    // 8 9 0 light nothing.
    const Row rows[] = {
        {{7, 7, 7}, {true, true, true}},   {{3, 4, 5}, {true, true, true}},  {{5, 4, 3}, {true, true, true}},
        {{9, 0, 1}, {false, false, false}}, {{2, 6, 2}, {true, false, true}}, {{1, 8, 8}, {false, true, true}},
        {{4, 4, 1}, {true, true, false}},  {{8, 9, 0}, {false, false, false}}, {{0, 9, 8}, {false, false, false}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CMinigameNumeralMatching::Matches(r.digits[0], r.digits[1], r.digits[2]), r.lit)
            << r.digits[0] << r.digits[1] << r.digits[2];
    }
}

TEST_F(CardsTest, TheBoardLoadsThreeCardsAndRollingStartsAfterOneSecond)
{
    EXPECT_FALSE(game->IsLoaded());
    Frame();
    ASSERT_TRUE(game->IsLoaded());
    ASSERT_EQ(game->GetCards().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each card model hangs under its own slot node, so moving the board moves the cards with
        // it.
        EXPECT_EQ(Card(i).model->GetNode(0)->GetParent(), game->m_displayModel->GetNode(size_t(i)));
        ASSERT_EQ(Card(i).model->m_keyGlyphs.size(), 1u);
        EXPECT_EQ(Card(i).model->m_keyGlyphs[0].node, 8);
        EXPECT_EQ(Card(i).model->m_keyGlyphs[0].button, 0);
    }
    EXPECT_EQ(game->GetDigitTexture(3), pel::FindTexture("makenum_number_3"));
    EXPECT_EQ(game->GetWindowTexture(3), pel::FindTexture("makenum_window_back"));
    // The field is lit at noon for the whole game.
    ASSERT_EQ(mainGame.lights.size(), 1u);
    EXPECT_EQ(mainGame.lights[0], (std::array<float, 3>{0, 12, 1.0f}));
    EXPECT_EQ(pel::ScriptGlobalVars[2], 99);

    // Button 7 within the first second does nothing.
    for (int i = 0; i < 55; ++i) Frame(true);
    // By now 56 frames have run, about 0.93 seconds, 55 of them with the button pressed. The limit
    // of 10 below lets card 0 become active by frame 66 at the latest.
    EXPECT_TRUE(sound.ids.empty());
    EXPECT_TRUE(MapCalls().empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(State(i), CNumeralMatchingCard::kIdle);
        EXPECT_EQ(Card(i).digit, 0);
    }
    Until([&] { return State(0) == CNumeralMatchingCard::kActive; }, 10);
    EXPECT_EQ(State(0), CNumeralMatchingCard::kActive);
    EXPECT_TRUE(pel::IsNodeVisible(Card(0).model->GetNode(7), false)) << "the active card's mark";
    EXPECT_FALSE(pel::IsNodeVisible(Card(1).model->GetNode(7), false));
    // The digits roll one every fifteenth of a second.
    Until([&] { return Card(0).digit == 1; }, 10);
    // Measured from one digit change to the next, because the frame at which the roll began is not
    // known exactly. A fifteenth of a second is four frames.
    const int before = frames;
    Until([&] { return Card(0).digit == 2; }, 10);
    // Four frames, or five when the frame times add up a hair short.
    EXPECT_GE(frames - before, 4);
    EXPECT_LE(frames - before, 5);
    // The second card shows the same digit though it is not the active one: waiting cards roll in
    // step with it.
    EXPECT_EQ(Card(1).digit, 2);
}

TEST_F(CardsTest, EachStopTakesHalfASecondWhileTheCardsOnTheRightRoll)
{
    Frame();
    Until([&] { return State(0) == CNumeralMatchingCard::kActive; });
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Frames(7);
        // Half a second rolls about seven digits, short of the ten after which the same digit
        // would come round, so the comparison below cannot fail by coincidence. The last card has
        // no neighbour.
        const int rightDigit = i < 2 ? Card(i + 1).digit : -1;
        sound.ids.clear();
        const int took = StopCard(i);
        EXPECT_GE(took, 30);
        EXPECT_LE(took, 33);
        EXPECT_EQ(sound.ids, (std::vector<uint32_t>{0x40053}));
        if (i < 2) {
            EXPECT_NE(Card(i + 1).digit, rightDigit) << "the card on the right rolls during the stop";
            EXPECT_EQ(State(i + 1), CNumeralMatchingCard::kActive);
        }
        const int stopped = Card(i).digit;
        Frames(20);
        EXPECT_EQ(Card(i).digit, stopped) << "a stopped card never changes";
        // The recorded calls are not cleared between stops, so the expected count grows with each
        // card.
        EXPECT_EQ(Count(1000, 2), size_t(i + 1)) << "balloon 2 over object 0 once a stop";
        EXPECT_EQ(Count(0, 190), size_t(i + 1)) << "animation 190 once a stop";
    }
    // Three stops with one animation and one balloon each, and no other map-object call.
    EXPECT_EQ(MapCalls().size(), 6u);
}

TEST_F(CardsTest, StoppedDigitsLightTheirMatchesAndGoBackToTheScript)
{
    struct Row {
        std::array<int, 3> digits;
        std::array<bool, 3> lit;
    };
    const Row rows[] = {
        {{7, 7, 7}, {true, true, true}},    {{3, 4, 5}, {true, true, true}},  {{5, 4, 3}, {true, true, true}},
        {{9, 0, 1}, {false, false, false}}, {{2, 6, 2}, {true, false, true}}, {{1, 8, 8}, {false, true, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.digits[0]) + std::to_string(r.digits[1]) + std::to_string(r.digits[2]));
        // The old game is destroyed before the counters are cleared, since its destruction adds
        // one to fieldLights. It also puts the script global back to 7 before the next game is
        // built.
        game.reset();
        MapCalls().clear();
        mainGame.fieldLights = 0;
        game = std::make_unique<CMinigameNumeralMatching>();
        Frame();
        Until([&] { return State(0) == CNumeralMatchingCard::kActive; });
        for (int i = 0; i < 3; ++i) {
            Frames(3);
            StopCard(i);
            // Stand the stopped card at the row's digit.
            Card(i).digit = r.digits[size_t(i)];
        }
        const int thirdStop = frames;
        EXPECT_FALSE(game->IsFinished());
        Until([&] { return game->IsFinished(); });
        // A match adds a full second to the half second after the last stop: 30 + 60 = 90 frames,
        // against 30 without one. Four frames of slack cover the starts of the waits.
        const int after = frames - thirdStop;
        const bool match = r.lit[0] || r.lit[1] || r.lit[2];
        // Half a second without a match, one and a half with one (and the
        // frames that start the waits).
        EXPECT_GE(after, match ? 90 : 30);
        EXPECT_LE(after, match ? 94 : 34);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(game->GetResult(i), r.digits[size_t(i)]) << i;
            EXPECT_EQ(State(i), r.lit[size_t(i)] ? CNumeralMatchingCard::kLighting : CNumeralMatchingCard::kStopped)
                << i;
        }
        // There are three cards, so index 3 has no digit and gives 0.
        EXPECT_EQ(game->GetResult(3), 0);
        // The board slides away over twenty frames.
        for (int i = 1; i <= 20; ++i) {
            // Checked ahead of each frame, so the last pass sees the board after 19 frames, still
            // short of -2. The twentieth frame brings it there.
            EXPECT_NE(game->m_displayModel->m_root.m_translation.x(), -2.0f) << i;
            Frame();
        }
        EXPECT_FLOAT_EQ(game->GetSlide(), -2.0f);
        EXPECT_FLOAT_EQ(game->m_displayModel->m_root.m_translation.x(), -2.0f);
        EXPECT_EQ(game->GetStep(), 7);
        Frames(30);
        // The slide stops at -2 and does not run on.
        EXPECT_FLOAT_EQ(game->m_displayModel->m_root.m_translation.x(), -2.0f);
        EXPECT_EQ(Count(1000, 2), 3u);
        EXPECT_EQ(Count(0, 190), 3u);
        EXPECT_EQ(mainGame.fieldLights, 0) << "the field stays at noon until the task goes";
        EXPECT_EQ(pel::ScriptGlobalVars[2], 99);
    }
    game.reset();
    EXPECT_EQ(mainGame.fieldLights, 1);
    EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
}

TEST_F(CardsTest, AMatchedCardFlashesAndTakesTheMatchColours)
{
    Frame();
    Until([&] { return State(0) == CNumeralMatchingCard::kActive; });
    for (int i = 0; i < 3; ++i) {
        StopCard(i);
        // Three fours light all cards, so card 0 is sure to be one of them.
        Card(i).digit = 4;
    }
    // Looks the parameter up on each call, so the same lambda shows the colour before and after
    // the card lights.
    const auto colour = [&](int node) {
        const float* c = pel::FindNamedParameter(Card(0).model->GetNode(size_t(node))->m_meshes[0]->m_material,
                                                 "BaseColor", -1);
        return std::array<float, 3>{c[0], c[1], c[2]};
    };
    const auto window = [&] { return Card(0).model->GetNode(1)->m_meshes[0]->m_material->m_textures[0].texture; };
    EXPECT_EQ(window(), pel::FindTexture("makenum_window2")) << "a stopped card";
    EXPECT_EQ(colour(2), (std::array<float, 3>{0.906f, 0.91f, 0.808f}));
    EXPECT_EQ(colour(5), (std::array<float, 3>{0.31f, 0.165f, 0.063f}));
    EXPECT_EQ(Card(0).model->GetNode(4)->m_meshes[0]->m_material->m_textures[0].texture,
              pel::FindTexture("makenum_number_4"));
    Until([&] { return State(0) == CNumeralMatchingCard::kLighting; });
    EXPECT_EQ(colour(5), (std::array<float, 3>{0.89f, 0.243f, 0.196f}));
    bool flashed = false;
    bool lastWindow = false;
    for (int i = 0; i < 80; ++i) {
        // The frame the card's update reads, before its clip advances.
        const float f = Card(0).model->FindClip("Appear")->current;
        Frame();
        const bool flash = pel::IsNodeVisible(Card(0).model->GetNode(9), false);
        // The flash covers frames from 25 up to but not including 34, and node 1 is hidden for
        // just that span.
        EXPECT_EQ(flash, f >= 25.0f && f < 34.0f) << f;
        EXPECT_EQ(pel::IsNodeVisible(Card(0).model->GetNode(1), false), !flash) << f;
        // Without this flag the loop would also pass if the clip never reached the flash.
        flashed = flashed || flash;
        if (f >= 34.0f) lastWindow = window() == pel::FindTexture("makenum_window3");
    }
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(lastWindow);
}

TEST_F(CardsTest, ABoardWithoutItsLayoutsHandsBackZerosInsteadOfWaiting)
{
    Archive({});
    // The new game is built before the assignment destroys the one from SetUp, which has not run a
    // frame.
    game = std::make_unique<CMinigameNumeralMatching>();
    Frames(120);
    EXPECT_TRUE(game->IsLoaded());
    // The same step a finished game ends on, reached here with no cards and no input.
    EXPECT_EQ(game->GetStep(), 7);
    EXPECT_TRUE(game->GetCards().empty());
    EXPECT_TRUE(game->IsFinished());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game->GetResult(i), 0);
}

TEST_F(CardsTest, AnInputDeviceChangeReappliesTheCardGlyphs)
{
    Frame();
    CNumeralMatchingCard& card = Card(0);
    card.model->m_keyGlyphs[0].padScale = 1.0f;
    game->OnInputDeviceChanged();
    // Still one entry: the glyph is set again, not added a second time.
    ASSERT_EQ(card.model->m_keyGlyphs.size(), 1u);
    EXPECT_EQ(card.model->m_keyGlyphs[0].node, 8);
    game->SetScriptArgs(1, 2, 3, 4);
    EXPECT_EQ(game->GetResult(0), 0) << "the script's ints are not read";
}

} // namespace
} // namespace cardstest
