#pragma once

#include <cstdint>
#include <memory>

#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

// What the containers' yes-or-no windows (the wrapping question and the
// shipment confirmation) share: their option models, labels and the
// reset after the window has closed.
namespace yesnowindow {

inline constexpr int32_t kOptionMessages[2] = {28000015, 28000016};

// The node at `index`; null without a model.
pel::CBone* ModelNode(pel::CUIModel* model, int index);
// A label on a node showing the message; null without the node.
std::unique_ptr<CAdvUILabel> LabelOn(pel::CUIModel* model, int node, int32_t messageId);
// An option's model from `layout`, with its select clips, hung under node
// `anchorNode` of the window's model; null without a scene or a model.
pel::CUIShopModel* LoadOption(CRUIBaseScene* scene, const char* layout, pel::CUIModel* window, int anchorNode);

// After the close clip: the option clips stopped, the window hidden at
// `root` and its model back at its waiting clip.
template <typename Options>
void RestAfterClose(Options& options, pel::CBone* root, pel::CUIShopModel* model, float seconds)
{
    for (auto& o : options) {
        if (o.model != nullptr) o.model->StopAllClips();
    }
    pel::SetNodeVisible(root, false);
    if (model != nullptr) {
        model->StopAllClips();
        model->PlayClip("CloseWindow");
        model->SetClipActive("WaitWindow", true);
        model->UpdateClips(seconds);
    }
}

} // namespace yesnowindow
