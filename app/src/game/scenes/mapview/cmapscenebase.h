#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/scenes/mapview/cmapobjfarmicon.h"
#include "ui/gamestate/fieldview.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"

namespace pel {
class CArcLoader;
}
class CShopObj_zakka_window_04;

// The common base of the town map and the farm map: the fade to black that
// freezes the field tasks (100, 11000, 1000) and the fade back in, the
// reverse on leaving, the two-choice window, the icon windows updated and
// drawn as a group and five lists of icon placements for the subclasses.
class CMapSceneBase : public CRUIBaseScene {
public:
    static constexpr const char* kIconArchive = "resource/ui/map/ui_map_icon.lzs";
    static constexpr int32_t kMainGameTask = 100;
    static constexpr int32_t kBackgroundTask = 11000;
    static constexpr int32_t kMenuTask = 1000;
    static constexpr int32_t kFadeFrames = 8;
    static constexpr size_t kPlacementLists = 5;
    static constexpr size_t kStateWorkSize = 128;
    static constexpr int32_t kQuestion = 23000115;
    static constexpr int32_t kYesCaption = 28000103;
    static constexpr int32_t kNoCaption = 28000104;
    static constexpr int32_t kConfirmPriority = 20;

    using StateFn = void (CMapSceneBase::*)(float seconds);

    CMapSceneBase();
    ~CMapSceneBase() override;

    void Update(float seconds) override;
    void Draw() override {}
    using CRUIBaseScene::Draw;
    void OnLoaded() override;

    // Keep this order.
    virtual void BuildWindows();
    virtual void SuspendFieldTasks();
    // The flag is not used.
    virtual void ResumeFieldTasks(int flag);
    // Whether the screen may fade in.
    virtual bool IsViewReady() { return true; }
    // Whether a cancel press may close the screen.
    virtual bool IsIdle() { return true; }

    void SetState(StateFn fn);
    void DrawWindows(pel::CContext& context, const pel::geom::Camera& camera);
    void DrawWindowModels(pel::CContext& context, const pel::geom::Camera& camera);

    void OnOpening(float seconds);
    void OnIdle(float seconds);
    void OnClosing(float seconds);

    int32_t GetStep() const;
    StateFn GetState() const { return m_state; }
    bool IsShown() const { return m_shown; }
    bool IsClosed() const { return m_closed; }
    bool GetCollapse() const { return m_collapse; }
    void SetCollapse(bool on) { m_collapse = on; }
    CShopObj_zakka_window_04* GetConfirmWindow() const { return m_confirm.get(); }
    std::vector<std::shared_ptr<CRUIBaseObj>>& GetWindowList() { return m_windows; }
    std::vector<SMapIconPlacement>& GetPlacements(size_t list) { return m_placements[list < kPlacementLists ? list : 0]; }

    // What the town and the farm map both mark, from the game-state view:
    // the basket while it is owned and not carried; the animal waiting to
    // be delivered while variables 649 and 684 are 0; item 322 unless the
    // player has it, on map 30 while the house shelf holds it, else at
    // map object 89.
    static constexpr int32_t kMarkedItem = 322;
    static constexpr int32_t kMarkedObject = 89;
    static std::optional<FieldView::TownMapSpot> BasketMark();
    static std::optional<FieldView::TownMapSpot> PendingAnimalMark();
    static std::optional<FieldView::TownMapSpot> MarkedItemMark();

protected:
    void SetStep(int32_t step);

private:
    std::shared_ptr<CShopObj_zakka_window_04> m_confirm;
    std::vector<std::shared_ptr<CRUIBaseObj>> m_windows;
    uint32_t m_savedMainGame = 0;
    uint32_t m_savedBackground = 0;
    uint32_t m_savedMenu = 0;
    std::array<std::vector<SMapIconPlacement>, kPlacementLists> m_placements;
    bool m_shown = false;
    bool m_closed = false;
    bool m_collapse = false;
    StateFn m_state = nullptr;
    uint8_t m_work[kStateWorkSize] = {};
    pel::CArcLoader* m_loader = nullptr;
};

// A place of the town map: its tap reaches the scene's touch-event
// operation every time, its hover once per change of place.
class CMapObjTouch : public CObjTouch {
public:
    static constexpr int32_t kFirstPlaceEvent = 0x41000006;
    static constexpr int32_t kLastPlaceEvent = 0x41000028;
    static constexpr int32_t kNoPlaceEvent = 0x41000005;

    CMapObjTouch(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const SObjTouchDesc& desc);

    void Update(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    int32_t OnTap() override;
    virtual void OnHover();

    bool IsPressed() const { return m_pressed; }
    // The hover event passed on last, across all map scenes.
    static int32_t GetLastHover();

private:
    bool m_pressed = false;
};
