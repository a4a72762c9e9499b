#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ui/scene/cruishopobj.h"

class CRShopSortData;
class CShopObj_item_big;

// The smithy's proficiency window: the held tool of a kind, the skill's
// experience as a percentage and a gauge, and four marks lit by the
// experience each material's grade needs.
class CShopObj_smith_window_have : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "smith_window_have.zem";
    static constexpr int kItemPanelNode = 2;
    static constexpr int kCaptionNode = 3;
    static constexpr int kToolNameNode = 6;
    static constexpr int kTitleNode = 9;
    static constexpr int kPercentNode = 12;
    static constexpr int kGaugeNode = 27;
    static constexpr int kMarks = 4;
    static constexpr std::array<int, kMarks> kMarkNodes{22, 20, 18, 16};
    static constexpr std::array<int32_t, kMarks> kMarkItems{287, 288, 289, 290};
    static constexpr std::array<int32_t, kMarks> kMarkThresholds{5999, 17999, 35999, 65534};
    static constexpr int32_t kTitle = 15000796;
    static constexpr int32_t kCaption = 15000798;
    static constexpr float kGaugeX = -2.955f;
    static constexpr float kMarkDim = 0.4f;
    static constexpr int32_t kNoKind = 6;

    CShopObj_smith_window_have(CRUIBaseScene* scene, const CRShopSortData* firstRow);
    ~CShopObj_smith_window_have() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}

    void Show(const CRShopSortData* row, int32_t toolKind);

    // The percentage shown and the gauge's x scale for an experience.
    static int32_t PercentOf(int32_t experience);
    static float GaugeOf(int32_t experience);

    int32_t GetToolKind() const { return m_toolKind; }
    float GetMark(int i) const { return i >= 0 && i < kMarks ? m_marks[static_cast<size_t>(i)] : 0.0f; }
    int32_t GetPercent() const { return m_percent; }
    float GetGauge() const { return m_gauge; }
    bool IsNeedShown() const { return m_needShown; }
    CShopObj_item_big* GetItemPanel() const { return m_itemPanel.get(); }

private:
    void DrawMark(int i);

    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    const CRShopSortData* m_row = nullptr;
    int32_t m_toolKind = kNoKind;
    std::array<float, kMarks> m_marks{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_percent = 0;
    float m_gauge = 0.0f;
    bool m_needShown = false;
    // The hooks go with the model, which may outlive the window.
    std::shared_ptr<CShopObj_smith_window_have*> m_self;
};
