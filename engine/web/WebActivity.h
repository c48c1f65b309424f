// The host page as the activity: the four static methods of the activity
// ("loadAdmob", "showAd", "hideAd" "()V" and "showMoreApps"
// "(Ljava/lang/String;)V") are JavaScript functions of the same names on the
// page, called with the same arguments. A host swaps in its own ad and store
// code by defining those functions; nothing is rebuilt. In the browser the
// call reaches the page in a task after the frame that made it, in order
// with the game's console lines (WebPlatform.h).
//
// The lookups, local references and call checks are the activity bridge's
// (platform/ActivityBridge.h); a lookup answers only when the page has a
// function of that name, as a device whose activity lacks a method answers
// nothing. Main thread only.
//
// Plain C++ on top of the page's functions: the host build compiles it too,
// with a recording page, so the bridge's contract tests run against it.
#pragma once

#include <string>

#include "platform/ActivityBridge.h"

namespace eng {

// The page's functions as the activity reaches them.
class PageFunctions {
public:
    virtual ~PageFunctions() = default;
    virtual bool has(const char* name) const = 0;
    // Calls the function, with the string when there is one (text may be null).
    virtual void call(const char* name, const char* text) = 0;
};

class WebActivity final : public ActivityBridge {
public:
    // On the page's own functions (the browser build only).
    explicit WebActivity(std::string classPath);
    // On these functions, which outlive the activity.
    WebActivity(std::string classPath, PageFunctions& page);

private:
    bool offers(const Method& method) const override;
    void deliver(const Method& method, const std::string* text) override;

    PageFunctions& page_;
};

}  // namespace eng
