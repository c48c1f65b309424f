// The desktop executable: the window, or a headless run of a script.
#include "app/GameApp.h"
#include "desktop/DesktopPlatform.h"
#include "headless/HeadlessPlatform.h"

int main(int argc, char** argv) {
    return eng::runPlatformMain(argc, argv, dressupNativeInit, {eng::runDesktop, eng::runHeadless});
}
