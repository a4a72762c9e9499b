#pragma once

#include "sys/csingleton.h"

// The HUD's stamina gauge, reached through its global pointer, which is
// null while there is no HUD; tests derive a fake.
class CMainHeroGauge : public pel::CSingleton<CMainHeroGauge> {
public:
    CMainHeroGauge() = default;
    ~CMainHeroGauge() override = default;

    // Rebuilds the gauge after the maximum stamina changed.
    virtual void ResetAppear() {}
};

// ResetAppear on the gauge when there is one.
inline void ResetHeroGauge()
{
    if (CMainHeroGauge* gauge = CMainHeroGauge::GetInstance()) {
        gauge->ResetAppear();
    }
}
