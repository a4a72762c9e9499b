#include "ui/checkquitrequest.h"

#include "sys/app/capplication.h"

void CheckQuitRequest()
{
    pel::SetQuitRequest(false);
    pel::GetAppWindow().StopRunning();
}
