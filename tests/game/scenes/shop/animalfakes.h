#pragma once

// What the animal shops change beside the record: the field's map objects
// and the achievements.

#include <cstdint>
#include <set>
#include <vector>

#include "mapfakes/quietmapmanager.h"
#include "sys/steam/ccrossachieve.h"

namespace shoptest {

// The field's map manager: it holds the objects it was asked to create.
class ObjectManager : public mapfakes::QuietMapManager {
public:
    class Placed : public FARMMAIN::MAP::MapObject {
    public:
        Placed() : MapObject(nullptr, MapPosition{2, 0, 0}) {}
        DisplayObject* CreateDisplayObject() override { return nullptr; }
    };
    void SpawnObject(int32_t index) override
    {
        spawned.push_back(index);
        objects.insert(index);
    }
    void DeleteObject(int32_t index) override
    {
        deleted.push_back(index);
        objects.erase(index);
    }
    MapObject* GetObject(int index) override { return objects.count(index) != 0 ? &placed : nullptr; }
    std::set<int32_t> objects;
    std::vector<int32_t> spawned;
    std::vector<int32_t> deleted;
    Placed placed;
};

class Achieve : public pel::CCrossCAchieve {
public:
    Achieve() { pel::SetAchieveInstance(this); }
    ~Achieve() override { pel::SetAchieveInstance(nullptr); }
    bool Unlock(int id) override
    {
        unlocked.insert(id);
        return true;
    }
    bool IsUnlocked(int id) override { return unlocked.count(id) != 0; }
    std::set<int> unlocked;
};

} // namespace shoptest
