#include "GameState.h"

int MUSIC = 1;
bool isAdShowing = true;
const char* AppActivityClassName = APP_ACTIVITY_CLASS_NAME;
const char* const StoreLink = STORE_LINK;
