#include "ui/checkquitrequest.h"

#include <utility>
#include <vector>

#include "sys/app/capplication.h"
#include "sys/task/ctask.h"
#include "sys/task/ctaskmng.h"

namespace {

constexpr int kQuitConfirmTask = 3300;
constexpr int kQuitConfirmPriority = 100;
constexpr int kTitleTask = 3100;
constexpr int kTitleMenuTask = 3103;
constexpr int kCharaMakeTask = 1001;
constexpr int kMainGameTask = 100;

// The scenes of the main game that stand still behind the confirmation,
// as closed ranges of task ids.
constexpr std::pair<int, int> kMainGameScenes[] = {
    {100, 100},   {1000, 1000}, {1002, 1006}, {2000, 2011}, {2500, 2503}, {2505, 2505}, {2600, 2603},
    {3000, 3003}, {3050, 3050}, {3130, 3131}, {3150, 3150}, {4000, 4007}, {4050, 4053}, {11000, 11000},
};

// Sets the update-stop bit of every task of the id, noting the tasks whose
// bit was clear so that exactly those can run again.
void StopTasks(int id, std::vector<pel::CTask*>& stopped)
{
    pel::CTaskMng::ForEachTaskWithId(
        id,
        [](pel::CTask* task, void* user) {
            if (task->IsStopped(pel::CTask::kStopUpdate)) return;
            task->SetStopFlags(pel::CTask::kStopUpdate);
            static_cast<std::vector<pel::CTask*>*>(user)->push_back(task);
        },
        &stopped);
}

void EndRun()
{
    pel::GetAppWindow().StopRunning();
}

} // namespace

void CheckQuitRequest()
{
    pel::SetQuitRequest(false);
    if (pel::CTaskMng::ExistsTask(kQuitConfirmTask)) return;

    std::vector<pel::CTask*> stopped;
    int returnId = 0;
    if (pel::CTaskMng::ExistsTask(kTitleTask)) {
        StopTasks(kTitleTask, stopped);
        StopTasks(kTitleMenuTask, stopped);
        returnId = kTitleTask;
    } else if (pel::CTaskMng::ExistsTask(kCharaMakeTask)) {
        StopTasks(kCharaMakeTask, stopped);
        returnId = kCharaMakeTask;
    } else if (pel::CTaskMng::ExistsTask(kMainGameTask)) {
        for (const auto& [first, last] : kMainGameScenes) {
            for (int id = first; id <= last; ++id) StopTasks(id, stopped);
        }
        returnId = kMainGameTask;
    } else {
        // Nothing could stand still behind a confirmation.
        EndRun();
        return;
    }

    if (pel::CTaskMng::CreateTaskWithParam(kQuitConfirmTask, returnId, kQuitConfirmPriority) != nullptr) return;
    // Without the confirmation nothing could ever run the stopped scenes
    // again: let them go on and end the run as a confirmed quit.
    for (pel::CTask* task : stopped) task->ClearStopFlags(pel::CTask::kStopUpdate);
    EndRun();
}
