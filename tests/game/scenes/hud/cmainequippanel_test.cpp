/*
 * Builds an equip panel from layouts and textures made for the test, then checks what its five
 * positions show, how a slide runs, which touch events reach the scene and where its pieces are
 * clipped. The tests write tools, marks and water into the player's record, call a refill such as
 * UpdateCarousel or Refresh, step updates with Frames and read the public fields of the frame,
 * entries and gauges. The record has to be written before the refill that reads it. Draws are
 * judged by the headless log, which is cleared before the draw under test.
 */
#include "equippaneltest.h"

#include <limits>

#include "render/model/cmeshdraw.h"
#include "ui/cuibutton.h"

namespace equiptest {
namespace {

using FARMMAIN::ToolSlot;

// Starts each test with the default archive, which has the plates and a clip box with an area. A
// test that needs other layouts drops this archive and the textures, then calls MakeArchive again:
// false as the first argument leaves out the plates, false as the second gives a clip box without
// area.
class EquipPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        MakeArchive();
    }
};

TEST_F(EquipPanelTest, BuildHangsFiveEntriesWithGaugesOnTheFrameAndHighlightsTheCurrent)
{
    Build();
    const CMainEquipIconBase& frame = *panel->GetFrame();
    ASSERT_NE(frame.model, nullptr);
    for (int i = 0; i < CMainEquipPanel::kPositions; ++i) {
        // The anchors are checked by index: nodes 3 to 7 of the frame carry positions 0 to 4, so a
        // node inserted before them in the layout would break this match.
        EXPECT_EQ(frame.anchors[static_cast<size_t>(i)], frame.model->GetNode(static_cast<size_t>(3 + i)));
        const CMainUseItem& entry = *panel->GetEntry(i);
        ASSERT_NE(entry.model, nullptr);
        EXPECT_EQ(entry.model->m_root.GetParent(), frame.anchors[static_cast<size_t>(i)]);
        EXPECT_EQ(entry.picture, entry.model->GetNode(2));
        EXPECT_EQ(entry.plateMaterial, entry.model->GetMaterial(0));
        EXPECT_EQ(entry.iconMaterial, entry.model->GetMaterial(1));
        EXPECT_EQ(entry.gauge, &panel->GetGauge(i));
        ASSERT_NE(panel->GetGauge(i).GetModel(), nullptr);
        // Together with the parent check above this fixes one chain: frame anchor, entry root, the
        // entry's node 3, gauge root.
        EXPECT_EQ(panel->GetGauge(i).GetModel()->m_root.GetParent(), entry.model->GetNode(3));
        EXPECT_EQ(Plate(i), i == 0 ? "use_item_01" : "use_item_02") << i;
        EXPECT_FALSE(entry.countLabel.IsVisible());
        EXPECT_EQ(entry.countLabel.m_anchorNode, entry.model->FindNode("pos_txt_FBK2_item_new"));
        EXPECT_EQ(entry.nameLabels[3].node, entry.model->FindNode("obj_itemname_20_"));
    }
    // Node 16's box from (-1, 0) to (1, 1).
    EXPECT_EQ(frame.left, -1.0f);
    // Y is turned over between the node's box and the frame's fields: the upper edge y = 1 becomes
    // top = -1, and the height of 1 leads back down to 0.
    EXPECT_EQ(frame.top, -1.0f);
    EXPECT_EQ(frame.width, 2.0f);
    EXPECT_EQ(frame.height, 1.0f);
    ASSERT_EQ(frame.model->m_clips.size(), 3u);
    EXPECT_EQ(frame.model->m_clips[1].name, "SlideLeft");
    EXPECT_EQ(frame.model->m_clips[2].start, 20.0f);
    EXPECT_EQ(frame.clipName, "Default");
    // The Default clip counts as ended, which agrees with IsReady being true below although no
    // slide has run.
    EXPECT_EQ(frame.clipState, CMainEquipIconBase::kClipEnded);
    EXPECT_TRUE(panel->IsReady());
    EXPECT_FALSE(panel->IsSliding());
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->touchRequest, 0);
}

