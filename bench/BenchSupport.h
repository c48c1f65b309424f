// The game launched headless for measuring, drawing every frame.
#pragma once

#include <memory>

#include "app/GameApp.h"
#include "app/GameState.h"
#include "core/Log.h"
#include "core/Trace.h"
#include "headless/HeadlessPlatform.h"

inline std::unique_ptr<eng::HeadlessPlatform> launchForBench(eng::Size size = {768, 1024}) {
    eng::setLogEcho(false);
    MUSIC = 1;
    isAdShowing = true;
    eng::PlatformOptions o;
    o.size = size;
    o.assets = ASSET_PACK_DIR;
    o.headless = true;
    auto platform = std::make_unique<eng::HeadlessPlatform>(o);
    // Measuring should not grow the trace without bound.
    eng::Trace::setEnabled(false);
    platform->launch(dressupNativeInit);
    platform->setDrawEveryFrame(true);
    return platform;
}
