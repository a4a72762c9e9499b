#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/shop/shoppreviewloads.h"
#include "ui/scene/cruishopobj.h"

namespace pel {
class CArcLoader;
} // namespace pel

class CRShopSortData;
class CShopObj_item_big;

// What the smithy's GetExtraData points at: the preview archives' loaders
// by preview index.
using SmithPreviewLoaders = ShopPreviewLoaders;
// The days a row's order takes.
using SmithDaysQuery = std::function<int32_t(const CRShopSortData*)>;

struct SSmithWindow03Desc {
    const CRShopSortData* firstRow = nullptr;
    SmithDaysQuery days;
};

// The smithy's detail window: the goods name, days and material, and
// either the upgraded tool's preview picture or the order's description.
class CShopObj_smith_window_03 : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "smith_window_03.zem";
    static constexpr const char* kSampleTexture = "smithery_rem_sample";
    static constexpr int kNameNode = 4;
    static constexpr int kPictureNode = 8;
    static constexpr int kItemPanelNode = 10;
    static constexpr int kDescNode = 11;
    static constexpr int kMaterialCaptionNode = 15;
    static constexpr int kDaysNode = 18;
    static constexpr int kCaptionNode = 21;
    static constexpr int kMaterialIconNode = 27;
    static constexpr int kMaterialNameNode = 28;
    static constexpr int kMaterialCountNode = 31;
    static constexpr int32_t kCaption = 15000799;
    static constexpr int32_t kMaterialCaption = 15000774;
    static constexpr int32_t kDaysBase = 15000775;

    CShopObj_smith_window_03(CRUIBaseScene* scene, const SSmithWindow03Desc& desc);
    ~CShopObj_smith_window_03() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    // Steps the pending preview.
    void Update(float seconds) override;

    void Show(const CRShopSortData* row, bool descriptionForm);

    int32_t GetPreviewIndex() const { return m_previewIndex; }
    bool IsPreviewPending() const { return m_preview.IsPending(); }
    // The texture the picture shows; empty for none.
    const std::string& GetPictureName() const { return m_pictureName; }
    CShopObj_item_big* GetItemPanel() const { return m_itemPanel.get(); }

private:
    void ShowNode(int node, bool shown);
    void SetPicture(const std::string& name);
    // True once the preview's loader has finished and the picture is set.
    bool StepPreview();

    std::shared_ptr<CShopObj_item_big> m_itemPanel;
    SmithDaysQuery m_days;
    shoppreview::PendingPreview m_preview;
    int32_t m_previewIndex = 0;
    std::string m_pictureName;
};
