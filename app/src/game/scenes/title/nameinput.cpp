#include "game/scenes/title/nameinput.h"

#include <array>

#include "game/field/ctaskmaingame.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestateview.h"

namespace {
constexpr int kNameInputTask = 2505;
// By name kind: the animal waiting on the farm, cow, sheep, hen, child,
// player, the barn's other sheep kind, rabbit, farm.
constexpr std::array<int32_t, 9> kFieldKinds{5, 27, 43, 75, 91, 93, 59, 83, 4};
NameInputRequest g_request;

bool IsNameKind(int32_t kind) { return static_cast<uint32_t>(kind) < kFieldKinds.size(); }
} // namespace

void OpenNameInputWindow(int32_t kind, int32_t value, int32_t flag)
{
    if (pel::CTaskMng::ExistsTask(kNameInputTask)) {
        return;
    }
    g_request = {kind, value};
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(kNameInputTask, 0, flag != 0, true);
    }
}

NameInputRequest GetNameInputRequest() { return g_request; }

int32_t NameInputFieldKind(int32_t kind) { return kFieldKinds[IsNameKind(kind) ? static_cast<size_t>(kind) : 0]; }

bool StoreNameInput(const NameInputRequest& request, std::u16string_view name)
{
    if (CTaskMainGame::GetInstance() == nullptr || !IsNameKind(request.kind)) return false;
    return GetGameStateView()->StoreInputName(request.kind, request.value, name);
}
