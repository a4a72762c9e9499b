#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/map/animalbaseobject.h"
#include "rules/runtime/crand.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace animaltest {

using FARMMAIN::AnimalRecord;
using FARMMAIN::MapLocation;

inline MapLocation At(int32_t map, float x = 0.0f, float y = 0.0f, int32_t direction = 0)
{
    return MapLocation{map, x, y, direction};
}

// A saved animal image: 127 words, written by byte offset as the save
// format places the fields.
struct WordImage {
    std::array<uint32_t, AnimalRecord::kWordCount> words{};

    explicit WordImage(const AnimalRecord& from) { from.ToWords(words); }
    // The offset is in bytes and should be a multiple of 4, since the whole containing word is
    // replaced. Past the image, at() throws.
    void Set32(std::size_t offset, uint32_t value) { words.at(offset / 4) = value; }
    // Replaces one byte and keeps the other three, counting from the low end of the word: offset
    // 473 is word 118, shifted by 8.
    void Set8(std::size_t offset, uint8_t value)
    {
        uint32_t& w = words.at(offset / 4);
        const unsigned shift = 8 * (offset % 4);
        w = (w & ~(0xFFu << shift)) | uint32_t{value} << shift;
    }
    // A smaller n imitates a shorter save; n must not exceed kWordCount, as the span does not
    // check it.
    AnimalRecord Read(std::size_t n = AnimalRecord::kWordCount) const
    {
        AnimalRecord r;
        r.FromWords(std::span<const uint32_t>(words.data(), n));
        return r;
    }
};

class FakeMainGame : public CTaskMainGame {
public:
    void QueueTutorial(int id) override { tutorials.push_back(id); }
    std::vector<int> tutorials;
};

struct BellCall {
    int32_t mapId;
    int32_t x;
    int32_t y;
    bool callIn;
};

class FakeAnimalObject : public FARMMAIN::MAP::AnimalBaseObject {
public:
    explicit FakeAnimalObject(int32_t map) : AnimalBaseObject(nullptr, FARMMAIN::MapLocation{map, 0.0f, 0.0f, 0}, 0) {}
    MapObject::DisplayObject* CreateDisplayObject() override { return nullptr; }
    void HoldStill(int32_t /*frames*/) override {}
    void React(const FARMMAIN::MAP::BellEvent& event, bool callIn) override
    {
        calls.push_back({event.mapId, event.x, event.y, callIn});
    }
    std::vector<BellCall> calls;
};

class FakeMapManager : public mapfakes::QuietMapManager {
public:
    FARMMAIN::MAP::MapObject* GetObject(int index) override
    {
        // Using find keeps a lookup from adding an empty entry, as operator[] would.
        auto it = objects.find(index);
        return it == objects.end() ? nullptr : it->second.get();
    }
    // Placing at a used index destroys the earlier object, so references to it become invalid.
    FakeAnimalObject& Place(int index, int32_t map)
    {
        auto& slot = objects[index];
        slot = std::make_unique<FakeAnimalObject>(map);
        return *slot;
    }
    std::map<int, std::unique_ptr<FakeAnimalObject>> objects;
};

// A live game over a fresh record, a main game task that keeps the queued
// tutorials, a map manager without objects and a fixed runtime rand.
class AnimalTest : public ::testing::Test {
protected:
    AnimalTest() : data(std::make_unique<FARMMAIN::FarmMainData>()), live(data.get())
    {
        CTaskMainGame::SetInstance(&mainGame);
        FARMMAIN::MAP::MapManager::SetInstance(&mapManager);
        SeedRuntimeRand(1);
    }
    ~AnimalTest() override
    {
        // The rand source and both instances outlive a test, so they are reset here, before the
        // members they point to are destroyed.
        SetRuntimeRandSource({});
        FARMMAIN::MAP::MapManager::SetInstance(nullptr);
        CTaskMainGame::SetInstance(nullptr);
    }

    FARMMAIN::FarmStock& Farm() { return data->farm; }

    // Declared before live, so the record exists when live is built and outlasts it.
    std::unique_ptr<FARMMAIN::FarmMainData> data;
    FARMMAIN::ScopedLiveGame live;
    FakeMainGame mainGame;
    FakeMapManager mapManager;
};

} // namespace animaltest
