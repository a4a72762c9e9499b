#pragma once

#include <cstdint>
#include <memory>

namespace pel {
class CContext;
class CUIModel;
class CUINumericLabel;
namespace geom {
class Camera;
}
} // namespace pel

// The HUD's lower panel: the current mine floor, 1 to 255, shown while the
// player is on a mine floor. Built last of the HUD's panels and drawn last;
// it has no per-frame update.
class CMainUnderPanel {
public:
    static constexpr const char* kModelName = "main_under.zem";
    static constexpr int kDigitNode = 4;
    static constexpr int32_t kFirstFloor = 1;
    static constexpr int32_t kLastFloor = 255;

    // Nothing of the model is built without "main_under.zem"; the panel
    // still keeps its floor and its shown flag.
    CMainUnderPanel();
    ~CMainUnderPanel();
    CMainUnderPanel(const CMainUnderPanel&) = delete;
    CMainUnderPanel& operator=(const CMainUnderPanel&) = delete;

    // Clamped to 1..255; the panel becomes shown.
    void SetFloor(int32_t floor);
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);

    int32_t GetFloor() const { return m_floor; }
    pel::CUIModel* GetModel() const { return m_model; }
    pel::CUINumericLabel* GetNumericLabel() const { return m_number.get(); }

    // The area load writes it directly.
    bool shown = false;

private:
    pel::CUIModel* m_model = nullptr;
    std::unique_ptr<pel::CUINumericLabel> m_number;
    int32_t m_floor = kFirstFloor;
};
