/*
 * Prepares crash handling, installs the services, then returns the window loop's result as exit
 * code.
 */
#include "render/device/cdevice.h"
#include "sys/app/capplication.h"
#include "sys/app/main/cth_appmain.h"
#include "sys/crash/crashreport.h"

int main()
{
    pel::PrepareCrashStackForThread();
    pel::InstallAppServices();
    return pel::GetAppWindow().Run(pel::GetDevice());
}
