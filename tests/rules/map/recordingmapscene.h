/*
 * Wraps the real map scene so that tests can see which commands a script gave, with what arguments
 * and in what order. An override writes a journal line, a typed vector entry or both, and then
 * either passes the call to MapScene or stops there, as the object, walking and scrolling commands
 * mostly do. Where a command stops, public flags and planted positions supply the answers a script
 * asks for next. Before relying on an effect in the scene, check whether the override forwards.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

    explicit RecordingMapScene(FARMMAIN::FarmMainData* data, const FARMMAIN::MAP::MapSceneStart& start = {})
        : MapScene(data, start)
    {
    }

    // Noted before it is forwarded, so a start made from inside the real call is listed after this
    // one. Starts go to their vector only, not to the journal.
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

    // Recorded only; the real scene spawns nothing.
    void SpawnObject(int32_t object) override
    {
        spawns.push_back(object);
        Note("spawn " + std::to_string(object));
    }

    // Recorded only. The value is kept in deletes, not in the journal line.
    void DeleteObject(int32_t object, int32_t value) override
    {
        deletes.push_back({object, value});
        Note("delete " + std::to_string(object));
    }

    // Forwarded as well. The journal names just the object; map, coordinates and direction are in
    // places.
    void PlaceObject(int32_t object, int32_t map, int32_t x, int32_t y, int32_t direction) override
    {
        places.push_back({object, map, x, y, direction});
        Note("place " + std::to_string(object));
        MapScene::PlaceObject(object, map, x, y, direction);
    }

    // Journal words often differ from the method names, as "idle" does here. Tests compare the
    // text, so changing a word breaks them.
    void ResetAnimalTwin(int32_t object) override { Note("idle " + std::to_string(object)); }

    // Objects at a position the test sets: {x, y, facing, map} by index.
    struct Position {
        int32_t x = 0;
        int32_t y = 0;
        int32_t facing = 0;
        int32_t map = 573;
    };
    // A list searched from the front: if an index is planted twice, the first entry counts.
    std::vector<std::pair<int32_t, Position>> positions;

    // Only entries of the table can stand anywhere.
    const Position* FindPosition(int32_t object) const
    {
        // Checked first, so a position planted for an index outside the table is ignored.
        if (!IsObjectIndex(object)) {
            return nullptr;
        }
        for (const auto& [index, at] : positions) {
            if (index == object) {
                return &at;
            }
        }
        return nullptr;
    }
    // The planted value, else what the real scene answers.
    int32_t Planted(int32_t object, int32_t Position::*field, int32_t real) const
    {
        const Position* at = FindPosition(object);
        return at != nullptr ? at->*field : real;
    }
    int32_t GetObjectX(int32_t object) const override
    {
        return Planted(object, &Position::x, MapScene::GetObjectX(object));
    }
    int32_t GetObjectY(int32_t object) const override
    {
        return Planted(object, &Position::y, MapScene::GetObjectY(object));
    }
    int32_t GetObjectFacing(int32_t object) const override
    {
        return Planted(object, &Position::facing, MapScene::GetObjectFacing(object));
    }
    int32_t GetObjectMap(int32_t object) const override
    {
        return Planted(object, &Position::map, MapScene::GetObjectMap(object));
    }

    // Noted only: GetObjectFacing goes on answering with the planted or the real value, not with
    // this direction.
    void SetObjectDirection(int32_t object, int32_t direction) override
    {
        Note("turn " + std::to_string(object) + " " + std::to_string(direction));
    }
    void SetObjectKind(int32_t object, int32_t value) override
    {
        Note("mode " + std::to_string(object) + " " + std::to_string(value));
    }
    void WalkObjectX(int32_t object, int32_t target, int32_t speed) override { NoteWalk(object, 0, target, speed); }
    void WalkObjectY(int32_t object, int32_t target, int32_t speed) override { NoteWalk(object, 1, target, speed); }
    // Axis 0 is x and 1 is y: "walk 4 1 96 2" sends object 4 to y = 96 at speed 2. Nothing moves;
    // walkDone decides when the walk counts as finished.
    void NoteWalk(int32_t object, int32_t axis, int32_t target, int32_t speed)
    {
        Note("walk " + std::to_string(object) + " " + std::to_string(axis) + " " + std::to_string(target) + " " +
             std::to_string(speed));
    }
    bool IsObjectWalkDone(int32_t /*object*/) const override { return walkDone; }
    void PlayObjectAnimation(int32_t object, int32_t animation) override
    {
        Note("animate " + std::to_string(object) + " " + std::to_string(animation));
    }
    bool IsObjectActionDone(int32_t /*object*/) const override { return actionDone; }
    void RemoveSingleObject(int32_t object) override { Note("remove " + std::to_string(object)); }
    void SetObjectDisplayMode(int32_t object, int32_t value) override
    {
        Note("display " + std::to_string(object) + " " + std::to_string(value));
    }
    void ShowObjectBalloon(int32_t object, int32_t balloon, bool flag) override
    {
        // The flag is written as 1 or 0, since to_string has no form for bool.
        Note("balloon " + std::to_string(object) + " " + std::to_string(balloon) + " " + std::to_string(flag));
    }
    void HideObjectBalloon(int32_t object) override { Note("no balloon " + std::to_string(object)); }
    void ShowObjectMarker(int32_t object, int32_t dx, int32_t dy) override
    {
        Note("marker " + std::to_string(object) + " " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void SetTalkId(int32_t object, int32_t talkId) override
    {
        Note("talk " + std::to_string(object) + " " + std::to_string(talkId));
    }
    bool QueryDwarf(int32_t /*object*/) const override { return dwarfSpotFree; }
    void PlayTopHillAnimation() override
    {
        Note("action 108");
        MapScene::PlayTopHillAnimation();
    }
    // Shares actionDone with IsObjectActionDone, so a test cannot hold back one without the other.
    bool IsTopHillAnimationDone() const override { return actionDone; }

    void ChangeMap(int32_t map, int32_t x, int32_t y, int32_t flag) override
    {
        Note("map " + std::to_string(map) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
             std::to_string(flag));
        MapScene::ChangeMap(map, x, y, flag);
    }
    void ReplacePlayer() override
    {
        Note("replace player");
        MapScene::ReplacePlayer();
    }
    // Not forwarded, like SetScroll: the view stays put and scrollDone says whether the scroll has
    // ended.
    void ScrollTowards(int32_t x, int32_t y, int32_t speed) override
    {
        Note("scroll " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(speed));
    }
    void SetScroll(int32_t x, int32_t y) override
    {
        Note("set scroll " + std::to_string(x) + " " + std::to_string(y));
    }
    bool IsScrollDone() const override { return scrollDone; }
    void SkipTime(int32_t hour, int32_t minute) override
    {
        // The numbers are not padded: 6 and 5 give "clock 6:5".
        Note("clock " + std::to_string(hour) + ":" + std::to_string(minute));
        MapScene::SkipTime(hour, minute);
    }
    // Noted only, so the villagers' schedules stay as they are.
    void RefreshVillagerSchedules() override { Note("reset towns"); }
    void AdvanceDay() override
    {
        Note("advance day");
        MapScene::AdvanceDay();
    }
    // The result is the real scene's, so the mine data has to be usable for it.
    FARMMAIN::MineCellPos FindMineEntry(int32_t mine, int32_t floor) override
    {
        Note("mine entry " + std::to_string(mine) + " " + std::to_string(floor));
        return MapScene::FindMineEntry(mine, floor);
    }
    void GoToMineFloor(int32_t n) override
    {
        Note("mine floor " + std::to_string(n));
        MapScene::GoToMineFloor(n);
    }

    // True by default, so waits for walks and actions end at the first query; false keeps a script
    // waiting.
    bool walkDone = true;
    bool actionDone = true;
    // Every entry of the table stands for one object unless a test empties
    // it; the scene's own operations reach no further than its presence.
    bool objectsPresent = true;
    // An index outside the table gives null in either case. Valid ones share a single object, so a
    // change made through one index shows through the others.
    FARMMAIN::MAP::MapObject* FindObject(int32_t object) const override
    {
        return objectsPresent && IsObjectIndex(object) ? &m_standIn : nullptr;
    }
    bool scrollDone = true;
    bool dwarfSpotFree = false;

    // The edit is kept but not carried out; the map's tiles do not change.
    void EditTileMap(int32_t form, int32_t i) override
    {
        tileEdits.push_back({form, i});
        Note("tiles " + std::to_string(form) + " " + std::to_string(i));
    }

    // Recorded only; the coop is not touched.
    void MarkCoopSlot(int32_t i) override
    {
        coopMarks.push_back(i);
        Note("mark coop " + std::to_string(i));
    }

    // Forwarded, but absent from the journal; the same goes for SetMapSwitch.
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

    // Counted and noted as a dismount; the real scene replaces no horse.
    void ReplaceHorse() override
    {
        ++dismounts;
        Note("dismount");
    }

    void PrintMessage(const char16_t* text, int32_t speed) override
    {
        // Stores a copy, so the caller's buffer may go afterwards. The pointer must not be null,
        // as a string is built from it.
        prints.emplace_back(text);
        printSpeeds.push_back(speed);
        Note("print");
        MapScene::PrintMessage(text, speed);
    }

    // The message window's operations, each with its texts.
    void OpenMessageWindow() override
    {
        Note("open window");
        MapScene::OpenMessageWindow();
    }
    void ReplaceMessageWindow() override
    {
        Note("replace window");
        MapScene::ReplaceMessageWindow();
    }
    void CloseMessage() override
    {
        Note("close window");
        MapScene::CloseMessage();
    }
    void CloseWindows() override
    {
        Note("close windows");
        MapScene::CloseWindows();
    }
    void PrintPrompt(std::u16string_view text) override
    {
        prints.emplace_back(text);
        // Keeps printSpeeds as long as prints, so one index finds a text and its speed.
        printSpeeds.push_back(64);
        Note("print for answer");
        MapScene::PrintPrompt(text);
    }
    // Joins the question and the four choices with bars. Empty choices keep theirs: "Go?" with
    // "Yes", "No" and two empty ones gives "Go?|Yes|No||".
    void AskTwoChoices(std::u16string_view question, const std::array<std::u16string, 4>& choices) override
    {
        std::u16string line(question);
        for (const std::u16string& c : choices) {
            line += u"|" + c;
        }
        questions.push_back(line);
        Note("question");
        MapScene::AskTwoChoices(question, choices);
    }
    // There is no question here, so the line starts with a bar and has at least six of them, one
    // before each choice.
    void AskChoices(const std::array<std::u16string, 6>& choices) override
    {
        std::u16string line;
        for (const std::u16string& c : choices) {
            line += u"|" + c;
        }
        questions.push_back(line);
        Note("choices");
        MapScene::AskChoices(choices);
    }
    void SetSpeakerName(std::u16string_view name) override
    {
        // Names are kept apart from the journal, so their order against other commands cannot be
        // read there.
        names.emplace_back(name);
        MapScene::SetSpeakerName(name);
    }
    void HideSpeakerName() override
    {
        Note("hide name");
        MapScene::HideSpeakerName();
    }
    bool SetFace(uint32_t face) override
    {
        Note("face " + std::to_string(face));
        // The real scene's answer goes back to the caller.
        return MapScene::SetFace(face);
    }
    void HideFace() override
    {
        Note("hide face");
        MapScene::HideFace();
    }
    void HidePortrait() override
    {
        Note("hide portrait");
        MapScene::HidePortrait();
    }

    // Pair::a holds the kind and Pair::b the index. The real removal runs too, so the farm data
    // changes.
    void RemoveAnimal(int32_t kind, int32_t index) override
    {
        sentAway.push_back({kind, index});
        MapScene::RemoveAnimal(kind, index);
    }

    void PlaceNewAnimal(int32_t kind) override
    {
        broughtBack.push_back(kind);
        MapScene::PlaceNewAnimal(kind);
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
    std::vector<std::u16string> questions;
    std::vector<std::u16string> names;
    std::vector<int32_t> printSpeeds;
    std::vector<Pair> sentAway;
    std::vector<int32_t> broughtBack;
    int dismounts = 0;
    // One list in call order across commands, for checks on sequence. Script starts, waits,
    // displayed items, map switches, speaker names and the two animal commands are missing from it
    // and appear only in their vectors.
    std::vector<std::string> journal;

private:
    // An object with no manager and no display. It exists so that FindObject can return something
    // other than null.
    class StandIn : public FARMMAIN::MAP::MapObject {
    public:
        StandIn() : MapObject(nullptr, MapPosition{573, 0, 0}) {}
        DisplayObject* CreateDisplayObject() override { return nullptr; }
    };
    // Mutable because FindObject is const yet hands out a pointer through which the object can be
    // changed.
    mutable StandIn m_standIn;
};

} // namespace maptest
