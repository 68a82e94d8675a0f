#include "shell/WinMain.h"

#include "platform/Kit.h"

int WinMain(void*, void*, char*, int) {
    SetArchiveLookup(1);
    SetArchiveFileExtension("dxa");
    ChangeWindowMode(0);
    RequestScreenMode(800, 600, 16, 60);
    if (InitKit() != 0) return -1;
    EndKit();
    return 0;
}
