#pragma once

#include "sys/csingleton.h"

class CPlayer;

// The registry of the 3-D characters. Only what start-up, the options and
// the game rules need is here so far.
class CCharaMng : public pel::CSingleton<CCharaMng> {
public:
    CCharaMng() = default;
    ~CCharaMng() override = default;

    // Creates the manager when there is none.
    static void Create();

    // The active 3-D player, null while none is registered; not owned.
    CPlayer* GetActivePlayer() const { return m_activePlayer; }
    void SetActivePlayer(CPlayer* player) { m_activePlayer = player; }
    // The registered player character; the same as the active one.
    CPlayer* GetPlayer() { return m_activePlayer; }
    // The target cursor models of a variant; nothing to load yet.
    void LoadCursorModels(int /*variant*/) {}

private:
    CPlayer* m_activePlayer = nullptr;
};

// The active 3-D player of the registered manager; null without one.
inline CPlayer* GetActivePlayer()
{
    CCharaMng* mng = CCharaMng::GetInstance();
    return mng != nullptr ? mng->GetActivePlayer() : nullptr;
}
