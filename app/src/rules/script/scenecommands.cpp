// The screen, minigame, task and tutorial commands.
#include <algorithm>
#include <cstdint>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/mapview/ctaskallmapscene.h"
#include "game/scenes/menu/startmenuscene.h"
#include "rules/state/horseracefield.h"
#include "rules/state/frisbeerivals.h"
#include "game/scenes/shop/openshop.h"
#include "rules/state/wrappableitem.h"
#include "game/scenes/storage/recipesetscene.h"
#include "game/scenes/storage/startboxscene.h"
#include "game/scenes/title/nameinput.h"
#include "game/scenes/title/tutorial.h"
#include "rules/map/mapscene.h"
#include "rules/script/commandsupport.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "storage/script/cscripthelpertask.h"
#include "sys/task/ctaskmng.h"

namespace FARMMAIN::Commands {

namespace {

using MAP::MapScene;
using pel::CTaskMng;

// Used for each task created directly by these commands; screens opened with a fade don't pass it.
constexpr int kPriority = 100;

constexpr int32_t kNotebookTask = 3001;
constexpr int32_t kCalendarTask = 3002;
constexpr int32_t kCookingTask = 2500;
constexpr int32_t kCostumeTask = 2502;
constexpr int32_t kPondTask = 2503;
constexpr int32_t kStaffRollTask = 3130;
constexpr int32_t kStaffRollSecondTask = 3131;

// The notebook's parameter: the page in the low 16 bits, the letter or
// book id in the high 16 bits, 0xFFFF for none.
constexpr uint32_t kNoNotebookId = 0xFFFF;
// Letters run from 0 to this id, both ends included.
constexpr int32_t kLastLetter = 301;
constexpr int32_t kNoLetter = -1;
constexpr uint32_t kLetterPage = 3;
constexpr uint32_t kOtherPage = 4;
constexpr int32_t kFirstBookId = 77;
constexpr uint32_t kBookPage = 2;
constexpr uint32_t kSecondBookPage = 6;

constexpr int32_t kFrisbeeTask = 4001;
constexpr int32_t kHorseRaceTask = 4002;
constexpr int32_t kDwarfWateringTask = 4003;
constexpr int32_t kDwarfHarvestTask = 4004;
constexpr int32_t kDwarfBreedingTask = 4005;
constexpr int32_t kChickenSumoTask = 4006;
constexpr int32_t kMinigameMenuTask = 4007;
constexpr int32_t kMenuAnimalSelect = 4;
constexpr int32_t kMenuFrisbeeRanking = 10;
constexpr int32_t kMenuMedalExchange = 11;

// The script's mark for an empty recipe slot, which RecipeOrNone turns into -1.
constexpr int32_t kNoRecipe = 255;
// What GetTaskValue answers when the task does not exist. A script can't tell it from a task that
// really holds 65535.
constexpr int32_t kNoTaskValue = 0xFFFF;
// The set and get commands cover four kinds in a row from here: 409 to 412 write kinds 3 to 6, and
// 413 to 416 read them.
constexpr int kFirstTaskValue = 3;

MapScene* Scene(cPlayerFarm& p) { return p.GetMapScene(); }

// Letter 5 on page 3 gives 5 * 65536 + 3 = 327683. With no id and page 4 the bits are 0xFFFF0004,
// which is -65532 as an int, so a negative parameter is normal. The shift is done unsigned to keep
// that case clear of signed overflow, and the page must fit in 16 bits.
int32_t NotebookParam(uint32_t id, uint32_t page) { return static_cast<int32_t>((id << 16) | page); }

void OpenWithFade(int32_t task, int32_t param, bool createNow)
{
    // If the screen's task already exists the request is dropped along with its parameter, so a
    // second command doesn't change the page of an open notebook.
    if (CTaskMng::ExistsTask(task)) {
        return;
    }
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->OpenSceneWithFade(task, param, createNow, true);
    }
}

// Screens opened with a fade.

template <int32_t Task, int32_t Param, bool CreateNow = false>
int32_t OpenScreen(cPlayerFarm& /*p*/)
{
    // Task and parameter come from the table, so the script passes nothing. Only the two staff
    // roll entries set CreateNow.
    OpenWithFade(Task, Param, CreateNow);
    return 1;
}

int32_t OpenNotebookLetter(cPlayerFarm& p)
{
    const int32_t letter = p.PopArg();
    // Starts from the answer for ids that fit neither case below: 302 or -2 opens page 4 with no
    // id. Letter 5 opens page 3 with id 5, and -1 opens page 3 with no id.
    int32_t param = NotebookParam(kNoNotebookId, kOtherPage);
    if (letter >= 0 && letter <= kLastLetter) {
        param = NotebookParam(static_cast<uint32_t>(letter), kLetterPage);
    } else if (letter == kNoLetter) {
        param = NotebookParam(kNoNotebookId, kLetterPage);
    }
    OpenWithFade(kNotebookTask, param, false);
    return 1;
}

template <uint32_t Page>
int32_t OpenNotebookBook(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    // Id 80 is passed on as it is, while 76 or a negative number opens the same page with no book.
    // The comparison is made on the signed value, so negative ids can't turn into large unsigned
    // ones.
    const uint32_t high = id >= kFirstBookId ? static_cast<uint32_t>(id) : kNoNotebookId;
    OpenWithFade(kNotebookTask, NotebookParam(high, Page), false);
    return 1;
}

int32_t OpenShopScreen(cPlayerFarm& p)
{
    // Popped in the reverse of the order OpenShop takes them, value before kind.
    const int32_t value = p.PopArg();
    const int32_t kind = p.PopArg();
    OpenShop(kind, value, false);
    return 1;
}

// Other screens.

int32_t OpenMenu(cPlayerFarm& /*p*/)
{
    StartMenuScene(0);
    return 1;
}

int32_t OpenNameInput(cPlayerFarm& p)
{
    const int32_t value = p.PopArg();
    const int32_t kind = p.PopArg();
    OpenNameInputWindow(kind, value, 0);
    return 1;
}

int32_t OpenBox(cPlayerFarm& p)
{
    StartBoxScene(p.PopArg());
    return 1;
}

// 255 becomes -1; other numbers, such as 12, pass through unchanged.
int32_t RecipeOrNone(int32_t v) { return v == kNoRecipe ? -1 : v; }

int32_t OpenRecipeNotice(cPlayerFarm& p)
{
    // The second recipe lies on top of the stack, so it is popped before the first. Popping both
    // inside the call would leave their order to the compiler.
    const int32_t b = p.PopArg();
    const int32_t a = p.PopArg();
    StartRecipeSetScene(RecipeOrNone(a), RecipeOrNone(b));
    return 1;
}

template <bool Forced>
int32_t ShowTutorial(cPlayerFarm& p)
{
    // Command 203 passes true for Forced and 204 passes false; the tutorial number comes from the
    // script in both.
    OpenTutorial(p.PopArg(), Forced);
    return 1;
}

int32_t WrappingSelect(cPlayerFarm& p)
{
    if (MapScene* scene = Scene(p)) {
        scene->OpenWrappingSelect();
    }
    return 1;
}

int32_t SaveGame(cPlayerFarm& p)
{
    if (MapScene* scene = Scene(p)) {
        scene->SaveGame();
    }
    return 1;
}

int32_t HasWrappable(cPlayerFarm& p)
{
    const int32_t mode = p.PopArg();
    p.Push(HasWrappableItem(Data(p).player.rucksack, mode));
    return 0;
}

int32_t ChosenMapArea(cPlayerFarm& p)
{
    const CTaskAllMapScene* view = CTaskAllMapScene::GetInstance();
    // With no map view the script gets 0 instead of a missing result.
    p.Push(view != nullptr ? view->GetChosenPlaceGroup() : 0);
    return 0;
}

// Minigames.

void CreateUnlessRunning(int32_t task, int32_t param)
{
    // Keeps a repeated command from starting a second copy. When the task exists, its running
    // instance keeps the parameter it began with.
    if (!CTaskMng::ExistsTask(task)) {
        CTaskMng::CreateTaskWithParam(task, param, kPriority);
    }
}

int32_t MinigameMenu(cPlayerFarm& p)
{
    // The argument is popped before the check inside CreateUnlessRunning, so it leaves the stack
    // even if the menu is already there.
    CreateUnlessRunning(kMinigameMenuTask, p.PopArg());
    // The result is a fixed 0 and says nothing about a choice in the menu. The other minigame
    // commands push no result.
    p.Push(0);
    return 1;
}

template <int32_t Task>
int32_t DwarfMinigame(cPlayerFarm& p)
{
    const int32_t param = p.PopArg();
    // The parameter is already off the stack here, so a missing scene skips just the task.
    if (Scene(p) != nullptr) {
        CTaskMng::CreateTaskWithParam(Task, param, kPriority);
    }
    return 1;
}

int32_t ChickenSumo(cPlayerFarm& /*p*/)
{
    // This game takes no parameter, so it makes the check itself instead of using
    // CreateUnlessRunning.
    if (!CTaskMng::ExistsTask(kChickenSumoTask)) {
        CTaskMng::CreateTask(kChickenSumoTask, kPriority);
    }
    return 1;
}

int32_t HorseRace(cPlayerFarm& p)
{
    CreateUnlessRunning(kHorseRaceTask, p.PopArg());
    return 1;
}

template <int32_t Kind>
int32_t MinigameMenuKind(cPlayerFarm& /*p*/)
{
    CreateUnlessRunning(kMinigameMenuTask, Kind);
    return 1;
}

int32_t Frisbee(cPlayerFarm& p)
{
    const int32_t param = p.PopArg();
    // Zero and up starts the game with that parameter. A negative one opens the minigame menu at
    // kind 4 instead, so -1 never reaches the game's task.
    if (param >= 0) {
        CreateUnlessRunning(kFrisbeeTask, param);
    } else {
        CreateUnlessRunning(kMinigameMenuTask, kMenuAnimalSelect);
    }
    return 1;
}

int32_t DrawHorseRace(cPlayerFarm& p)
{
    const int32_t flag = p.PopArg();
    FarmMainData& data = Data(p);
    // Years beyond kYearCap are drawn as if they were that year.
    MakeHorseRaceField(data, flag != 0, std::min(data.calendar.GetYear(), kYearCap));
    return 0;
}

int32_t DrawFrisbeeRivals(cPlayerFarm& p)
{
    FarmMainData& data = Data(p);
    const int chosen = data.dogs.GetChosenIndex();
    // A negative index means no dog is chosen and must not reach GetEntry. With no dog, the rivals
    // already stored stay unchanged.
    if (const AnimalRecord* dog = chosen >= 0 ? data.dogs.GetEntry(chosen) : nullptr) {
        MakeFrisbeeRivals(data.frisbeeRivals, dog->GetFrisbeeRating());
    }
    return 0;
}

// Tasks by id.

int32_t CreateTask(cPlayerFarm& p)
{
    CTaskMng::CreateTask(p.PopArg(), kPriority);
    return 0;
}

int32_t KillTask(cPlayerFarm& p)
{
    CTaskMng::KillTaskById(p.PopArg());
    return 0;
}

int32_t WaitTaskEnd(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    // The scene does the waiting; this handler returns at once, with 1 even when there is no
    // scene.
    if (MapScene* scene = Scene(p)) {
        scene->WaitTaskEnd(id);
    }
    return 1;
}

int32_t WaitTaskResult(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    if (MapScene* scene = Scene(p)) {
        scene->WaitTaskResult(id);
    }
    return 1;
}

int32_t ForwardArgs(cPlayerFarm& p)
{
    // Filled from the back because the last argument is popped first, so args[0] holds the
    // earliest of the four. The id was given before them and is popped last.
    int32_t args[4];
    for (int i = 3; i >= 0; --i) {
        args[i] = p.PopArg();
    }
    const int32_t id = p.PopArg();
    // Every task with this id gets the same four values. The array lives only until this call
    // returns, so the callback must not keep its address.
    CTaskMng::ForEachTaskWithId(id, &cPlayerFarm::ForwardScriptArgs, args);
    return 0;
}

template <int Index>
int32_t TaskResult(cPlayerFarm& p)
{
    // The id comes from the script, so the task may be of any kind.
    const auto* helper = dynamic_cast<const pel::CScriptHelperTask*>(CTaskMng::FindTask(p.PopArg()));
    // The cast gives null both for a missing task and for one of another kind, so in either case
    // the script reads 0.
    p.Push(helper != nullptr ? helper->GetResult(Index) : 0);
    return 0;
}

template <int Kind>
int32_t SetTaskValue(cPlayerFarm& p)
{
    // The value lies above the task id, so it must be popped before the lookup. It is dropped if
    // no task has that id.
    const int32_t value = p.PopArg();
    if (pel::CTask* task = CTaskMng::FindTask(p.PopArg())) {
        task->SetValue(Kind, value);
    }
    return 0;
}

template <int Kind>
int32_t GetTaskValue(cPlayerFarm& p)
{
    pel::CTask* task = CTaskMng::FindTask(p.PopArg());
    p.Push(task != nullptr ? task->GetValue(Kind) : kNoTaskValue);
    return 0;
}

// Tutorial marks.

int32_t MarkTutorialSeen(cPlayerFarm& p)
{
    SetTutorialSeen(p.PopArg());
    return 0;
}

int32_t TutorialSeen(cPlayerFarm& p)
{
    PushFlag(p, IsTutorialSeen(p.PopArg()));
    return 0;
}

// Pairs script command numbers with handlers, unsorted like the presentation table. The template
// arguments stand in for script arguments: 396 to 399 read results 0 to 3 through one body.
constexpr Entry kEntries[] = {
    {183, OpenNotebookLetter},
    {184, OpenScreen<kNotebookTask, 0>},
    {185, OpenScreen<kNotebookTask, 1>},
    {186, OpenScreen<kNotebookTask, 5>},
    {187, OpenNotebookBook<kBookPage>},
    {188, OpenNotebookBook<kSecondBookPage>},
    {189, OpenScreen<kCalendarTask, 0>},
    {194, OpenScreen<kCookingTask, 0>},
    {387, OpenScreen<kCostumeTask, 0>},
    {388, OpenScreen<kPondTask, 0>},
    {202, OpenScreen<kStaffRollTask, 0, true>},
    {446, OpenScreen<kStaffRollSecondTask, 0, true>},
    {385, OpenShopScreen},
    {193, OpenMenu},
    {197, OpenNameInput},
    {390, OpenBox},
    {401, OpenRecipeNotice},
    {203, ShowTutorial<true>},
    {204, ShowTutorial<false>},
    {181, WrappingSelect},
    {391, SaveGame},
    {389, HasWrappable},
    {477, ChosenMapArea},
    {201, MinigameMenu},
    {246, DwarfMinigame<kDwarfBreedingTask>},
    {247, DwarfMinigame<kDwarfHarvestTask>},
    {248, DwarfMinigame<kDwarfWateringTask>},
    {249, ChickenSumo},
    {250, HorseRace},
    {252, MinigameMenuKind<kMenuMedalExchange>},
    {253, Frisbee},
    {254, MinigameMenuKind<kMenuFrisbeeRanking>},
    {251, DrawHorseRace},
    {255, DrawFrisbeeRivals},
    {392, CreateTask},
    {393, KillTask},
    {394, WaitTaskEnd},
    {400, WaitTaskResult},
    {395, ForwardArgs},
    {396, TaskResult<0>},
    {397, TaskResult<1>},
    {398, TaskResult<2>},
    {399, TaskResult<3>},
    {409, SetTaskValue<kFirstTaskValue>},
    {410, SetTaskValue<kFirstTaskValue + 1>},
    {411, SetTaskValue<kFirstTaskValue + 2>},
    {412, SetTaskValue<kFirstTaskValue + 3>},
    {413, GetTaskValue<kFirstTaskValue>},
    {414, GetTaskValue<kFirstTaskValue + 1>},
    {415, GetTaskValue<kFirstTaskValue + 2>},
    {416, GetTaskValue<kFirstTaskValue + 3>},
    {366, MarkTutorialSeen},
    {367, TutorialSeen},
};

} // namespace

// A view of the static table, not a copy, so callers may keep it.
std::span<const Entry> SceneCommands() { return kEntries; }

} // namespace FARMMAIN::Commands
