// The reports' selection pass and label printout on generated registries: the pass with a
// neighbourhood filter against one prepared statement, every voter's labels at 1,000,000 against
// 10,000, 30,000 labels to PDF against a plain PDF loop, and the memory that the listing of every
// voter takes from the pass to its PDF. VOTRANA_REPORT_BENCH_N sets the
// large registry (default 1,000,000) for a quick run; the small one is a hundredth of it.
#include "benchsupport.h"
#include "connection.h"
#include "fields.h"
#include "reportoutputs.h"
#include "reportpages.h"
#include "reportpass.h"
#include "reportrenderer.h"
#include "reporttemplate.h"
#include "reporttemplates.h"
#include "services.h"
#include "settings.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace votrana;

namespace {

// The variable reads as 0 when unset or not a number, so any value that is not positive falls back
// to 1,000,000.
qint64 largeN() {
    const qint64 n = qEnvironmentVariableIntValue("VOTRANA_REPORT_BENCH_N");
    return n > 0 ? n : 1000000;
}

const HostRoot &large() {
    return bench::Registry(largeN());
}

// A hundredth of the large size, but never below 100. For example, 1,000,000 gives 10,000, and
// 5,000 gives 50, raised to 100.
const HostRoot &small() {
    return bench::Registry(std::max<qint64>(largeN() / 100, 100));
}

// A workstation over a generated registry, with its report pass.
struct Desk : bench::Desk {
    using bench::Desk::Desk;
    // Initialized after the base class, so the services and selection it takes already exist.
    ReportPass pass{services, selection};
};

// Unlike the accounts baseline, the prepare sits inside the timed loop, so each iteration includes
// it. LIKE 'CENTRO%' matches a prefix and, in SQLite, ignores ASCII case.
void ReportPassBairroBaseline(benchmark::State &state) {
    auto db = Database::open(large().data(QStringLiteral("cadcli.MDB")));
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(
            db->handle(),
            "SELECT CODIGO, NOMELID, NOME, ENDERECO, bairro, cep, CIDEST, fones, sexo2, estciv2,"
            " datanasc, prof, ENDPROF, natural, zona, secao, distrito, titulo, rg, cpfcgc, prox,"
            " email, filiacao, OBS, OBS2, OBS3, voto FROM cad_inq WHERE bairro LIKE 'CENTRO%'"
            " ORDER BY NOME",
            -1, &st, nullptr);
        // The text of all 27 columns is converted and its length summed, so the conversions stay
        // in the timing.
        qint64 n = 0, bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 27; ++c)
                bytes +=
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                      sqlite3_column_bytes(st, c))
                        .size();
            ++n;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
        state.counters["records"] = double(n);
    }
}

// The same neighbourhood through the application's pass, in name order, counted by selected
// records.
void ReportPassBairro(benchmark::State &state) {
    Desk desk(large());
    ReportCriteria c;
    c.bairro = QStringLiteral("CENTRO");
    c.order = QStringLiteral("Nome");
    for (auto _ : state) {
        const ReportOutcome out = desk.pass.run(ReportKind::Listing, c);
        state.counters["records"] = double(out.selected);
    }
}

// Labels over every record; run at both sizes for the report-pass-all comparison.
void passAll(benchmark::State &state, const HostRoot &root) {
    Desk desk(root);
    ReportCriteria c;
    c.allRecords = true;
    for (auto _ : state) {
        const ReportOutcome out = desk.pass.run(ReportKind::Labels, c);
        state.counters["records"] = double(out.selected);
    }
}

void ReportPassAllLarge(benchmark::State &state) {
    passAll(state, large());
}
void ReportPassAllSmall(benchmark::State &state) {
    passAll(state, small());
}

// Every voter's listing in birth-date order: the pairs sorted in memory, each record read by code.
void ReportPassBirthOrder(benchmark::State &state) {
    Desk desk(large());
    ReportCriteria c;
    c.allRecords = true;
    c.order = QStringLiteral("Data Nasc");
    for (auto _ : state) {
        const ReportOutcome out = desk.pass.run(ReportKind::Listing, c);
        state.counters["records"] = double(out.selected);
    }
}

// 10,000 rows of three labels, as the pass writes them.
QList<ReportRow> labelRows() {
    QList<ReportRow> rows;
    // Row r holds labels 3r+1 to 3r+3. Label c takes fields T(5c-4) to T(5c), e.g. c = 2 fills T6
    // to T10, so the 15 fields cover the three labels.
    for (int r = 0; r < 10000; ++r) {
        ReportRow row;
        for (int c = 1; c <= 3; ++c) {
            row.insert(ReportField::T(5 * c - 4),
                       QStringLiteral("ELEITOR NÚMERO %1").arg(r * 3 + c));
            row.insert(ReportField::T(5 * c - 3), QStringLiteral("RUA DAS FLORES, %1").arg(r));
            row.insert(ReportField::T(5 * c - 2), QStringLiteral("CENTRO"));
            row.insert(ReportField::T(5 * c - 1), QStringLiteral("CAMPINAS/SP"));
            row.insert(ReportField::T(5 * c), QStringLiteral("CEP .: 13000-000"));
        }
        rows << row;
    }
    return rows;
}

