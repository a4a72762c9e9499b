#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/field/fieldmap.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/map/characterobject.h"

namespace objecttest {

// A map manager that shows one map and answers object 115 only.
class ShowingManager : public mapfakes::QuietMapManager {
public:
    // shownMap is inherited, so it can't be named in the initializer list and is assigned in the
    // body.
    explicit ShowingManager(int32_t map) { shownMap = map; }
    MapObject* GetObject(int index) override
    {
        // Logs before answering, so requests that end in null are recorded too.
        asked.push_back(index);
        return index == 115 ? last : nullptr;
    }
    MapObject* last = nullptr;
    std::vector<int> asked;
};

// A twin that writes down what it is asked.
class RecordingChara : public CCharaBase {
public:
    void SetTargetPosition(const CharaVector& p) override { journal.push_back("target " + Pos(p)); }
    void SetTargetYaw(float yaw, bool atOnce) override
    {
        journal.push_back("yaw " + std::to_string(yaw) + (atOnce ? " now" : ""));
    }
    void ReleaseTargetYaw() override { journal.push_back("free yaw"); }
    void Update(float dt) override { journal.push_back("update " + std::to_string(dt)); }
    void RequestAction(int32_t request) override { journal.push_back("request " + std::to_string(request)); }
    void BeginBathPose() override { journal.push_back("begin pose"); }
    void EndBathPose() override { journal.push_back("end pose"); }
    void PlaceAtPoint(const CharaVector& p) override
    {
        // The base call keeps real placement working; the other journaling overrides replace the
        // base behaviour.
        CCharaBase::PlaceAtPoint(p);
        journal.push_back("ground " + Pos(p));
    }
    bool IsActionMotionDone() const override { return motionDone; }

    static std::string Pos(const CharaVector& p)
    {
        // Coordinates are cut toward zero to keep journal entries short: 1.9 and 1.2 both read as
        // 1. Yaw and dt are written with six decimals instead.
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + "," +
               std::to_string(static_cast<int>(p.z));
    }

    bool motionDone = true;
    std::vector<std::string> journal;
};

// The character registry of the test, building recording twins.
class RecordingRegistry {
public:
    RecordingRegistry()
    {
        CCharaMng::Create();
        mng = CCharaMng::GetInstance();
        // The factory captures this, which is why the destructor has to replace it with an empty
        // one.
        mng->SetFactory([this](int32_t code, int32_t type) {
            spawned.push_back({code, type});
            return std::make_unique<RecordingChara>();
        });
    }
    ~RecordingRegistry()
    {
        // Covers twins made through Spawn. Twins the factory builds for other callers appear in
        // spawned but not in made, so they are not deleted here.
        for (CCharaBase* c : made) {
            mng->DeleteChara(c);
        }
        mng->SetFactory({});
    }
    // A registered twin, owned by the registry.
    RecordingChara* Spawn(int32_t code = 1)
    {
        // The downcast holds because the installed factory builds nothing but RecordingChara. A
        // test must not delete the result itself, since the destructor passes the same pointer to
        // DeleteChara.
        auto* c = static_cast<RecordingChara*>(mng->SpawnChara(code, 0, 2, {}, 0.0f));
        made.push_back(c);
        return c;
    }
    struct Spawned {
        int32_t code;
        int32_t type;
        bool operator==(const Spawned&) const = default;
    };

    CCharaMng* mng;
    std::vector<Spawned> spawned;
    std::vector<CCharaBase*> made;
};

// A character whose display binds `bindOnShow` (when set) as its twin.
class TestCharacter : public FARMMAIN::MAP::CharacterObject {
public:
    TestCharacter(FARMMAIN::MAP::MapManager* manager, const FARMMAIN::MapLocation& at, uint16_t base = 0)
        : CharacterObject(manager, at, 2, base)
    {
    }
    DisplayObject* CreateDisplayObject() override
    {
        ++created;
        auto* display = new DisplayObject(this, 6, 32, false, 1, 0, 0);
        // Set bindOnShow before the display is created; a later change has no effect until the
        // next creation. The pointer is borrowed, so the twin must outlive its use here.
        if (bindOnShow != nullptr) {
            BindTwin(bindOnShow);
            bindOnShow->SetShown(true);
        }
        return display;
    }
    CCharaBase* bindOnShow = nullptr;
    int created = 0;
};

// The stage the current map converts on.
class OnStage {
public:
    explicit OnStage(int32_t stage) { SetCurrentStage(stage, stage); }
    // Clears the stage and does not bring back an earlier one, so nested guards would leave the
    // outer scope without its stage.
    ~OnStage() { ClearCurrentStage(); }
};

} // namespace objecttest
