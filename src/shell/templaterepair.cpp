/*
 * Recovers a printout whose template file will not parse. The error is shown, and when the
 * installation ships a template of that file name, the user may put it back. The broken file is
 * first renamed aside under a timestamped name chosen by BrokenTemplateAsideName.
 */
#include "templaterepair.h"

#include "reporttemplates.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace votrana {

QString BrokenTemplateAsideName(const QString &path, const QDateTime &now) {
    const QFileInfo info(path);
    const QString stem = info.completeBaseName() + QStringLiteral("-erro-") +
                         now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = QStringLiteral(".") + info.suffix();
    QString name = stem + suffix;
    // When the plain timestamped name is taken in the folder, "-2", "-3" and so on are tried until
    // one is free.
    for (int n = 2; QFileInfo::exists(info.dir().filePath(name)); ++n)
        name = stem + QStringLiteral("-%1").arg(n) + suffix;
    return name;
}

std::optional<ReportTemplate> OfferShippedTemplate(Services &s, const QString &path,
                                                   const ReportTemplateError &e) {
    const QString name = QFileInfo(path).fileName();
    const QString where = QDir::toNativeSeparators(path);
    const QString shipped = ShippedReportTemplate(name);
    QString text = QStringLiteral("  O modelo de impressão %1 tem um erro e não pode ser usado:"
                                  "\r\n\r\n  %2\r\n\r\n")
                       .arg(where, e.text());
    // There is no shipped template for this file name, so the only choice is to fix the file by
    // hand.
    if (shipped.isEmpty()) {
        s.dialogs.message(text + QStringLiteral("  Corrija o arquivo e tente novamente."),
                          MsgIcon::Warning);
        return std::nullopt;
    }
    const QString aside = BrokenTemplateAsideName(path, s.clock.now());
    text += QStringLiteral("  Clique em OK para pôr de volta o modelo original do sistema; o "
                           "arquivo com erro será guardado como %1 na mesma pasta.\r\n\r\n"
                           "  Clique em Cancelar para deixar o arquivo como está.")
                .arg(aside);
    if (!s.dialogs.okCancel(text, MsgIcon::Warning))
        return std::nullopt;
    QString error;
    if (!PutBackShippedReportTemplate(path, aside, &error)) {
        s.dialogs.message(QStringLiteral("  O modelo original não foi posto de volta.\r\n\r\n  ") +
                              error,
                          MsgIcon::Warning);
        return std::nullopt;
    }
    // The shipped text is parsed directly rather than read back from the file just written.
    return ReportTemplate::parse(shipped, name);
}

} // namespace votrana
