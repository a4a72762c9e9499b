#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/field/cobjmng.h"
#include "rules/map/mapscene.h"
#include "rules/script/farm/farmfixture.h"

namespace varstest {

// The field scene with a record of the variable writes' requests; every
// call still reaches the real scene.
class WatchingMapScene : public FARMMAIN::MAP::MapScene {
public:
    explicit WatchingMapScene(FARMMAIN::FarmMainData* data) : MapScene(data) {}

    void RefreshHouse() override { ++refreshes; }
    void CloseWindows() override { ++closes; }
    void RemoveAnimal(int32_t kind, int32_t index) override
    {
        sent.emplace_back(kind, index);
        MapScene::RemoveAnimal(kind, index);
    }
    void PlaceNewAnimal(int32_t kind) override
    {
        brought.push_back(kind);
        MapScene::PlaceNewAnimal(kind);
    }

    int refreshes = 0;
    int closes = 0;
    std::vector<std::pair<int32_t, int32_t>> sent;
    std::vector<int32_t> brought;
};

// An object manager that records which honey it was told to show or hide.
class HoneyObjMng : public CObjMng {
public:
    HoneyObjMng() : m_previous(CObjMng::GetInstance()) { CObjMng::SetInstance(this); }
    ~HoneyObjMng() override { CObjMng::SetInstance(m_previous); }

    void SetHoneyVisible(int tree, bool shown) override { calls.emplace_back(tree, shown); }

    std::vector<std::pair<int, bool>> calls;

private:
    CObjMng* m_previous;
};

struct VarsGame : farmtest::FarmGame {
    FARMMAIN::cPlayerFarm& P() { return Player(); }
    FARMMAIN::FarmMainData& D() { return Data(); }
    FARMMAIN::RelationRecord& Relation(int32_t id) { return *Data().villagers.GetRelationRecord(id); }
    void SetStage(int32_t id, uint32_t stage) { Relation(id).stage = stage; }
};

} // namespace varstest
