#pragma once

#include <cstdint>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "mapfakes/quietfarmmapmanager.h"
#include "rules/map/boyobject.h"
#include "rules/runtime/objfile.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"

namespace playertest {

using FARMMAIN::FarmMainData;
using FARMMAIN::HeldObject;
using FARMMAIN::ItemRecord;
using FARMMAIN::RucksackSlot;
using FARMMAIN::MAP::BoyObject;
using FARMMAIN::MAP::BoyObjectImplement;

constexpr int32_t kShownMap = 30;
// One pixel in the fixed-point offsets and heights, with 16 fraction bits: 12 pixels are 0xC0000.
constexpr int32_t kPixel = 0x10000;

// A sprite file whose listed animations run one step of the given frames;
// every other animation has length 0.
class TimedSprites : public ObjClasses::cObjFileAbstract {
public:
    void Set(uint32_t animation, uint16_t frames)
    {
        auto& step = m_steps[animation];
        // The length is stored low byte first: 300 frames (0x012C) become 0x2C, 0x01. Setting the
        // same animation again replaces its step.
        step = {0, 0, static_cast<uint8_t>(frames), static_cast<uint8_t>(frames >> 8)};
    }
    ObjClasses::AnimationRef GetAnimation(uint32_t index) const override
    {
        const auto it = m_steps.find(index);
        // The reference points into the map's own array. Map nodes do not move, so it stays valid
        // when further animations are added.
        return it == m_steps.end() ? ObjClasses::AnimationRef{} : ObjClasses::AnimationRef{it->second.data(), 1};
    }
    ObjClasses::FrameRef GetFrame(uint32_t) const override { return {}; }

private:
    std::map<uint32_t, std::array<uint8_t, 4>> m_steps;
};

// The field's map manager showing map 30, with what the player asked of it.
class PlayerManager : public mapfakes::QuietFarmMapManager {
public:
    PlayerManager() { shownMap = kShownMap; }
    MapObject* GetObject(int index) override
    {
        // find, not operator[], so asking for an unknown index adds no null entry.
        const auto it = objects.find(index);
        return it != objects.end() ? it->second : nullptr;
    }
    const File* GetSpriteFile0() const override { return &sprites; }
    void RecordItem(const FARMMAIN::ItemRecord& item) override { recorded.push_back(item.itemId); }
    void DropItemAt(const MapPosition& at, const RucksackSlot& slot) override
    {
        drops.push_back({at.mapId, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), slot.itemId});
    }
    void SpawnObject(int32_t index) override { spawned.push_back(index); }
    bool LeavesFootprints(const MapPosition&) override { return footprints; }

    struct Drop {
        int32_t mapId;
        int32_t x;
        int32_t y;
        int32_t item;
        bool operator==(const Drop&) const = default;
    };

    // Not owned; the player at index 0 belongs to PlayerField::boy.
    std::map<int, MapObject*> objects;
    TimedSprites sprites;
    std::vector<int32_t> recorded;
    std::vector<Drop> drops;
    std::vector<int32_t> spawned;
    bool footprints = false;
};

// The player object with the sounds it requested.
class RecordingBoy : public BoyObjectImplement {
public:
    using BoyObjectImplement::BoyObjectImplement;
    std::vector<int32_t> sounds;
    // Item and count alternate: shipping 3 of item 6 appends 6, 3.
    std::vector<int32_t> shipped;

protected:
    void PlaySound(int32_t sound) override { sounds.push_back(sound); }
    void RecordItemShipped(const ItemRecord& item, int32_t count) override
    {
        shipped.push_back(item.itemId);
        shipped.push_back(count);
    }
};

// Item rows while they live: item i has price 10 x i (item 0 none); item
// 5 gives 20 stamina.
class PricedItems {
public:
    PricedItems() : m_table(Rows()) { FARMMAIN::ItemTable::Use(&m_table); }
    ~PricedItems() { FARMMAIN::ItemTable::Use(nullptr); }

private:
    static std::vector<FARMMAIN::ItemRow> Rows()
    {
        // Rows exist for items 0 to 39; item 7, for instance, costs 70.
        std::vector<FARMMAIN::ItemRow> rows(40);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].price = static_cast<int32_t>(10 * i);
        }
        rows[5].stamina = 20;
        return rows;
    }
    FARMMAIN::ItemTable m_table;
};

// A player at (100, 50) on the shown map, facing down.
struct PlayerField {
    PlayerField()
    {
        data.player.location = {kShownMap, 100.0f, 50.0f, 0};
        boy = std::make_unique<RecordingBoy>(&manager, &data);
        manager.objects[0] = boy.get();
    }

    // One frame of the map manager's step; `minute` when a game minute
    // passed.
    void Frame(bool minute = false)
    {
        // A new context each frame, so a passed minute does not carry over to the next one.
        FARMMAIN::MAP::MapObjectContext context;
        context.minutePassed = minute;
        boy->Update(&context);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    void Equip(int32_t tool)
    {
        FARMMAIN::Rucksack& r = data.player.rucksack;
        r.AddTool(tool, 1);
        for (int32_t i = 0; i < r.GetToolSlotCount(); ++i) {
            // Mark 0 goes to the slots holding this tool and 1 to the rest, so a tool equipped
            // earlier loses its 0.
            r.SetToolMark(i, r.GetToolSlot(i).GetId() == tool ? 0 : 1);
        }
    }

    // Members end in reverse order: the player goes first, while the manager and the data it
    // points to still exist. Its destructor writes to data.
    PricedItems items;
    FarmMainData data;
    PlayerManager manager;
    std::unique_ptr<RecordingBoy> boy;
};

} // namespace playertest