TEST_F(EquipPanelTest, PositionsWrapAroundTheCurrentSlot)
{
    // Stands for "no slot": with current at -1 every position has to give -1 as well, even though
    // the count is 5.
    const int32_t kNone = -1;
    struct Case {
        int32_t current, count;
        std::array<int32_t, 5> slots;
    };
    // Position 0 is the current slot, 1 and 2 are one and two slots before it, 3 and 4 one and two
    // after it, all modulo the count. With current 0 of 5, position 1 is -1 + 5 = 4 and position 2
    // is -2 + 5 = 3. With fewer than five tools the same slot appears at several positions: for 0
    // of 2, position 2 is -2, which wraps to 0.
    for (const Case& c : {Case{kNone, 5, {kNone, kNone, kNone, kNone, kNone}}, Case{0, 1, {0, 0, 0, 0, 0}},
                          Case{0, 2, {0, 1, 0, 1, 0}}, Case{1, 2, {1, 0, 1, 0, 1}}, Case{0, 5, {0, 4, 3, 1, 2}},
                          Case{4, 5, {4, 3, 2, 0, 1}}}) {
        for (int p = 0; p < CMainEquipPanel::kPositions; ++p) {
            EXPECT_EQ(CMainEquipPanel::SlotIndexOf(p, c.current, c.count), c.slots[static_cast<size_t>(p)])
                << c.current << " of " << c.count << " at " << p;
        }
    }
}

TEST_F(EquipPanelTest, TheCarouselShowsTheSlotsAroundTheHeldTool)
{
    // The ids skip 5, so slot 4 holds tool 6. A mix-up of slot index and tool id would show in the
    // checks on that slot.
    const std::vector<ToolSlot> five = {Tool(1), Tool(2), Tool(3), Tool(4), Tool(6)};
    for (int32_t tool : {1, 2, 3, 4, 6}) ASSERT_FALSE(IconOf(tool).empty()) << tool;
    Build();

    // No slot marked 0: nothing changes.
    SetTools(five, -1);
    // With no current slot the refill has to leave the icons from Build alone rather than clear
    // them or fall back to slot 0.
    panel->UpdateCarousel();
    for (int p = 0; p < 5; ++p) EXPECT_EQ(Icon(p), "icon_base") << p;

    // A single tool wraps onto all five positions.
    SetTools({Tool(2)}, 0);
    panel->UpdateCarousel();
    for (int p = 0; p < 5; ++p) EXPECT_EQ(Icon(p), IconOf(2)) << p;

    // With two tools the neighbours on both sides are slot 1, and the positions two steps away
    // come back to slot 0.
    SetTools({Tool(1), Tool(2)}, 0);
    panel->UpdateCarousel();
    for (int p : {1, 3}) EXPECT_EQ(Icon(p), IconOf(2)) << p;
    for (int p : {0, 2, 4}) EXPECT_EQ(Icon(p), IconOf(1)) << p;

    SetTools(five, 0);
    panel->UpdateCarousel();
    EXPECT_EQ(Icon(0), IconOf(1));
    EXPECT_EQ(Icon(2), IconOf(4)) << "slot 3";
    SetTools(five, 4);
    panel->UpdateCarousel();
    EXPECT_EQ(Icon(0), IconOf(6));
    EXPECT_EQ(Icon(4), IconOf(2)) << "slot 1";

    // Refresh fills the current position alone.
    FARMMAIN::SaveAccess::Tools(data.player.rucksack)[4] = Tool(3);
    FARMMAIN::SaveAccess::Tools(data.player.rucksack)[4].mark = 0;
    AddTexture(IconOf(3));
    panel->Refresh();
    // Position 4 still shows slot 1 from the earlier refill, which proves that Refresh did not run
    // through the other positions.
    EXPECT_EQ(Icon(0), IconOf(3));
    EXPECT_EQ(Icon(4), IconOf(2));
}

