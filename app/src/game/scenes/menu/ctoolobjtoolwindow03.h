#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "geom/primitive/primitive.h"
#include "ui/scene/cuiwindowobj.h"

namespace pel {
class CBone;
class CMaterial;
} // namespace pel

// What one proficiency gauge shows.
struct SToolGaugeInfo {
    int32_t grantedLevel = 0;
    int32_t reachedLevel = 0;
    int32_t family = 0;
    int32_t percent = 0;
    float fill = 0.0f;
    int32_t mark = 0;
};

// One tool's proficiency: the tool's icon at the player's level, four
// level pips, a percentage or a state text, and a fill bar.
class CToolObj_tool_itemlv : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "tool_itemlv.zem";
    static constexpr int kFillNode = 11;
    static constexpr int kPips = 4;
    static constexpr int kIconMaterial = 5;
    static constexpr int kTextNode = 1;
    static constexpr float kDim = 0.4f;
    static constexpr int32_t kDefaultMessage = 17000015;
    static constexpr int32_t kReadyMessage = 33000032;
    static constexpr int32_t kPendingMessage = 33000031;
    enum : int32_t { kMarkPercent = 0, kMarkReady = 1, kMarkPending = 2, kMarkMastered = 3 };

    struct Pip {
        pel::CMaterial* material = nullptr;
        std::array<float, 4> bright{1.0f, 1.0f, 1.0f, 1.0f};
        std::array<float, 4> dim{kDim, kDim, kDim, 1.0f};
    };

    CToolObj_tool_itemlv(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const SWindowObjDesc& desc);
    ~CToolObj_tool_itemlv() override;

    static std::shared_ptr<CRUIBaseObj> CreateToolGauge(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                        intptr_t userData);
    void UpdateOpened(float /*seconds*/) override {}
    void OnEvent(CUIWindowObj* /*sender*/, int32_t /*event*/, int32_t /*parameter*/) override {}
    void Refresh(int /*mode*/) override {}
    void SetGauge(const SToolGaugeInfo& info);

    pel::geom::Aabb box;
    pel::CBone* fillBar = nullptr;
    Eigen::Vector3f layoutPosition = Eigen::Vector3f::Zero();
    Eigen::Vector3f layoutScale = Eigen::Vector3f::Ones();
    Eigen::Vector3f barMin = Eigen::Vector3f::Zero();
    Eigen::Vector3f barMax = Eigen::Vector3f::Zero();
    std::array<Pip, kPips> pips{};

private:
    // The icon binding keeps a view of its name: the text lives here.
    std::string m_iconName;
};

// The tool page's proficiency window: six gauges, one per tool skill,
// computed once when it is built.
class CToolObj_tool_window_03 : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "tool_window_03.zem";
    static constexpr const char* kAppearClip = "Appear_window";
    static constexpr const char* kLeaveClip = "Leave_window";
    static constexpr int32_t kGuideType = 6;
    static constexpr int32_t kLeaveGuide = 61;
    static constexpr float kOpenWait = 0.15f;
    static constexpr float kLabelsShownAt = 0.6f;
    static constexpr float kShadeAlpha = 0.5f;
    static constexpr int32_t kTitleMessage = 33000030;
    static constexpr int kFirstGaugeNode = 6;
    static constexpr int kGauges = 6;
    static constexpr int32_t kEventOpen = 0x40000000;
    static constexpr int32_t kEventClose = 0x40000001;
    // The family's base tool of each skill.
    static constexpr std::array<int32_t, kGauges> kFamilies = {8, 0, 16, 24, 32, 40};
    static constexpr std::array<int32_t, 4> kThresholds = {6000, 18000, 36000, 65535};

    CToolObj_tool_window_03(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CToolObj_tool_window_03() override;

    static std::shared_ptr<CRUIBaseObj> CreateToolProficiencyWindow(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                                    intptr_t userData);
    // What skill i's gauge shows.
    static SToolGaugeInfo ComputeGauge(int32_t skill);

    void UpdateAppear(float seconds) override;
    void UpdateLeave(float seconds) override;
    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int /*mode*/) override {}
    void RefreshGauges();

    // Set once the leave has started; an open clears it.
    bool leaveStarted = false;

private:
    void ShowContents();
    void SetShade(float alpha);
};
