#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/scenes/shop/cshopobjchoicewindow.h"
#include "game/scenes/shop/shoppreviewloads.h"
#include "ui/scene/cruishopobj.h"

namespace pel {
class CArcLoader;
class CTexture;
} // namespace pel

class CRShopSortData;
class CShopObj_item_big;
class CShopObj_zakka_btn;
class CShopObj_zakka_select;
class CShopWoodCutterScene;

// What the carpenter's GetExtraData points at: the preview archives'
// loaders by preview index.
using WoodPreviewLoaders = ShopPreviewLoaders;

// The icons of the two building materials (items 372 and 373) put on the
// material nodes of a window before they are drawn.
struct WoodMaterialIcons {
    pel::CTexture* first = nullptr;
    pel::CTexture* second = nullptr;
    static WoodMaterialIcons Find();
};

// The order detail: the work under the cursor with its days, materials and
// the preview picture of the finished work, put on once its archive has
// loaded.
class CShopObj_wood_window_01 : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "wood_window_01.zem";
    static constexpr int kNameNode = 4;
    static constexpr int kItemPanelNode = 8;
    static constexpr int kPreviewNode = 11;
    static constexpr int kDescNode = 12;
    static constexpr int kFixedTextNode = 16;
    static constexpr int kDaysNode = 19;
    static constexpr int kCaptionNode = 22;
    static constexpr int kMaterialIconNodes[2] = {28, 38};
    static constexpr int kMaterialNameNodes[2] = {29, 39};
    static constexpr int kMaterialCountNodes[2] = {32, 42};

    CShopObj_wood_window_01(CRUIBaseScene* scene, const CRShopSortData* row, CRUIBaseObj* parent);
    ~CShopObj_wood_window_01() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;

    void SetItem(const CRShopSortData* row);
    void UpdateModelNow();

    bool HasPendingPreview() const { return m_pending.IsPending(); }
    int32_t GetPreviewIndex() const { return m_previewIndex; }
    const WoodMaterialIcons& GetMaterialIcons() const { return m_icons; }

private:
    // True once the picture is on (or can never be).
    bool ShowPreviewWhenLoaded();

    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    shoppreview::PendingPreview m_pending;
    int32_t m_previewIndex = 0;
    WoodMaterialIcons m_icons;
};

// The order list: seven goods rows, greyed while the carpenter builds,
// and the mark that shows while he has a job.
class CShopObj_wood_window_02 : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "wood_window_02.zem";
    static constexpr int kRows = 7;
    static constexpr int kFirstRowNode = 2;
    static constexpr int kJobMarkNode = 9;
    static constexpr int kCaptionNode = 11;

    CShopObj_wood_window_02(CShopWoodCutterScene* scene, const CRShopSortData* row, CRUIBaseObj* parent,
                            bool showPrice);
    ~CShopObj_wood_window_02() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetTouchEnable(bool enable) override;

    void ShowJobMark();
    void UpdateModelNow();

    CShopObj_zakka_select* GetRow(int i) const;
    bool IsJobMarkShown() const;

private:
    std::array<std::shared_ptr<CShopObj_zakka_select>, kRows> m_rows;
    CShopWoodCutterScene* m_owner = nullptr;
};

// How the order confirmation is built; read once by its constructor.
struct SWoodWindow03Desc {
    const CRShopSortData* row = nullptr;
    int32_t reserved = 1;
    // 1 puts the choice on the first button when input starts.
    uint32_t defaultChoiceCode = 1;
    int32_t initialChoice = 0;
    bool hideMoney = false;
    bool remember = false;
    bool ownCancel = false;
    // 28000001: the window's own caption.
    uint32_t messageId = 28000001;
};

// Asks whether to place a building order: money before and after, the
// days, the materials owned and what is left of them. Accepting buys
// through the scene; a refusal lets the carpenter say the shop's line.
class CShopObj_wood_window_03 : public CShopObjChoiceWindow {
public:
    static constexpr const char* kModelName = "wood_window_03.zem";
    static constexpr int kFixedTextNode = 4;
    static constexpr int kDaysNode = 7;
    static constexpr int kCaptionNode = 11;
    static constexpr int kNameNode = 14;
    static constexpr int kItemPanelNode = 18;
    static constexpr int kMaterialIconNodes[2] = {22, 32};
    static constexpr int kOwnedNodes[2] = {23, 33};
    static constexpr int kLeftNodes[2] = {26, 36};
    static constexpr int kMoneyNode = 43;
    static constexpr int kMoneyAfterNode = 52;
    static constexpr int kFirstButtonNode = 55;
    static constexpr int32_t kOwnCaption = 28000001;
    static constexpr int32_t kCaption = 15000805;

    using StateFn = void (CShopObj_wood_window_03::*)(float seconds);

    // Cleared whenever the machine restarts.
    struct Work {
        int32_t step = 0;
        int32_t frames = 0;
        int32_t talkStep = 0;
        int32_t talkVariant = 0;
        bool finished = false;
        bool talking = false;
        bool accepted = false;
        bool ordered = false;
    };

    CShopObj_wood_window_03(CRUIBaseScene* scene, const SWoodWindow03Desc& desc);
    ~CShopObj_wood_window_03() override;

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;

    void SetItem(const CRShopSortData* row);
    void Open(const CRShopSortData* row);
    bool IsOpenDone();
    void OnOpenDone();
    void Decide();
    void Close();
    bool IsCloseDone();
    void OnCloseDone();
    bool IsBusy() const { return m_work.step < kStepCancel; }
    bool GetResult() const { return m_work.accepted; }
    bool IsFinished() const { return m_work.finished; }
    bool IsOrdered() const { return m_work.ordered; }
    bool IsTalking() const { return m_work.talking; }
    void UpdateModelNow();

    void StepChoice(float seconds);

    const Work& GetWork() const { return m_work; }
    const CRShopSortData* GetRow() const { return m_row; }
    const WoodMaterialIcons& GetMaterialIcons() const { return m_icons; }

private:
    void DecideRule();
    // The choice window's hooks, the same list in both confirmations: each answers them its own way.
    bool ChoiceAppeared() override;
    void DecideChoice() override { Decide(); }
    void StartChoiceLeave() override;
    bool ChoiceLeft() override;
    void SetChoiceTalking(bool talking) override;
    void EndChoice() override;

    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    StateFn m_state = nullptr;
    Work m_work;
    const CRShopSortData* m_row = nullptr;
    int32_t m_initialChoice = 0;
    uint32_t m_defaultChoiceCode = 1;
    int32_t m_rememberedCode = 0;
    bool m_remember = false;
    bool m_ownCancel = false;
    WoodMaterialIcons m_icons;
};
