// The wardrobe as the game runs it: the list over the costume table, the
// question before a change, what a change does to the record and to the
// player's model, the touch events, the turning preview, the way out and
// the preview's draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "game/scenes/menu/crmenucharacamera.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "storage/save/csavemodel.h"
#include "storage/save/msgfields.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"
#include "ui/scene/cbtnguide.h"
#include "wardrobefixture.h"

namespace wardrobetest {
namespace {

// The yaw of the preview is in radians; the turning and drawing tests build their expected angles
// from this.
constexpr float kPi = std::numbers::pi_v<float>;

TEST_F(WardrobeTest, NineteenEntriesOverEightRowsAndARowWithoutEntryHides)
{
    Wear(0, 0);
    Open();
    EXPECT_EQ(Window().GetEntries().size(), 19u);
    for (int i = 0; i < CObj_cos_window_01::kRows; ++i) EXPECT_TRUE(Window().GetRow(i)->IsVisibleInTree()) << i;
    EXPECT_EQ(RowName(0), Text(26000010));
    // The last page ends on the last entry.
    Window().GetSorter()->SetCursor(7, 99);
    Window().RefreshRows();
    EXPECT_EQ(Window().GetSorter()->GetFirstRow(), 11);
    EXPECT_EQ(RowName(7), Text(26000092)) << "entry 18, costume 4";
    EXPECT_EQ(RowName(6), Text(26000090)) << "entry 17, costume 15";
    // A row without an entry must hide and drop its worn mark, whatever index it is given.
    Window().GetRow(3)->SetRow(nullptr, 7);
    EXPECT_FALSE(Window().GetRow(3)->IsVisibleInTree());
    EXPECT_FALSE(Window().GetRow(3)->IsWornMark());
}

TEST_F(WardrobeTest, TheCursorStartsOnTheWornEntryOrOnTheFirst)
{
    struct Case {
        int32_t number;
        int32_t colour;
        int entry;
    };
    // Costume 0 takes entries 0 to 5 and costume 10 starts at entry 6, so 10 with colour 3 is
    // entry 6 + 3 = 9. The last two pairs are not in the table and fall back to entry 0.
    for (const Case c : {Case{10, 3, 9}, Case{0, 0, 0}, Case{0, 5, 5}, Case{3, 0, 12}, Case{4, 0, 18},
                         Case{15, 0, 17}, Case{3, 2, 0}, Case{7, 0, 0}}) {
        // Worn before opening, because the cursor is placed as the scene opens.
        Wear(c.number, c.colour);
        Open();
        EXPECT_EQ(CursorEntry(), c.entry) << c.number << "/" << c.colour;
        ASSERT_TRUE(Window().GetSelected().has_value());
        EXPECT_EQ(Window().GetSelected()->costume, costume::Table()[size_t(c.entry)].costume);
        const int row = Window().GetSorter()->GetCursor().first;
        const bool matched = costume::FindWorn(c.number, c.colour).has_value();
        // A pair outside the table still puts the cursor on entry 0, but no row may carry the worn
        // mark then.
        EXPECT_EQ(WornRows(), matched ? std::vector<int>{row} : std::vector<int>{}) << c.number;
        Close();
    }
}

TEST_F(WardrobeTest, TheRowsNameTheirCostumesForTheLook)
{
    // Look 2: the first field 1 with look bit 0.
    Wear(10, 0, 1, 0);
    Open();
    EXPECT_EQ(scene->GetLookIndex(), 2);
    EXPECT_EQ(scene->GetCharaId(), 3);
    // Entry 6 (costume 10, name index 7) is on the first row of the page.
    EXPECT_EQ(CursorEntry(), 6);
    // Entry numbers run over the whole list and rows over the page, so the first row is subtracted
    // to find where entry 6 is shown.
    const int top = Window().GetSorter()->GetFirstRow();
    EXPECT_EQ(RowName(6 - top), Text(26000055));
}

TEST_F(WardrobeTest, DecliningOrCancellingChangesNothingAndKeepsTheCursor)
{
    Wear(10, 3);
    Open();
    const CObj_cos_window_01_select* row0 = Window().GetRow(0);
    MoveTo(12);
    Ask();
    ASSERT_NE(row0->GetTouch()->GetTapButton(), nullptr);
    EXPECT_FALSE(row0->GetTouch()->GetTapButton()->IsEnabled()) << "rows off while asking";
    // Answer 1 is the no and answer 0 the yes.
    Answer(1);
    EXPECT_TRUE(row0->GetTouch()->GetTapButton()->IsEnabled());
    EXPECT_EQ(CursorEntry(), 12);
    EXPECT_EQ(data.player.bodyVariant, 10);
    EXPECT_EQ(data.player.GetCostume(), 3);

    Ask();
    // Cancel while the question is up counts as a no. The sound is checked at the end because the
    // state alone would not tell the two ways out apart.
    Press(pel::kPadCancel);
    for (int n = 0; n < 600 && scene->GetState() != &CCostumeChangeScene::StateSelect; ++n) Frame();
    EXPECT_EQ(scene->GetState(), &CCostumeChangeScene::StateSelect);
    EXPECT_EQ(CursorEntry(), 12);
    EXPECT_EQ(data.player.bodyVariant, 10);
    EXPECT_EQ(data.player.GetCostume(), 3);
    EXPECT_FALSE(data.player.IsCostumeChanged());
    const std::vector<uint32_t> ids = sound.Ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), SE_CANCEL), ids.end());
}

