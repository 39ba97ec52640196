/*
 * Shows a report in Qt's own print preview dialog. Each paintRequested, for the preview and for
 * each print, renders the whole report through PrintReport with a fresh row source. A "Salvar PDF"
 * action added to the dialog's toolbar writes the report through SaveReportPdf. A failed write is
 * told through warn or a message box. Any failed painting makes ShowReportPreview return false.
 */
#include "reportpreview.h"

#include "reportrenderer.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

Q_LOGGING_CATEGORY(lcReportPreview, "votrana.report.preview")

namespace votrana {

bool PrintReport(QPrinter &printer, const ReportTemplate &tpl, const RowSourceFactory &rows,
                 QString *error) {
    // The factory is called once per painting. A null source fails before the printer is checked.
    std::unique_ptr<RowSource> source = rows();
    if (!source) {
        if (error)
            *error = QStringLiteral("Não há dados para imprimir.");
        return false;
    }
    if (!printer.isValid()) {
        if (error)
            *error = QStringLiteral("Nenhuma impressora disponível.");
        return false;
    }
    // Full page puts the template's origin at the paper's corner rather than at the printable
    // area.
    printer.setFullPage(true);
    return RenderReport(printer, tpl, *source, error);
}

static void SavePdf(QWidget *parent, const ReportTemplate &tpl, const RowSourceFactory &rows,
                    const QString &title, const ReportWarning &warn) {
    const QString suggested = QDir::home().filePath(
        (title.isEmpty() ? QStringLiteral("relatorio") : title) + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Salvar PDF"), suggested, QStringLiteral("Documento PDF (*.pdf)"));
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty())
        return;
    QString error;
    std::unique_ptr<RowSource> source = rows();
    if (source && SaveReportPdf(path, tpl, *source, &error))
        return;
    qCWarning(lcReportPreview) << "PDF not saved:" << path << error;
    const QString message =
        error.isEmpty() ? QStringLiteral("Não foi possível gravar o PDF.") : error;
    // warn when given, a message box otherwise.
    if (warn)
        warn(message);
    else
        QMessageBox::warning(parent, QStringLiteral("Salvar PDF"), message);
}

bool ShowReportPreview(QWidget *parent, const ReportTemplate &tpl, const RowSourceFactory &rows,
                       const QString &title, const ReportWarning &warn) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(tpl.pageLayout());
    printer.setFullPage(true);
    printer.setDocName(title);
    // The page layout comes from the template, so the preview's paper matches the report's.
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (const QScreen *screen = parent ? parent->screen() : dialog.screen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    bool ok = true;
    // ok is captured by reference and only ever turned false. Any failed painting during the
    // dialog's life, preview or print, makes the result false.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        QString error;
        if (!PrintReport(*target, tpl, rows, &error)) {
            qCWarning(lcReportPreview) << "report not painted:" << error;
            ok = false;
        }
    });
    // Uses the first toolbar the dialog has. Without one, no Salvar PDF action is added.
    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *save = bar->addAction(QStringLiteral("Salvar PDF"));
        save->setToolTip(QStringLiteral("Salvar o relatório como PDF"));
        QObject::connect(save, &QAction::triggered, &dialog,
                         [&]() { SavePdf(&dialog, tpl, rows, title, warn); });
    }
    dialog.exec();
    return ok;
}

} // namespace votrana
