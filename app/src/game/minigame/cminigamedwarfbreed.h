/*
 * Declares the feeding game on top of the shared dwarf frame, which drives it through the
 * protected overrides. The rules hold the game state, while the arrays here hold the models and
 * the movement progress of the stations, all indexed by station from 0 to 4.
 */
#pragma once

#include <array>

#include "game/minigame/cminigamedwarf.h"
#include "game/minigame/dwarfbreedrules.h"

// Task 4005: the dwarf's job of feeding the hens of five stations.
class CMinigameDwarfBreed : public CMinigameDwarf {
public:
    static constexpr int32_t kTaskId = 4005;
    static constexpr int32_t kHenChara = 70;
    static constexpr int32_t kFirstHenLookup = 200;
    static constexpr float kHenScale = 1.5f;

    CMinigameDwarfBreed();
    ~CMinigameDwarfBreed() override;
    static void RegisterSceneTask();

    // Returned by mutable reference, so a caller can change the running game.
    dwarfgame::BreedRules& GetRules() { return m_rules; }
    CCharaBase* GetHen(int station) const;
    // Null until BuildSet has run; the station is not range-checked.
    CMgObj* GetDishContent(int station) const { return m_dishContent[static_cast<size_t>(station)]; }
    CMgObj* GetDish(int station) const { return m_dish[static_cast<size_t>(station)]; }
    CMgObj* GetHeldContent() const { return m_held; }
    CMgObj* GetPouredContent() const { return m_poured; }

protected:
    void BuildSet() override;
    int32_t TargetFor(int32_t counter) override { return dwarfgame::BreedingTarget(counter); }
    void StartPlay() override;
    void PlayFrame() override;
    void AfterPhases() override;
    void CountResult(std::vector<dwarfgame::ResultSheet::Line>& lines, int32_t& score) override;

private:
    void BeforePlay();
    void Display();

    dwarfgame::BreedRules m_rules;
    std::array<Eigen::Vector3f, dwarfgame::BreedRules::kStations> m_standPoints{};
    // Positions in m_charas, valid once BuildSet has filled them.
    std::array<int, dwarfgame::BreedRules::kStations> m_henIndex{};
    std::array<CMgObj*, dwarfgame::BreedRules::kStations> m_dishContent{};
    std::array<CMgObj*, dwarfgame::BreedRules::kStations> m_dish{};
    // Quarter steps taken in the current move, 0 to 3 between frames.
    std::array<int, dwarfgame::BreedRules::kStations> m_henSteps{};
    // The z where the current move began; meaningful only while the step counter is above 0.
    std::array<float, dwarfgame::BreedRules::kStations> m_henFrom{};
    CMgObj* m_held = nullptr;
    CMgObj* m_poured = nullptr;
};