TEST_F(WardrobeTest, AChangeIsWrittenAndShownOnThePlayer)
{
    RecordingPlayer* player = charatest::SpawnPlayer<RecordingPlayer>();
    ASSERT_NE(player, nullptr);
    // The body must match the costume worn in the record; otherwise the first change would already
    // need a new body.
    player->SetupBodyModel(1, 10);
    Wear(10, 3);
    Open();
    EXPECT_EQ(WornRows(), std::vector<int>{Window().GetSorter()->GetCursor().first});

    // Another colour of the worn costume: the body stays.
    MoveTo(10);
    const CCharaBase* body = player->GetBodyModel();
    Ask();
    Answer(0);
    EXPECT_EQ(data.player.bodyVariant, 10);
    EXPECT_EQ(data.player.GetCostume(), 4);
    EXPECT_TRUE(data.player.IsCostumeChanged());
    // The same address means the model was kept and only its look was changed.
    EXPECT_EQ(player->GetBodyModel(), body);
    EXPECT_NE(body->FindMaterial("mat_ch_000_10_head"), nullptr);
    EXPECT_TRUE(player->frames.empty());
    EXPECT_EQ(WornRows(), std::vector<int>{Window().GetSorter()->GetCursor().first});

    // Another costume: a new body and ten updates.
    MoveTo(13);
    Ask();
    Answer(0);
    EXPECT_EQ(data.player.bodyVariant, 11);
    EXPECT_EQ(data.player.GetCostume(), 0);
    EXPECT_EQ(scene->GetShownCostume(), 11);
    ASSERT_NE(player->GetBodyModel(), nullptr);
    EXPECT_NE(player->GetBodyModel()->FindMaterial("mat_ch_000_11_head"), nullptr) << "the body of costume 11";
    // The new body is run for ten steps of 0.016 at once. The colour change above recorded none,
    // so all ten belong to this change.
    EXPECT_EQ(player->frames, std::vector<float>(10, 0.016f));
    EXPECT_EQ(WornRows(), std::vector<int>{Window().GetSorter()->GetCursor().first});

    // The worn entry again: the same values, the body kept.
    body = player->GetBodyModel();
    data.player.costumeChanged = 0;
    Ask();
    Answer(0);
    EXPECT_EQ(data.player.bodyVariant, 11);
    EXPECT_EQ(data.player.GetCostume(), 0);
    EXPECT_EQ(player->GetBodyModel(), body);
    // Still ten in total: choosing the worn entry again has run no further updates.
    EXPECT_EQ(player->frames.size(), 10u);

    // The slot keeps what was chosen.
    CSaveModel saved;
    saved.FarmMain() = data;
    msgpack::sbuffer buf;
    pel::save::Packer pk(buf);
    saved.Pack(pk);
    CSaveModel loaded;
    // Read into a second model, so the values can only come from the packed bytes.
    loaded.Unpack(buf.data(), buf.size());
    EXPECT_EQ(loaded.FarmMain().player.bodyVariant, 11);
    EXPECT_EQ(loaded.FarmMain().player.GetCostume(), 0);
}

