#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/hud/herogaugetest.h"
#include "game/scenes/menu/itemkittest.h"
#include "menudata/menudatawriter.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "ui/crmenudata.h"
#include "ui/scene/cbtnguide.h"

// The rucksack and tool pages over the item screen kit's fixture: a menu
// scene with a guide and no pages of its own, a gauge that applies a change
// for a chosen number of frames, a recording player, the play data and
// the recipe table.
namespace menupages {

using SeList = std::vector<uint32_t>;

// Applies a change for `frames` updates after ResetIcons, then rests.
class StepGauge : public itemkit::FakeGauge {
public:
    void Step(float /*seconds*/) override
    {
        if (applying > 0) --applying;
    }
    void ResetIcons() override { applying = frames; }
    void SetIconState(bool /*wait*/) override {}
    void ResetClips() override { ++clipResets; }
    bool IsIdle() const override { return applying == 0; }
    bool IsDefault() const override { return applying == 0; }
    bool HasStepFunction() const override { return applying > 0; }
    bool GetCondition() const override { return condition; }
    int frames = 3;
    int applying = 0;
    bool condition = false;
    int clipResets = 0;
};

// Notes the hand's requests; the stamina a gauge hands it lands in the
// record.
class RecordingPlayer : public CPlayer {
public:
    RecordingPlayer(std::vector<std::string>* log, FARMMAIN::FarmMainData* body) : m_log(log), m_body(body) {}
    void ClearHeldItem() override { m_log->push_back("ClearHeldItem"); }
    void RequestStowHeldItem() override { m_log->push_back("RequestEndHold"); }
    bool SpendStamina(int32_t stamina, int32_t fatigue) override
    {
        m_body->player.AddStamina(static_cast<int16_t>(stamina));
        m_body->player.AddFatigue(static_cast<int16_t>(fatigue));
        return false;
    }

private:
    std::vector<std::string>* m_log;
    FARMMAIN::FarmMainData* m_body;
};

// A menu scene whose guide a test gives it.
class GuidedMenu : public CMenuScene {
public:
    using CRUIBaseScene::SetButtonGuide;
};

class PageTest : public itemkit::KitTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int32_t kDrink = 2;

    void SetUp() override
    {
        KitTest::SetUp();
        // Item 1 eaten (20 stamina, 3 fatigue), item 2 drunk.
        std::vector<FARMMAIN::ItemRow> rows;
        for (int32_t id = 0; id < items.RowCount(); ++id) rows.push_back(items.Row(id));
        rows[1].fatigue = 3;
        rows[kDrink].itemClass = FARMMAIN::kItemClassFood2;
        pageItems = std::make_unique<FARMMAIN::ItemTable>(std::move(rows));
        FARMMAIN::ItemTable::Use(pageItems.get());
        // The HUD's gauge layouts: a gauge is animated only when built.
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CMainHeroGauge::kModelName, 0, gaugetest::GaugeLayout().Build()));
        ASSERT_TRUE(b.AddData(CMainHpIcon::kModelName, 0, gaugetest::IconLayout().Build()));
        gaugeArc = std::make_unique<pel_test::MemoryArc>(b.Build());
        for (const char* name : CMainHeroGauge::kGradeTextures) AddTexture(name);
        stepGauge.Build(nullptr);
        hud->gauge = &stepGauge;
        CMenuScene::SetPageMaker(
            [](CMenuScene&, pel::CUIModel*, int) -> std::unique_ptr<CMenuScene::CMenuBase> { return nullptr; });
        auto* guided = new GuidedMenu();
        menu = guided;
        guided->SetButtonGuide(std::make_unique<CBtnGuide>(menu));
        menu->GetButtonGuide()->PushGuide(CMenuScene::kMenuGuide);
        playdata = std::make_unique<CPlaydata>();
        for (int bit = 0; bit < 16; ++bit) playdata->SetFlag(7, bit, false);
        recipes = std::make_unique<CRMenuData>();
        CTaskMainGame::SetInstance(&mainGame);
        charas.SetFactory([this](int32_t, int32_t type) -> std::unique_ptr<CCharaBase> {
            if (type == CCharaMng::kTypePlayer) return std::make_unique<RecordingPlayer>(&playerCalls, &data);
            return std::make_unique<CCharaBase>();
        });
        charas.SpawnChara(3, 0, CCharaMng::kTypePlayer, {}, 0.0f);
        Level(1);
    }
    void TearDown() override
    {
        CTaskMainGame::SetInstance(nullptr);
        recipes.reset();
        playdata.reset();
        pel::GetPlaydataLinks() = {};
        delete menu;
        CMenuScene::SetPageMaker(nullptr);
        hud->gauge = nullptr;
        gaugeArc.reset();
        KitTest::TearDown();
        pageItems.reset();
    }
    // One frame with these pad bits pressed (and repeating).
    template <typename Page>
    void Frame(Page& page, uint32_t pressed = 0, uint32_t repeat = 0)
    {
        peripheral->GetPadState(0)->SetState(0, pressed, pressed, 0, repeat);
        page.Update(kFrame);
        peripheral->GetPadState(0)->SetState(0, 0, 0, 0, 0);
    }
    int32_t Guide() const { return menu->GetButtonGuide()->m_types.front(); }
    // Rows of {recipe id, kind, dish}.
    void SetRecipes(const std::vector<std::array<int32_t, 3>>& rowsOf)
    {
        pel::menuw::Table table;
        for (const auto& r : rowsOf) {
            table.rows.push_back(pel::menuw::CookRow(pel::menuw::Words(51, {{0, r[0]}, {1, r[1]}, {2, r[2]}})));
        }
        recipes->ReadCookParam(pel::menuw::Build(table));
    }

    std::unique_ptr<FARMMAIN::ItemTable> pageItems;
    std::unique_ptr<pel_test::MemoryArc> gaugeArc;
    StepGauge stepGauge;
    CMenuScene* menu = nullptr;
    std::unique_ptr<CPlaydata> playdata;
    std::unique_ptr<CRMenuData> recipes;
    CTaskMainGame mainGame;
    CCharaMng charas;
    std::vector<std::string> playerCalls;
};

} // namespace menupages
