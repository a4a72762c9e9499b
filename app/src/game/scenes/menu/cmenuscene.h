#pragma once

#include "sys/csingleton.h"

// The field menu scene, reached through its global pointer, which is null
// while there is none. The main game creates it at set-up and deletes it
// with itself; until the menu's pages come it holds nothing.
class CMenuScene : public pel::CSingleton<CMenuScene> {
public:
    CMenuScene() = default;
    ~CMenuScene() override = default;

    // The recipes that use the item become known; nothing until the menu's
    // recipe pages come.
    virtual void UnlockRecipesForItem(int /*item*/) {}
};
