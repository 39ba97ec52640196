#pragma once
// The numbered help texts of dados5.mdb, shown by the main window's tour and the registry's.

#include "hostroot.h"

#include <QString>
#include <array>

namespace votrana {

constexpr int kHelpSlots = 201;
using HelpTexts = std::array<QString, kHelpSlots>;

HelpTexts ParseHelpTexts(const QString &fileText);
// Reads dados5.mdb; a missing file leaves every slot empty.
HelpTexts LoadHelpTexts(const HostRoot &root);
// The help file the installation writes.
QString DefaultHelpFile();

} // namespace votrana
