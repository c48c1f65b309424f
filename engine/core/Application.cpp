#include "Application.h"

#include <cassert>

namespace eng {

namespace {
Application* g_app = nullptr;
}

Application::Application() {
    assert(!g_app && "one application object a process");
    g_app = this;
}

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

}  // namespace eng
