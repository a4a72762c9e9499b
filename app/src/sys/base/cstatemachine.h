#pragma once

#include <memory>
#include <vector>

// One state of an owner's machine, with an integer id; entered when it
// becomes current, updated while it is, left when another takes over.
template <class Owner>
class CState {
public:
    explicit CState(int id) : m_id(id) {}
    virtual ~CState() = default;

    int GetId() const { return m_id; }
    virtual void Enter(Owner& /*owner*/) {}
    virtual void Update(Owner& /*owner*/) {}
    virtual void Leave(Owner& /*owner*/) {}

private:
    int m_id;
};

// A list of states and the current one.
template <class Owner>
class CStateMachine {
public:
    void AddState(std::unique_ptr<CState<Owner>> state)
    {
        if (state != nullptr) m_states.push_back(std::move(state));
    }
    // The first state of `id` becomes current: the current one is left and
    // the new one entered, again when it is the current one. An unknown id
    // changes nothing.
    void ChangeState(Owner& owner, int id)
    {
        for (const std::unique_ptr<CState<Owner>>& state : m_states) {
            if (state->GetId() != id) continue;
            if (m_current != nullptr) m_current->Leave(owner);
            m_current = state.get();
            m_current->Enter(owner);
            return;
        }
    }
    void Update(Owner& owner)
    {
        if (m_current != nullptr) m_current->Update(owner);
    }
    CState<Owner>* GetCurrentState() const { return m_current; }
    CState<Owner>* Find(int id) const
    {
        for (const std::unique_ptr<CState<Owner>>& state : m_states) {
            if (state->GetId() == id) return state.get();
        }
        return nullptr;
    }
    void Clear()
    {
        m_current = nullptr;
        m_states.clear();
    }

private:
    std::vector<std::unique_ptr<CState<Owner>>> m_states;
    CState<Owner>* m_current = nullptr;
};