void ReportRenderLabels(benchmark::State &state) {
    const ReportTemplate tpl = ReportTemplate::parse(
        ShippedReportTemplate(QStringLiteral("malad.rpt")), QStringLiteral("malad.rpt"));
    const QList<ReportRow> rows = labelRows();
    QTemporaryDir dir;
    for (auto _ : state) {
        // Built inside the loop, so each save gets its own source over the same rows.
        VectorRowSource source(rows);
        if (!SaveReportPdf(dir.filePath(QStringLiteral("etiquetas.pdf")), tpl, source))
            state.SkipWithError("pdf");
    }
    // PeakRssMb is not reset here, so the counter is the high-water mark since process start or
    // the last ResetPeakRss.
    state.counters["peak_rss_mb"] = bench::PeakRssMb();
}

// Draws the same 15 lines per row straight through QPainter, ten rows per Letter page, with no
// template. This is what the renderer is measured against.
void ReportRenderLabelsBaseline(benchmark::State &state) {
    const QList<ReportRow> rows = labelRows();
    QTemporaryDir dir;
    for (auto _ : state) {
        QPdfWriter pdf(dir.filePath(QStringLiteral("plain.pdf")));
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&pdf);
        QFont font(QStringLiteral("DejaVu Sans"), 7);
        p.setFont(font);
        // Device dots per millimetre, so the millimetre positions below scale to the writer's
        // resolution.
        const double mm = pdf.resolution() / 25.4;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // A new page after every tenth row, never before the first.
            if (r > 0 && r % 10 == 0)
                pdf.newPage();
            // Row slots are 25.4 mm apart from 12.7 mm. Row 13, the fourth on the second page,
            // starts at 12.7 + 3 × 25.4 = 88.9 mm.
            const double top = 12.7 + double(r % 10) * 25.4;
            for (int c = 0; c < 3; ++c)
                for (int line = 0; line < 5; ++line)
                    p.drawText(QRectF((4.8 + c * 69.85 + 3) * mm, (top + 2.2 + line * 3.4) * mm,
                                      60.7 * mm, 3.4 * mm),
                               rows[r].value(ReportField::T(5 * (c + 1) - 4 + line)));
        }
    }
    state.counters["peak_rss_mb"] = bench::PeakRssMb();
}

// What a person does with the listing of every voter: the pass, the preview counting its pages
// and showing the first and the last, and the whole report saved as PDF; the figure is the most
// memory resident at once.
void ReportPreviewMemory(benchmark::State &state) {
    Desk desk(large());
    ReportCriteria c;
    c.allRecords = true;
    const ReportTemplate tpl = ReportTemplate::load(large().data(QStringLiteral("relres.rpt")));
    QTemporaryDir dir;
    for (auto _ : state) {
        // Reset at the start of the iteration, so the figure covers only this pass, preview and
        // PDF.
        bench::ResetPeakRss();
        const ReportOutcome out = desk.pass.run(ReportKind::Listing, c);
        // Any outcome other than Done ends the benchmark before the preview, which would otherwise
        // have no rows to show.
        if (out.status != ReportOutcome::Done) {
            state.SkipWithError("pass");
            return;
        }
        const RowSourceFactory rows = PrinterRowSourceFactory(desk.services);
        ReportPages pages(tpl, rows);
        // Repeated until count reports true; after that, known() is the page total used for the
        // pages shown and the counter.
        while (!pages.count(1000))
            continue;
        QImage screen(1100, 800, QImage::Format_RGB32);
        // The first page, the last page, then the middle one, each painted at 96/25.4 pixels per
        // millimetre.
        for (const int k : {0, pages.known() - 1, pages.known() / 2}) {
            screen.fill(Qt::white);
            QPainter painter(&screen);
            PaintLayoutPage(painter, pages.page(k), 96 / 25.4, 96 / 25.4);
        }
        // A new source from the same factory, so the PDF is written from its own pass over the
        // rows.
        auto source = rows();
        if (!SaveReportPdf(dir.filePath(QStringLiteral("listagem.pdf")), tpl, *source))
            state.SkipWithError("pdf");
        state.counters["records"] = double(out.selected);
        state.counters["pages"] = double(pages.known());
    }
    state.counters["peak_rss_mb"] = bench::PeakRssMb();
}

// The comparison strings below carry these counts: the large pass-all runs once against three runs
// of the small one.
BENCHMARK(ReportPassBairroBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReportPassBairro)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReportPassAllSmall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReportPassAllLarge)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReportPassBirthOrder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReportRenderLabelsBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ReportRenderLabels)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ReportPreviewMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
const bench::Comparison bairro("report-pass-bairro", "ReportPassBairro/iterations:3",
                               "ReportPassBairroBaseline/iterations:3", 1.5);
// With the small registry a hundredth of the large one, a goal of 120 lets the full pass grow at
// most 1.2 times faster than the record count.
const bench::Comparison all("report-pass-all", "ReportPassAllLarge/iterations:1",
                            "ReportPassAllSmall/iterations:3", 120.0);
const bench::Comparison render("report-render-labels", "ReportRenderLabels/iterations:2",
                               "ReportRenderLabelsBaseline/iterations:2", 2.0);

// Fails the run when the peak_rss_mb counter of the single iteration exceeds 400 MB. The figure
// reports not run if that counter is missing.
const bench::Figure memory("report-preview-memory", "ReportPreviewMemory/iterations:1",
                           "peak_rss_mb", "MB", 400.0);

} // namespace
