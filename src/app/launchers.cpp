/*
 * Locates the dialer's settings file, dialer.ini, in the configuration directory.
 */
#include "launchers.h"

namespace votrana {

QString DialerFile(const HostRoot &root) { return root.configDir() + QStringLiteral("/dialer.ini"); }

} // namespace votrana
