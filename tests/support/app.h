// One window-layer application for the tests of a binary, on the offscreen platform.
#pragma once

namespace ui {
class Application;
}

namespace testing_support {
ui::Application& TestApplication();
}