TEST_F(WardrobeTest, WithoutAPlayerTheRecordChangesAndTheShownCostumeStays)
{
    Wear(0, 1);
    Open();
    // Entry 12 is costume 3 in colour 0. The record takes it even with no player to dress, while
    // the shown costume stays at the 0 it opened with.
    MoveTo(12);
    Ask();
    Answer(0);
    EXPECT_EQ(data.player.bodyVariant, 3);
    EXPECT_EQ(data.player.GetCostume(), 0);
    EXPECT_EQ(scene->GetShownCostume(), 0);
}

TEST_F(WardrobeTest, ATappedRowAsksAtOnceAndTheChoiceTouchesCountOnlyWhenShown)
{
    Wear(0, 0);
    Open();
    // Hidden: nothing happens.
    scene->OnTouchEvent(CCostumeChangeScene::kChoiceTouchBase, 0);
    EXPECT_FALSE(scene->GetChoiceWindow()->IsFinished());
    EXPECT_EQ(scene->GetState(), &CCostumeChangeScene::StateSelect);

    // One tap both moves the cursor to row 3 and asks, with no second tap needed. The list starts
    // at entry 0, so row 3 is entry 3.
    scene->OnTouchEvent(CCostumeChangeScene::kRowTouchBase + 3, 0);
    EXPECT_EQ(scene->GetState(), &CCostumeChangeScene::StateConfirm);
    EXPECT_EQ(CursorEntry(), 3);
    // Rows the list does not show leave the cursor.
    Window().SetCursorRow(9);
    EXPECT_EQ(CursorEntry(), 3);
    // A choice touch counts only while its window is visible, so the test waits for the step that
    // shows it.
    for (int n = 0; n < 600 && scene->GetWork().step != 2; ++n) Frame();
    ASSERT_TRUE(scene->GetChoiceWindow()->IsVisibleInTree());
    scene->OnTouchEvent(CCostumeChangeScene::kChoiceTouchBase + 0, 0);
    EXPECT_TRUE(scene->GetChoiceWindow()->IsFinished());
    for (int n = 0; n < 600 && scene->GetState() != &CCostumeChangeScene::StateSelect; ++n) Frame();
    EXPECT_EQ(data.player.bodyVariant, 0);
    EXPECT_EQ(data.player.GetCostume(), 3);
}

TEST_F(WardrobeTest, TheStickAndTheArrowKeysTurnThePreviewWithoutWrapping)
{
    Wear(0, 0);
    Open();
    EXPECT_FLOAT_EQ(Window().GetYaw(), -kPi / 4.0f);
    // Ninety frames make half a turn, which is 2 degrees a frame.
    for (int n = 0; n < 90; ++n) {
        Pad().SetAxis(2, 0.5f);
        Frame();
    }
    EXPECT_NEAR(Window().GetYaw(), -kPi / 4.0f + kPi, 1e-4f);
    // A smaller push on the same axis must not turn the preview at all.
    Pad().SetAxis(2, 0.3f);
    Frame();
    EXPECT_NEAR(Window().GetYaw(), -kPi / 4.0f + kPi, 1e-4f) << "inside the dead zone";
    Pad().SetAxis(2, 0.0f);
    // The left key turns at the same speed as the stick, so ninety frames undo the half turn
    // exactly.
    Frames(90, {0, {CObj_cos_window_01::kKeyLeft}, std::nullopt});
    EXPECT_NEAR(Window().GetYaw(), -kPi / 4.0f, 1e-4f);
    Frames(450, {0, {CObj_cos_window_01::kKeyRight}, std::nullopt});
    // 450 frames make 5 pi, two and a half turns, and the angle keeps growing instead of being
    // folded back. The tolerance is wider because the rounding of 450 additions adds up.
    EXPECT_NEAR(Window().GetYaw(), -kPi / 4.0f + 5.0f * kPi, 1e-3f);
}

