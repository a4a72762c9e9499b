/*
 * Puts a real map manager over flat, open maps and an object manager that records requests.
 * FieldTest installs the recorder as the shared CObjMng, Load builds the manager for one map and
 * clears the record, and a test then calls the manager and reads back log, spawned or the tiles.
 * Runtime random draws are shared state too, so the destructor puts both back.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/field/fieldmap.h"
#include "managerfixture.h"
#include "rules/runtime/crand.h"

namespace managertest {

using FARMMAIN::FieldTile;
using FARMMAIN::MAP::WorldLocation;

// The field object manager, writing down what the tile actions ask of it.
class LoggedObjects : public CObjMng {
public:
    struct Spawned {
        int slot;
        WorldPos at;
        float angle;
        int item;
    };

    // Each mole gets actions of kinds 0 to 3, so a state change has an action to select and a test
    // can read it back.
    LoggedObjects()
    {
        for (CObjMole& mole : moles) {
            for (int kind = 0; kind < 4; ++kind) {
                mole.AddAction(std::make_unique<CMoleAction>(kind));
            }
        }
    }

    void ReleaseCellModel(int i, int j) override { log.push_back("cell " + std::to_string(i) + "," + std::to_string(j)); }
    CObjMole* GetMole(int slot) override { return slot >= 0 && slot < 4 ? &moles[static_cast<std::size_t>(slot)] : nullptr; }
    CObjMole* SpawnMole(int slot, const WorldPos& at) override
    {
        spawned.push_back({slot, at, 0.0f, 0});
        return GetMole(slot);
    }
    void RemoveMapItem(CAppModel*) override { log.push_back("placed"); }
    int TakeGroundItemNear(const WorldPos&) override
    {
        // An item is handed out once; afterwards the answer is 421, which the pick-up test sees as
        // no item.
        const int item = dropItem;
        dropItem = 421;
        return item;
    }
    CAppModel* SpawnDropItem(int slot, int item, const WorldPos& at, float angle) override
    {
        spawned.push_back({slot, at, angle, item});
        return nullptr;
    }
    void ReleaseModel(int slot) override { log.push_back("model " + std::to_string(slot)); }
    CObj* FindBallNear(int, const WorldPos&) override { return ballNear ? reinterpret_cast<CObj*>(this) : nullptr; }
    void ReleaseBall() override { log.push_back("ball"); }

    std::vector<std::string> log;
    std::vector<Spawned> spawned;
    std::array<CObjMole, 4> moles;
    int dropItem = 421;
    bool ballNear = false;
};

// A field whose every map has an open 150 x 100 grid, with the logging
// object manager.
class FieldTest : public ManagerTest {
protected:
    FieldTest() : indexes(std::size_t{150} * 100, 0)
    {
        // Every index is 0 and names the single cell kind, whose six bytes are all 0.
        for (MapInfoRow& row : rows) {
            row.cellTable = cell;
            row.indexGrid = indexes.data();
            row.width = 150;
            row.height = 100;
            row.cellKindCount = 1;
        }
        CObjMng::SetInstance(&objects);
    }
    ~FieldTest() override
    {
        // The manager is a base class member and would outlive objects and indexes, which it was
        // built on, so it has to go first.
        manager.reset();
        CObjMng::SetInstance(nullptr);
        SetRuntimeRandSource({});
    }

    // Builds the manager on `map`, with what its load asked forgotten.
    void Load(int32_t map)
    {
        Build(map);
        objects.log.clear();
        objects.spawned.clear();
    }
    FieldTile& Tile(int i, int j) { return data.farm.TileAt(i, j); }
    // The centre of field tile (i, j) on the farm.
    static WorldLocation At(int i, int j, int32_t map = 2)
    {
        // Tiles are 10 units wide: tile (7, 8) gives x = -150 + 70 + 5 = -75 and z = -110 + 80 + 5
        // = -25.
        return WorldLocation{map, -150.0f + 10.0f * i + 5.0f, -110.0f + 10.0f * j + 5.0f};
    }
    // Every runtime draw answers `value`.
    static void Draw(int value)
    {
        SetRuntimeRandSource([value] { return value; });
    }

    uint8_t cell[6] = {0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> indexes;
    LoggedObjects objects;
};

} // namespace managertest
