#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/scenes/mapview/cmapscenebase.h"
#include "game/scenes/mapview/cviewcamera.h"
#include "sys/csingleton.h"

class CEffectMng;
class CRUI_ShopAdv;
class CTaskMainGame;
class CMapObj_map_allmap;
namespace pel {
class CTaskFade;
class CUIShopModel;
}

struct TownMapCell {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TownMapCell&) const = default;
};

struct TownMapDestination {
    int32_t map = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t facing = 0;
};

// The town map view (task 2600): the seasonal town map with a pointer the
// stick or the mouse moves, the places' caption and panel, the icons of
// the player, the basket, a delivered animal and one item, and the season
// effects. Reached through its global pointer, null while it is not open.
class CTaskAllMapScene : public CMapSceneBase, public pel::CSingleton<CTaskAllMapScene> {
public:
    static constexpr int kTaskId = 2600;
    static constexpr int32_t kPlaces = 36;
    static constexpr int32_t kTravelTool = 88;
    static constexpr int32_t kTravelGuide = 37;
    static constexpr int32_t kBrowseGuide = 12;
    static constexpr int32_t kMoveFrames = 10;
    static constexpr const char* kAllArchive = "resource/ui/map/ui_map_all.lzs";
    static constexpr const char* kPointerModel = "map_pointing.zem";
    static constexpr const char* kEffectFile = "common.peb";
    static constexpr int32_t kMapLayerNode = 71;
    static constexpr uint8_t kPressKey = 0x12;
    static constexpr int32_t kBasketKind = 50;
    static constexpr int32_t kAnimalKind = 51;
    static constexpr int32_t kItemKind = 49;
    static constexpr int32_t kPlayerKind = 0;
    static constexpr uint32_t kClerkText = 23000116;
    static constexpr uint32_t kClerkName = 28000000;
    static constexpr uint32_t kClerkPortrait = 235;
    static constexpr uint32_t kClerkLaterText = 23000117;
    // The travel: script 1458 answers in task value 3 (1 and 2 a clerk's
    // refusal, 3 the travel), which costs 2 stamina; the white fade lasts
    // 20 frames.
    static constexpr int32_t kTravelScriptId = 1458;
    static constexpr int kAnswerValue = 3;
    static constexpr int kAnswerNone = 0;
    static constexpr int kAnswerClosed = 1;
    static constexpr int kAnswerNotNow = 2;
    static constexpr int kAnswerTravel = 3;
    static constexpr int32_t kTravelStamina = -2;
    static constexpr int32_t kTravelFadeFrames = 20;
    enum TravelStep : int32_t {
        kTravelAsk = 0,
        kTravelOpening = 1,
        kTravelChoosing = 2,
        kTravelClose = 3,
        kTravelClosing = 4,
        kTravelScript = 1000,
        kTravelAnswer = 1001,
        kTravelDepart = 1010,
        kTravelFading = 1011,
        kTravelArrive = 1012,
        kTravelEnd = 1013,
        kTravelClerk = 2000,
        kTravelClerkTalking = 2001,
        kTravelCollapse = 10000,
        kTravelCollapsing = 10001,
        kTravelCollapsed = 10002,
    };

    using OwnStateFn = void (CTaskAllMapScene::*)(float seconds);

    CTaskAllMapScene();
    ~CTaskAllMapScene() override;

    static pel::CTask* Make();
    static void RegisterSceneTask();

    void Update(float seconds) override;
    void Draw() override;
    using CMapSceneBase::Draw;
    void OnLoaded() override;
    void OnTouchEvent(int event, int tapped) override;
    void BuildWindows() override;
    void SuspendFieldTasks() override;
    void ResumeFieldTasks(int flag) override;
    bool IsIdle() override;

    void BuildIcons();
    void AddIcon(int32_t map, float x, float y, int32_t kind);
    void MovePointer();
    void OnBrowse(float seconds);
    void OnPlaceInfo(float seconds);
    // The question, script 1458's answer, the clerk's refusal, the white
    // fade and the area change, or the collapse behind a black fade.
    void OnTravel(float seconds);
    int32_t GetTravelStep() const;
    // The script run after the change to maps 2, 8 and 16, which moves the
    // player; 0 for the maps reached by an area change.
    static int32_t ArrivalScriptOf(int32_t map);

    // The map group of the chosen place's destination.
    int32_t GetChosenPlaceGroup() const;

    // The cell of a map spot, none outside maps 0..572.
    static std::optional<TownMapCell> CellOf(int32_t map, int32_t x, int32_t y);
    // Place 2 stands for 32 and place 3 for 28 until their story bytes are set.
    static TownMapDestination DestinationOf(int32_t place);
    static float YawOfFacing(int32_t facing);

    void SetOwnState(OwnStateFn fn);
    OwnStateFn GetOwnState() const { return m_own; }
    int32_t GetChosenPlace() const { return m_chosen; }
    bool CanTravel() const { return m_canTravel; }
    int32_t GetMoveCountdown() const { return m_moveCountdown; }
    CMapObj_map_allmap* GetMapWindow() const { return m_window.get(); }
    CRUI_ShopAdv* GetClerkBox() const { return m_clerk.get(); }
    pel::CUIShopModel* GetPointer() const { return m_pointer; }
    CViewCamera& GetMapCamera() { return m_camera; }
    const std::vector<std::unique_ptr<CEffectMng>>& GetEffectManagers() const { return m_effects; }
    // How often the virtual pointer was sent.
    int32_t GetPointerSends() const { return m_pointerSends; }
    const std::vector<pel::CArcLoader*>& GetArchiveLoaders() const { return m_loaders; }

private:
    void SetTravelStep(int32_t step);
    // The state the travel came from, with the touch targets back on.
    void ReturnFromTravel();
    // The fade off top, the field tasks going again, the fade's start
    // colour cleared.
    void EndWithTheField();
    // The player the trip marked busy is free again, on either ending.
    void EndTrip();
    void Arrive(CTaskMainGame& game);
    void BuildEffects();
    void DrawMapLayer(pel::CContext& context, const pel::geom::Camera& camera);

    std::map<std::pair<uint8_t, uint8_t>, uint8_t> m_cellCounts;
    std::shared_ptr<CMapObj_map_allmap> m_window;
    std::shared_ptr<CRUI_ShopAdv> m_clerk;
    pel::CUIShopModel* m_pointer = nullptr;
    OwnStateFn m_own = nullptr;
    OwnStateFn m_previous = nullptr;
    uint8_t m_work[kStateWorkSize] = {};
    CViewCamera m_camera;
    int32_t m_moveCountdown = 0;
    bool m_canTravel = false;
    int32_t m_chosen = 0;
    std::vector<std::unique_ptr<CEffectMng>> m_effects;
    int32_t m_pointerSends = 0;
    std::vector<pel::CArcLoader*> m_loaders;
};

// The travel flag: a view opened for travel sets it once the player has
// chosen a destination. It lives outside the view, since the player's
// travel reads it after the view's task has ended; each view clears it
// when it is made.
bool IsTravelFlagSet();
void SetTravelFlag(bool on);
