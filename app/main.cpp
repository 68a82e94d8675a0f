/*
 * Starts the program through WinMain with null arguments and zero, returning its result as the
 * exit status.
 */
#include "shell/WinMain.h"

int main() { return WinMain(nullptr, nullptr, nullptr, 0); }
