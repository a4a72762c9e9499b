#include <cstdio>

#include "sys/task/ctaskmng.h"

int main()
{
    // The shell, the game thread and the frame loop are not built yet: the
    // program sets up its task manager and ends.
    pel::CTaskMng taskMng;
    pel::CTaskMng::UpdateAll(0.0f);
    pel::CTaskMng::DrawAll();
    std::puts("farmlife: engine core ready; no window or game yet");
    return 0;
}
