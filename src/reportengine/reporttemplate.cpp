/*
 * Builds the message of a template error, works out the page geometry that bands are laid into,
 * and loads a template file. load reads the whole file, decodes it, and hands the text to parse,
 * which may throw ReportTemplateError carrying the file name. bodyBottom and pageLayout read the
 * parsed page size, the margins and the optional footer.
 */
#include "reporttemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageSize>
#include <QStringDecoder>

namespace votrana {

static QString ErrorText(const QString &fileName, int line, const QString &message) {
    // A line of zero or below marks a fault of the whole file, so the text names no line.
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(fileName, message);
    return QStringLiteral("%1, linha %2: %3").arg(fileName).arg(line).arg(message);
}

ReportTemplateError::ReportTemplateError(const QString &fileName, int line, const QString &message)
    : std::runtime_error(ErrorText(fileName, line, message).toStdString()), m_fileName(fileName),
      m_line(line), m_message(message) {}

bool ReportBand::hasMemo() const {
    for (const ReportItem &item : items)
        if (item.kind == ReportItem::Kind::Memo)
            return true;
    return false;
}

double ReportTemplate::bodyBottom() const {
    // The body ends where the footer band begins. For example, letter paper 279.4 high with a
    // bottom margin of 10 and a footer 8 high gives 261.4 mm.
    return pageSize.height() - marginBottom - (footer ? footer->height : 0);
}

QPageLayout ReportTemplate::pageLayout() const {
    // The page size is kept portrait-wise for QPageSize; the orientation turns it.
    QSizeF portrait = pageSize;
    // pageSize already has the orientation applied, so a size wider than tall means landscape.
    // Transposing 279.4 x 215.9 back to 215.9 x 279.4 gives QPageSize portrait dimensions, and the
    // orientation flag turns them again.
    const bool landscape = portrait.width() > portrait.height();
    if (landscape)
        portrait.transpose();
    QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Full-page mode with zero margins starts painting at the paper corner, so the template's own
    // margins are the only ones applied.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

ReportTemplate ReportTemplate::load(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // Checking existence first gives a missing file a different message from an unreadable one.
    if (!file.exists())
        throw ReportTemplateError(name, 0, QStringLiteral("arquivo de modelo não encontrado"));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportTemplateError(name, 0, QStringLiteral("não foi possível ler o arquivo"));
    const QByteArray bytes = file.readAll();
    // A template edited in an old 8-bit editor is still read rightly.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        QStringDecoder latin("windows-1252");
        text = latin.isValid() ? latin(bytes) : QString::fromLatin1(bytes);
    }
    return parse(text, name);
}

} // namespace votrana
