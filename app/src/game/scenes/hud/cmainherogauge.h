#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/scenes/hud/cmainhpicon.h"
#include "game/talk/cadvuilabel.h"
#include "geom/primitive/primitive.h"
#include "ui/cuimanager.h"

namespace pel {
class CBone;
class CContext;
class CMaterial;
class CMeshDraw;
class CModel;
class CTexture;
class CUIModel;
namespace geom {
class Camera;
}
} // namespace pel

// The HUD's stamina and fatigue display: up to 20 stamina icons of 15
// points, the numbers, and the fatigue icon in four grades. Changes that go
// through it are shown as they run and handed to the player a few points a
// frame while the icons fill or drain; a grown maximum opens the HP icon
// scene, which lets the new icon appear.
class CMainHeroGauge {
public:
    static constexpr const char* kModelName = "main_hero_gauge.zem";
    static constexpr int kIconCount = 20;
    static constexpr int kGradeCount = 4;
    static constexpr int kAppearTaskId = 1006;
    // The tool that shows the fatigue numbers while the rucksack holds it.
    static constexpr int32_t kFatigueTool = 91;
    static constexpr const char* kGradeTextures[kGradeCount] = {"icon_tired_0", "icon_tired_25", "icon_tired_50",
                                                                "icon_tired_75"};
    enum LabelIndex : int {
        kFatigueValue,
        kFatigueSlash,
        kFatigueMax,
        kStaminaValue,
        kStaminaSlash,
        kStaminaMax,
        kLabelCount
    };

    // One running stamina or fatigue change.
    struct Change {
        int32_t start = 0;
        int32_t remaining = 0;
        int32_t step = 0;
        int32_t total = 0;
        uint8_t active = 0;
        uint8_t increasing = 0;
    };

    // The icons a maximum stamina fills, whole or begun, never more than
    // the gauge has: a saved record may hold a larger maximum.
    static int CountIcons(int32_t maximum, bool roundUp);

    CMainHeroGauge();
    virtual ~CMainHeroGauge();
    CMainHeroGauge(const CMainHeroGauge&) = delete;
    CMainHeroGauge& operator=(const CMainHeroGauge&) = delete;

    // The HUD's layout model is kept, not owned; nothing is built without
    // "main_hero_gauge.zem". A built gauge is not built again.
    void Build(pel::CModel* hudModel);
    // Refresh, Update, then the labels relative to the HUD's model.
    virtual void Step(float seconds);
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);
    void Refresh();
    void SetStaminaDisplay(int32_t stamina, int32_t maximum, bool force);
    void SetFatigue(int32_t fatigue);
    void Update(float seconds);

    // Signed amounts; 0 leaves that part unchanged.
    virtual void StartChange(int32_t stamina, int32_t fatigue);
    void ShowGain(int32_t amount, bool flag);
    void ShowLoss(int32_t amount);
    virtual void ContinueChange(int32_t amount, bool flag);
    virtual void ResetIcons();
    virtual void SetIconState(bool wait);
    // The maximum stamina grew: the next update opens the HP icon scene.
    void ResetAppear();
    virtual void ResetClips();
    virtual bool IsIdle() const;
    virtual bool IsDefault() const { return m_clipName == "Default"; }

    // Stores the name, stops every clip and restarts this one.
    void PlayClip(std::string_view name);
    void SetClipName(std::string_view name) { m_clipName = std::string(name); }
    void RequestBlinkStop(bool wait)
    {
        m_blinkStopRequested = true;
        m_waitForBlinkEnd = wait;
    }
    void AllowIconRefresh(bool on) { m_iconRefresh = on ? 1 : 0; }
    void SetLastFatigue(int32_t fatigue) { m_lastFatigue = fatigue; }
    // The labels' per-frame update.
    void UpdateLabels();

    bool IsBuilt() const { return m_model != nullptr; }
    virtual bool HasStepFunction() const { return m_stepFunction != nullptr; }
    virtual bool GetCondition() const { return m_condition; }
    int GetIconsInUse() const { return m_iconsInUse; }
    CMainHpIcon& GetIcon(int index) { return m_icons[static_cast<size_t>(index)]; }
    const CAdvUILabel& GetLabel(int index) const { return m_labels[static_cast<size_t>(index)]; }
    pel::CBone* GetLabelNode(int index) const { return m_labelNodes[static_cast<size_t>(index)]; }
    int32_t GetGrade() const { return m_grade; }
    pel::CMaterial* GetFatigueMaterial() const { return m_fatigueMaterial; }
    const std::string& GetClipName() const { return m_clipName; }
    const Change& GetStaminaChange() const { return m_stamina; }
    const Change& GetFatigueChange() const { return m_fatigue; }
    pel::CUIModel* GetModel() const { return m_model.get(); }
    const pel::CUIManager& GetUIManager() const { return m_ui; }

private:
    using StepFunction = bool (CMainHeroGauge::*)();

    // Applies one frame of the change; true once both parts ended.
    bool StepChange();
    // One record's step for this frame (0 once it ended).
    static int32_t StepRecord(Change& change, int32_t lastShown, int32_t current);
    static void BeginRecord(Change& change, int32_t amount, int32_t current);
    // "Change" on the gauge, which restarts the fatigue icon's swap.
    void PlayChange();
    void BuildIcons(int32_t maximum);
    void BuildLabels();
    void BindGradeTexture(int32_t grade);

    StepFunction m_stepFunction = nullptr;
    pel::CMaterial* m_fatigueMaterial = nullptr;
    pel::CModel* m_hudModel = nullptr;
    std::unique_ptr<pel::CUIModel> m_model;
    pel::CMeshDraw* m_gaugeMesh = nullptr;
    pel::CMeshDraw* m_fatigueMesh = nullptr;
    pel::geom::Aabb m_gaugeBox{Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero()};
    // After the model: they hang on its nodes and leave them first.
    std::array<CMainHpIcon, kIconCount> m_icons;
    std::array<CAdvUILabel, kLabelCount> m_labels;
    std::array<pel::CBone*, kLabelCount> m_labelNodes{};
    pel::CUIManager m_ui;
    int32_t m_grade = 0;
    std::array<pel::CTexture*, kGradeCount> m_gradeTextures{};
    std::array<std::string, 2> m_fontParamNames;
    std::array<std::string, 2> m_fontTextureNames;
    bool m_iconChangePending = false;
    bool m_textureSwapped = false;
    std::array<bool, kGradeCount> m_gradeReached{};
    bool m_blinkStopRequested = false;
    bool m_blinkStopped = false;
    bool m_changeDeferred = false;
    bool m_waitForBlinkEnd = false;
    bool m_condition = false;
    int m_iconsInUse = 0;
    int32_t m_lastStamina = -1;
    int32_t m_lastMaxStamina = -1;
    int32_t m_lastFatigue = 0;
    Change m_stamina;
    Change m_fatigue;
    int32_t m_appearCounter = 0;
    std::string m_clipName;
    uint8_t m_iconRefresh = 0;
};

// ResetAppear on the HUD's gauge when there is one.
void ResetHeroGauge();
