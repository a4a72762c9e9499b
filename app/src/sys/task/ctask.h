#pragma once

#include <cstdint>

namespace pel {

// Base of every task and scene. Tasks are owned by the task manager: they
// are killed, never deleted directly, and destroyed by its next sweep.
class CTask {
public:
    enum : uint32_t {
        kStopUpdate = 1,
        kStopDraw = 2,
    };
    enum ValueKind : int {
        kValueId = 0,
        kValueStopFlags = 1,
        // The linked task, carried as its task id (0 = none).
        kValueLinkedTask = 2,
    };

    CTask() = default;
    // Kills the linked task, if any.
    virtual ~CTask();

    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;

    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    // Never called by the manager; kept so the operations stay in order.
    virtual void Reserved() {}
    virtual void Draw() {}
    virtual void SetValue(int kind, int value);
    virtual int GetValue(int kind);

    void SetStopFlags(uint32_t mask) { m_stopFlags |= mask; }
    void ClearStopFlags(uint32_t mask) { m_stopFlags &= ~mask; }
    bool IsStopped(uint32_t mask) const;

    int GetId() const { return m_id; }
    uint32_t GetStopFlags() const { return m_stopFlags; }
    CTask* GetLinkedTask() const { return m_linkedTask; }
    void SetLinkedTask(CTask* task) { m_linkedTask = task; }
    int GetParam() const { return m_param; }
    void SetParam(int param) { m_param = param; }

private:
    int32_t m_id = -1;
    uint32_t m_stopFlags = 0;
    CTask* m_linkedTask = nullptr;
    int32_t m_param = 0;
};

} // namespace pel