TEST_F(EquipPanelTest, CountsShowOnlyForStackableToolsAndCanToolsGetTheirGauges)
{
    data.player.SetCanWater(20);
    data.player.SetSpecialCanWater(100);
    // Tool 1 is given a count of 5 although it is not stackable, so a panel that copied the
    // record's count unchecked would fail on position 0.
    SetTools({Tool(1, 5), Tool(48, 3), Tool(33), Tool(37)}, 0);
    Build();
    panel->UpdateCarousel();
    // Position 0 slot 0, 1 slot 3, 2 slot 2, 3 slot 1.
    const CMainUseItem& single = *panel->GetEntry(0);
    EXPECT_EQ(single.count, 0);
    EXPECT_FALSE(single.countLabel.IsVisible()) << "a single tool never shows its count";
    EXPECT_TRUE(single.countLabel.m_text.empty());
    const CMainUseItem& seeds = *panel->GetEntry(3);
    EXPECT_EQ(seeds.count, 3);
    EXPECT_TRUE(seeds.countLabel.IsVisible());
    EXPECT_EQ(seeds.countLabel.m_text, u"3");

    // Tool 1 is no can, so the gauge at its position is built but its root stays hidden.
    EXPECT_FALSE(pel::IsNodeVisible(panel->GetGauge(0).root, false));
    const CMainWaterGauge& can = panel->GetGauge(2);
    EXPECT_TRUE(pel::IsNodeVisible(can.root, false));
    // Tool 33 reads the ordinary water, 20 of 45, while tool 37 below reads the special water, 100
    // of 255, and sets readsSecondCondition. The two amounts differ so that reading the wrong one
    // is noticed.
    EXPECT_EQ(can.capacity, 45.0f);
    EXPECT_EQ(can.value, 20.0f);
    EXPECT_FALSE(can.readsSecondCondition);
    EXPECT_FALSE(can.emptyMarkEnabled) << "only the current position marks an empty can";
    EXPECT_EQ(can.position, 2);
    const CMainWaterGauge& special = panel->GetGauge(1);
    EXPECT_EQ(special.capacity, 255.0f);
    EXPECT_EQ(special.value, 100.0f);
    EXPECT_TRUE(special.readsSecondCondition);

    // A stackable tool with count 0 is an empty slot: no count.
    ToolSlot spent = Tool(48);
    // The slot still names tool 48, so it is the count of 0 that must make the panel treat it as
    // empty.
    spent.count = 0;
    SetTools({spent, Tool(1)}, 0);
    panel->UpdateCarousel();
    EXPECT_EQ(panel->GetEntry(0)->count, 0);
    EXPECT_FALSE(panel->GetEntry(0)->countLabel.IsVisible());
    EXPECT_FALSE(PictureShown(0)) << "an empty slot has no icon";

    // A change of the record animates every gauge towards what it reads.
    SetTools({Tool(33), Tool(37)}, 0);
    panel->UpdateCarousel();
    data.player.SetCanWater(5);
    // The first update after the change only sets the target and starts the animation; the second
    // brings the value to 5. The special can at position 1 keeps 100 because its own amount did
    // not change.
    Frames(1);
    EXPECT_EQ(panel->GetGauge(0).target, 5.0f);
    EXPECT_EQ(panel->GetGauge(0).state, CMainWaterGauge::kValueAnimation);
    Frames(1);
    EXPECT_EQ(panel->GetGauge(0).value, 5.0f);
    EXPECT_EQ(panel->GetGauge(1).value, 100.0f);
}

