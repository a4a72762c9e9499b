// The smithy's detail window: goods name, days, material, and preview or description.
#include "game/scenes/shop/cshopobjsmithwindow03.h"

#include "game/scenes/shop/smithrules.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcloader.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjitembig.h"

namespace {

// Shows one goods row in one of two forms: a description with the item's icon, or a preview
// picture. Show writes the texts at once, but a preview may still be loading, so it puts up a
// sample texture and starts a pending step. Update runs that step until the loader is ready and
// the real picture replaces the sample.
constexpr float kAlphabeticLineSpacing = 0.08f;
constexpr int kAlphabeticFontGroup = 0;
constexpr int32_t kWordDays = 7;

} // namespace

CShopObj_smith_window_03::CShopObj_smith_window_03(CRUIBaseScene* scene, const SSmithWindow03Desc& desc)
    : CRUIShopObj(scene), m_days(desc.days)
{
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) m_model->BindPosTxtLabels(LabelMaker(), -1);
    SetItemTextById(kCaption, kCaptionNode);
    SetItemTextById(kMaterialCaption, kMaterialCaptionNode);
    ShowNode(kPictureNode, false);
    m_itemPanel = shopwindow::AddItemPicture(scene, this, m_model, kItemPanelNode, desc.firstRow);
    // Comes after the item panel is made, since Show switches the panel's visibility.
    Show(desc.firstRow, false);
}

CShopObj_smith_window_03::~CShopObj_smith_window_03() = default;

void CShopObj_smith_window_03::ShowNode(int node, bool shown)
{
    if (m_model == nullptr) return;
    if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

void CShopObj_smith_window_03::SetPicture(const std::string& name)
{
    // The name kept is that of the texture actually bound, which can differ from the one asked
    // for.
    const pel::MaterialSampler* binding = SetItemTexture(name, kPictureNode);
    // A texture the cache lacks (its archive missing) leaves the old one.
    m_pictureName = binding != nullptr && binding->texture != nullptr ? binding->texture->m_name : std::string{};
}

void CShopObj_smith_window_03::Show(const CRShopSortData* row, bool descriptionForm)
{
    SetItemName(row, kNameNode);
    if (descriptionForm) {
        ShowNode(kDescNode, true);
        const CMessage* store = CMessage::GetInstance();
        if (store != nullptr && store->GetFontGroup(-1) == kAlphabeticFontGroup && m_model != nullptr) {
            if (auto* label = dynamic_cast<CAdvUILabel*>(LabelAt(m_model->GetNode(kDescNode)))) {
                label->SetLineSpacing(kAlphabeticLineSpacing);
            }
        }
        SetItemDesc(row, kDescNode);
        if (m_itemPanel != nullptr) {
            m_itemPanel->SetVisible(true);
            m_itemPanel->SetItemIcon(row);
        }
        ShowNode(kPictureNode, false);
    } else {
        ShowNode(kDescNode, false);
        ShowNode(kPictureNode, true);
        SetPicture(kSampleTexture);
        if (m_itemPanel != nullptr) m_itemPanel->SetVisible(false);
    }
    const ShopParamRow* r = row != nullptr ? row->GetRow() : nullptr;
    // The days query wins when one was given; otherwise the row's own word is used, and no row
    // data means 0.
    const int32_t days = m_days ? m_days(row) : (r != nullptr ? r->Word(kWordDays) : 0);
    // The texts for the day counts lie in sequence, so 3 days picks 15000775 + 3 = 15000778.
    SetItemTextById(kDaysBase + days, kDaysNode);
    SetItemIconByGrade(row, 0, kMaterialIconNode);
    SetMaterialName(row, 0, kMaterialNameNode);
    SetRequiredCount(row, 0, kMaterialCountNode, false);
    // The description form has no picture to load, so the preview index and the pending step stay
    // untouched.
    if (descriptionForm) return;
    // Must be set before Start, because the step reads this member when it runs instead of
    // capturing the value.
    m_previewIndex = smithy::PreviewIndexOfTool(smithy::RowToolId(row));
    m_preview.Start([this] { return StepPreview(); });
}

bool CShopObj_smith_window_03::StepPreview()
{
    // Any answer but Ready, a missing loader included, keeps the step unfinished and the sample
    // picture in place.
    if (shoppreview::PreviewAt(shoppreview::LoadersOf(m_scene), m_previewIndex) != shoppreview::Wait::Ready) return false;
    SetPicture(smithy::PreviewName(m_previewIndex));
    return true;
}

void CShopObj_smith_window_03::Update(float /*seconds*/)
{
    m_preview.Step();
}
