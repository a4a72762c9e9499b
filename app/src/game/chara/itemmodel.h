#pragma once

#include <cstdint>

class CAppModel;

// An item's look on a model that several items share: the item's texture
// on the first material, and on the second for the items 76-83. A texture
// the archives lack leaves the model's own.
void LoadItemModel(CAppModel& model, int32_t item);
