#pragma once

// The whole life of the program. The four arguments are ignored; -1 when
// the kit cannot start, else 0.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showMode);
