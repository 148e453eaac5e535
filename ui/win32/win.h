// windows.h and the common controls for the window layer, without the macros that would
// rename the layer's own functions.
#pragma once
#include <windows.h>
#include <commctrl.h>

#undef MessageBox
