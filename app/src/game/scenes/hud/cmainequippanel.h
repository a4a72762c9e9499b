#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/scenes/hud/cmainwatergauge.h"
#include "game/scenes/hud/hudforward.h"
#include "game/talk/cadvuilabel.h"
#include "ui/cuimanager.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/scene/cobjtouch.h"

// The frame of the tool carousel: its layout with one anchor per position,
// the slide clips, the clip rectangle the entries are cut to, and the two
// touch areas that switch tools.
class CMainEquipIconBase {
public:
    static constexpr const char* kModelName = "main_equipment.zem";
    static constexpr int32_t kNextEvent = 0x41F90000;
    static constexpr int32_t kPreviousEvent = 0x41F90001;
    static constexpr int32_t kClipPlaying = 0;
    static constexpr int32_t kClipEnded = 100;

    // Hands its event straight to its scene's touch handler.
    class CMainEquipObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CMainEquipIconBase();
    virtual ~CMainEquipIconBase();
    CMainEquipIconBase(const CMainEquipIconBase&) = delete;
    CMainEquipIconBase& operator=(const CMainEquipIconBase&) = delete;

    virtual void SetTouchEnable(bool enable);

    // Nothing is built without "main_equipment.zem".
    void Build();
    void CreateTouchButtons(CRUIBaseScene* scene);
    // Stops every clip and plays this one from its first frame.
    void PlayClip(std::string_view name);
    // One update of a running slide: the clip, then "Default" once it ended.
    void StepClip(float seconds);
    std::unique_ptr<pel::CUIModel> TakeModel();

    std::unique_ptr<pel::CUIModel> model;
    std::array<pel::CBone*, 5> anchors{};
    std::string clipName;
    bool playing = false;
    bool returnToDefault = false;
    int32_t clipState = kClipEnded;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<std::shared_ptr<CMainEquipObjTouch>> touchButtons;
};

// One tool of the carousel: plate and icon, its count, and its name in
// four widths.
class CMainUseItem {
public:
    static constexpr const char* kModelName = "main_use_item_new.zem";
    static constexpr int kNamePairs = 4;

    CMainUseItem();
    virtual ~CMainUseItem();
    CMainUseItem(const CMainUseItem&) = delete;
    CMainUseItem& operator=(const CMainUseItem&) = delete;

    virtual void Draw(pel::CContext& context, const pel::geom::Camera& camera, bool pass);

    // Built from the image and hung under the anchor; the gauge of the
    // position is hung on the entry's gauge anchor.
    void Build(pel::CBone* anchor, CMainWaterGauge* positionGauge);
    void SetCount(int32_t value);
    void ShowName(bool visible);
    // A texture (or none: the picture is hidden) for the plate or the icon.
    void SetPlate(pel::CTexture* texture, std::string_view name);
    void SetIcon(pel::CTexture* texture, std::string_view name);
    void ShowPicture(bool visible);
    bool IsNameShown() const;
    std::unique_ptr<pel::CUIModel> TakeModel();

    struct NamePair {
        CAdvUILabel label;
        pel::CBone* node = nullptr;
    };

    std::unique_ptr<pel::CUIModel> model;
    pel::CBone* picture = nullptr;
    pel::CBone* gaugeAnchor = nullptr;
    pel::CMaterial* plateMaterial = nullptr;
    pel::CMaterial* iconMaterial = nullptr;
    pel::CUIManager uiManager;
    CAdvUILabel countLabel;
    std::array<NamePair, kNamePairs> nameLabels;
    int32_t nameVariant = 0;
    int32_t nameTimer = 0;
    int32_t count = 0;
    bool showNameOnSet = false;
    CMainWaterGauge* gauge = nullptr;

private:
    // The material keeps a view of the name: the text lives here.
    std::string m_plateName;
    std::string m_iconName;
};

// The held-tool carousel of the field HUD: the current tool in the middle
// with its name, count and can gauge, the two previous and two next tool
// slots beside it, wrapping. It reads the record and never changes it.
// Owned by the HUD; refreshes are virtual so that tests can count them.
class CMainEquipPanel {
public:
    static constexpr int kPositions = 5;
    static constexpr const char* kCurrentPlate = "use_item_01";
    static constexpr const char* kOtherPlate = "use_item_02";
    // Positions 0 current, 1 previous, 2 second previous, 3 next, 4 second
    // next.
    static constexpr std::array<int32_t, kPositions> kOffsets{0, -1, -2, 1, 2};
    static constexpr float kHighlightDelay = 5.0f;
    static constexpr int32_t kNameUpdates = 90;
    static constexpr int32_t kNoTouch = 0;
    static constexpr int32_t kTouchNext = 1;
    static constexpr int32_t kTouchPrevious = 2;

    CMainEquipPanel();
    virtual ~CMainEquipPanel();
    CMainEquipPanel(const CMainEquipPanel&) = delete;
    CMainEquipPanel& operator=(const CMainEquipPanel&) = delete;

    void CreateTouchButtons(CRUIBaseScene* scene);
    void Update(float seconds);
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, bool pass);
    // All five positions from the rucksack's tool slots.
    virtual void UpdateCarousel();
    // Position 0 from the held tool slot.
    virtual void Refresh();
    // After the player moved to the next (left) or previous (right) tool.
    void SlideLeft();
    void SlideRight();

    // The slot index a position shows around the current slot n of c; -1
    // without a current slot.
    static int32_t SlotIndexOf(int position, int32_t current, int32_t slotCount);

    bool IsReady() const { return ready; }
    bool IsShown() const;
    bool IsSliding() const { return sliding; }
    CMainEquipIconBase* GetFrame() const { return frame.get(); }
    CMainUseItem* GetEntry(int position) const { return entries[static_cast<size_t>(position)].get(); }
    CMainWaterGauge& GetGauge(int position) { return gauges[static_cast<size_t>(position)]; }

    // This frame's tap on the frame: kTouchNext, kTouchPrevious or none;
    // cleared at the end of every draw.
    int32_t touchRequest = kNoTouch;

private:
    void SetEntry(int position, const StockSlot& slot);
    void SetName(int position, int32_t tool);
    void StartSlide(std::string_view clip);
    void Dim();
    void Highlight();
    void ApplyScissor(pel::CContext& context) const;

    std::unique_ptr<CMainEquipIconBase> frame;
    std::array<std::unique_ptr<CMainUseItem>, kPositions> entries;
    std::array<CMainWaterGauge, kPositions> gauges;
    pel::CTexture* currentPlate = nullptr;
    pel::CTexture* otherPlate = nullptr;
    bool sliding = false;
    bool ready = true;
    int32_t slideStep = 0;
    float highlightCounter = 0.0f;
    float highlightDelay = kHighlightDelay;
    uint16_t cachedConditionA = 0;
    uint16_t cachedConditionB = 0;
    bool nameOnRefresh = false;
};
