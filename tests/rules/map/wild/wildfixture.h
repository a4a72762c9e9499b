/*
 * Supplies the surroundings a wild animal holder needs: a collision grid, a player, a registry
 * that makes counting creatures, and random draws fixed in advance. WildTest ties them together: a
 * test fills slots with Slot, builds a refreshed holder with Holder and reads copies of its state
 * through Look and Entry. The registry factory and the random sources are global hooks that point
 * into these objects, so each is cleared by the destructor of the object that set it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/chara/ccharamng.h"
#include "game/chara/cwildanimal.h"
#include "geom/mathkit.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/map/collisiongrid.h"
#include "rules/map/mapobjects.h"
#include "rules/map/objectspawner.h"
#include "rules/map/wildanimals.h"
#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"

namespace wildtest {

using FARMMAIN::FarmMainData;
using FARMMAIN::WildSpawnSlot;
using FARMMAIN::MAP::MapCell;
using FARMMAIN::MAP::MapObject;
using FARMMAIN::MAP::WildAnimalsState;
using FARMMAIN::MAP::WildEntryState;

// A free grid for every map; the maps asked for are written down.
class WildField : public mapfakes::QuietMapManager {
public:
    // The vector starts as zero bytes, which stand for 128 by 128 free cells.
    WildField() : cells(std::size_t{128} * 128 * MapCell::kSize) { shownMap = 0; }
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t map) override
    {
        asked.push_back(map);
        return {cells.data(), nullptr, 128, 128, 0};
    }
    MapObject* GetObject(int index) override { return index == 0 ? player : nullptr; }
    // Takes cell coordinates from 0 to 127, not pixels. Cell 26, 2 is number 2 * 128 + 26 = 282,
    // and its bytes start at 282 * kSize.
    void Solid(int x, int y) { MapCell{1, 0, 0, 0}.Write(&cells[(std::size_t(y) * 128 + x) * MapCell::kSize]); }

    std::vector<uint8_t> cells;
    std::vector<int32_t> asked;
    MapObject* player = nullptr;
};

// Stands for the player: a bare object at a whole-pixel position.
class Marker : public MapObject {
public:
    // Making a marker does not register it; a test also points the field's player at it.
    Marker(FARMMAIN::MAP::MapManager* m, int32_t x, int32_t y)
        : MapObject(m, {0, static_cast<float>(x), static_cast<float>(y)})
    {
    }
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

// A wild creature that counts the frames its own state ran.
class CountingCreature : public CWildAnimal {
public:
    // The base state is not run, so the creature does nothing but count.
    void IdleState() override { ++steps; }
    int steps = 0;
};

// The registry builds counting creatures and writes down what it made.
class CreatureRegistry {
public:
    CreatureRegistry()
    {
        CCharaMng::Create();
        mng = CCharaMng::GetInstance();
        mng->SetFactory([this](int32_t code, int32_t type) -> std::unique_ptr<CCharaBase> {
            made.push_back({code, type});
            return std::make_unique<CountingCreature>();
        });
    }
    ~CreatureRegistry() { mng->SetFactory({}); }

    CCharaMng* mng;
    // This grows with each creature built and never shrinks; ask the registry how many are still
    // alive.
    std::vector<std::pair<int32_t, int32_t>> made;
};

// Both generators answer from scripted draws: RandomInt(n) of a draw made
// by For(r, n) is r; past the script every draw is 0.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<uint32_t> shared = {}, std::vector<int> runtime = {})
        : m_shared(std::move(shared)), m_runtime(std::move(runtime))
    {
        // The lambda holds this object's address, so the object must stay where it was made. Draws
        // are used up in the order they are asked for, whatever range the caller wants.
        SetRandomSource([this] { return m_nextShared < m_shared.size() ? m_shared[m_nextShared++] : 0u; });
        SetRuntimeRandSource([this] { return m_nextRuntime < m_runtime.size() ? m_runtime[m_nextRuntime++] : 0; });
    }
    ~ScriptedDraws()
    {
        SetRandomSource({});
        SetRuntimeRandSource({});
    }
    // Gives the smallest upper half that yields r. For(1, 3) is 65538 / 3 = 21846, and 21846 * 3 =
    // 65538 just passes 65536, while 21845 * 3 = 65535 would still give 0. r must be below n, or
    // the shift overflows to 0.
    static uint32_t For(int32_t r, int32_t n) { return static_cast<uint32_t>((int64_t{r} * 65536 + n - 1) / n) << 16; }
    // Draws answered after the script ran out are not counted.
    std::size_t SharedUsed() const { return m_nextShared; }

private:
    std::vector<uint32_t> m_shared;
    std::vector<int> m_runtime;
    std::size_t m_nextShared = 0;
    std::size_t m_nextRuntime = 0;
};

class WildTest : public ::testing::Test {
protected:
    WildTest()
    {
        data.calendar.season = 0;
        data.calendar.hour = 9;
    }

    // The holder of `index`, refreshed as the spawner does.
    std::unique_ptr<MapObject> Holder(int32_t index = FARMMAIN::MAP::ObjectIndex::kFirstWild)
    {
        auto holder = FARMMAIN::MAP::CreateWildAnimalsObject(&field, &data, index);
        if (holder != nullptr) {
            holder->SetTableIndex(index);
            holder->RefreshDisplay();
        }
        return holder;
    }

    // Call this before Holder, which reads the slots. The cicada fields keep whatever they held.
    void Slot(int i, int32_t kind, int32_t direction = 0, int16_t x = 200, int16_t y = 200)
    {
        WildSpawnSlot& s = data.wildSpawns[static_cast<std::size_t>(i)];
        s.kind = kind;
        s.direction = direction;
        s.x = x;
        s.y = y;
    }

    static WildAnimalsState Look(const MapObject& holder)
    {
        const auto state = FARMMAIN::MAP::InspectWildAnimals(holder);
        // A function that returns a value cannot use ASSERT, so a failure is noted and an empty
        // state is returned instead.
        EXPECT_TRUE(state.has_value());
        return state.value_or(WildAnimalsState{});
    }
    static WildEntryState Entry(const MapObject& holder, std::size_t i = 0)
    {
        // This is a copy of the moment, so tests fetch it again after each update.
        const WildAnimalsState s = Look(holder);
        EXPECT_LT(i, s.entries.size());
        return i < s.entries.size() ? s.entries[i] : WildEntryState{};
    }

    // Declared first, so the factory is in place before the other members and is cleared after
    // they are gone.
    CreatureRegistry registry;
    WildField field;
    FarmMainData data;
};

} // namespace wildtest
