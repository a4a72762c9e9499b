// What the containers' yes-or-no windows share: option models, labels and the reset.
#include "game/scenes/storage/yesnowindowkit.h"

#include <iterator>

namespace yesnowindow {

namespace {

// Static storage keeps the table's address valid for the whole program, however long the option
// models live.
constexpr pel::UIClipDef kYesNoOptionClips[] = {
    {"SelectOn", 0, 100, 1, 0, nullptr},
    {"SelectOff", 30, 30, 1, 0, nullptr},
};

} // namespace

pel::CBone* ModelNode(pel::CUIModel* model, int index)
{
    return model != nullptr ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

std::unique_ptr<CAdvUILabel> LabelOn(pel::CUIModel* model, int node, int32_t messageId)
{
    pel::CBone* bone = ModelNode(model, node);
    // Also covers a missing model, since ModelNode returns null for it; past this test the model
    // can be used freely.
    if (bone == nullptr) return nullptr;
    auto label = std::make_unique<CAdvUILabel>();
    label->Setup(model, bone->GetName(), false, 64, false);
    label->SetVisible(true);
    label->SetMessage(static_cast<uint32_t>(messageId));
    return label;
}

pel::CUIShopModel* LoadOption(CRUIBaseScene* scene, const char* layout, pel::CUIModel* window, int anchorNode)
{
    pel::CUIShopModel* option = scene != nullptr ? scene->LoadModel(layout, 0) : nullptr;
    pel::CBone* anchor = ModelNode(window, anchorNode);
    if (option != nullptr) {
        option->SetClipTable(kYesNoOptionClips, static_cast<int>(std::size(kYesNoOptionClips)));
        // Without an anchor the option is still returned, but it hangs under no node of the
        // window, so moving or hiding the window does not carry it along.
        if (anchor != nullptr) pel::geom::AddChildNode(anchor, &option->m_root);
    }
    return option;
}

} // namespace yesnowindow