TEST_F(EquipPanelTest, TheNameTakesThePairOfItsLengthAndShowsOnlyAfterASlide)
{
    struct Case {
        std::u16string text;
        int variant;
        const char* node;
    };
    const int32_t id = view.GetToolNameMessage(2);
    SetTools({Tool(2), Tool(3)}, 0);
    Build();
    // The number in a node's name is an exclusive limit: 7 characters take the pair for 8, but
    // exactly 8 move on to the pair for 14, and exactly 14 to the pair for 20. The lengths sit on
    // these borders on purpose, as an off-by-one would pass with others.
    for (const Case& c : {Case{u"abcdefg", 1, "obj_itemname_8_"}, Case{u"abcdefgh", 2, "obj_itemname_14_"},
                          Case{u"abcdefghijklmn", 3, "obj_itemname_20_"}}) {
        // The text is replaced under the same message id, so the held tool stays the same and the
        // next refill alone has to choose the new pair.
        names.texts[static_cast<uint32_t>(id)] = c.text;
        panel->UpdateCarousel();
        const CMainUseItem& entry = *panel->GetEntry(0);
        EXPECT_EQ(entry.nameVariant, c.variant) << c.node;
        const CMainUseItem::NamePair& pair = entry.nameLabels[static_cast<size_t>(c.variant)];
        EXPECT_EQ(pair.node, entry.model->FindNode(c.node));
        EXPECT_EQ(pair.label.m_text, c.text);
        EXPECT_FALSE(pair.label.IsVisible()) << "a plain refill leaves the name hidden";
        EXPECT_FALSE(pel::IsNodeVisible(pair.node, false));
        // The other positions carry no name.
        EXPECT_TRUE(panel->GetEntry(1)->nameLabels[static_cast<size_t>(panel->GetEntry(1)->nameVariant)]
                        .label.m_text.empty());
    }

    // The record is not moved before this slide, so tool 2 returns to position 0 with the last
    // text of 14 characters. That is why variant 3 is the one read below.
    panel->SlideLeft();
    int updates = 0;
    // The cap of 100 keeps a slide that never finishes from hanging the test; the assertion after
    // the loop then reports it.
    while (!panel->IsReady() && updates < 100) {
        Frames(1);
        ++updates;
    }
    ASSERT_TRUE(panel->IsReady());
    const CMainUseItem& entry = *panel->GetEntry(0);
    EXPECT_TRUE(entry.IsNameShown());
    EXPECT_TRUE(pel::IsNodeVisible(entry.nameLabels[3].node, false));
    // The refilling update counted once: 90 more still show it, the 91st
    // hides it.
    Frames(89);
    // The refill's own update and these 89 make 90 with the name on, and the next one takes it
    // off. The name's node has to be hidden along with it.
    EXPECT_TRUE(entry.IsNameShown());
    Frames(1);
    EXPECT_FALSE(entry.IsNameShown());
    EXPECT_FALSE(pel::IsNodeVisible(entry.nameLabels[3].node, false));
}

TEST_F(EquipPanelTest, ASlideIsNotReadyUntilTheClipEndedThenHighlightsFiveUpdatesLater)
{
    SetTools({Tool(1), Tool(2), Tool(3)}, 0);
    Build();
    panel->UpdateCarousel();
    // The player moved to the next tool, then the slide starts.
    ASSERT_EQ(data.player.CycleEquippedTool(3), 0);
    // SlideLeft does not choose a tool. The record already points at slot 1 here, and the panel
    // goes on showing the old icons until the clip has ended, so the swap falls together with the
    // return to Default.
    panel->SlideLeft();
    EXPECT_FALSE(panel->IsReady());
    EXPECT_TRUE(panel->IsSliding());
    EXPECT_EQ(panel->GetFrame()->clipName, "SlideLeft");
    // The highlight goes off at once on all positions, so no plate is marked while the entries
    // move.
    for (int p = 0; p < 5; ++p) EXPECT_EQ(Plate(p), "use_item_02") << p;

    int updates = 0;
    while (!panel->IsReady() && updates < 100) {
        const pel::UIClipState* clip = panel->GetFrame()->model->FindClip("SlideLeft");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(Icon(0), IconOf(1)) << "the old neighbourhood until the clip ends";
        Frames(1);
        ++updates;
        // IsReady may not turn true early: as long as it is false after an update, the clip must
        // still be running.
        if (!panel->IsReady()) {
            EXPECT_NE(clip->running, 0) << updates;
        }
    }
    ASSERT_TRUE(panel->IsReady());
    EXPECT_GE(updates, 10) << "the clip's ten frames";
    EXPECT_EQ(Icon(0), IconOf(2));
    EXPECT_EQ(Icon(1), IconOf(1));
    EXPECT_EQ(panel->GetFrame()->clipName, "Default");
    // The highlight lags behind readiness: after the update that made the panel ready, four more
    // still show the plain plate and the fifth puts the mark on position 0.
    for (int i = 1; i <= 4; ++i) {
        Frames(1);
        EXPECT_EQ(Plate(0), "use_item_02") << i;
    }
    Frames(1);
    EXPECT_EQ(Plate(0), "use_item_01");
    EXPECT_EQ(Plate(1), "use_item_02");
    EXPECT_FALSE(panel->IsSliding());

    // The other way plays the other clip.
    panel->SlideRight();
    EXPECT_EQ(panel->GetFrame()->clipName, "SlideRight");
    // SlideRight begins at frame 20 of the timeline, the start the layout gives the third clip.
    EXPECT_EQ(panel->GetFrame()->model->FindClip("SlideRight")->current, 20.0f);
}

