#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/scenes/shop/cshopobjsmithwindow03.h"
#include "game/scenes/shop/cshopobjchoicewindow.h"
#include "ui/scene/cruishopobj.h"

class CRShopSortData;
class CShopObj_item_big;
class CShopObj_zakka_btn;

// How a smithy confirmation window is built; read once by its constructor.
struct SSmithConfirmDesc {
    const CRShopSortData* row = nullptr;
    // 1 puts the pad on the first button when the choice starts.
    int32_t defaultChoiceCode = 1;
    int32_t defaultChoice = 0;
    bool hideMoney = false;
    bool rememberChoice = false;
    bool ownCancel = false;
    // 28000001: the window's own caption.
    int32_t caption = 28000001;
    SmithDaysQuery days;
};

// The nodes a confirmation window fills.
struct SmithConfirmNodes {
    const char* modelName = "";
    int money = 0;
    int moneyAfter = 0;
    int rowPanel = 0;
    // -1: no current tool shown.
    int toolPanel = -1;
    int toolName = -1;
    int materialIcon = 0;
    int materialName = 0;
    int materialCount = 0;
    int itemName = 0;
    int32_t caption = 0;
    std::array<int, 2> buttons{};
};

// Asks whether to order a smithy row: money before and after, the days and
// the material; the first button buys through the scene's Buy, a refusal
// lets the smith say the shop's line for it.
class CShopObjSmithConfirm : public CShopObjChoiceWindow {
public:
    static constexpr int kFixedTextNode = 4;
    static constexpr int kDaysNode = 7;
    static constexpr int kCaptionNode = 11;
    static constexpr int32_t kFixedText = 15000774;
    static constexpr int32_t kDaysBase = 15000775;
    static constexpr int32_t kOwnCaption = 28000001;
    struct Work {
        int32_t step = 0;
        int32_t result = 0;
        int32_t talkStep = 0;
    };

    CShopObjSmithConfirm(CRUIBaseScene* scene, const SSmithConfirmDesc& desc, const SmithConfirmNodes& nodes);
    ~CShopObjSmithConfirm() override;

    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;

    // The texts and icons for the row; the current tool of the kind when
    // the window shows one.
    void Fill(const CRShopSortData* row, int32_t toolKind = 0);
    void Open(const CRShopSortData* row);
    bool IsAppeared();
    void StopAppear();
    void StartLeave();
    bool IsLeft();
    void ResetClips();
    bool IsBeforeDecision() const { return m_work.step < kStepCancel; }
    // Decides the choice as the pad would, while the choice is taken.
    void DecideByTouch();
    void StepChoice(float seconds);

    bool IsClosed() const { return m_closed; }
    bool IsPurchaseComplete() const { return m_purchaseComplete; }
    bool IsMoneyTaken() const { return m_moneyTaken; }
    bool IsTalking() const { return m_talking; }
    const Work& GetWork() const { return m_work; }
    const CRShopSortData* GetRow() const { return m_row; }

private:
    void Decide();
    void RequestPurchase();
    // The choice window's hooks, the same list in both confirmations: each answers them its own way.
    bool ChoiceAppeared() override;
    void DecideChoice() override { Decide(); }
    void StartChoiceLeave() override;
    bool ChoiceLeft() override;
    void SetChoiceTalking(bool talking) override;
    void EndChoice() override;

    SmithConfirmNodes m_nodes;
    std::shared_ptr<CShopObj_item_big> m_rowPanel;
    std::shared_ptr<CShopObj_item_big> m_toolPanel;
    SmithDaysQuery m_days;
    Work m_work;
    int32_t m_frames = 0;
    const CRShopSortData* m_row = nullptr;
    int32_t m_defaultChoice = 0;
    int32_t m_rememberedChoice = 0;
    int32_t m_defaultChoiceCode = 1;
    int32_t m_caption = kOwnCaption;
    // The choice runs from Open until the clips are reset.
    bool m_opened = false;
    bool m_closed = false;
    bool m_talking = false;
    bool m_moneyTaken = false;
    bool m_purchaseComplete = false;
    bool m_hideMoney = false;
    bool m_remember = false;
    bool m_ownCancel = false;
};

// The special-order confirmation.
class CShopObj_smith_window_05 : public CShopObjSmithConfirm {
public:
    static constexpr const char* kModelName = "smith_window_05.zem";
    CShopObj_smith_window_05(CRUIBaseScene* scene, const SSmithConfirmDesc& desc);
};

// The upgrade confirmation, with the tool the upgrade replaces.
class CShopObj_smith_window_06 : public CShopObjSmithConfirm {
public:
    static constexpr const char* kModelName = "smith_window_06.zem";
    CShopObj_smith_window_06(CRUIBaseScene* scene, const SSmithConfirmDesc& desc);
};
