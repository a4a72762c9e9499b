#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/shop/cshopbasescene.h"
#include "sys/csingleton.h"
#include "ui/scene/cruishopobj.h"

class CAdvUILabel;
namespace pel {
class CArcLoader;
class CBone;
} // namespace pel

// One place of the frisbee ranking as the screen shows it.
struct FrisbeeRankingRow {
    std::u16string name;
    // 0-based; equal scores share a place.
    int32_t rank = 0;
    uint8_t isPlayer = 0;
    // Tenths of a metre.
    int32_t score = 0;
    // Dog kind 58..67.
    int32_t kind = 65;
};

// A row of the ranking: rank, crown, face, name and distance.
class CMgObj_frisbee_content : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "frisbee_content.zem";
    static constexpr int kNameNode = 5;
    static constexpr int kFaceNode = 4;
    static constexpr int kDistanceNode = 8;
    static constexpr int kRankNode = 11;
    static constexpr int kCrownNode = 15;
    static constexpr int32_t kRankMessage = 31000118;
    static constexpr int32_t kPlaceholder = 28000001;
    static constexpr float kOddRowValue = 0.4f;
    static constexpr float kPlayerColour[4] = {0.757f, 0.106f, 0.106f, 1.0f};

    CMgObj_frisbee_content(CRUIBaseScene* scene, pel::CBone* parentNode, const FrisbeeRankingRow& row, int index);
    ~CMgObj_frisbee_content() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}

    // "%2.1fM"; French, Spanish and German in the Latin font group take a
    // decimal comma and a lower-case unit.
    static std::u16string FormatDistance(int32_t tenths, int32_t language, int32_t fontGroup);
    // The crown texture of a rank; empty below the third place.
    static const char* CrownOf(int32_t rank);

    int32_t GetIndex() const { return m_work[0]; }
    CAdvUILabel* GetRankLabel() const { return m_rank; }
    CAdvUILabel* GetNameLabel() const { return m_name; }
    CAdvUILabel* GetDistanceLabel() const { return m_distance; }

private:
    std::array<int32_t, 32> m_work{};
    CAdvUILabel* m_rank = nullptr;
    CAdvUILabel* m_name = nullptr;
    CAdvUILabel* m_distance = nullptr;
};

// The ranking window: a title and the ten rows.
class CMgObj_frisbee_window_01 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "frisbee_window_01.zem";
    static constexpr int kTitleNode = 3;
    static constexpr int32_t kTitleMessage = 31000117;
    static constexpr int kFirstRowNode = 6;
    static constexpr int kRowCount = 10;

    CMgObj_frisbee_window_01(CRUIBaseScene* scene, const std::vector<FrisbeeRankingRow>& list,
                             pel::CBone* parentNode);
    ~CMgObj_frisbee_window_01() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}

    CMgObj_frisbee_content* GetRow(int i) const;

private:
    std::array<std::shared_ptr<CMgObj_frisbee_content>, kRowCount> m_rows;
    std::array<int32_t, 32> m_work{};
};

// Task 4051: the frisbee contest's ranking of the rival table, closed by
// cancel. It changes nothing in the game.
class CFrisbeeRankingScene : public CShopBaseScene, public pel::CSingleton<CFrisbeeRankingScene> {
public:
    static constexpr int kTaskId = 4051;
    static constexpr const char* kArchive = "resource/minigame/MG_FrisbeeRanking.lzs";
    static constexpr int32_t kGuideType = 3;
    static constexpr int32_t kRivalNames = 31000086;
    static constexpr int32_t kNoDogKind = 65;

    using State = void (CFrisbeeRankingScene::*)(float seconds);

    CFrisbeeRankingScene();
    ~CFrisbeeRankingScene() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();
    using pel::CSingleton<CFrisbeeRankingScene>::GetInstance;

    void Update(float seconds) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    void RebuildList() override;

    // The ranks of scores in table order: equal to the previous shares its
    // rank, else the own index.
    static std::vector<int32_t> RanksOf(const std::vector<int32_t>& scores);

    const std::vector<FrisbeeRankingRow>& GetRanking() const { return m_ranking; }
    CMgObj_frisbee_window_01* GetWindow() const { return m_window.get(); }
    bool IsWaiting() const { return m_state == &CFrisbeeRankingScene::WaitState; }

private:
    void SetState(State state);
    void IdleState(float) {}
    void WaitState(float seconds);
    void CloseState(float seconds);

    std::shared_ptr<CMgObj_frisbee_window_01> m_window;
    State m_state = &CFrisbeeRankingScene::IdleState;
    std::array<int32_t, 32> m_work{};
    std::vector<FrisbeeRankingRow> m_ranking;
    pel::CArcLoader* m_loader = nullptr;
};
