/*
 * Drives the conversation scene frame by frame with made-up pad input, on layouts and texts that
 * the fixture builds in memory. A message id is looked up in the store, its tags are turned into
 * pages, the page is laid out in the message label, and glyph alphas then reveal it until the
 * player acknowledges. Tests open the scene or let a message open it, step it with Frame, and read
 * progress from the count of opaque glyphs. Talk input mode, the close hook, the game state view
 * and the option links are shared beyond one scene, so TearDown and several tests check or restore
 * them.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "game/talk/advmenumodel.h"
#include "game/talk/advportrait.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cemotioneffect.h"
#include "game/talk/cmentaliconscene.h"
#include "game/talk/cselectwindow.h"
#include "game/talk/portraittable.h"
#include "render/model/cbone.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/save/csystemsavemodel.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuimodel.h"
#include "ui/gamestateview.h"
#include "talkfixture.h"

namespace advscenetest {

using talkui::Layout;
using Ids = std::array<int32_t, CAdvScene::kMaxChoices>;
// Fills the unused places of an id list, whose length is fixed.
constexpr int32_t kNo = CAdvScene::kNoChoiceId;

// Nodes n0..n45 at the indices the scene uses, the opening over frames
// 0..120, the two picture quads, cursor, heart, both name plates and the
// message at (0, -3).
Layout Box()
{
    Layout l;
    // These must be added first: the scene reaches them by index, and the named nodes below then
    // take the indices from 46 on.
    for (int i = 0; i < 46; ++i) l.AddNode("n" + std::to_string(i));
    const int anim = l.AddAnimation("box", 0, 120, 0);
    l.AddTranslation(anim, 1, {{0, {0, 0, 0}}, {120, {120, 0, 0}}});
    for (const char* side : {"r", "l"}) {
        const int pos = l.AddNode(std::string("pos_chara_") + side);
        const int quad = l.AddNode(std::string("obj_chara_") + side, pos, {3, 2, 0});
        l.AddMesh(quad, {-1, -0.5f, 0}, {1, 0.5f, 0}, {{"BaseAlpha", {1.0f}}});
    }
    const int cursor = l.AddNode("pos_cursor");
    l.AddMesh(l.AddNode("cursor_arrow", cursor), {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    l.AddNode("pos_heart");
    l.AddNode("pos_txt_K1_charaname_r", -1, {4, 2, 0});
    l.AddNode("pos_txt_K1_charaname_l", -1, {-4, 2, 0});
    // The scroll test takes this y of -3 as the resting height of the message.
    l.AddNode("pos_txt_DEF_adv", -1, {0, -3, 0});
    return l;
}

Layout SelectPositions()
{
    Layout l;
    const int root = l.AddNode("select_root");
    const int odd = l.AddNode("pos_oddnum", root);
    // Slots are one unit apart and centred on zero: five from 2 down to -2 here, six from 2.5 down
    // to -2.5 below.
    for (int i = 0; i < 5; ++i) l.AddNode("odd_slot" + std::to_string(i), odd, {0, 2.0f - float(i), 0});
    const int even = l.AddNode("pos_evennum", root);
    for (int i = 0; i < 6; ++i) l.AddNode("even_slot" + std::to_string(i), even, {0, 2.5f - float(i), 0});
    return l;
}

Layout AnswerButton()
{
    Layout l;
    const int anchor = l.AddNode("pos_zakka_btn_lapping");
    l.AddNode("pos_txt_DEF_lapping", anchor);
    for (const char* name : {"obj_btn_yes", "obj_btn_no", "obj_frame", "obj_btn_yes_obj_range"}) {
        l.AddMesh(l.AddNode(name, anchor), {-1, -0.4f, 0}, {1, 0.4f, 0}, {{"BaseAlpha", {1.0f}}});
    }
    return l;
}

Layout EmotionAnchor()
{
    Layout l;
    l.AddNode("side_r", -1, {-3, 0, 0});
    l.AddNode("side_l", -1, {3, 0, 0});
    return l;
}

Layout EmotionKind()
{
    Layout l;
    const int fx = l.AddNode("fx_top");
    l.AddMesh(fx, {-1, -1, 0}, {1, 1, 0}, {{"BaseColor", {0, 0, 0, 1}}, {"BaseAlpha", {1.0f}}});
    // The keys do not move the node; the animation is there to give the effect a running time.
    const int anim = l.AddAnimation("fx", 0, 240, 0);
    l.AddTranslation(anim, fx, {{0, {0, 0, 0}}, {240, {0, 0, 0}}});
    return l;
}

// A grown child of one form.
class ChildView : public GameStateView {
public:
    // Returning true reports that a child exists; the form then decides which child portrait is
    // shown.
    bool GetChildForm(int32_t& out) const override
    {
        out = form;
        return true;
    }
    int32_t form = 1;
};

// Records what the scene passes on instead of showing an icon. The test creates one without
// handing it to the scene, so being alive is enough for it to receive the calls.
class MoodIcons : public CMentalIconScene {
public:
    MoodIcon* ShowCharaIcon(const CCharaBase* chara, int32_t type, bool loopIt, float timeout, bool quiet) override
    {
        shown = chara;
        icon = type;
        loop = loopIt;
        timeoutFrames = timeout;
        silent = quiet;
        return nullptr;
    }
    void HideCharaIcon(const CCharaBase* chara) override { hidden = chara; }
    const CCharaBase* shown = nullptr;
    const CCharaBase* hidden = nullptr;
    int32_t icon = -1;
    bool loop = false;
    bool silent = false;
    float timeoutFrames = 0.0f;
};

// The hook is a plain function without a context argument, so the count is kept outside the
// fixture and set to zero in SetUp.
int closes = 0;
void CountClose() { ++closes; }

// Publishes the layouts, fills the text store and owns one scene, with helpers to feed the pad and
// to read what the player would see.
class AdvSceneTest : public talkui::TalkTest {
protected:
    void SetUp() override
    {
        TalkTest::SetUp();
        // Both menu names get the same nodes, so a test may change the language without caring
        // which of the two is loaded.
        Add("adv_menu.zem", Box());
        Add("adv_menu_na.zem", Box());
        Add(CSelectWindow::kLayoutName, SelectPositions());
        Add(CSelectWindow::kButtonName, AnswerButton());
        Add(CEmotionEffect::kAnchorModel, EmotionAnchor());
        // Kinds run from 1 to kKindCount inclusive.
        for (int kind = 1; kind <= CEmotionEffect::kKindCount; ++kind) {
            Add(std::string(CEmotionEffect::GetKindRow(kind)->modelFile), EmotionKind());
        }
        Publish();
        // Ids 10 to 15 become "AnswerA" to "AnswerF".
        for (uint32_t id = 10; id < 16; ++id) store->texts[id] = u"Answer" + std::u16string(1, char16_t(u'A' + id - 10));
        store->texts[100] = u"Ann";
        store->texts[CAdvScene::kMissingMessageId] = u"Lost";
        closes = 0;
        CAdvScene::SetCloseHook(&CountClose);
        // The scene comes last, after the layouts, texts and hook it works with are in place.
        Make();
    }
    void TearDown() override
    {
        // Destroyed first, while the store and the hook still exist.
        scene.reset();
        CAdvScene::SetCloseHook(nullptr);
        SetGameStateView(nullptr);
        // A test may end with the box open. The mode is global and would carry over into the next
        // test.
        if (pel::IsTalkInputMode()) pel::LeaveTalkInputMode();
        TalkTest::TearDown();
    }
    void Make()
    {
        // The old scene must be gone before the new one is built. A plain assignment would
        // construct the new one first, and the old destructor, which clears the option links,
        // would then run after the new scene had set them.
        scene.reset();
        scene = std::make_unique<CAdvScene>();
    }

    pel::CControllerOld& Pad() { return *peripheral->GetPadState(0); }
    // One frame: bits pressed this frame (also their first repeat), held
    // from before, or released this frame.
    void Frame(uint32_t pressed = 0, uint32_t held = 0, uint32_t released = 0)
    {
        // Nothing is remembered between calls. To hold a button, press it in one frame and pass it
        // as held in the following ones.
        Pad().SetState(held, held | pressed, pressed, released, pressed);
        scene->Update(1.0f / 60.0f);
        // Sounds reports what was played since it was last asked, so the count is collected after
        // each update.
        lineSounds += Sounds(SE_MESSAGE_OPEN);
    }
    // Counts the updates until the scene is ready. A result equal to the limit means that it did
    // not become ready.
    int FramesUntilReady(int limit = 200)
    {
        int n = 0;
        while (!scene->IsReady() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // Labels 0 and 1 are the two name plates, label 2 is the message.
    CAdvUILabel& Message() { return *scene->GetLabel(2); }
    CAdvBitmapFont& Font() { return *Message().GetFont(); }
    // The whole page is queued at layout and revealed through alphas, so this is the number of
    // finished glyphs. One that is still fading does not count.
    int Shown() { return Font().CountOpaqueGlyphs(); }
    pel::CBone* Node(const char* name) { return scene->GetMenu()->GetLayout()->FindNode(name); }
    bool CursorShown() { return pel::IsNodeVisible(Node("pos_cursor"), false); }
    float MessageY() { return Node("pos_txt_DEF_adv")->m_translation.y(); }
    // The distance from one line to the next: scaled line height plus line spacing.
    float Pitch()
    {
        const CAdvBitmapFont& f = Font();
        return f.m_lineHeight * f.m_glyphScaleY * f.m_yFactor + f.m_lineSpacing;
    }
    // Opens the box and runs the text up to its layout (page 0 shown).
    void StartMessage(const std::u16string& text, float speed, bool locked = false)
    {
        // Text 200 is kept for the tests' own messages. Speed 256 finishes one glyph a frame and
        // 64 a quarter of one; 0 shows the page at once.
        store->texts[200] = text;
        scene->OpenImmediate();
        scene->ShowMessageScaled(200, speed, locked);
        // Two updates pass before the typing state is reached, and no glyph of a typed page is
        // visible yet. The frame counts in the tests start after them.
        Frame();
        Frame();
        ASSERT_EQ(scene->GetStepState(), CAdvScene::kStepRun);
    }

    std::unique_ptr<CAdvScene> scene;
    int lineSounds = 0;
};

TEST_F(AdvSceneTest, OneConversationFromOpeningToClosing)
{
    store->texts[100] = u"Ann";
    // One wait mark inside the first page, one line break in each page, and a line feed right
    // after the page tag, which must not become an empty line on the second page.
    store->texts[200] = u"Ab<r>Cd<w>Ef<pa>\nGh<r>Ij";
    scene->SetPortrait(0, 0);
    scene->SetSpeakerNameById(100, 0, 0);
    ASSERT_FALSE(pel::IsTalkInputMode());
    scene->Open();
    EXPECT_TRUE(pel::IsTalkInputMode());
    EXPECT_TRUE(scene->IsBusy());
    EXPECT_FALSE(scene->IsReady());
    // Fifteen updates of 1/60 second bring the opening to frame 30, two animation frames an
    // update.
    EXPECT_EQ(FramesUntilReady(), 15) << "busy until frame 30";
    EXPECT_TRUE(scene->IsOpen());
    EXPECT_FLOAT_EQ(scene->GetMenu()->m_frame, 30.0f);
    EXPECT_EQ(scene->GetLabel(0)->m_text, u"Ann");
    EXPECT_EQ(scene->GetPortraitIndex(0), 0);
    EXPECT_EQ(scene->GetPortraitRecord(0)->GetTexture(), pel::FindTexture(GetPortraitName(0)));
    // Drops what the opening may have added, so that the later total is that of the text.
    lineSounds = 0;

    scene->ShowMessageScaled(200, 256.0f, false);
    EXPECT_TRUE(scene->IsTextShown());
    Frame();
    Frame();
    ASSERT_EQ(scene->GetPages().size(), 2u);
    // The literal is split because 'E' and 'f' are hex digits and would be read as part of the
    // \x05 escape.
    EXPECT_EQ(scene->GetPages()[0]->text, u"Ab\r\nCd\x05" u"Ef");
    EXPECT_EQ(scene->GetPages()[1]->text, u"Gh\r\nIj");
    // Marks and line starts count visible glyphs, not characters: "AbCd" gives 4, with the line
    // break and the mark itself left out.
    EXPECT_EQ(scene->GetPages()[0]->waitMarks, std::vector<int32_t>{4});
    EXPECT_EQ(scene->GetPages()[0]->lineStarts, (std::vector<int32_t>{0, 2}));
    for (int n = 1; n <= 4; ++n) {
        Frame();
        EXPECT_EQ(Shown(), n) << "one glyph a frame";
    }
    EXPECT_TRUE(scene->IsWaitingAtMark());
    EXPECT_TRUE(CursorShown());
    for (int n = 0; n < 5; ++n) Frame();
    EXPECT_EQ(Shown(), 4) << "held at the wait mark";
    EXPECT_TRUE(CursorShown());
    // A press and its release in separate frames, so that the following empty frames are a pad
    // with nothing held.
    Frame(pel::kPadDecide);
    Frame(0, 0, pel::kPadDecide);
    EXPECT_FALSE(scene->IsWaitingAtMark());
    while (scene->GetPageIndex() == 0) Frame();
    // The page changes once its six glyphs are out, without another press, because no wait mark
    // stands at its end.
    EXPECT_EQ(Shown(), 6);
    // The page index moves first; the label receives the new text in the next update.
    Frame();
    EXPECT_EQ(Message().m_text, u"Gh\r\nIj") << "the page after the line feed, at once";
    EXPECT_FALSE(CursorShown());
    for (int n = 1; n <= 4; ++n) {
        Frame();
        EXPECT_EQ(Shown(), n);
    }
    EXPECT_EQ(lineSounds, 4) << "two lines a page";
    for (int n = 0; n < 10; ++n) Frame();
    EXPECT_FALSE(scene->IsReady()) << "done waits for the acknowledgement";
    EXPECT_TRUE(CursorShown());
    EXPECT_EQ(scene->GetMode(), CAdvScene::kOpMessageWait);
    // The acknowledgement empties the text but leaves the box open for the next message. Closing
    // is a separate call.
    Frame(pel::kPadDecide);
    EXPECT_TRUE(scene->IsReady());
    EXPECT_TRUE(scene->IsOpen());
    EXPECT_EQ(Font().FilledStates(), 0) << "the box is empty";
    Frame(0, 0, pel::kPadDecide);

    // Closing takes four updates, and the box counts as open and busy until the last of them.
    scene->Close();
    for (int n = 0; n < 3; ++n) {
        Frame();
        EXPECT_TRUE(scene->IsBusy());
        EXPECT_TRUE(scene->IsOpen());
    }
    Frame();
    EXPECT_TRUE(scene->IsReady());
    EXPECT_FALSE(scene->IsOpen());
    EXPECT_FALSE(scene->IsActive());
    EXPECT_FALSE(pel::IsTalkInputMode());
    // The hook runs once for the whole closing, and further updates of a closed scene do not call
    // it again.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(scene->GetLabel(0)->m_text, u"");
    EXPECT_EQ(scene->GetPortraitRecord(0)->GetTexture(), nullptr);
    Frame();
    EXPECT_EQ(closes, 1) << "a closed scene stands still";
}

TEST_F(AdvSceneTest, SpeedsAndTheHeldButtons)
{
    StartMessage(u"Abcdefgh", 64.0f);
    Frame();
    // 64 / 256 = 0.25 of a glyph in one frame.
    EXPECT_FLOAT_EQ(Font().GetGlyphAlpha(0), 0.25f);
    Frame();
    Frame();
    EXPECT_EQ(Shown(), 0);
    Frame();
    EXPECT_EQ(Shown(), 1) << "four frames a glyph";

    Make();
    lineSounds = 0;
    StartMessage(u"Ab<r>Cd<r>Ef", 0.0f);
    EXPECT_EQ(Shown(), 6) << "the page at once";
    for (int n = 0; n < 5; ++n) Frame();
    // A page shown at once plays no line sounds, but it still has to be acknowledged.
    EXPECT_EQ(lineSounds, 0);
    EXPECT_FALSE(scene->IsReady());
    Frame(pel::kPadDecide);
    EXPECT_TRUE(scene->IsReady());

    Make();
    StartMessage(u"Abcdefghijklmnop", 256.0f);
    // The frame of the press already makes four passes, and so does each held frame: 4, then 8.
    // The release frame makes one pass and the empty frame another, which gives 10.
    Frame(pel::kPadDecide);
    EXPECT_EQ(Shown(), 4);
    Frame(0, pel::kPadDecide);
    EXPECT_EQ(Shown(), 8) << "four passes while held";
    Frame(0, 0, pel::kPadDecide);
    Frame();
    EXPECT_EQ(Shown(), 10) << "one again once released";

    Make();
    StartMessage(u"Abcdefgh", 256.0f);
    // Cancel hurries like decide and is also remembered, so the finished text is acknowledged
    // without a further press.
    Frame(pel::kPadCancel);
    EXPECT_EQ(Shown(), 4);
    for (int n = 0; n < 4 && !scene->IsReady(); ++n) Frame(0, pel::kPadCancel);
    EXPECT_TRUE(scene->IsReady()) << "the skip latch acknowledges";

    Make();
    StartMessage(u"Abcdefgh", 256.0f, true);
    Frame(pel::kPadCancel);
    // Two frames show two glyphs, the normal speed of 256.
    Frame(0, pel::kPadCancel);
    EXPECT_EQ(Shown(), 2) << "locked: cancel does not hurry";
    // Long enough to finish the text with cancel still held. The text then waits until decide is
    // pressed.
    for (int n = 0; n < 12; ++n) Frame(0, pel::kPadCancel);
    EXPECT_EQ(Shown(), 8);
    EXPECT_FALSE(scene->IsReady()) << "nor acknowledge";
    Frame(pel::kPadDecide);
    EXPECT_TRUE(scene->IsReady());
}

TEST_F(AdvSceneTest, FiveLinesScrollFromTheFourth)
{
    struct Case {
        int language;
        float extra;
    };
    // The extra amount depends on the language and is added once, at the first scroll, on top of
    // one line pitch.
    for (const Case c : {Case{1, 0.05f + 0.22f}, Case{9, 0.05f + 0.04f}}) {
        // Set before Make, so that the new scene is built in this language.
        store->SetLanguageIndex(c.language);
        Make();
        // One letter a line at one glyph a frame, so each frame starts a new line.
        StartMessage(u"A<r>B<r>C<r>D<r>E", 256.0f);
        const float rest = MessageY();
        EXPECT_FLOAT_EQ(rest, -3.0f);
        const float pitch = Pitch();
        ASSERT_GT(pitch, 0.0f);
        for (int n = 0; n < 3; ++n) Frame();
        EXPECT_FLOAT_EQ(MessageY(), rest) << "three lines fit";
        Frame();
        // The fourth line raises the text by one pitch plus the extra, and the fifth by just one
        // more pitch.
        EXPECT_NEAR(MessageY(), rest + pitch + c.extra, 1e-4f) << "language " << c.language;
        Frame();
        EXPECT_NEAR(MessageY(), rest + 2 * pitch + c.extra, 1e-4f);
        Frame();
        Frame(pel::kPadDecide);
        Frame(0, 0, pel::kPadDecide);
        EXPECT_TRUE(scene->IsReady());
        scene->Close();
        for (int n = 0; n < 4; ++n) Frame();
        EXPECT_FLOAT_EQ(MessageY(), rest) << "back at rest after closing";
    }
}

TEST_F(AdvSceneTest, TheLastWaitMarkEndsTheTextAndTagsStartEmotions)
{
    // No page follows, so the wait mark acts as the end: "Cd" is dropped, no wait is raised, and a
    // single decide finishes the message.
    StartMessage(u"Ab<w>Cd", 256.0f);
    ASSERT_EQ(scene->GetPages().size(), 1u);
    EXPECT_EQ(scene->GetPages()[0]->text, u"Ab");
    for (int n = 0; n < 4; ++n) Frame();
    EXPECT_FALSE(scene->IsWaitingAtMark());
    Frame(pel::kPadDecide);
    EXPECT_TRUE(scene->IsReady());

    Make();
    scene->SetPortrait(0, 0);
    // The two letters after Emo choose the effect and a closing L the left side; without it the
    // right one is meant. Page one thus starts Jo, kind 1, on the right and An, kind 2, on the
    // left.
    StartMessage(u"<EmoAnL>Xy<EmoJo>Qq<pa>\n<EmoHi>Zz", 0.0f);
    ASSERT_EQ(scene->GetPages().size(), 2u);
    EXPECT_EQ(scene->GetPages()[0]->text, u"XyQq");
    const CEmotionEffect& right = *scene->GetPortraitRecord(0)->GetEmotion();
    const CEmotionEffect& left = *scene->GetPortraitRecord(1)->GetEmotion();
    EXPECT_EQ(right.GetKind(), 1);
    EXPECT_EQ(left.GetKind(), 2);
    EXPECT_TRUE(left.IsRunning());
    Frame();
    Frame();
    EXPECT_EQ(Message().m_text, u"Zz");
    EXPECT_EQ(right.GetKind(), CEmotionEffect::kNoKind) << "Hi lets the right one leave";
    // The Hi tag had no L, so the left effect goes on across the page change.
    EXPECT_EQ(left.GetKind(), 2);

    CAdvScene::PageRecord page;
    // The first tag has one letter too few and the last has no closing bracket. Both vanish from
    // the text, and the right side stays at 0, no emotion. The valid tag sets kind 3 on the left.
    page.text = u"A<EmoX>B<EmoSaL>C<EmoQu";
    CAdvScene::ParseEmotionTags(page);
    EXPECT_EQ(page.text, u"ABC") << "short and open tags go without effect";
    EXPECT_EQ(page.leftEmotion, 3);
    EXPECT_EQ(page.rightEmotion, 0);
}

TEST_F(AdvSceneTest, ReadingsFadeInWhileTheirBaseIsTyped)
{
    store->SetLanguageIndex(0);
    Make();
    // In the markup the base comes first and its reading in the inner brackets. Readings are
    // queued right behind their base, so the glyphs are A0 B1 x2 y3 z4 C5 D6 e7 f8.
    StartMessage(u"A[B[xyz]]C[De[f]]<pa>\nG[H[ij]]", 64.0f);
    ASSERT_EQ(Message().m_text, u"ABxyzCDef");
    const auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) Frame();
    };
    // Three readings over one base: each grows by three fade steps.
    frames(6);
    // Four frames finish 'A', and two more bring 'B' to 2 x 0.25.
    EXPECT_FLOAT_EQ(Font().GetGlyphAlpha(1), 0.5f);
    // With three readings over one letter each step is 3 x 0.25 = 0.75, so two frames fill 'x'.
    // What exceeds 1 is not passed on to 'y'.
    EXPECT_FLOAT_EQ(Font().GetGlyphAlpha(2), 1.0f) << "ahead of its base";
    EXPECT_FLOAT_EQ(Font().GetGlyphAlpha(3), 0.0f) << "one reading glyph at a time";
    EXPECT_EQ(scene->GetRubyIndex(), 0);
    frames(3);
    EXPECT_EQ(Shown(), 5) << "the reading ends with its base";
    EXPECT_EQ(scene->GetRubyIndex(), 1);
    // One reading over two: half a fade step a frame.
    frames(8);
    EXPECT_FLOAT_EQ(Font().GetGlyphAlpha(6), 1.0f);
    EXPECT_FLOAT_EQ(Font().GetGlyphAlpha(7), 0.0f);
    // One reading over two letters gains 0.25 / 2 = 0.125 a frame, so the four frames of 'D' bring
    // it to 0.5.
    EXPECT_FLOAT_EQ(Font().GetGlyphAlpha(8), 0.5f);
    frames(4);
    EXPECT_EQ(Shown(), 9);
    EXPECT_EQ(scene->GetRubyIndex(), 1) << "held at the last group";

    while (scene->GetPageIndex() == 0) Frame();
    Frame();
    ASSERT_EQ(Message().m_text, u"GHij");
    EXPECT_EQ(scene->GetRubyIndex(), 0) << "a new page starts at its first group";
    frames(8);
    // Four frames for 'G' and four for 'H'. The two readings gain 0.5 a frame, two frames each,
    // and end together with 'H'.
    EXPECT_EQ(Shown(), 4) << "the second page's readings fade with their base";
    Frame();
    Frame(pel::kPadDecide);
    EXPECT_TRUE(scene->IsReady());

    // Without the Japanese readings the text is typed in queue order.
    store->SetLanguageIndex(1);
    Make();
    StartMessage(u"A[B[xy]]", 256.0f);
    Frame();
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(scene->GetRubyIndex(), 0);
}

TEST_F(AdvSceneTest, WithFuriganaOffTheReadingsAreNotDrawnAndTheBaseKeepsItsPlace)
{
    store->SetLanguageIndex(0);
    SystemOption options;
    struct Look {
        std::u16string text;
        std::vector<Eigen::Vector2f> corners; // the first vertex of each quad
        size_t groups = 0;
    };
    // Returns the finished layout for one setting of the option. The value 0 shows the readings
    // and 1 hides them.
    const auto show = [&](int rubi) {
        Make();
        options.SetRubi(rubi);
        StartMessage(u"A[B[xy]]C", 256.0f);
        Look out;
        out.text = Message().m_text;
        // Goes through the glyph states and not the quads, because outlines or a gradient may give
        // a glyph more than one quad.
        for (int g = 0; g < Font().FilledStates(); ++g) {
            const pel::GlyphVertex& v = Font().Vertices()[Font().States()[g].firstVertex];
            out.corners.emplace_back(v.x, v.y);
        }
        // Without ruby groups there may be no list at the current index, so the index is checked
        // before use.
        out.groups = Font().m_rubyList < Font().m_rubyLists.size() ? Font().m_rubyLists[Font().m_rubyList].size() : 0;
        return out;
    };
    const Look on = show(0);
    EXPECT_EQ(on.text, u"ABxyC");
    ASSERT_EQ(on.corners.size(), 5u) << "base and readings";
    EXPECT_EQ(on.groups, 1u);
    // In the font's coordinates y grows downwards, so the smaller value is the higher one.
    EXPECT_LT(on.corners[2].y(), on.corners[1].y()) << "the reading sits above its base";

    const Look off = show(1);
    EXPECT_FALSE(scene->IsRubyShown());
    EXPECT_EQ(off.text, u"ABC");
    ASSERT_EQ(off.corners.size(), 3u) << "no reading glyph";
    EXPECT_EQ(off.groups, 0u);
    for (size_t i : {size_t(0), size_t(1)}) EXPECT_TRUE(off.corners[i].isApprox(on.corners[i])) << i;
    // 'C' is glyph 4 with the readings and glyph 2 without them, but it must stand at the same
    // point.
    EXPECT_TRUE(off.corners[2].isApprox(on.corners[4])) << "the base after the group in its place";
    for (int n = 0; n < 4; ++n) Frame();
    EXPECT_EQ(Shown(), 3) << "typed as plain text";
}

TEST_F(AdvSceneTest, ControlTagsBecomeMarks)
{
    std::u16string text = u"a<pa>b<r>c<w>d<col>e<p>";
    CAdvScene::ReplaceControlTags(text);
    // Tags that are not control tags stay as they are, including <p>, which is a mere beginning of
    // <pa>. The literal is split because 'd' would be read as part of the hex escape.
    EXPECT_EQ(text, u"a\fb\r\nc\x05" u"d<col>e<p>");
}

TEST_F(AdvSceneTest, CloseImmediatelyAndChoicesReplacingAMessage)
{
    StartMessage(u"Abcdef", 256.0f);
    Frame();
    // The running message is replaced without waiting for it, and the question appears without
    // typing.
    scene->ShowMessageWithChoices(100, Ids{10, 11, kNo, kNo, kNo, kNo});
    EXPECT_EQ(scene->GetMode(), CAdvScene::kOpChoices);
    EXPECT_TRUE(scene->IsChoiceOpen());
    EXPECT_EQ(Message().m_text, u"Ann");
    EXPECT_EQ(Shown(), 3) << "the question shows whole";

    // No update is run after this call, so the whole closing, including the hook, must happen
    // inside it.
    scene->CloseImmediately();
    EXPECT_FALSE(scene->IsOpen());
    EXPECT_FALSE(scene->IsActive());
    EXPECT_TRUE(scene->IsReady());
    EXPECT_FALSE(pel::IsTalkInputMode());
    EXPECT_EQ(closes, 1) << "the HUD comes back";
    EXPECT_EQ(Message().m_text, u"");
}

TEST_F(AdvSceneTest, MessagesWithoutOpeningBadIdsAndAnUnreadyStore)
{
    scene->ShowMessageScaled(100, 256.0f, false);
    EXPECT_TRUE(scene->IsOpen()) << "opened at once";
    EXPECT_TRUE(scene->IsActive());
    EXPECT_TRUE(pel::IsTalkInputMode());
    // The count reaches the limit, which means that the message did not finish by itself.
    EXPECT_EQ(FramesUntilReady(), 200) << "waits for the player";
    EXPECT_EQ(Message().m_text, u"Ann");

    Make();
    scene->OpenImmediate();
    // The id after the last valid one falls back to the text of kMissingMessageId.
    scene->ShowMessageScaled(CAdvScene::kLastMessageId + 1, 64.0f, false);
    EXPECT_EQ(scene->GetCurrentText(), u"Lost");
    Frame();
    Frame();
    Frame();
    // At the requested speed of 64 the first glyph would be a quarter visible here and the count
    // 0.
    EXPECT_EQ(Shown(), 1) << "at speed 256";

    scene->SetSpeakerNameById(CAdvScene::kLastMessageId + 1, 1, 1);
    // A name with a bad id gets a fixed text, unlike a message, which takes another entry of the
    // store.
    EXPECT_EQ(scene->GetLabel(1)->m_text, CAdvScene::kInvalidIdText);

    Make();
    store->ready = false;
    scene->ShowMessageScaled(100, 256.0f, false);
    // The scene must also stay ready; a script waiting for this message would otherwise hang.
    EXPECT_FALSE(scene->IsActive()) << "an unready store does not open the box";
    EXPECT_EQ(scene->GetCurrentText(), u"");
    EXPECT_TRUE(scene->IsReady()) << "nothing to wait for";
    scene->Open();
    EXPECT_TRUE(scene->IsBusy()) << "and the box still opens";
    scene->SetSpeakerNameById(100, 0, 0);
    EXPECT_EQ(scene->GetLabel(0)->m_text, CAdvScene::kStoreNotReadyText);
}

TEST_F(AdvSceneTest, AChoiceOfThree)
{
    scene->OpenImmediate();
    // While the answers are open the stick works as direction buttons. The setting has to be off
    // again afterwards.
    scene->ShowChoices(Ids{10, 11, 12, kNo, kNo, kNo});
    EXPECT_TRUE(Pad().m_stickToDirection);
    EXPECT_TRUE(scene->IsBusy());
    // The press that ended the previous text could otherwise answer the choice at once.
    Frame(pel::kPadDecide);
    EXPECT_TRUE(scene->IsBusy()) << "the first frame is skipped";
    Frame(0, 0, pel::kPadDecide);
    // Discards the decide sounds so far, so that the check below counts just the one for the
    // answer.
    Sounds(SE_DECIDE);
    Frame(pel::kPadDown);
    Frame(pel::kPadDecide);
    EXPECT_EQ(Sounds(SE_DECIDE), 1);
    EXPECT_TRUE(scene->IsReady());
    // Results count from 1: one step down from the first answer gives 2.
    EXPECT_EQ(scene->GetChoiceResult(), 2);
    EXPECT_FALSE(Pad().m_stickToDirection);
    EXPECT_FALSE(scene->IsChoiceOpen());

    // A tap answers through Advance.
    scene->ShowChoicesText({u"Yes", u"No", u"", u"", u"", u""});
    Frame();
    // This merely records the answer. Advance takes it up and clears the mark, and the next update
    // ends the choice.
    scene->DecideChoice(3);
    EXPECT_TRUE(scene->IsChoiceDecided());
    scene->Advance();
    EXPECT_FALSE(scene->IsChoiceDecided());
    Frame();
    EXPECT_TRUE(scene->IsReady());
}

TEST_F(AdvSceneTest, GuardsAndWhatScriptsMayPass)
{
    scene->Close();
    EXPECT_FALSE(scene->IsBusy()) << "not open";
    scene->Open();
    for (int n = 0; n < 5; ++n) Frame();
    scene->Open();
    // Five frames before and ten after make up the usual fifteen, so the second call did not
    // restart the opening.
    EXPECT_EQ(FramesUntilReady(), 10) << "a second open while busy does nothing";

    // Slots run from 0 to 9. The values on either side of the range are ignored, and untouched
    // slots keep "Dummy".
    scene->SetSubstitution(10, u"Ten");
    scene->SetSubstitution(-1, u"Less");
    scene->SetSubstitution(3, u"Three");
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(Message().GetSubstitution(slot), slot == 3 ? u"Three" : u"Dummy") << slot;
    }

    ChildView child;
    SetGameStateView(&child);
    // The child's form changes the portrait asked for: form 1 turns 231 into 18, and form 0 turns
    // 19 into 232. Without a child the index is used as given.
    scene->SetPortrait(231, 0);
    EXPECT_EQ(scene->GetPortraitIndex(0), 18);
    child.form = 0;
    scene->SetPortrait(19, 0);
    EXPECT_EQ(scene->GetPortraitIndex(0), 232);
    SetGameStateView(nullptr);
    scene->SetPortrait(231, 0);
    EXPECT_EQ(scene->GetPortraitIndex(0), 231) << "no child";
    // Indices outside the table fall back to portrait 0, both in the number and in the texture.
    for (int bad : {-5, 300}) {
        scene->SetPortrait(bad, 1);
        EXPECT_EQ(scene->GetPortraitIndex(1), 0) << bad;
        EXPECT_EQ(scene->GetPortraitRecord(1)->GetTexture(), pel::FindTexture(GetPortraitName(0)));
    }

    scene->SetSpeakerNameText(u"Bo", 7, 0);
    Frame();
    EXPECT_EQ(scene->GetLabel(0)->m_text, u"Bo");
    EXPECT_FLOAT_EQ(scene->GetLabel(0)->GetFont()->m_outlines[1].corners[0].g, 31.0f / 255.0f)
        << "an unknown colour set reads as set 0";
    const int active = scene->GetActiveSpeaker();
    // Sides other than 0 and 1 must be refused by each of these calls before they index anything.
    // The checks after the loop compare the state of both sides.
    for (int side : {2, -1}) {
        scene->SetPortrait(5, side);
        scene->SetActiveSpeaker(side);
        scene->SetSpeakerNameText(u"Zed", 0, side);
        scene->ClearSpeakerText(side);
        scene->HidePortrait(side);
        scene->ShowEmotion(1, {}, side);
        scene->HideEmotion(side);
        scene->SetExpressionShown(true, side);
    }
    EXPECT_EQ(scene->GetActiveSpeaker(), active);
    EXPECT_EQ(scene->GetPortraitIndex(0), 231);
    EXPECT_EQ(scene->GetPortraitIndex(1), 0);
    EXPECT_EQ(scene->GetLabel(0)->m_text, u"Bo");
    scene->ShowEmotion(7, {}, 0);
    EXPECT_FALSE(scene->GetPortraitRecord(0)->GetEmotion()->IsRunning()) << "kinds past 6";
}

TEST_F(AdvSceneTest, OnlyTheSceneThatEnteredTalkInputLeavesIt)
{
    // Stands for another user of the mode. The scene notes whether it was the one that switched it
    // on, and leaves it on closing just in that case.
    pel::EnterTalkInputMode();
    scene->CloseImmediately();
    EXPECT_TRUE(pel::IsTalkInputMode()) << "never opened";
    scene->Open();
    FramesUntilReady();
    scene->Close();
    FramesUntilReady();
    EXPECT_TRUE(pel::IsTalkInputMode()) << "it was on before opening";
    pel::LeaveTalkInputMode();
}

TEST_F(AdvSceneTest, SpeakerColoursDimTheOtherSide)
{
    scene->SetPortrait(0, 0);
    scene->SetPortrait(1, 1);
    // Setting a portrait makes its side the speaker, so the later call wins.
    EXPECT_EQ(scene->GetActiveSpeaker(), 1);
    EXPECT_FLOAT_EQ(scene->GetPortraitRecord(1)->GetTintAlpha().r, 1.0f);
    EXPECT_FLOAT_EQ(scene->GetPortraitRecord(0)->GetTintAlpha().r, 0.5f);
    const OutlineLayer& dim = scene->GetLabel(0)->GetFont()->m_outlines[0];
    // The name's outline is dimmed together with the picture. The colour channels are halved and
    // the alpha stays at 1.
    EXPECT_FLOAT_EQ(dim.corners[0].r, 0.5f) << "white halved";
    EXPECT_FLOAT_EQ(dim.corners[0].a, 1.0f);
    scene->SetActiveSpeaker(0);
    EXPECT_FLOAT_EQ(scene->GetLabel(0)->GetFont()->m_outlines[0].corners[0].r, 1.0f);
    EXPECT_FLOAT_EQ(scene->GetPortraitRecord(1)->GetTintAlpha().r, 0.5f);
}

TEST_F(AdvSceneTest, OptionLinksReachOnlyALiveScene)
{
    SystemOption options;
    EXPECT_TRUE(scene->AreExpressionNodesEnabled());
    // For these options 1 means switched off. The setter reaches the running scene at once,
    // without a new message or an update.
    options.SetAdvOptionA(1);
    EXPECT_FALSE(scene->AreExpressionNodesEnabled());
    options.SetAdvOptionB(1);
    EXPECT_FALSE(scene->ArePicturesEnabled());
    EXPECT_FALSE(scene->GetPortraitRecord(0)->m_drawEnabled);

    // The readings belong to language 0, so the scene is made again in it before the option is
    // tried.
    store->SetLanguageIndex(0);
    Make();
    EXPECT_TRUE(scene->IsRubyShown());
    options.SetRubi(1);
    EXPECT_FALSE(scene->IsRubyShown());
    options.SetRubi(0);
    EXPECT_TRUE(scene->IsRubyShown());
    scene.reset();
    // The destructor has cleared the link, so the setter finds no scene to call.
    options.SetRubi(1);
    EXPECT_EQ(pel::GetPlaydataLinks().setAdvRubi, nullptr);
}

TEST_F(AdvSceneTest, MoodIconsGoToTheIconScene)
{
    // No icon scene exists yet, so this call must do nothing.
    scene->ShowMoodIcon(nullptr, 3, 1, 0);
    MoodIcons icons;
    // The recorder stores the pointer without using what it points to, so any distinct address
    // will do as a character.
    const CCharaBase* chara = reinterpret_cast<const CCharaBase*>(&icons);
    scene->ShowMoodIcon(const_cast<CCharaBase*>(chara), 5, 1, 1);
    EXPECT_EQ(icons.shown, chara);
    EXPECT_EQ(icons.icon, 5);
    EXPECT_TRUE(icons.loop);
    EXPECT_TRUE(icons.silent);
    // A negative timeout is what the scene passes for an icon shown this way.
    EXPECT_FLOAT_EQ(icons.timeoutFrames, -1.0f);
    scene->HideCharaMoodIcon(const_cast<CCharaBase*>(chara));
    EXPECT_EQ(icons.hidden, chara);
}

TEST(AdvColour, FromRgba8)
{
    // The bytes from the top are alpha, red, green and blue. Vertex colours are packed
    // differently, with red in the lowest byte.
    const pel::Color4f c = ColorFromRGBA8(0x80FF3300u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 0x80 / 255.0f);
}

TEST_F(AdvSceneTest, ExpressionCodesSelectTheirNodes)
{
    // Each pair is the code a script passes and the node it selects. The two numbers do not run in
    // step, and code 8 leads back to node 0.
    for (const auto& [code, node] : std::vector<std::pair<int, int>>{{1, 1}, {3, 4}, {4, 6}, {6, 9}, {8, 0}}) {
        scene->SetPortraitExpression(0, code);
        EXPECT_EQ(scene->GetMenu()->GetSelectedExpression(0), node) << code;
    }
    scene->SetExpressionShown(true, 1);
    EXPECT_EQ(scene->GetMode(), CAdvScene::kOpExpression);
    // No code was set for side 1, so its node 0 is the one shown.
    EXPECT_TRUE(pel::IsNodeVisible(scene->GetMenu()->GetExpressionNode(1, 0), false));
    scene->SetExpressionShown(false, 1);
    EXPECT_FALSE(pel::IsNodeVisible(scene->GetMenu()->GetExpressionNode(1, 0), false));
}

TEST_F(AdvSceneTest, WithPageInputOffTheButtonsDoNotAcknowledgeTheText)
{
    StartMessage(u"Ab", 256.0f);
    // Two frames type the text, and the others let the scene settle into waiting for the player.
    for (int n = 0; n < 10; ++n) Frame();
    ASSERT_EQ(scene->GetMode(), CAdvScene::kOpMessageWait);
    scene->SetPageInputOff(true);
    // Neither button may end the text now. Once the setting is off again, a new press is needed.
    Frame(pel::kPadDecide);
    Frame(pel::kPadCancel);
    EXPECT_FALSE(scene->IsReady()) << "the owner closes the text";
    scene->SetPageInputOff(false);
    Frame(pel::kPadDecide);
    EXPECT_TRUE(scene->IsReady());
}

} // namespace advscenetest
