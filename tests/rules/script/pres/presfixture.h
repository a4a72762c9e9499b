#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "render/camera/field/cfieldcamera.h"
#include "rules/map/mapscene.h"
#include "rules/script/farm/farmfixture.h"
#include "storage/script/cscripthelpertask.h"
#include "sys/task/ctaskmng.h"

namespace prestest {

// The field scene with a record of the presentation services the
// commands asked of it; the waits and the fade are the real scene's.
class PresScene : public FARMMAIN::MAP::MapScene {
public:
    explicit PresScene(FARMMAIN::FarmMainData* data) : MapScene(data) {}

    int32_t GetBackgroundId() const override { return background; }
    int32_t GetCurrentMapId() const override { return currentMap; }
    void EditTileMap(int32_t form, int32_t i) override { journal.push_back("tiles " + Num(form) + " " + Num(i)); }
    void PlaceFieldObject(int32_t kind, int32_t x, int32_t y, int32_t value, int32_t angle) override
    {
        journal.push_back("place " + Num(kind) + " " + Num(x) + " " + Num(y) + " " + Num(value) + " " + Num(angle));
    }
    void RemoveFieldObject(int32_t kind) override { journal.push_back("remove " + Num(kind)); }
    void TurnOnTv(int32_t animation) override { journal.push_back("sprite " + Num(animation)); }
    void RefreshTimeOfDay() override { journal.push_back("time of day"); }

    static std::string Num(int32_t v) { return std::to_string(v); }

    int32_t background = kNoBackground;
    int32_t currentMap = 573;
    std::vector<std::string> journal;
};

// A game with its field scene: script 0 of `source` runs from frame 0.
struct Field {
    explicit Field(const std::string& source) : scripts({source}) { scene.StartScript(0, 0); }

    // Steps frames until the event has ended (the script ran to its end) or
    // `limit` frames have passed; the number of the frame on which it
    // ended (frame 0 is the first step), or -1.
    int RunToEnd(int limit = 200)
    {
        for (int frame = 0; frame < limit; ++frame) {
            scene.Step();
            if (scene.GetRequestCode() == FARMMAIN::MAP::kRequestIdle) {
                return frame;
            }
        }
        return -1;
    }

    farmtest::FarmGame game;
    farmtest::ScopedScripts scripts;
    PresScene scene{&game.Data()};
};

// The main game task, registered while it lives.
class FakeMainGame : public CTaskMainGame {
public:
    struct Open {
        int32_t task;
        int32_t param;
        bool createNow;
        bool drawQuad;
        bool operator==(const Open&) const = default;
    };

    FakeMainGame() { CTaskMainGame::SetInstance(this); }
    ~FakeMainGame() override { CTaskMainGame::SetInstance(nullptr); }

    void SetBgm(int32_t id) override { bgm.push_back(id); }
    void FadeOutBgm(float seconds) override { bgmFades.push_back(seconds); }
    CFieldCamera* GetFieldCamera() override { return &camera; }
    void SetEventDisplayFlag(bool on) override { eventDisplay = on; }
    bool GetEventDisplayFlag() const override { return eventDisplay; }
    pel::CTask* OpenSceneWithFade(int32_t task, int32_t param, bool createNow, bool drawQuad) override
    {
        opens.push_back({task, param, createNow, drawQuad});
        return nullptr;
    }
    bool SaveToSlot(int32_t slot) override
    {
        saves.push_back(slot);
        return true;
    }

    std::vector<int32_t> bgm;
    std::vector<float> bgmFades;
    CFieldCamera camera;
    bool eventDisplay = false;
    std::vector<Open> opens;
    std::vector<int32_t> saves;
};

// A task that takes script values, with its finish, results and values
// set by the test.
class HelperTask : public pel::CScriptHelperTask {
public:
    void SetScriptArgs(int a, int b, int c, int d) override { args = {a, b, c, d}; }
    void SetValue(int kind, int value) override
    {
        if (kind >= 3 && kind <= 6) {
            values[kind - 3] = value;
        } else {
            CScriptHelperTask::SetValue(kind, value);
        }
    }
    int GetValue(int kind) override
    {
        return kind >= 3 && kind <= 6 ? values[kind - 3] : CScriptHelperTask::GetValue(kind);
    }
    void Finish() { m_finished = true; }
    void SetResult(int i, int v) { m_results[i] = v; }

    std::vector<int> args;
    int values[4] = {};
};

// The task manager with a factory that makes a HelperTask for every id
// and records what was created, while it lives.
class ScopedTasks {
public:
    struct Made {
        int id;
        int param;
        bool operator==(const Made&) const = default;
    };

    ScopedTasks()
    {
        s_made.clear();
        pel::CTaskMng::SetTaskFactory(&Factory);
        pel::CTaskMng::SetTaskFactoryWithParam(&FactoryWithParam);
        m_mng = std::make_unique<pel::CTaskMng>();
    }
    ~ScopedTasks()
    {
        m_mng.reset();
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }

    static HelperTask* Find(int id) { return dynamic_cast<HelperTask*>(pel::CTaskMng::FindTask(id)); }
    const std::vector<Made>& Created() const { return s_made; }

private:
    static pel::CTask* Factory(int id) { return FactoryWithParam(id, -1); }
    static pel::CTask* FactoryWithParam(int id, int param)
    {
        s_made.push_back({id, param});
        return new HelperTask;
    }

    static inline std::vector<Made> s_made;
    std::unique_ptr<pel::CTaskMng> m_mng;
};

// "push a\npush b\n...call n\n".
inline std::string Call(uint32_t command, const std::vector<int64_t>& args = {}) { return scripttest::CallLine(command, args); }

// Runs `source` as script 0 on the game's player without a field scene,
// one run a frame, until it ends: the first run's result and the stack the
// script leaves.
struct Outcome {
    int32_t code = 0;
    std::vector<int32_t> stack;
};

inline Outcome RunOnce(farmtest::FarmGame& game, const std::string& source)
{
    farmtest::ScopedScripts scripts({source});
    game.Player().StartScript(0, 0);
    Outcome out;
    out.code = game.Player().Run();
    for (int frame = 0; frame < 100 && game.Player().GetState() != 0; ++frame) {
        game.Player().Run();
    }
    out.stack = farmtest::Stack(game.Player());
    return out;
}

} // namespace prestest
