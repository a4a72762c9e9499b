// The farm's money on the HUD: digits with thousands separators and the currency mark.
#include "game/scenes/hud/cmoney.h"

#include <string>

#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "sys/releasedeferred.h"
#include "ui/cuimodel.h"

namespace {

// Shows the player's money with a model from the archive, a numeric label for the digits and a
// text label for the currency mark. Build adds a node of its own to the model for the mark to hang
// on, then binds both labels to the model. Each Update reads the current money and places the
// controls relative to the HUD's model, and Draw paints the model before the controls. Until Build
// has succeeded, Update and Draw do nothing.
constexpr const char* kLabelNode = "obj_txt_DEF_G";
constexpr int kLabelGlyphs = 50;

// The last child of `parent` among the model's nodes whose name holds the
// text.
pel::CBone* LastChildNaming(const pel::CModel& model, const pel::geom::Transform* parent, std::string_view text)
{
    // Compares direct children only and by part of the name; a later match replaces an earlier
    // one.
    pel::CBone* found = nullptr;
    for (const std::unique_ptr<pel::CBone>& node : model.m_nodes) {
        if (node != nullptr && node->GetParent() == parent && node->GetName().find(text) != std::string::npos) {
            found = node.get();
        }
    }
    return found;
}

} // namespace

CMoney::CMoney() = default;

CMoney::~CMoney()
{
    // The labels hang on the model's nodes: they go first.
    m_number.reset();
    // The manager was given a plain pointer to the label, so it goes before the label does.
    m_ui.reset();
    m_label.reset();
    pel::ReleaseDeferred(m_model);
}

void CMoney::Build(pel::CModel* hudModel)
{
    if (m_model != nullptr) return;
    // 1.
    m_hudModel = hudModel;
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(kModelName) : std::span<const uint8_t>{};
    if (image.empty()) return;
    m_model = new pel::CUIModel(pel::zem::Bytes(image.data(), image.size()));
    m_model->m_name = kModelName;

    // 2. The label node joins the model, which owns it from here.
    if (pel::CBone* all = m_model->FindNode("pos_coin_all")) {
        pel::CBone* area = LastChildNaming(*m_model, all, "obj_txt_area_coin_g");
        pel::CBone* size = LastChildNaming(*m_model, all, "obj_txt_size_coin_g");
        auto bone = std::make_unique<pel::CBone>();
        bone->SetName(kLabelNode);
        bone->m_modelRoot = &m_model->m_root;
        if (area != nullptr) {
            bone->m_translation = area->m_translation;
            bone->m_rotation = area->m_rotation;
            bone->m_scale = area->m_scale;
        }
        pel::geom::AddChildNode(all, bone.get());
        if (area != nullptr) pel::geom::AddChildNode(bone.get(), area);
        if (size != nullptr) pel::geom::AddChildNode(bone.get(), size);
        // Moving the unique_ptr leaves the bone at its address, so the parent and child links made
        // above stay valid. The node has to be in the model before the label's Setup is given its
        // name.
        m_model->m_nodes.push_back(std::move(bone));
    }

    // 3.
    m_ui = std::make_unique<pel::CUIManager>();
    m_label = std::make_unique<CAdvUILabel>();
    m_label->Setup(m_model, kLabelNode, false, kLabelGlyphs, false);
    m_label->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_label->SetTextNarrow("G");
    m_label->SetVisible(true);
    m_label->SetAlign(0);
    m_ui->AddControl(m_label.get());
    m_model->UpdateTransforms(nullptr, true);

    // 4.
    m_number = std::make_unique<pel::CUINumericLabel>(m_model);
    m_number->BindDigitsByName("obj_num_a__1");
    // The maximum, 9,999,999,999, has ten digits and so needs three separators.
    for (const char* separator : {"obj_num_comma1", "obj_num_comma2", "obj_num_comma3"}) {
        m_number->AddSeparatorByName(separator);
    }
    m_number->SetVisible(true);
    m_number->SetRange(0, kMaximum);
}

void CMoney::Update()
{
    if (m_model == nullptr) return;
    // Needs no check of its own: Build creates the labels and the manager whenever it creates the
    // model.
    m_number->SetValue(GetMoney());
    // The HUD model is read on every update, so it must outlive this display; without one the
    // labels use the identity matrix.
    m_ui->UpdateControls(m_hudModel != nullptr ? m_hudModel->m_root.m_world : Eigen::Matrix4f::Identity());
}

void CMoney::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (m_model == nullptr) return;
    m_model->Draw(context, camera);
    m_ui->DrawControls(context, camera, false);
}
