#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "objfile/objfilebuilder.h"
#include "rules/runtime/handheldassets.h"
#include "rules/scenes/minigame/minigamecommon.h"

namespace minigametest {

// A sprite file of `animations` animations over eight frames of one 8x8
// cell each: animation a shows frame a % 8 for `duration` frames, then
// frame (a + 1) % 8, and wraps. Frame f's cell lies at y `cellY` + f, so
// the sprite list tells the frames apart.
inline std::vector<uint8_t> FixtureSpriteFile(uint16_t animations, int8_t cellY, uint16_t duration = 4)
{
    constexpr uint16_t kFrames = 8;
    objfile::ObjFileBuilder b;
    std::vector<uint16_t> animationWords;
    for (uint16_t a = 0; a < animations; ++a) {
        animationWords.push_back(2);                              // steps
        animationWords.push_back(static_cast<uint16_t>(a % kFrames * 2)); // first step
    }
    b.Table(animationWords, animations);
    std::vector<uint16_t> frameWords;
    for (uint16_t f = 0; f < kFrames; ++f) {
        const uint16_t record[8] = {1, f, 1, f, 1, f, 0, 0}; // one cell, one tile, one palette
        frameWords.insert(frameWords.end(), record, record + 8);
    }
    b.Table(frameWords, kFrames);
    std::vector<uint16_t> cellWords;
    for (uint16_t f = 0; f < kFrames; ++f) {
        std::vector<uint16_t> cell(26, 0);
        const uint16_t y = static_cast<uint8_t>(cellY + f);
        cell[0] = y;  // attribute 0: y in the low byte
        cell[6] = 1;  // field 12
        cellWords.insert(cellWords.end(), cell.begin(), cell.end());
    }
    b.Table(cellWords, kFrames);
    b.Raw(kFrames, kFrames * 32u); // tiles
    b.Raw(kFrames, kFrames * 32u); // palettes
    b.Raw(0, 0);                   // extras
    std::vector<uint16_t> stepWords;
    for (uint16_t f = 0; f < kFrames; ++f) {
        stepWords.push_back(f);
        stepWords.push_back(duration);
        stepWords.push_back(static_cast<uint16_t>((f + 1) % kFrames));
        stepWords.push_back(duration);
    }
    b.Table(stepWords, kFrames * 2);
    return b.Bytes();
}

// Points resource entries at fixture files while it lives.
class ResourceFixtures {
public:
    ResourceFixtures() = default;
    ResourceFixtures(const ResourceFixtures&) = delete;
    ResourceFixtures& operator=(const ResourceFixtures&) = delete;
    ~ResourceFixtures()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            SetHandheldTableEntry(HandheldTable::kResources, it->first, it->second);
        }
    }
    void Set(uint32_t entry, std::vector<uint8_t> bytes)
    {
        m_files.push_back(std::move(bytes));
        const std::vector<uint8_t>& file = m_files.back();
        const HandheldAssetBlock block{file.data(), static_cast<uint32_t>(file.size())};
        m_saved.emplace_back(entry, SetHandheldTableEntry(HandheldTable::kResources, entry, block));
    }

private:
    std::vector<std::vector<uint8_t>> m_files;
    std::vector<std::pair<uint32_t, HandheldAssetBlock>> m_saved;
};

// Fixes every minigame draw while it lives.
struct RandSourceScope {
    explicit RandSourceScope(std::function<uint16_t()> source) { Minigame::SetRandSource(std::move(source)); }
    ~RandSourceScope() { Minigame::SetRandSource({}); }
    RandSourceScope(const RandSourceScope&) = delete;
    RandSourceScope& operator=(const RandSourceScope&) = delete;
};

} // namespace minigametest
