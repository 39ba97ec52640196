/*
 * Drives the modal report preview from timers started before ShowReportPreview, because that call
 * keeps running its own event loop until the dialog closes. On each tick a handler looks for the
 * visible ReportPreviewDialog among the top-level widgets, acts on it and rejects it, so the call
 * returns and the checks after it can run. The tests cover page navigation and the offered
 * actions, saving a PDF through a file dialog answered by a second timer, a read failure during
 * that save, and PrintReport to a PDF-format QPrinter whose output path does or does not exist.
 */
#include "reportpreview.h"

#include "printers.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace votrana;

namespace {

// Ten rows a page: 140 mm of paper less 10 + 10 mm of margins leaves 120 mm, and detail bands of
// 12 mm fit ten times, so 25 rows give pages of 10, 10 and 5.
ReportTemplate TenPerPage() {
    return ReportTemplate::parse(
        QStringLiteral("page 100 x 140\nmargins top 10 bottom 10\n"
                       "band detail height 12\n  field 0 0 80 5 t1\nend\n"),
        QStringLiteral("teste.rpt"));
}

// Rows are numbered from 1, so the first row prints "linha 1".
QList<ReportRow> Rows(int count) {
    QList<ReportRow> rows;
    for (int i = 1; i <= count; ++i)
        rows << ReportRow{{QStringLiteral("t1"), QStringLiteral("linha %1").arg(i)}};
    return rows;
}

TEST(ReportPreview, ShowsEveryPageAndOffersPdf) {
    // Left at -1 unless the dialog was found and visible, so the check on 3 also proves the
    // handler ran.
    int pages = -1;
    QList<int> shown;
    QStringList actions;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = dynamic_cast<ReportPreviewDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            // pagesKnown is read only after countAll has returned true.
            EXPECT_TRUE(dialog->countAll());
            pages = dialog->pagesKnown();
            for (QAction *action : dialog->findChildren<QAction *>())
                actions << action->text();
            for (const char *step :
                 {"Última página", "Próxima página", "Primeira página", "Próxima página"})
                for (QAction *action : dialog->findChildren<QAction *>())
                    if (action->text() == QString::fromUtf8(step)) {
                        // currentPage is zero-based, so with three pages the last one reads back
                        // as 2.
                        action->trigger();
                        shown << dialog->currentPage();
                    }
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Listagem"));
            // Rejecting closes the preview, which ends the call below; later ticks find no visible
            // dialog and do nothing, and the call still returns true.
            dialog->reject();
        }
    });
    // Started before the call so that its ticks are handled inside the preview's event loop.
    poll.start(50);
    EXPECT_TRUE(ShowReportPreview(nullptr, TenPerPage(), VectorRowSourceFactory(Rows(25)),
                                  QStringLiteral("Listagem")));
    EXPECT_EQ(pages, 3);
    // The last, past the last stays there, the first, the second.
    EXPECT_EQ(shown, (QList<int>{2, 2, 0, 1}));
    for (const char *text : {"Salvar PDF", "Imprimir", "Aumentar", "Diminuir", "Fechar"})
        EXPECT_TRUE(actions.contains(QString::fromUtf8(text))) << text;
}

TEST(ReportPreview, SavePdfWritesTheWholeReport) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listagem.pdf"));
    QStringList warnings;
    bool saved = false;
    // Two timers: a timer does not fire again while its own slot waits in a nested dialog.
    QTimer preview, files;
    QObject::connect(&files, &QTimer::timeout, [&]() {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible()) {
                dialog->selectFile(path);
                static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept
            }
    });
    QObject::connect(&preview, &QTimer::timeout, [&]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = dynamic_cast<ReportPreviewDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            // On the first tick the save is started; the preview is closed only on a tick after
            // that, once saving has returned.
            if (saved) {
                dialog->reject();
                return;
            }
            // Set before triggering, so whichever later tick finds the dialog again closes it
            // instead of saving a second time.
            saved = true;
            for (QAction *action : dialog->findChildren<QAction *>())
                if (action->text() == QStringLiteral("Salvar PDF"))
                    action->trigger(); // asks for the file name, answered by the other timer
        }
    });
    preview.start(50);
    files.start(50);
    EXPECT_TRUE(ShowReportPreview(nullptr, TenPerPage(), VectorRowSourceFactory(Rows(25)),
                                  QStringLiteral("Listagem"),
                                  [&](const QString &message) { warnings << message; }));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(path));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    // waitForFinished is also false when the tool could not be started, which is read here as the
    // tool being absent.
    if (!info.waitForFinished(30000))
        GTEST_SKIP() << "poppler-utils not installed";
    // 25 rows at ten a page make three pages in the saved file.
    EXPECT_TRUE(info.readAllStandardOutput().contains("Pages:           3"));
}

// Rows that fail to be read after a few, as a working table on a failing disk.
class FailingSource : public VectorRowSource {
  public:
    using VectorRowSource::VectorRowSource;
    // The thirteenth call throws, after twelve rows were handed out; with ten rows a page that
    // lands partway through the second page.
    bool next() override {
        if (++m_read > 12)
            throw std::runtime_error("disco com defeito");
        return VectorRowSource::next();
    }

  private:
    // Counts calls on this source alone; each source made starts again from zero.
    int m_read = 0;
};

TEST(ReportPreview, RowsThatFailWhileSavingAreToldAndNoFileIsLeft) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listagem.pdf"));
    QStringList warnings;
    int sources = 0;
    // The preview's own two sources read well; the one for the PDF fails on its thirteenth row.
    const RowSourceFactory rows = [&sources]() -> std::unique_ptr<RowSource> {
        // The first two sources made are the preview's own; any made after them fail.
        if (++sources <= 2)
            return std::make_unique<VectorRowSource>(Rows(25));
        return std::make_unique<FailingSource>(Rows(25));
    };
    bool saved = false;
    QTimer preview, files;
    QObject::connect(&files, &QTimer::timeout, [&]() {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible()) {
                dialog->selectFile(path);
                static_cast<QDialog *>(dialog)->accept();
            }
    });
    QObject::connect(&preview, &QTimer::timeout, [&]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = dynamic_cast<ReportPreviewDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            if (saved) {
                dialog->reject();
                return;
            }
            saved = true;
            for (QAction *action : dialog->findChildren<QAction *>())
                if (action->text() == QStringLiteral("Salvar PDF"))
                    action->trigger();
        }
    });
    preview.start(50);
    files.start(50);
    EXPECT_TRUE(ShowReportPreview(nullptr, TenPerPage(), rows, QStringLiteral("Listagem"),
                                  [&](const QString &message) { warnings << message; }));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Não foi possível ler o relatório.")});
    // Even after the failed save the preview call returns true; the failure shows only through the
    // warning callback, and no partial file remains.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ReportPreview, PrinterThatCannotStartReportsFailure) {
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The subdirectory is never created inside the temporary directory, so the printer has nowhere
    // to open its output.
    printer.setOutputFileName(dir.filePath(QStringLiteral("falta/saida.pdf")));
    QString error;
    EXPECT_FALSE(PrintReport(printer, TenPerPage(), VectorRowSourceFactory(Rows(3)), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportPreview, PrintsToAPrinter) {
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("saida.pdf")));
    // Three rows fit on one page; only a non-empty output file is checked.
    EXPECT_TRUE(PrintReport(printer, TenPerPage(), VectorRowSourceFactory(Rows(3))));
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
}

} // namespace