TEST_F(EquipPanelTest, TheNextAreaHandsItsEventToTheSceneAndDrawClearsTheRequest)
{
    Build();
    TouchScene scene;
    panel->CreateTouchButtons(&scene);
    const CMainEquipIconBase& frame = *panel->GetFrame();
    ASSERT_EQ(frame.touchButtons.size(), 2u);
    EXPECT_EQ(frame.touchButtons[0]->GetEventId(), CMainEquipIconBase::kNextEvent);
    EXPECT_EQ(frame.touchButtons[0]->GetTouchNode(), frame.model->GetNode(15));
    EXPECT_EQ(frame.touchButtons[1]->GetEventId(), CMainEquipIconBase::kPreviousEvent);
    EXPECT_EQ(frame.touchButtons[1]->GetTouchNode(), frame.model->GetNode(11));
    pel::CUITapButton* next = frame.touchButtons[0]->GetTapButton();
    ASSERT_NE(next, nullptr);
    next->OnPointerDown(0, 0);
    ASSERT_EQ(scene.events.size(), 1u);
    // The literal pins the number that arrives at the scene, whereas the check on kNextEvent would
    // still pass if the constant changed.
    EXPECT_EQ(scene.events[0].first, 0x41F90000);

    panel->GetFrame()->SetTouchEnable(false);
    EXPECT_FALSE(next->IsEnabled());

    // What the HUD makes of the event lasts until the frame's draw.
    panel->touchRequest = CMainEquipPanel::kTouchNext;
    // An update must not clear the request, or it could vanish before it is read; clearing belongs
    // to Draw.
    Frames(1);
    EXPECT_EQ(panel->touchRequest, CMainEquipPanel::kTouchNext);
    panel->Draw(*ctx, camera, false);
    EXPECT_EQ(panel->touchRequest, CMainEquipPanel::kNoTouch);
    // The panel was given the address of the local scene, which dies at the end of this body,
    // before the fixture. Releasing the panel here keeps it from outliving that scene.
    panel.reset();
}

TEST_F(EquipPanelTest, EntriesAndGaugesDrawInsideTheClipRectangleAndTheFullScissorReturns)
{
    camera.m_zoom = 50.0f;
    Build();
    // A second model drawn straight after the panel shows whether the clip rectangle leaks into
    // later draws.
    pel::CUIModel& after = Load(FrameLayout());
    Log().Clear();
    panel->Draw(*ctx, camera, false);
    after.Draw(*ctx, camera);
    const std::vector<pel::gfx::headless::DrawCall> draws = Log().Draws();
    // The frame's four meshes, ten of the entries, fifteen of the gauges
    // (the empty marks of the four other positions are hidden), then the
    // other model's four.
    ASSERT_GE(draws.size(), 4u + 10u + 4u);
    // The zoom is the number of pixels per unit around the centre (960, 540). The box gives left
    // 960 - 50 = 910, top 540 - 50 = 490, a width of 100 and a height of 50.
    const float s = 50.0f;
    for (size_t i = 4; i < draws.size() - 4; ++i) {
        ASSERT_EQ(draws[i].pipeline.scissors.size(), 1u);
        const pel::gfx::ScissorRect& r = draws[i].pipeline.scissors[0];
        EXPECT_EQ(r.left, static_cast<int32_t>(960 - s)) << i;
        EXPECT_EQ(r.top, static_cast<int32_t>(540 - s)) << i;
        EXPECT_EQ(r.right - r.left, static_cast<int32_t>(2 * s)) << i;
        EXPECT_EQ(r.bottom - r.top, static_cast<int32_t>(s)) << i;
    }
    const pel::gfx::ScissorRect& full = draws.back().pipeline.scissors.at(0);
    EXPECT_EQ(full.left, 0);
    EXPECT_EQ(full.top, 0);
    EXPECT_EQ(full.right, 1920);
    EXPECT_EQ(full.bottom, 1080);
}

