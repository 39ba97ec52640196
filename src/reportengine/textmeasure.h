#pragma once
// Text sizes in millimetres, measured at a fine resolution so that every device agrees with them.

#include <QFont>
#include <QImage>
#include <QStringList>

namespace votrana {

class TextMeasure {
  public:
    TextMeasure();
    double lineSpacing(const QFont &font) const;
    double advance(const QFont &font, const QString &text) const;
    // The text's lines as printed in a column of this width: its own line breaks first, then
    // word wrap (a word longer than the column is cut). An empty text has no lines.
    QStringList wrap(const QFont &font, const QString &text, double width) const;

  private:
    QImage m_device;
};

} // namespace votrana
