#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/scene/cuiwindowobj.h"

// One row of a notebook record list, in the list's sort order.
struct CMyBookObj_ItemBar_Data {
    int32_t key = 0;
    // Texture of the row icon; empty: no icon.
    std::string icon;
    std::u16string text0;
    std::u16string text1;
    std::u16string text2;
    bool mark = false;
    // The 1st, 3rd, 5th ... row of the sorted list.
    bool shaded = false;
};

// The row window of the notebook's record lists.
class CMyBookObj_ItemBar : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_ship.zem";
    static constexpr int kRowItem = 0;
    static constexpr int kIconFrameItem = 2;
    static constexpr int kIconItem = 3;
    static constexpr int kMarkItem = 13;
    static constexpr pel::UIColor kShadedColour{210.0f / 255.0f, 208.0f / 255.0f, 173.0f / 255.0f, 1.0f};
    static constexpr pel::UIColor kLightColour{231.0f / 255.0f, 232.0f / 255.0f, 206.0f / 255.0f, 1.0f};

    CMyBookObj_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~CMyBookObj_ItemBar() override;
    static std::shared_ptr<CRUIBaseObj> CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow,
                                                        intptr_t userData);

    void SetEntry(const CMyBookObj_ItemBar_Data& row);
    void Hide();
};
