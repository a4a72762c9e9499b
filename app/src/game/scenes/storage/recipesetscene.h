#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Opens the recipe notice (task 2501) for recipes a and b (-1 none) unless
// both are known. Until the scene is built the requests are only
// recorded, in order.
void StartRecipeSetScene(int32_t recipeA, int32_t recipeB);

const std::vector<std::pair<int32_t, int32_t>>& GetRecipeSetRequests();
void ClearRecipeSetRequests();
