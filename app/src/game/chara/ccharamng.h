#pragma once

#include <map>

#include "sys/csingleton.h"

class CCharaBase;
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
    // Drops what the characters keep of the map being left.
    virtual void ResetForMapChange() {}

    // The registered character with `key` (a map object index), null when
    // none is; not owned. A character unregisters itself before it goes.
    CCharaBase* FindByKey(int key) const;
    void Register(int key, CCharaBase* chara);
    void Unregister(int key, const CCharaBase* chara);

private:
    CPlayer* m_activePlayer = nullptr;
    std::map<int, CCharaBase*> m_byKey;
};

// The active 3-D player of the registered manager; null without one.
inline CPlayer* GetActivePlayer()
{
    CCharaMng* mng = CCharaMng::GetInstance();
    return mng != nullptr ? mng->GetActivePlayer() : nullptr;
}
