#pragma once

#include <cstdint>

// The shop scenes (tasks 2000..2011) take the shop kind as their task
// parameter and, when they start, the tab and flag stored here.
constexpr int32_t kShopKindCount = 18;

// The task of shop kind 0..17; -1 for any other kind.
int32_t GetShopTaskId(int32_t kind);
// Stores `tab` and `flag` for the next shop scene and opens the kind's
// scene through the main game task's fade, unless it runs. Kinds outside
// 0..17 open nothing and store nothing.
void OpenShop(int32_t kind, int32_t tab, bool flag);

struct ShopStartRequest {
    int32_t tab = 0;
    bool flag = false;
};
ShopStartRequest GetShopStartRequest();
