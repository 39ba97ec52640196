/*
 * Asks for a save path through Qt's save dialog with CSV, XLSX and vCard filters, and adds the
 * chosen filter's ending when the typed name has none.
 */
#include "exportfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace votrana {

QString AskExportFile(QWidget *parent, const QString &title, const QString &suggestedName) {
    const QString csv = QStringLiteral("Planilha CSV (*.csv)");
    const QString xlsx = QStringLiteral("Planilha Excel XLSX (*.xlsx)");
    const QString vcf = QStringLiteral("Contatos vCard (*.vcf)");
    // Starts on CSV; the dialog writes the filter the user picked back into this variable.
    QString filter = csv;
    QString path = QFileDialog::getSaveFileName(
        parent, title, QDir::home().filePath(suggestedName),
        csv + QStringLiteral(";;") + xlsx + QStringLiteral(";;") + vcf, &filter);
    if (path.isEmpty())
        return path;
    // For example, "lista" under the XLSX filter becomes "lista.xlsx", while "lista.txt" keeps its
    // ending whatever the filter.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == xlsx  ? QStringLiteral(".xlsx")
                : filter == vcf ? QStringLiteral(".vcf")
                                : QStringLiteral(".csv");
    return path;
}

} // namespace votrana
