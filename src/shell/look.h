#pragma once
// How the working screens look for the run: the background picture and the help switch.

#include "helptexts.h"

#include <QString>

namespace votrana {

struct Look {
    int backgroundNumber = 0;
    QString backgroundPath;
    bool backgroundChosen = false;
    bool helpOn = true;
    HelpTexts help;
};

} // namespace votrana
