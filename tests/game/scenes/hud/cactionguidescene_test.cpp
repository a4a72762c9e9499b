#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "support/memoryarc.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuishopmodel.h"
#include "ui/uifixture.h"

namespace {

// Height of one row in the keyboard atlas, used for the expected VTrans values.
constexpr float kSeventh = 1.0f / 7.0f;
constexpr int32_t kGuideMessage = 28000050;

// A balloon: its picture (node 0), the text node and the glyph ("mat_btn").
pel::uilayout::Layout GuideBalloonLayout(const char* textNode)
{
    // The picture is added first because BalloonShown() asks for node 0.
    pel::uilayout::Layout l;
    const int all = l.AddNode("fukidasi_all");
    l.AddMesh(all, {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    l.AddMesh(l.AddNode(textNode), {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    // The 9.0 values match none of the expected glyph values, so a parameter the scene fails to
    // write shows up in the checks.
    l.AddMesh(l.AddNode("btn", all), {0, 0, 0}, {1, 1, 0},
              {{"BaseAlpha", {1.0f}}, {"UTrans", {9.0f}}, {"VTrans", {9.0f}}, {"UScale", {9.0f}}, {"VScale", {9.0f}}},
              "layout_btn");
    // The scene's glyph material is looked up by name, so the name has to go on right after the
    // glyph's mesh, while that is still the last material.
    l.NameLastMaterial("mat_btn");
    return l;
}

class GuideTexts : public CMessage {
public:
    // Any id but the guide's yields a different text, so a wrong id fails the text check.
    std::u16string GetText(uint32_t id) override { return id == kGuideMessage ? u"Talk" : u"...?"; }
    void UseLanguage(int language) { m_language = language; }
};

// The three layouts in a loaded archive, the atlases in the cache, pad 0
// unplugged, the play data with its default bindings, a character manager
// of plain characters and an orthographic field camera as the current one:
// one world unit one pixel, the screen centre the origin, so that a point
// lands at a hundredth of itself in the scene's units.
class ActionGuideTest : public uitest::UITest {
protected:
    // The archive manager comes first and the archive second, since the scene needs the layouts
    // when Make() builds it. The scene itself is not built here, which lets a test change the
    // options beforehand.
    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        for (int i = 0; i < CActionGuideScene::kBalloonCount; ++i) {
            ASSERT_TRUE(b.AddData(CActionGuideScene::kModelNames[i], 0,
                                  GuideBalloonLayout(CActionGuideScene::kLabelNodes[i]).Build()));
        }
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        const std::vector<uint8_t> white(4, 255);
        for (const char* name : {"keyboard_01", "btn_xbox_01", "layout_btn"}) {
            // The fixture keeps ownership of the textures; registering hands the cache a raw
            // pointer, which the glyph tests compare with FindTexture().
            textures.push_back(pel::MakeTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back().get(), name);
        }
        field.Setup(1920, 1080, pel::CUICamera::kModeOrtho);
        field.m_zoom = 1.0f;
        field.UpdateAll();
        pel::currentUICamera = &field;

        peripheral = std::make_unique<pel::CPeripheral>();
        icons = std::make_unique<CKeyIconMng>();
        playdata = std::make_unique<CPlaydata>();
        texts = std::make_unique<GuideTexts>();
        texts->UseLanguage(1);
        charas = std::make_unique<CCharaMng>();
        charas->SetFactory([](int32_t, int32_t) { return std::make_unique<CCharaBase>(); });
    }
    // Takes things down in reverse order of use: the scene goes before the characters, texts, play
    // data and textures it works with, and the archive before its manager. Resetting an empty
    // pointer does nothing, so this also works for a test that stopped early in SetUp().
    void TearDown() override
    {
        guide.reset();
        charas.reset();
        texts.reset();
        playdata.reset();
        icons.reset();
        peripheral.reset();
        textures.clear();
        arc.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }
    CActionGuideScene& Make()
    {
        guide = std::make_unique<CActionGuideScene>();
        return *guide;
    }
    // Needs Make() first. An update moves a running fade by 2, so n updates move it by 2n until it
    // reaches 0 or 30.
    void Updates(int n)
    {
        for (int i = 0; i < n; ++i) guide->Update(1.0f / 60.0f);
    }
    std::vector<float> Fades() const
    {
        return {guide->GetFadeTimer(0), guide->GetFadeTimer(1), guide->GetFadeTimer(2)};
    }
    // The model alpha is the fade timer over 30: a timer of 20 gives 20 / 30.
    float ModelAlpha(int b) const { return guide->GetModel(b)->m_modelAlpha; }
    float LabelAlpha(int b) const { return guide->GetLabel(b)->GetFont()->m_globalAlpha; }
    bool BalloonShown(int b) const { return pel::IsNodeVisible(guide->GetModel(b)->GetNode(0), false); }
    float Glyph(int b, const char* name) const
    {
        // The parameter must exist in the material, as the result is dereferenced without a check;
        // GuideBalloonLayout() adds the ones used here.
        return *pel::FindNamedParameter(guide->GetGlyphMaterial(b), name, -1);
    }
    pel::CTexture* GlyphTexture(int b) const { return guide->GetGlyphMaterial(b)->m_textures.front().texture; }
    void PlugPad(bool on)
    {
        // The connected flag is set before the scene is told, so the scene finds the new state
        // when it picks the glyph.
        peripheral->GetPadState(0)->SetConnected(on);
        guide->OnInputDeviceChanged();
    }

    std::unique_ptr<pel_test::MemoryArc> arc;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    pel::CUICamera field;
    std::unique_ptr<pel::CPeripheral> peripheral;
    std::unique_ptr<CKeyIconMng> icons;
    std::unique_ptr<CPlaydata> playdata;
    std::unique_ptr<GuideTexts> texts;
    std::unique_ptr<CCharaMng> charas;
    std::unique_ptr<CActionGuideScene> guide;
};

TEST_F(ActionGuideTest, TheBalloonIsChosenByTheTextLengthAndTheScript)
{
    // Up to 4 characters take balloon 0. Balloon 1 then holds up to 8, but only 7 in language 1: 8
    // characters give balloon 2 there and balloon 1 in languages 0, 9, 10 and 11.
    const struct {
        int language;
        std::u16string text;
        int balloon;
    } cases[] = {
        {1, u"abcd", 0},      {0, u"abcd", 0},     {0, u"abcde", 1},    {9, u"abcdefgh", 1}, {10, u"abcdefgh", 1},
        {11, u"abcdefgh", 1}, {0, u"abcdefgh", 1}, {1, u"abcdefgh", 2}, {1, u"abcdefg", 1},  {0, u"abcdefghi", 2},
    };
    // One scene serves all the cases, so a choice must not depend on the balloon used before.
    Make();
    for (const auto& c : cases) {
        texts->UseLanguage(c.language);
        guide->ShowTextAtCharacter(c.text, 0);
        EXPECT_EQ(guide->GetCurrent(), c.balloon) << c.language << " " << c.text.size();
        EXPECT_EQ(guide->GetLabel(c.balloon)->m_text, c.text);
        EXPECT_TRUE(guide->IsShown());
    }
    // By message id the text comes from GuideTexts; "Talk" has 4 characters and so lands in
    // balloon 0.
    guide->ShowAtCharacter(kGuideMessage, 0);
    EXPECT_EQ(guide->GetCurrent(), 0);
    EXPECT_EQ(guide->GetLabel(0)->m_text, u"Talk");
}

TEST_F(ActionGuideTest, AShowFadesItsBalloonInWhileTheOthersFadeOut)
{
    Make();
    EXPECT_EQ(Fades(), (std::vector<float>{0, 0, 0}));
    EXPECT_FLOAT_EQ(ModelAlpha(0), 0.0f);
    guide->ShowAtPosition(kGuideMessage, {10.0f, 0.0f, 0.0f});
    // The Show steps the fade once; fifteen steps in all.
    EXPECT_EQ(Fades(), (std::vector<float>{2, 0, 0}));
    // 2 from the Show plus 13 times 2 is 28; one more update reaches the full 30.
    Updates(13);
    EXPECT_FLOAT_EQ(guide->GetFadeTimer(0), 28.0f);
    Updates(1);
    EXPECT_FLOAT_EQ(guide->GetFadeTimer(0), 30.0f);
    // Five more updates would take an unbounded timer to 40 and the alpha above 1, so this checks
    // the upper limit.
    Updates(5);
    EXPECT_FLOAT_EQ(ModelAlpha(0), 1.0f);
    EXPECT_FLOAT_EQ(LabelAlpha(0), 1.0f);

    // A longer text at the same spot cross-fades to balloon 2.
    guide->ShowTextAtCharacter(u"abcdefghijk", CActionGuideScene::kNoCharacter);
    EXPECT_EQ(guide->GetCurrent(), 2);
    // The Show itself steps both sides once: balloon 0 from 30 to 28 and balloon 2 from 0 to 2.
    EXPECT_EQ(Fades(), (std::vector<float>{28, 0, 2}));
    Updates(4);
    EXPECT_EQ(Fades(), (std::vector<float>{20, 0, 10}));
    EXPECT_FLOAT_EQ(ModelAlpha(0), 20.0f / 30.0f);
    EXPECT_FLOAT_EQ(LabelAlpha(0), 20.0f / 30.0f);
    EXPECT_FLOAT_EQ(ModelAlpha(2), 10.0f / 30.0f);

    guide->Clear();
    EXPECT_FALSE(guide->IsShown());
    // Balloon 0 stands at 20 and needs 10 updates to reach 0, balloon 2 at 10 needs 5; the
    // remaining updates check that no timer goes below 0.
    Updates(14);
    EXPECT_EQ(Fades(), (std::vector<float>{0, 0, 0}));
}

TEST_F(ActionGuideTest, OnlyASpotMoreThanATenthAwayRestartsTheFade)
{
    Make();
    guide->ShowAtPosition(kGuideMessage, {10.0f, 0.0f, 0.0f});
    Updates(9);
    EXPECT_FLOAT_EQ(guide->GetFadeTimer(0), 20.0f);
    // 0.05 away in x and in z is about 0.07 in all, under a tenth, so the fade goes on from 20 to
    // 22.
    guide->ShowAtPosition(kGuideMessage, {10.05f, 0.0f, 0.05f});
    EXPECT_FLOAT_EQ(guide->GetFadeTimer(0), 22.0f);
    // 0.2 in x from the last spot is over a tenth: the timer starts again from 0 and the Show's
    // own step makes it 2.
    guide->ShowAtPosition(kGuideMessage, {10.25f, 0.0f, 0.05f});
    EXPECT_FLOAT_EQ(guide->GetFadeTimer(0), 2.0f);
    EXPECT_EQ(guide->GetCharacter(), CActionGuideScene::kNoCharacter);
    // Over a spot: 2.1 right and 18 up, in the scene's units.
    const Eigen::Vector3f at = guide->GetModel(0)->m_root.m_translation;
    // (10.25 + 2.1) / 100 = 0.1235. For the height only the distance is checked, not the sign.
    EXPECT_NEAR(at.x(), (10.25f + 2.1f) / 100.0f, 1e-4f);
    EXPECT_NEAR(std::abs(at.y()), 18.0f / 100.0f, 1e-4f);
}

TEST_F(ActionGuideTest, HideNowDropsEveryAlphaAtOnce)
{
    Make();
    guide->ShowAtPosition(kGuideMessage, {0.0f, 0.0f, 0.0f});
    Updates(20);
    guide->ShowTextAtCharacter(u"abcdefghijk", -1);
    // Leaves two balloons in mid-fade, balloon 0 at 22 and balloon 2 at 8, so that HideNow() has
    // more than one to clear. No update follows it before the checks.
    Updates(3);
    guide->HideNow();
    EXPECT_FALSE(guide->IsShown());
    EXPECT_EQ(Fades(), (std::vector<float>{0, 0, 0}));
    for (int b = 0; b < CActionGuideScene::kBalloonCount; ++b) {
        EXPECT_FLOAT_EQ(ModelAlpha(b), 0.0f) << b;
        EXPECT_FLOAT_EQ(LabelAlpha(b), 0.0f) << b;
    }
}

TEST_F(ActionGuideTest, TheGuideOptionHidesTheBalloonsButNotTheTexts)
{
    // Written straight to the field before the scene exists, so the scene has to read the option
    // when it is built. 1 hides the balloons, 0 shows them.
    playdata->Options().actionGuide = 1;
    Make();
    for (int b = 0; b < CActionGuideScene::kBalloonCount; ++b) EXPECT_FALSE(BalloonShown(b)) << b;
    guide->ShowAtPosition(kGuideMessage, {0.0f, 0.0f, 0.0f});
    Updates(14);
    EXPECT_FALSE(BalloonShown(0));
    // The fade runs on behind a hidden balloon: 2 + 14 * 2 = 30, and the label is fully opaque.
    EXPECT_FLOAT_EQ(LabelAlpha(0), 1.0f);

    // The options reach the scene while it lives, and nothing after it goes.
    playdata->Options().SetActionGuide(0);
    for (int b = 0; b < CActionGuideScene::kBalloonCount; ++b) EXPECT_TRUE(BalloonShown(b)) << b;
    playdata->Options().SetActionGuide(1);
    EXPECT_FALSE(BalloonShown(2));
    // The scene must take its callback out of the links when it goes, or the next SetActionGuide()
    // would call into a destroyed object.
    guide.reset();
    EXPECT_EQ(pel::GetPlaydataLinks().showActionGuideBalloons, nullptr);
    playdata->Options().SetActionGuide(0);
    EXPECT_EQ(playdata->Options().actionGuide, 0);
}

TEST_F(ActionGuideTest, TheGlyphFollowsTheBindingAndTheDevice)
{
    SystemOption& options = playdata->Options();
    Make();
    // Keyboard: the action's key code 0xFA is key icon 99.
    EXPECT_EQ(guide->GetLastKey(), 99);
    for (int b = 0; b < CActionGuideScene::kBalloonCount; ++b) {
        EXPECT_EQ(GlyphTexture(b), pel::FindTexture("keyboard_01")) << b;
        // Icons lie 16 to a row: 99 = 6 * 16 + 3, so column 3 at a sixteenth each and row 6 at a
        // seventh each, with V counted negative.
        EXPECT_FLOAT_EQ(Glyph(b, "UTrans"), 3.0f * 0.0625f);
        EXPECT_FLOAT_EQ(Glyph(b, "VTrans"), -6.0f * kSeventh);
        EXPECT_FLOAT_EQ(Glyph(b, "UScale"), 1.3f * 1.25f);
        EXPECT_FLOAT_EQ(Glyph(b, "VScale"), 0.14285715f);
    }
    // Return (0x1C) is icon 55, on the next update.
    options.SetKeyBinding(CActionGuideScene::kActionButton, 0x1C);
    // Still the old column, because a changed binding is only picked up by an update.
    EXPECT_FLOAT_EQ(Glyph(1, "UTrans"), 3.0f * 0.0625f);
    Updates(1);
    // 55 = 3 * 16 + 7: column 7, row 3.
    EXPECT_FLOAT_EQ(Glyph(1, "UTrans"), 7.0f * 0.0625f);
    EXPECT_FLOAT_EQ(Glyph(1, "VTrans"), -3.0f * kSeventh);

    // A pad, at once: its mask 0x800 is glyph 0.
    PlugPad(true);
    EXPECT_EQ(guide->GetLastPadButton(), 0x800);
    for (int b = 0; b < CActionGuideScene::kBalloonCount; ++b) {
        EXPECT_EQ(GlyphTexture(b), pel::FindTexture("btn_xbox_01")) << b;
        EXPECT_FLOAT_EQ(Glyph(b, "UTrans"), 0.0f);
        EXPECT_FLOAT_EQ(Glyph(b, "VTrans"), 0.0f);
        // The scales must be set back too, since the keyboard glyph left 1.3 * 1.25 and a seventh
        // in the same parameters.
        EXPECT_FLOAT_EQ(Glyph(b, "UScale"), 1.0f);
        EXPECT_FLOAT_EQ(Glyph(b, "VScale"), 1.0f);
    }
    options.SetPadBinding(CActionGuideScene::kActionButton, 0x8000);
    Updates(1);
    EXPECT_FLOAT_EQ(Glyph(2, "UTrans"), 0.08f);
    // A mask of two bits has no glyph of its own: the last one stands in.
    options.SetPadBinding(CActionGuideScene::kActionButton, 0x8000 | 0x800);
    Updates(1);
    // Eight steps of 0.08 along the pad atlas.
    EXPECT_FLOAT_EQ(Glyph(2, "UTrans"), 0.64f);

    PlugPad(false);
    EXPECT_EQ(GlyphTexture(0), pel::FindTexture("keyboard_01"));
    // The key binding set earlier still holds after the pad is gone, and no update is needed to
    // show it.
    EXPECT_FLOAT_EQ(Glyph(0, "UTrans"), 7.0f * 0.0625f);
}

TEST_F(ActionGuideTest, AFollowedCharacterWhoLeavesKeepsTheBalloonWhereItStood)
{
    CCharaBase* chara = charas->SpawnChara(20, 0, 6, {100.0f, 50.0f, 0.0f, 1.0f}, 0.0f);
    ASSERT_NE(chara, nullptr);
    Make();
    guide->ShowAtCharacter(kGuideMessage, chara->GetCharaKey());
    EXPECT_EQ(guide->GetCharacter(), chara->GetCharaKey());
    EXPECT_TRUE(guide->GetPosition(1).isApprox(Eigen::Vector3f(100.0f, 50.0f, 0.0f)));
    // 24 up over a character.
    const Eigen::Vector3f at = guide->GetModel(0)->m_root.m_translation;
    // A character gets no sideways offset, so x is 100 / 100; the height is (50 + 24) / 100 =
    // 0.74.
    EXPECT_NEAR(at.x(), 1.0f, 1e-4f);
    EXPECT_NEAR(std::abs(at.y()), 0.74f, 1e-4f);
    Updates(5);
    EXPECT_FLOAT_EQ(guide->GetFadeTimer(0), 12.0f);
    // The same character again keeps the fade; another restarts it.
    guide->ShowAtCharacter(kGuideMessage, chara->GetCharaKey());
    EXPECT_FLOAT_EQ(guide->GetFadeTimer(0), 14.0f);

    // The pointer is dead from here on, so the checks below use literal coordinates.
    charas->DeleteChara(chara);
    Updates(3);
    EXPECT_TRUE(guide->GetPosition(0).isApprox(Eigen::Vector3f(100.0f, 50.0f, 0.0f)));
    EXPECT_NEAR(guide->GetModel(0)->m_root.m_translation.x(), 1.0f, 1e-4f);

    // No character has key 77, so the position falls back to zero, while the new key still
    // restarts the fade.
    guide->ShowAtCharacter(kGuideMessage, 77);
    EXPECT_FLOAT_EQ(guide->GetFadeTimer(0), 2.0f);
    EXPECT_TRUE(guide->GetPosition(0).isZero());
}

} // namespace
