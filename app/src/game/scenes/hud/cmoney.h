#pragma once

#include <memory>

#include "game/talk/cadvuilabel.h"
#include "ui/cuimanager.h"
#include "ui/cuinumericlabel.h"

namespace pel {
class CContext;
class CModel;
class CUIModel;
namespace geom {
class Camera;
}
} // namespace pel

// The farm's money on the HUD: digits with thousands separators and the
// currency mark "G".
class CMoney {
public:
    static constexpr const char* kModelName = "main_coin.zem";
    static constexpr int64_t kMaximum = 9999999999;

    CMoney();
    virtual ~CMoney();
    CMoney(const CMoney&) = delete;
    CMoney& operator=(const CMoney&) = delete;

    // The HUD's layout model is kept, not owned; nothing is built without
    // "main_coin.zem". A built display is not built again.
    virtual void Build(pel::CModel* hudModel);
    // The current money, and the labels relative to the HUD's model.
    virtual void Update();
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);

    pel::CUIModel* GetModel() const { return m_model; }
    // Screens that spent or added money show the new value through it.
    pel::CUINumericLabel* GetNumericLabel() const { return m_number.get(); }
    const CAdvUILabel* GetLabel() const { return m_label.get(); }

private:
    pel::CModel* m_hudModel = nullptr;
    pel::CUIModel* m_model = nullptr;
    std::unique_ptr<CAdvUILabel> m_label;
    std::unique_ptr<pel::CUIManager> m_ui;
    std::unique_ptr<pel::CUINumericLabel> m_number;
};
