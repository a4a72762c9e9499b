#include "rules/runtime/holders.h"

void FreeMessageWindow(MessageWindow* window)
{
    MessageWindow::Destroy(*window);
    delete window;
}

void FreeTask(cTask* task)
{
    delete task;
}
