#include "WebActivity.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

#ifdef __EMSCRIPTEN__
namespace {

// Whether the page has a function of that name.
EM_JS(int, web_page_has_function, (const char* name), {
    return typeof globalThis[UTF8ToString(name)] === 'function' ? 1 : 0;
});

// Calls the page's function, with the string when there is one, in a task
// after the frame (WebPlatform.cpp), or at once before the platform starts.
// A throwing host function is reported on the console and the game goes on.
EM_JS(void, web_page_call, (const char* name, const char* text), {
    var f = UTF8ToString(name);
    var arg = text ? UTF8ToString(text) : undefined;
    function call() {
        try {
            if (arg !== undefined) globalThis[f](arg);
            else globalThis[f]();
        } catch (e) {
            console.error('activity ' + f + ' failed: ' + e);
        }
    }
    if (typeof Module['dressupAfterFrame'] === 'function') Module['dressupAfterFrame'](call);
    else call();
});

class ThePage : public PageFunctions {
public:
    bool has(const char* name) const override { return web_page_has_function(name) != 0; }
    void call(const char* name, const char* text) override { web_page_call(name, text); }
};

PageFunctions& thePage() {
    static ThePage page;
    return page;
}

}  // namespace

WebActivity::WebActivity(std::string classPath) : WebActivity(std::move(classPath), thePage()) {}
#endif

WebActivity::WebActivity(std::string classPath, PageFunctions& page)
    : ActivityBridge(std::move(classPath), "page activity"), page_(page) {}

bool WebActivity::offers(const Method& method) const { return page_.has(method.name); }

void WebActivity::deliver(const Method& method, const std::string* text) {
    page_.call(method.name, text ? text->c_str() : nullptr);
}

}  // namespace eng
