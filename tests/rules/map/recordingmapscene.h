#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/map/mapscene.h"

namespace maptest {

// The field scene with a record of what the commands asked of it; every
// request still goes to the real scene, so scripts start and wait as in
// the game.
class RecordingMapScene : public FARMMAIN::MAP::MapScene {
public:
    struct Start {
        int32_t script;
        int32_t param;
        bool operator==(const Start&) const = default;
    };

    explicit RecordingMapScene(FARMMAIN::FarmMainData* data) : MapScene(data) {}

    void StartScript(int32_t script, int32_t param) override
    {
        starts.push_back({script, param});
        MapScene::StartScript(script, param);
    }

    void WaitFrames(int32_t frames) override
    {
        waits.push_back(frames);
        MapScene::WaitFrames(frames);
    }

    struct Place {
        int32_t object;
        int32_t map;
        int32_t x;
        int32_t y;
        int32_t direction;
        bool operator==(const Place&) const = default;
    };
    struct Pair {
        int32_t a;
        int32_t b;
        bool operator==(const Pair&) const = default;
    };

    void SpawnObject(int32_t object) override
    {
        spawns.push_back(object);
        Note("spawn " + std::to_string(object));
    }

    void DeleteObject(int32_t object, int32_t value) override
    {
        deletes.push_back({object, value});
        Note("delete " + std::to_string(object));
    }

    void PlaceObject(int32_t object, int32_t map, int32_t x, int32_t y, int32_t direction) override
    {
        places.push_back({object, map, x, y, direction});
        Note("place " + std::to_string(object));
    }

    void EditTileMap(int32_t form, int32_t i) override
    {
        tileEdits.push_back({form, i});
        Note("tiles " + std::to_string(form) + " " + std::to_string(i));
    }

    void MarkCoopSlot(int32_t i) override
    {
        coopMarks.push_back(i);
        Note("mark coop " + std::to_string(i));
    }

    void SetDisplayedItem(int32_t item) override
    {
        displayedItems.push_back(item);
        MapScene::SetDisplayedItem(item);
    }

    void SetMapSwitch(int32_t map) override
    {
        mapSwitches.push_back(map);
        MapScene::SetMapSwitch(map);
    }

    void DismountHorse() override
    {
        ++dismounts;
        Note("dismount");
    }

    void PrintMessage(const char16_t* text, int32_t speed) override
    {
        prints.emplace_back(text);
        printSpeeds.push_back(speed);
        Note("print");
    }

    void SendAnimalAway(int32_t kind, int32_t index) override
    {
        sentAway.push_back({kind, index});
        MapScene::SendAnimalAway(kind, index);
    }

    void BringAnimalBack(int32_t kind) override
    {
        broughtBack.push_back(kind);
        MapScene::BringAnimalBack(kind);
    }

    // Tests add their own lines (a fake service's calls) to see the order.
    void Note(const std::string& line) { journal.push_back(line); }

    std::vector<Start> starts;
    std::vector<int32_t> waits;
    std::vector<int32_t> spawns;
    std::vector<Pair> deletes;
    std::vector<Place> places;
    std::vector<Pair> tileEdits;
    std::vector<int32_t> coopMarks;
    std::vector<int32_t> displayedItems;
    std::vector<int32_t> mapSwitches;
    std::vector<std::u16string> prints;
    std::vector<int32_t> printSpeeds;
    std::vector<Pair> sentAway;
    std::vector<int32_t> broughtBack;
    int dismounts = 0;
    std::vector<std::string> journal;
};

} // namespace maptest
