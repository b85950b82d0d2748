#pragma once

#include <QString>

class QuickTestWebFactory;

// Loads the web plugin of the quick-test window on first use: from the
// "plugins" folder beside the program, else from the build tree.
namespace QuickTestWebLoader {

// Null (and the reason logged and kept in errorString) when the plugin cannot be loaded.
QuickTestWebFactory *factory();
QString errorString();

} // namespace QuickTestWebLoader
