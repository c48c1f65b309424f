// The browser executable: the game in the page's canvas.
#include "app/GameApp.h"
#include "web/WebPlatform.h"

int main() { return eng::runWebMain(dressupNativeInit); }
