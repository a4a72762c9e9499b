#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/scenes/hud/hudforward.h"
#include "game/talk/cadvuilabel.h"
#include "render/model/zem2.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/toolview.h"
#include "ui/scene/cobjtouch.h"

// One rucksack item slot as a cell keeps it: the item, its count, its
// grade (negative: none) and its gift flag. A copy, so that a cell never
// reads a slot list the rucksack has since reallocated.
struct RuckSlotRecord {
    int32_t itemId = FieldView::kNoItem;
    int32_t count = 0;
    int32_t quality = -1;
    uint8_t gift = 0;

    bool IsEmpty() const { return itemId < 0 || itemId >= FieldView::kNoItem; }
    // The rucksack's slot of that index through the game-state view.
    static RuckSlotRecord FromRucksack(int32_t index);
};

// One item cell: the picture, up to five stars, the count, the held and
// gift marks, the cursor frame, and the item's name in seven widths above
// the cell. The field HUD's item strip runs 24 of them; item grids derive
// their own cells from it and replace part of the virtual interface.
class CMainRuckItem {
public:
    static constexpr const char* kModelName = "main_item.zem";
    static constexpr int kStars = 5;
    static constexpr int kNameParts = 7;
    static constexpr int32_t kOutsideColumn = 24;
    static constexpr int32_t kNameFrames = 90;
    static constexpr int32_t kFoggedItem = 296;
    static constexpr int32_t kFoggedStandIn = 419;
    static constexpr const char* kFoggedPicture = "sundries_027_00";
    static constexpr const char* kStarOn = "star_on";
    static constexpr const char* kStarOff = "star_off";
    // Label and background node of each name part.
    static constexpr const char* kNameNodes[kNameParts][2] = {
        {"pos_txt_DEF_itemname_4", "obj_itemname_4"},       {"pos_txt_DEF_itemname_8", "obj_itemname_8"},
        {"pos_txt_DEF_itemname_14", "obj_itemname_14"},     {"pos_txt_DEF_itemname_14_l", "obj_itemname_14l"},
        {"pos_txt_DEF_itemname_20", "obj_itemname_20"},     {"pos_txt_DEF_itemname_20_l", "obj_itemname_20l"},
        {"pos_txt_DEF_itemname_20_r", "obj_itemname_20r"},
    };

    // A tap on the cell sends its event id to its scene's touch handler.
    class CRuckItemObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    struct NamePart {
        CAdvUILabel label;
        pel::CBone* background = nullptr;
    };

    CMainRuckItem();
    CMainRuckItem(const CMainRuckItem&) = delete;
    CMainRuckItem& operator=(const CMainRuckItem&) = delete;

    // The order of these nine is the cells' shared interface.
    virtual ~CMainRuckItem();
    // The cell model from `data`, its node "pos_item" hung under the
    // parent's node `attachName`. `data` must outlive the cell.
    virtual void Build(pel::zem::Bytes data, pel::CUIModel* parent, std::string_view attachName);
    // 0 a plain cell, 1 the cursor cell.
    virtual void SetPose(float time);
    virtual void SetFromRucksack(int32_t index);
    virtual void SetSlot(const RuckSlotRecord& slot, int32_t index);
    virtual void Clear();
    virtual void Refresh(int32_t index);
    // Shows the record of the last fill again.
    virtual void Rebind(int32_t index);
    virtual void SetTouchEnable(bool enable);

    void Update();
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);
    void SetSelected(bool selected);
    void SetHighlightPart(bool shown);
    // No texture hides the picture.
    void SetItem(pel::CTexture* texture, std::string_view name);
    void UpdateCountText();
    void RefreshStars();
    void RefreshPresentMark();
    void CreateTouch(CRUIBaseScene* scene, int32_t eventId, int32_t nodeIndex);
    // Looks up "star_on" and "star_off" once for all living cells; a cell
    // built without `Build` calls it itself.
    static void LoadSharedStars();

    // The count label and the current name part laid out.
    void LayoutLabels();
    void ShowFrame(bool shown);
    bool IsFrameShown() const;
    bool IsNameShown() const;
    static int32_t ColumnOf(int32_t index) { return index >= 0 && index < 24 ? (index & 7) : kOutsideColumn; }
    // The name part for a name of `length` characters in `column`.
    static int32_t NamePartFor(size_t length, int32_t column);

    std::array<pel::CBone*, kStars> starNodes{};
    std::array<pel::CMaterial*, kStars> starMaterials{};
    pel::CUIModel* parent = nullptr;
    std::unique_ptr<pel::CUIModel> model;
    pel::CBone* heldMark = nullptr;
    pel::CBone* presentMark = nullptr;
    pel::CBone* picture = nullptr;
    pel::CBone* frame = nullptr;
    pel::CBone* attachNode = nullptr;
    CAdvUILabel countLabel;
    pel::CBone* countNode = nullptr;
    std::array<NamePart, kNameParts> nameParts;
    int32_t namePart = 0;
    int32_t column = kOutsideColumn;
    pel::CMaterial* pictureMaterial = nullptr;
    int32_t quality = 0;
    int32_t count = 0;
    bool hasQuality = false;
    bool countShown = false;
    bool gift = false;
    std::string pictureName;
    int32_t itemId = FieldView::kNoItem;
    int32_t toolId = ToolView::kNoTool;
    bool selected = false;
    int32_t nameFrames = 0;
    bool filled = false;
    std::string attachName;
    RuckSlotRecord lastSlot;
    std::shared_ptr<CRuckItemObjTouch> touch;

private:
    void UpdateModel();
    void HideName();

    // The picture's material keeps a view of its name: the text lives here.
    std::string m_boundPicture;
};
