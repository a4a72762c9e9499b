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

    // A tool change: "SlideLeft" for the next tool, "SlideRight" for the
    // previous one.
    virtual void PlaySlideLeft() {}
    virtual void PlaySlideRight() {}
    // The rucksack cell shown beside the panel: its selection frame and the
    // highlighted name part (0..6).
    virtual void SetRuckCellSelected(bool /*on*/) {}
    virtual void SetRuckCellHighlightPart(int32_t /*part*/) {}
    bool IsShown() const { return shown != 0; }
    uint8_t shown = 1;
    // This frame's tap on the panel: 1 next tool, 2 previous, 0 none.
    int32_t touchRequest = 0;
};
