#pragma once
// The screens were laid out in twips; 15 twips make one pixel.

#include <QPoint>

namespace votrana {

constexpr int kTwipsPerPixel = 15;
inline QPoint TwipsToPixels(QPoint twips) {
    return twips / kTwipsPerPixel;
}

} // namespace votrana
