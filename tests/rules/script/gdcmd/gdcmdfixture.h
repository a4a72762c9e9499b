#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskmaingame.h"
#include "rules/map/boyobject.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/map/mapobjects.h"
#include "rules/state/itemtable.h"
#include "rules/script/farm/farmfixture.h"
#include "sys/string/messagetext.h"

namespace gdcmdtest {

// What one script run left behind.
struct Outcome {
    int32_t code = 0;
    std::vector<int32_t> stack;
};

// Runs `source` as script 0 once on the game's player.
inline Outcome RunOnce(farmtest::FarmGame& game, const std::string& source)
{
    farmtest::ScopedScripts scripts({source});
    game.Player().StartScript(0, 0);
    Outcome out;
    out.code = game.Player().Run();
    out.stack = farmtest::Stack(game.Player());
    return out;
}

// "push a\npush b\n...call n\nend".
inline std::string Call(uint32_t command, const std::vector<int64_t>& args = {})
{
    return scripttest::CallLine(command, args) + "end";
}

// The item table while it lives; rows without an entry are blank.
class ScopedItemTable {
public:
    explicit ScopedItemTable(std::vector<FARMMAIN::ItemRow> rows) : m_table(std::move(rows))
    {
        FARMMAIN::ItemTable::Use(&m_table);
    }
    ~ScopedItemTable() { FARMMAIN::ItemTable::Use(nullptr); }

private:
    FARMMAIN::ItemTable m_table;
};

// The message store answers `text` for every id while it lives.
class FixedMessage {
public:
    explicit FixedMessage(std::u16string text) : m_text(std::move(text))
    {
        SetMessageTextSource(&FixedMessage::Answer, this);
    }
    ~FixedMessage() { SetMessageTextSource(nullptr, nullptr); }

private:
    static std::u16string Answer(uint32_t, void* user) { return static_cast<FixedMessage*>(user)->m_text; }
    std::u16string m_text;
};

// The main game task, registered while it lives.
class FakeMainGame : public CTaskMainGame {
public:
    FakeMainGame() { CTaskMainGame::SetInstance(this); }
    ~FakeMainGame() override { CTaskMainGame::SetInstance(nullptr); }
};

// The player's map object with what it was asked to show.
class FakeBoy : public FARMMAIN::MAP::BoyObjectImplement {
public:
    explicit FakeBoy(FARMMAIN::FarmMainData* data) : BoyObjectImplement(nullptr, data) {}

    bool ShipHeld() override
    {
        ++putDowns;
        return BoyObjectImplement::ShipHeld();
    }
    void PlayAnimation(int32_t animation) override { animations.push_back(animation); }

    std::vector<int32_t> animations;
    std::vector<int32_t> sounds;
    int putDowns = 0;

protected:
    void PlaySound(int32_t sound) override { sounds.push_back(sound); }
};

// A map manager whose table holds only the player object, registered while
// it lives.
class FakeMapManager : public mapfakes::QuietMapManager {
public:
    explicit FakeMapManager(FARMMAIN::MAP::MapObject* player) : m_player(player) { SetInstance(this); }
    ~FakeMapManager() override { SetInstance(nullptr); }

    FARMMAIN::MAP::MapObject* GetObject(int index) override { return index == 0 ? m_player : nullptr; }

private:
    FARMMAIN::MAP::MapObject* m_player;
};

// The 3-D player with a record of the calls.
class FakeTwinPlayer : public CPlayer {
public:
    bool IsCarrying() const override { return carrying; }
    bool IsBusy() const override { return busy; }
    void SetStateBit(int bit) override { stateBits.push_back(bit); }
    void PlayMotionSynced(int32_t motion, float /*blend*/) override { motions.push_back(motion); }
    void HoldRememberedItem() override { ++stateChanges; }
    void StartEatOnTheSpot(int32_t variant) override { heldActions.push_back(variant); }
    bool SetHeldItemModel(int32_t item) override
    {
        heldModels.push_back(item);
        return true;
    }
    bool PickUpStack(const CharaServices::ItemStack& stack) override
    {
        inHands.push_back(stack.item);
        return true;
    }
    bool TakeStackInHands(const CharaServices::ItemStack& stack) override
    {
        inHands.push_back(stack.item);
        return true;
    }
    // The hand-over of command 513 as the player answers it.
    bool HoldSlotItem(const CharaServices::ItemStack& slot, bool force) override
    {
        if (busy && !force) return false;
        inHands.push_back(slot.item);
        return true;
    }
    void BeginBathPose() override { ++rests; }
    // The player's own add, through the services the test installs.
    bool StoreItemInRucksack(int32_t item) override
    {
        ++stows;
        return CPlayer::StoreItemInRucksack(item);
    }
    void StartEventEat(int32_t item) override { eaten.push_back(item); }

    bool carrying = false;
    bool busy = false;
    std::vector<int> stateBits;
    std::vector<int32_t> motions;
    std::vector<int32_t> heldActions;
    std::vector<int32_t> heldModels;
    std::vector<int32_t> inHands;
    std::vector<int32_t> eaten;
    int stateChanges = 0;
    int stows = 0;
    int rests = 0;
};

// The player active while it lives.
using FakeTwin = charatest::ActivePlayer<FakeTwinPlayer>;

} // namespace gdcmdtest
