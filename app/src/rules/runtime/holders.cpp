// The free functions the single-owner holders call for message windows and tasks.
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
