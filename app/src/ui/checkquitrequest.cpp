// The window's close request as the quit confirmation, and the scenes it stops and resumes.
#include "ui/checkquitrequest.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "sys/app/capplication.h"
#include "sys/task/ctask.h"
#include "sys/task/ctaskmng.h"

namespace {

constexpr int kQuitConfirmTask = 3300;
constexpr int kQuitConfirmPriority = 100;
constexpr int kTitleTask = 3100;
constexpr int kCharaMakeTask = 1001;
constexpr int kMainGameTask = 100;

using IdRange = std::pair<int, int>;

// The tasks that stand still behind the confirmation, by the top scene,
// as closed ranges of task ids. The check and the resume read the same rows.
constexpr IdRange kTitleRow[] = {{3100, 3100}, {3103, 3103}};
constexpr IdRange kCharaMakeRow[] = {{1001, 1001}};
constexpr IdRange kMainGameRow[] = {
    {100, 100},   {1000, 1000}, {1002, 1006}, {2000, 2011}, {2500, 2503}, {2505, 2505}, {2600, 2603},
    {3000, 3003}, {3050, 3050}, {3130, 3131}, {3150, 3150}, {4000, 4007}, {4050, 4053}, {11000, 11000},
};

std::span<const IdRange> RowOf(int topTask)
{
    switch (topTask) {
    case kTitleTask: return kTitleRow;
    case kCharaMakeTask: return kCharaMakeRow;
    case kMainGameTask: return kMainGameRow;
    default: return {};
    }
}

// The tasks the last check stopped; only compared with live tasks, never
// followed, so a task gone meanwhile does no harm.
std::vector<pel::CTask*>& StoppedByCheck()
{
    static std::vector<pel::CTask*> stopped;
    return stopped;
}

template <class Visit>
void ForEachRowTask(int topTask, Visit visit)
{
    for (const auto& [first, last] : RowOf(topTask)) {
        for (int id = first; id <= last; ++id) {
            pel::CTaskMng::ForEachTaskWithId(
                id, [](pel::CTask* task, void* user) { (*static_cast<Visit*>(user))(task); }, &visit);
        }
    }
}

// Sets the update-stop bit of every task of the row, noting the tasks whose
// bit was clear so that exactly those run again.
std::vector<pel::CTask*> StopRow(int topTask)
{
    std::vector<pel::CTask*> stopped;
    ForEachRowTask(topTask, [&stopped](pel::CTask* task) {
        if (task->IsStopped(pel::CTask::kStopUpdate)) return;
        task->SetStopFlags(pel::CTask::kStopUpdate);
        stopped.push_back(task);
    });
    return stopped;
}

} // namespace

void CheckQuitRequest()
{
    pel::SetQuitRequest(false);
    if (pel::CTaskMng::ExistsTask(kQuitConfirmTask)) return;

    int topTask = 0;
    for (int id : {kTitleTask, kCharaMakeTask, kMainGameTask}) {
        if (pel::CTaskMng::ExistsTask(id)) {
            topTask = id;
            break;
        }
    }
    // Between two top scenes nothing could stand still behind a question.
    if (topTask == 0) return;

    std::vector<pel::CTask*> stopped = StopRow(topTask);
    if (pel::CTaskMng::CreateTaskWithParam(kQuitConfirmTask, topTask, kQuitConfirmPriority) != nullptr) {
        StoppedByCheck() = std::move(stopped);
        return;
    }
    // Without the confirmation nothing could ever run the stopped scenes
    // again: let them go on and end the run as a confirmed quit.
    for (pel::CTask* task : stopped) task->ClearStopFlags(pel::CTask::kStopUpdate);
    pel::GetAppWindow().StopRunning();
}

void ResumeQuitRow(int askingTask)
{
    std::vector<pel::CTask*>& stopped = StoppedByCheck();
    ForEachRowTask(askingTask, [&stopped](pel::CTask* task) {
        if (std::find(stopped.begin(), stopped.end(), task) != stopped.end()) {
            task->ClearStopFlags(pel::CTask::kStopUpdate);
        }
    });
    stopped.clear();
}