TEST_F(WardrobeTest, LeavingHidesThenReleasesTheOtherArchivesThenEnds)
{
    Wear(0, 2);
    Open();
    CCharaMng& mng = *CCharaMng::GetInstance();
    // Each costume's archive must be open beforehand, or its absence after leaving would prove
    // nothing.
    for (int32_t number : costume::Numbers()) {
        EXPECT_NE(mng.FindArchive(ArchiveOf(1, number)), nullptr) << number << " opened by its preview";
    }
    Press(pel::kPadCancel);
    EXPECT_EQ(sound.Ids().back(), SE_CANCEL);
    // The way out takes one step a frame: the first hides the windows, the second leaves the
    // archives alone, the third releases them and the fourth ends the scene.
    Frame();
    EXPECT_FALSE(Window().IsVisibleInTree());
    EXPECT_FALSE(scene->GetTitleBar()->IsVisibleInTree());
    Frame();
    EXPECT_NE(mng.FindArchive(ArchiveOf(1, 10)), nullptr);
    Frame();
    for (int32_t number : costume::Numbers()) {
        // Costume 0 is the one worn, so its archive stays open and the others are closed.
        EXPECT_EQ(mng.FindArchive(ArchiveOf(1, number)) != nullptr, number == 0) << number;
    }
    // The previews were built on those archives: they went first.
    EXPECT_EQ(Window().GetCharas().GetCount(), 0);
    EXPECT_TRUE(Alive(kTask));
    Frame();
    EXPECT_FALSE(Alive(kTask));
}

TEST_F(WardrobeTest, ThePreviewDrawsWithTheMenuCameraAndPutsThePreviousBack)
{
    Wear(0, 0);
    Open();
    // Drawing the preview puts its own camera in this global, and whatever is drawn next relies on
    // finding the earlier one there.
    pel::CUICamera* const before = pel::currentUICamera;
    DeviceLog().Clear();
    DrawFrame();
    const size_t drawn = DeviceLog().Draws().size();
    EXPECT_EQ(DeviceLog().Count("ClearDepthStencilView"), 1u);
    EXPECT_EQ(pel::currentUICamera, before);
    CRMenuCharaCamera& camera = Window().GetCamera();
    EXPECT_NEAR(camera.m_offsetX, -345.6f, 1e-3f);
    EXPECT_NEAR(camera.m_offsetY, 1728.0f, 1e-2f);
    const CRMenuChara* preview = Window().GetCharas().FindCostumeChara(1, 0);
    ASSERT_NE(preview, nullptr);
    // The first matrix entry is scale times cosine of the yaw: 1.35 * 0.7071, about 0.955, at the
    // starting angle of -45 degrees.
    EXPECT_NEAR(preview->GetWorld()(0, 0), 1.35f * std::cos(-kPi / 4.0f), 1e-4f);
    EXPECT_NEAR(preview->GetWorld()(0, 3), 0.0f, 1e-6f);

    // The preview is drawn through this node of the frame. With the node hidden the whole pass
    // must drop out, and the depth clear with it.
    pel::SetNodeVisible(Window().GetFrame()->GetModel()->GetNode(CObj_cos_charaframe::kPreviewNode), false);
    DeviceLog().Clear();
    DrawFrame();
    EXPECT_EQ(DeviceLog().Count("ClearDepthStencilView"), 0u);
    // The frame's quad and the model's meshes are gone.
    EXPECT_GE(drawn, DeviceLog().Draws().size() + 2);
}

TEST_F(WardrobeTest, TheTitleBarShowsTheWardrobeIconAndTheGuideTakesItsType)
{
    Wear(0, 0);
    Open();
    const CShopObj_zakka_menu& bar = *scene->GetTitleBar();
    EXPECT_EQ(bar.GetTabCount(), 1);
    EXPECT_FALSE(pel::IsNodeVisible(bar.GetModel()->GetNode(0), false));
    ASSERT_NE(scene->GetButtonGuide(), nullptr);
    // Checked before front is called, which has no defined result on an empty list.
    ASSERT_FALSE(scene->GetButtonGuide()->m_types.empty());
    EXPECT_EQ(scene->GetButtonGuide()->m_types.front(), CCostumeChangeScene::kGuideType);
    // Opening the scene sets the pad's key repeat to its own delay and interval.
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), CCostumeChangeScene::kRepeatDelay);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), CCostumeChangeScene::kRepeatInterval);
}

} // namespace
} // namespace wardrobetest
