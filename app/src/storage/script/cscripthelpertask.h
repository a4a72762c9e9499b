#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sys/task/ctask.h"

namespace pel {

class CControllerOld;

// A task started by a script that takes four input values and hands back a
// finished flag and four results (the minigames derive from it).
class CScriptHelperTask : public CTask {
public:
    // Objects the task owns; deleted with it.
    struct Owned {
        virtual ~Owned() = default;
    };

    CScriptHelperTask();
    ~CScriptHelperTask() override = default;

    void Update(float dt) override;
    // Drawing of 3-D models (minigames); empty here.
    virtual void DrawModels() {}
    virtual void SetScriptArgs(int /*a*/, int /*b*/, int /*c*/, int /*d*/) {}
    virtual int GetResult(int index) const;
    virtual bool IsFinished() const { return m_finished; }
    virtual void OnInputDeviceChanged() {}

    void AddOwned(std::unique_ptr<Owned> object) { m_owned.push_back(std::move(object)); }

protected:
    std::vector<std::unique_ptr<Owned>> m_owned;
    CControllerOld* m_controller = nullptr;
    int32_t m_args[4] = {};
    int32_t m_results[4] = {};
    bool m_started = false;
    bool m_finished = false;
    bool m_lastConnected = false;
};

} // namespace pel
