#include "game/scenes/storage/recipesetscene.h"

namespace {
std::vector<std::pair<int32_t, int32_t>> g_requests;
}

void StartRecipeSetScene(int32_t recipeA, int32_t recipeB) { g_requests.emplace_back(recipeA, recipeB); }

const std::vector<std::pair<int32_t, int32_t>>& GetRecipeSetRequests() { return g_requests; }

void ClearRecipeSetRequests() { g_requests.clear(); }
