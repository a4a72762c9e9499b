#pragma once

#include <cstdint>

#include "storage/scene/capptask.h"

class CMainHeroGauge;

// The HP icon scene (task 1006): the icon the grown maximum stamina adds
// appears on the HUD's gauge and fills with the 15 points it brings. It
// needs the HUD: the HUD's own gauge opens it.
class CAppearHpIcon : public pel::CAppTask {
public:
    static constexpr int kTaskId = 1006;

    CAppearHpIcon();
    ~CAppearHpIcon() override = default;

    // The scene factory makes it for its task id.
    static void RegisterSceneTask();

    void Update(float seconds) override;

    int32_t GetStep() const { return m_step; }
    int32_t GetNewIcon() const { return m_newIcon; }

private:
    static pel::CTask* Construct();

    CMainHeroGauge* m_gauge = nullptr;
    int32_t m_step = 0;
    int32_t m_newIcon = 0;
};
