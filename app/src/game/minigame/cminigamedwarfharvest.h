#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/minigame/cminigamedwarf.h"
#include "game/minigame/dwarfharvestrules.h"

// Sound effects that play once at a time: an id already playing is not
// started again, and the list forgets the ids the sound system has done.
class DwarfOnceSounds {
public:
    static constexpr int kCategory = 1;
    static constexpr float kStopFade = 0.01f;
    void Play(uint32_t id);
    // Drops the ids no longer playing.
    void Purge();
    void StopAll();
    const std::vector<uint32_t>& GetPlaying() const { return m_playing; }

private:
    std::vector<uint32_t> m_playing;
};

// Task 4004: the dwarf's job of pulling crops.
class CMinigameDwarfHarvest : public CMinigameDwarf {
public:
    static constexpr int32_t kTaskId = 4004;
    static constexpr int kGridSide = 3;
    static constexpr int kFieldCrop = 4;

    CMinigameDwarfHarvest();
    ~CMinigameDwarfHarvest() override;
    static void RegisterSceneTask();

    dwarfgame::HarvestRules& GetRules() { return m_rules; }
    const DwarfOnceSounds& GetOnceSounds() const { return m_sounds; }
    CMgObj* GetCrop(int index) const { return m_crops[static_cast<size_t>(index)]; }
    CMgObj* GetHeldCrop() const { return m_held; }

protected:
    void BuildSet() override;
    int32_t TargetFor(int32_t counter) override { return dwarfgame::HarvestTarget(counter); }
    void LeaveWindows() override;
    void StartPlay() override {}
    void PlayFrame() override;
    void EndPlay() override;
    void BeforePhases() override;
    void CountResult(std::vector<dwarfgame::ResultSheet::Line>& lines, int32_t& score) override;

private:
    void ShowGridPattern();
    void Display();
    void TakeCues();

    dwarfgame::HarvestRules m_rules;
    DwarfOnceSounds m_sounds;
    std::array<CMgObj*, kGridSide * kGridSide> m_crops{};
    CMgObj* m_held = nullptr;
    bool m_moodShown = false;
};
