#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/scenes/notebook/mybookpagekit.h"
#include "ui/scene/cuiwindowobj.h"

// The sheet of the player's bests: the three dwarf games with the dwarf
// who helped, the best frisbee distance among the dogs, three counters of
// the player record and the best daily and season money figures.
class CMyBookObj_130_Record : public CMyBookObj_Sheet {
public:
    static constexpr const char* kModelName = "mybook_window_08.zem";
    static constexpr int32_t kGuideType = 6;
    static constexpr int32_t kOpenEvent = 0x40000008;
    static constexpr int32_t kCloseEvent = 0x40000009;
    // The first items of the holder groups: watering, breeding, harvest,
    // frisbee.
    static constexpr int kWateringGroup = 8;
    static constexpr int kBreedingGroup = 13;
    static constexpr int kHarvestGroup = 18;
    static constexpr int kFrisbeeGroup = 23;

    CMyBookObj_130_Record(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    void Fill();
    // Item b while there is no record, b + 1 while there is; the picture on
    // item b + 3.
    void SetHolderIcon(bool held, int base, const std::string& picture);

};
