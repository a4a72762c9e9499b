#pragma once

#include "sys/csingleton.h"

// The quit confirmation scene (task 3300), reached through its global
// pointer, which is null while none runs. Until the scene is built nothing
// creates one, so the pointer stays null.
class CGameEndScene : public pel::CSingleton<CGameEndScene> {
public:
    static constexpr int kTaskId = 3300;

    CGameEndScene() = default;
    ~CGameEndScene() override = default;
};

inline bool GameEndSceneExists() { return CGameEndScene::GetInstance() != nullptr; }
