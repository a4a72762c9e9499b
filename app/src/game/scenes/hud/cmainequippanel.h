#pragma once

#include <cstdint>

#include "sys/csingleton.h"

// The equipment panel of the field HUD, reached through its global
// pointer, which is null while there is no HUD. Until the HUD is built
// nothing creates one, so nothing is refreshed; tests derive a fake.
class CMainEquipPanel : public pel::CSingleton<CMainEquipPanel> {
public:
    CMainEquipPanel() = default;
    ~CMainEquipPanel() override = default;

    // The equipment icons again from the rucksack.
    virtual void Refresh() {}
    // The current, two previous and two next rucksack entries.
    virtual void UpdateCarousel() {}

    // No refresh pending: cleared when one is asked for, set again once the
    // panel has rebuilt.
    bool IsReady() const { return ready != 0; }
    void SetReady(bool on) { ready = on ? 1 : 0; }

    uint8_t ready = 1;
};
