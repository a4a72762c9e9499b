#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "sys/task/ctask.h"

namespace pel {

class CContext;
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
    // The 3-D set of a minigame, drawn by the main game's passes; empty here.
    virtual void DrawScene(CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/,
                           const Eigen::Matrix4f& /*view*/)
    {
    }
    virtual void SetScriptArgs(int /*a*/, int /*b*/, int /*c*/, int /*d*/) {}
    virtual int GetResult(int index) const;
    // An index outside 0..3 is ignored.
    void SetResult(int index, int32_t value)
    {
        if (index >= 0 && index < 4) m_results[index] = value;
    }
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
