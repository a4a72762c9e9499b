// The HUD's lower panel: the current mine floor.
#include "game/scenes/hud/cmainunderpanel.h"

#include <algorithm>

#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"
#include "ui/cuimodel.h"
#include "ui/cuinumericlabel.h"

// Shows a floor number on a small model taken from the loaded archives. The number label is
// created even without the model, so SetFloor can use it unchecked, while Draw needs both the
// model and the shown flag. SetFloor also turns the panel on, so a caller that wants it hidden
// writes the flag afterwards.
CMainUnderPanel::CMainUnderPanel()
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(kModelName) : std::span<const uint8_t>{};
    if (!image.empty()) {
        m_model = new pel::CUIModel(pel::zem::Bytes(image.data(), image.size()));
        m_model->m_name = kModelName;
        m_model->UpdateTransforms(nullptr, true);
    }
    m_number = std::make_unique<pel::CUINumericLabel>(m_model);
    m_number->SetVisible(true);
    if (m_model != nullptr) m_number->BindDigitsFrom(m_model->GetNode(kDigitNode));
    m_number->SetRange(kFirstFloor, kLastFloor);
    m_number->SetValue(kFirstFloor);
    shown = false;
}

CMainUnderPanel::~CMainUnderPanel()
{
    // The label reaches the model's nodes: it goes first.
    m_number.reset();
    pel::ReleaseDeferred(m_model);
}

void CMainUnderPanel::SetFloor(int32_t floor)
{
    // Floor -3 becomes 1 and 300 becomes 255. Rounding to float affects only values far above 255,
    // so it cannot change the result.
    m_floor = static_cast<int32_t>(std::clamp(static_cast<float>(floor), static_cast<float>(kFirstFloor),
                                              static_cast<float>(kLastFloor)));
    m_number->SetValue(m_floor);
    shown = true;
}

void CMainUnderPanel::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (!shown || m_model == nullptr) return;
    m_model->Draw(context, camera);
}
