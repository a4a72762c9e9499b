#pragma once

#include <memory>
#include <cstdint>
#include <utility>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"

namespace charatest {

// A character of class T spawned through the manager's test hook, which is
// given back afterwards; the manager owns it, as it owns a map object's
// twin. Null without a manager.
template <class T>
T* SpawnAs(CCharaMng* mng, int32_t type)
{
    if (mng == nullptr) return nullptr;
    CCharaMng::Factory previous = mng->GetFactory();
    T* made = nullptr;
    mng->SetFactory([&](int32_t, int32_t) -> std::unique_ptr<CCharaBase> {
        auto chara = std::make_unique<T>();
        made = chara.get();
        return chara;
    });
    mng->SpawnChara(1, 0, type, {}, 0.0f);
    mng->SetFactory(std::move(previous));
    return made;
}

// The same as the player (type 1).
template <class T = CPlayer>
T* SpawnPlayer(CCharaMng* mng)
{
    return SpawnAs<T>(mng, CCharaMng::kTypePlayer);
}

template <class T = CPlayer>
T* SpawnPlayer()
{
    return SpawnPlayer<T>(CCharaMng::GetInstance());
}

// From now on the manager makes its players (type 1), the twin the
// player's map object spawns among them, as T; other types come as before.
// Fetch the player once the map is loaded, as a map change removes every
// character.
template <class T>
void MakePlayersAs(CCharaMng* mng)
{
    if (mng == nullptr) return;
    mng->SetFactory([previous = mng->GetFactory()](int32_t code, int32_t type) -> std::unique_ptr<CCharaBase> {
        if (type == CCharaMng::kTypePlayer) return std::make_unique<T>();
        if (previous) return previous(code, type);
        return CCharaMng::CreateChara(code, nullptr, 0, type, 0);
    });
}

template <class T>
T* ActivePlayerAs()
{
    return dynamic_cast<T*>(GetActivePlayer());
}

// A player of class T, active while the holder lives, in the registered
// manager (made when there is none). The manager goes with the holder, so
// no test inherits it.
template <class T = CPlayer>
class ActivePlayer {
public:
    ActivePlayer()
    {
        CCharaMng::Create();
        m_player = SpawnPlayer<T>();
    }
    ~ActivePlayer() { delete CCharaMng::GetInstance(); }
    ActivePlayer(const ActivePlayer&) = delete;
    ActivePlayer& operator=(const ActivePlayer&) = delete;

    T* operator->() const { return m_player; }
    T& operator*() const { return *m_player; }
    T* get() const { return m_player; }

private:
    T* m_player = nullptr;
};

} // namespace charatest
