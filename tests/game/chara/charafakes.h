/*
 * Fakes of the global interfaces that the character code reads, and a catcher for log lines. Each
 * of the three main classes installs itself in its constructor and uninstalls itself in its
 * destructor, so a test only has to keep one alive around the code it runs. Queries are answered
 * from public members that the test fills beforehand, while calls that would change the game are
 * mostly kept as counters or lists to check afterwards.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/chara/charaservices.h"
#include "sys/base/log.h"
#include "ui/gamestateview.h"

namespace charatest {

// A record of script variables and relationship records, installed while
// it lives.
class FakeStateView : public GameStateView {
public:
    FakeStateView() { SetGameStateView(this); }
    // Sets null instead of the view installed before, so two of these should not overlap: the end
    // of either leaves none installed.
    ~FakeStateView() override { SetGameStateView(nullptr); }
    int32_t GetScriptVar(uint32_t id) const override
    {
        // An id the test never set reads as 0, the same as one set to 0.
        const auto it = vars.find(id);
        return it != vars.end() ? it->second : 0;
    }
    bool HasRelationRecord(int32_t villager) const override { return relations.count(villager) != 0; }

    std::map<uint32_t, int32_t> vars;
    std::set<int32_t> relations;
};

// The services above the characters as a test sets them, installed while
// they live.
class FakeCharaServices : public CharaServices {
public:
    FakeCharaServices() { SetCharaServices(this); }
    // Leaves no services installed, even if others were there before this object, so a test should
    // keep one at a time.
    ~FakeCharaServices() override { SetCharaServices(nullptr); }
    bool HasMainGame() const override { return mainGame; }
    bool IsMapFrozen() const override { return frozen; }
    bool FindTalkObject(int32_t index, TalkObject& out) const override
    {
        const auto it = objects.find(index);
        // On a miss, out keeps what the caller had in it.
        if (it == objects.end()) return false;
        out = it->second;
        return true;
    }
    void QueueEventScript(int32_t script, int32_t param, int32_t queue) override
    {
        queued.push_back({script, param, queue});
    }
    void ClearActionGuide() override { ++guideClears; }
    // False means that there is no player object, and shown is then left alone. The flag itself
    // comes back in shown, so a hidden carry is true with shown false.
    bool GetPlayerCarryFlag(bool& shown) const override
    {
        if (!hasPlayerObject) return false;
        shown = carryShown;
        return true;
    }

    int32_t GetRuleMapId() const override { return mapId; }
    bool IsPlacedObjectAt(int32_t map, int32_t left, int32_t top, int32_t right, int32_t bottom) const override
    {
        if (map != mapId) return false;
        for (const Box& b : placed) {
            // The comparisons are strict, so boxes that only share an edge do not meet: against a
            // box from 0 to 10, a query whose left is 10 fails on 10 < 10.
            if (left < b.right && b.left < right && top < b.bottom && b.top < bottom) return true;
        }
        return false;
    }
    // One map pixel is 0.625 world units, the origin at world (0, 0).
    bool WorldToMapPixel(float x, float z, float& px, float& py) const override
    {
        // World x 10 gives pixel 16. The origin members play no part here; they are reported by
        // GetMapOrigin alone.
        px = x / 0.625f;
        py = z / 0.625f;
        return true;
    }
    bool GetMapOrigin(float& x, float& z) const override
    {
        x = originX;
        z = originZ;
        return true;
    }
    bool IsWalkCellBlocked(int32_t map, int32_t i, int32_t j) const override
    {
        // Blocked cells belong to the current mapId only, and the pair is looked up with i first.
        return map == mapId && walkBlocked.count({i, j}) != 0;
    }
    bool IsFarmArea() const override { return farmArea; }
    // Tells a missing tile from an empty one: false means no tile and leaves code alone, while
    // true with code 0 means a tile with no object.
    bool GetFarmTileObject(int32_t i, int32_t j, int32_t& code) const override
    {
        // The field is 43 by 25 cells, so (42, 24) is the last one inside and (43, 0) already has
        // no tile.
        if (i < 0 || j < 0 || i >= 43 || j >= 25 || missingTiles.count({i, j}) != 0) return false;
        const auto it = farmObjects.find({i, j});
        code = it != farmObjects.end() ? it->second : 0;
        return true;
    }

    bool HasFieldTask() const override { return fieldTask; }
    bool IsIndoorMap() const override { return indoors; }
    // Without a limit there is no grass anywhere. With one, x must be strictly below it, and z
    // does not matter.
    bool IsGrassAt(float x, float /*z*/) const override { return grassBelowX.has_value() && x < *grassBelowX; }
    CEffectMng* GetCommonEffectMng() const override { return effects; }

    void AddFootprint(int32_t kind, float x, float y, float z, float yaw, float scale) override
    {
        prints.push_back({kind, x, y, z, yaw, scale});
    }
    struct Print {
        int32_t kind;
        float x, y, z, yaw, scale;
    };
    std::vector<Print> prints;

    bool GetPlayerLook(PlayerLook& out) const override
    {
        // The look is handed out only after a test sets hasLook; filling in look alone is not
        // enough.
        if (!hasLook) return false;
        out = look;
        return true;
    }
    void ReleasePlayerEventControl() override { ++eventReleases; }
    // Written as the live services do: a main game out of event mode with
    // the player's object.
    bool WritePlayerLocation(float x, float z, int32_t direction) override
    {
        // A fresh fake refuses the write, as mainGame and hasPlayerObject both start false. A
        // refused write leaves no entry in written, so the list holds accepted locations only.
        if (!mainGame || frozen || !hasPlayerObject) return false;
        written.push_back({mapId, x, z, direction});
        return true;
    }
    void AddPlayerStep() override { ++steps; }
    int32_t GetSelectedItemId() const override { return selectedItem; }
    uint8_t GetSelectedItemFlag() const override { return selectedFlag; }
    void SelectRememberedSlot() override { ++rememberedSelects; }
    void ClearRucksackSelection() override
    {
        // Returns the selection to the values these two members start with, so selectionClears is
        // what shows that a clear took place when nothing was selected.
        selectedItem = 421;
        selectedFlag = 0;
        ++selectionClears;
    }
    void SetHandsItem(int32_t item, uint8_t flag) override { hands = {item, flag}; }
    // Touches the hands only; the selected item and its flag stay as they were.
    void EmptyHands() override { hands = {421, 0}; }
    std::string GetToolModelName(int32_t tool) const override { return Column(toolModels, tool); }
    std::string GetToolTextureName(int32_t tool) const override { return Column(toolTextures, tool); }
    std::string GetItemModelName(int32_t item) const override { return Column(itemModels, item); }
    std::string GetItemTextureName(int32_t item) const override { return Column(itemTextures, item); }
    void RefreshItemStrip() override { ++stripRefreshes; }
    bool IsEquipPanelReady() const override { return equipReady; }
    int32_t GetCursorStyle() const override { return cursorStyle; }

    // Shared lookup of the four name getters above: an id without a row gives an empty string, so
    // a test fills in only the rows it needs.
    static std::string Column(const std::map<int32_t, std::string>& rows, int32_t id)
    {
        const auto it = rows.find(id);
        return it != rows.end() ? it->second : std::string();
    }
    struct Written {
        int32_t mapId;
        float x, z;
        int32_t direction;
    };
    bool hasLook = false;
    PlayerLook look;
    int eventReleases = 0;
    std::vector<Written> written;
    int steps = 0;
    int32_t selectedItem = 421;
    uint8_t selectedFlag = 0;
    int rememberedSelects = 0;
    int selectionClears = 0;
    std::pair<int32_t, uint8_t> hands{421, 0};
    std::map<int32_t, std::string> toolModels;
    std::map<int32_t, std::string> toolTextures;
    std::map<int32_t, std::string> itemModels;
    std::map<int32_t, std::string> itemTextures;
    int stripRefreshes = 0;
    bool equipReady = true;
    int32_t cursorStyle = 3;

    bool fieldTask = false;
    bool indoors = false;
    // Grass grows west of this x.
    std::optional<float> grassBelowX;
    // Not owned: a test that sets it keeps the manager alive for as long as the fake may be asked.
    CEffectMng* effects = nullptr;

    struct Box {
        int32_t left, top, right, bottom;
    };
    // Also the map that placed and walkBlocked belong to: queries for another id find nothing, so
    // a test sets this along with them.
    int32_t mapId = -1;
    std::vector<Box> placed;
    float originX = 0.0f;
    float originZ = 0.0f;
    std::set<std::pair<int32_t, int32_t>> walkBlocked;
    bool farmArea = false;
    std::map<std::pair<int32_t, int32_t>, int32_t> farmObjects;
    // Wins over farmObjects: a cell listed in both has no tile, and its object is not reported.
    std::set<std::pair<int32_t, int32_t>> missingTiles;

    struct Queued {
        int32_t script, param, queue;
        // Compares all three fields, which lets a test match queued entries directly.
        bool operator==(const Queued&) const = default;
    };
    bool mainGame = false;
    bool frozen = false;
    std::map<int32_t, TalkObject> objects;
    std::vector<Queued> queued;
    int guideClears = 0;
    bool hasPlayerObject = false;
    bool carryShown = false;
};

// The log lines written while it lives.
class LogLines {
public:
    // The lines are shared by all instances, so starting a new one also drops what an earlier one
    // had collected.
    LogLines() { m_previous = pel::log::SetCapture(&Capture); Lines().clear(); }
    // Puts the earlier capture back, so instances may nest as long as they end in the reverse
    // order of their creation.
    ~LogLines() { pel::log::SetCapture(m_previous); }
    // Static because Capture is a static function with no instance to write to. The list also
    // outlives the object, so the lines can still be read after the capture has ended.
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    // Joins the two parts, so a tag "a" with text "b" is stored as "a: b", and that is the form a
    // test has to look for.
    static void Capture(const char* tag, const char* text) { Lines().push_back(std::string(tag) + ": " + text); }
    pel::log::Capture m_previous = nullptr;
};

} // namespace charatest