TEST_F(EquipPanelTest, AClipBoxWithoutAreaScissorsTheWholeDevice)
{
    arc.reset();
    textures.clear();
    MakeArchive(true, false);
    Build();
    Log().Clear();
    panel->Draw(*ctx, camera, false);
    const std::vector<pel::gfx::headless::DrawCall> draws = Log().Draws();
    ASSERT_GT(draws.size(), 4u);
    // Draw 4 is the first one after the frame's own four meshes, so it is the first that the clip
    // rectangle applies to.
    const pel::gfx::ScissorRect& r = draws[4].pipeline.scissors.at(0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1920);
    EXPECT_EQ(r.bottom, 1080);
}

TEST_F(EquipPanelTest, AClipBoxPastTheTargetIsCutToItAndANaNOneScissorsTheWholeDevice)
{
    // The frame runs from the centre up: scaled past the target it covers
    // the upper half. An infinite scale meets the matrix's zeros: NaN.
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        // At 1e30 the left and top edges are cut to 0 and the right edge to 1920, but the box's
        // lower edge is y = 0, which stays on the centre line at 540 whatever the scale. Such
        // large floats do not fit an int32_t and converting them is undefined in C++, so the cut
        // has to come before the conversion.
        float zoom;
        int32_t bottom;
    } rows[] = {{1e30f, 540}, {inf, 1080}, {std::numeric_limits<float>::quiet_NaN(), 1080}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.zoom);
        camera.m_zoom = row.zoom;
        Build();
        Log().Clear();
        panel->Draw(*ctx, camera, false);
        const std::vector<pel::gfx::headless::DrawCall> draws = Log().Draws();
        ASSERT_GT(draws.size(), 4u);
        const pel::gfx::ScissorRect& r = draws[4].pipeline.scissors.at(0);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, 1920);
        EXPECT_EQ(r.bottom, row.bottom);
    }
}

TEST_F(EquipPanelTest, AMissingPlateOrIconHidesThePicture)
{
    // No plates.
    arc.reset();
    textures.clear();
    MakeArchive(false);
    Build();
    for (int p = 0; p < 5; ++p) EXPECT_FALSE(PictureShown(p)) << p;

    // A plate, but a tool without its icon texture.
    panel.reset();
    AddTexture(CMainEquipPanel::kCurrentPlate);
    AddTexture(CMainEquipPanel::kOtherPlate);
    Build();
    EXPECT_TRUE(PictureShown(0));
    FARMMAIN::SaveAccess::Tools(data.player.rucksack) = {Tool(7)};
    FARMMAIN::SaveAccess::Tools(data.player.rucksack)[0].mark = 0;
    // Checks the precondition: no texture answers to this icon's name, so the lookup gives the
    // fallback. The panel has to hide the picture instead of showing that fallback.
    ASSERT_EQ(pel::FindTexture(IconOf(7)), pel::GetTextureFallback());
    panel->UpdateCarousel();
    EXPECT_FALSE(PictureShown(0));
}

TEST(EquipPanelWithoutLayouts, BuildsNothingAndEveryCallIsSafe)
{
    // No fixture and no Build: the frame object exists from construction, but its model is null,
    // and each call has to cope with that.
    CMainEquipPanel panel;
    panel.UpdateCarousel();
    panel.Refresh();
    panel.SlideLeft();
    // SlideLeft makes the panel unready even without a model. The next update has to end that
    // state, or code waiting for IsReady would wait forever.
    EXPECT_FALSE(panel.IsReady());
    panel.Update(1.0f / 60.0f);
    EXPECT_TRUE(panel.IsReady()) << "no clip to wait for";
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(panel.GetFrame()->model, nullptr);
}

} // namespace
} // namespace equiptest
