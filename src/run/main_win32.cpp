#include <windows.h>

#include "run/check_run.h"

// The other start-up arguments are ignored: the run reads its command line itself.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return static_cast<int>(RunCheck(instance));
}
