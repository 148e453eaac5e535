// windows.h for the platform layer, without the macros that would rename our own functions.
#pragma once
#include <windows.h>

#undef DeleteFile
#undef MoveFile
#undef CreateDirectory
#undef GetCurrentDirectory
