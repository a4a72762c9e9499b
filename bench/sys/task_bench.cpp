// The task manager's per-frame cost: UpdateAll + DrawAll over 1,000 trivial
// tasks, beside a plain loop of the same virtual calls over the same
// objects. The ratio of the two is the manager's overhead per task.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchratio.h"
#include "sys/task/ctaskmng.h"

namespace {

class Trivial : public pel::CTask {
public:
    void Update(float dt) override { m_sum += dt; }
    void Draw() override { ++m_draws; }
    float m_sum = 0;
    int m_draws = 0;
};

constexpr int kTasks = 1000;

pel::CTask* Make(int) { return new Trivial; }

struct Fixture {
    Fixture()
    {
        pel::CTaskMng::SetTaskFactory(&Make);
        mng = new pel::CTaskMng;
        for (int i = 0; i < kTasks; ++i) {
            tasks.push_back(pel::CTaskMng::CreateTask(1 + i % 50, 100 + i % 7));
        }
    }
    ~Fixture() { delete mng; }
    pel::CTaskMng* mng;
    std::vector<pel::CTask*> tasks;
};

void BM_TaskMngUpdateDraw(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        pel::CTaskMng::UpdateAll(1.0f / 60);
        pel::CTaskMng::DrawAll();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_TaskMngUpdateDraw);

void BM_PlainVirtualLoop(benchmark::State& state)
{
    Fixture f;
    // The same objects in the manager's order.
    std::vector<pel::CTask*> ordered;
    for (auto* t : f.tasks) ordered.push_back(t);
    for (auto _ : state) {
        for (auto* t : ordered) {
            if (!t->IsStopped(pel::CTask::kStopUpdate)) t->Update(1.0f / 60);
        }
        for (auto* t : ordered) {
            if (!t->IsStopped(pel::CTask::kStopDraw)) t->Draw();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_PlainVirtualLoop);

} // namespace

int main(int argc, char** argv)
{
    return pel_bench::RunWithRatios(argc, argv,
                                    {{"BM_TaskMngUpdateDraw", "BM_PlainVirtualLoop", "UpdateAll + DrawAll, 1,000 tasks"}});
}
