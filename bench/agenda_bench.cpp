// The versions browser's "Pesquisa" over 30 days of 100,000 saved versions, against one prepared
// statement that selects the same stamps.
#include "agendastore.h"
#include "benchsupport.h"
#include "install.h"
#include "versions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace votrana;

namespace {

// Record i falls on day i % 730 from kFirstDay. With 100,000 versions, the first 720 days get 137
// each and the last 10 get 136.
constexpr int kVersions = 100000;
const QDate kFirstDay(2025, 1, 1);
// June is day indexes 151 to 180, giving 30 × 137 = 4,110 versions. The days 159, 169 and 179
// belong to the other owner, leaving 27 × 137 = 3,699 for kAgendaOwner.
const QDate kRangeStart(2025, 6, 1), kRangeEnd(2025, 6, 30);

using bench::NoShell;
using bench::QuietDialogs;

// A data directory holding the versions of two years of pages, a few of another owner; made once.
const HostRoot &Versions() {
    // Built once per process in the temp directory, with kVersions in its name. The .complete mark
    // is written only after the fill, so a run cut short leaves none and the next run clears the
    // directory and fills it again.
    static const HostRoot root = [] {
        const QString dir =
            QDir::temp().filePath(QStringLiteral("votrana-bench-agenda-v1-%1").arg(kVersions));
        const HostRoot r(dir);
        const QString done = dir + QStringLiteral("/.complete");
        if (!QFileInfo::exists(done)) {
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
            InstallDataDirectory(r);
            auto store = OpenFileStore(r);
            int i = 0;
            // The callback fills one record per call, its values in the order of the listed
            // fields, and returns false after kVersions records to end the fill.
            store->bulkAdd(
                Area::AgendaVersions,
                {AgendaField::Data2, AgendaField::Medico, AgendaField::Agend, AgendaField::Pes,
                 AgendaField::Gravacao},
                [&](QVariantList &v) {
                    if (i >= kVersions)
                        return false;
                    const QString day = DayKey(kFirstDay.addDays(i % 730));
                    // Since 730 is a multiple of 10, i % 10 equals the day index % 10. Whole days
                    // therefore belong to the other owner, not scattered records.
                    const QString owner = i % 10 == 9 ? QStringLiteral("Outro") : kAgendaOwner;
                    // The stamp's time is 08:00 plus i % 36000 seconds, so it ranges from 08:00:00
                    // to 17:59:59.
                    v = {day, owner, QStringLiteral(" 08:00 REUNIAO %1\r\n 08:30 \r\n").arg(i),
                         QString(),
                         day + QStringLiteral(" %1").arg(QTime(8, 0).addSecs(i % 36000).toString(
                                   QStringLiteral("HH:mm:ss")))};
                    ++i;
                    return true;
                });
            // Opening for writing creates the empty mark file that later runs check.
            QFile f(done);
            f.open(QIODevice::WriteOnly);
        }
        return r;
    }();
    return root;
}

// Opens the file read-only, so the baseline cannot change the data the search reads.
void AgendaVersionsBaseline(benchmark::State &state) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(qPrintable(Versions().data(QStringLiteral("agendabk.MDB"))), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    // The day "DD/MM/YYYY" turned into YYYYMMDD so that it compares as a date.
    sqlite3_prepare_v2(db,
                       "SELECT gravacao FROM agenda WHERE medico = ?1 COLLATE BINARY AND "
                       "substr(data2,7,4)||substr(data2,4,2)||substr(data2,1,2) BETWEEN ?2 AND ?3 "
                       "ORDER BY rowid DESC",
                       -1, &st, nullptr);
    const QByteArray owner = kAgendaOwner.toUtf8();
    // "20250601" and "20250630", comparable to the YYYYMMDD the query builds. ORDER BY rowid DESC
    // lists the latest added first.
    const QByteArray from = kRangeStart.toString(QStringLiteral("yyyyMMdd")).toUtf8();
    const QByteArray to = kRangeEnd.toString(QStringLiteral("yyyyMMdd")).toUtf8();
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, owner.constData(), int(owner.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, to.constData(), int(to.size()), SQLITE_STATIC);
        QStringList stamps;
        while (sqlite3_step(st) == SQLITE_ROW)
            stamps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                        sqlite3_column_bytes(st, 0));
        benchmark::DoNotOptimize(stamps);
        state.counters["stamps"] = double(stamps.size());
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Services are built by hand over the file store from OpenFileStore, not through bench::Desk.
void AgendaVersionsSearch(benchmark::State &state) {
    const HostRoot &root = Versions();
    QuietDialogs dialogs;
    SystemClock clock;
    NoShell shell;
    auto store = OpenFileStore(root);
    Settings settings(*store);
    Services services(root, dialogs, clock, shell, *store, settings);
    VersionsBrowser browser(services);
    for (auto _ : state) {
        QStringList stamps;
        browser.search(DayKey(kRangeStart), DayKey(kRangeEnd), kAgendaOwner, stamps);
        benchmark::DoNotOptimize(stamps);
        state.counters["stamps"] = double(stamps.size());
    }
}

// The comparison's names carry these counts of 10; its goal lets the search take at most twice the
// baseline's median time.
BENCHMARK(AgendaVersionsBaseline)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(AgendaVersionsSearch)->Unit(benchmark::kMillisecond)->Iterations(10);
const bench::Comparison search("agenda-versions", "AgendaVersionsSearch/iterations:10",
                               "AgendaVersionsBaseline/iterations:10", 2.0);

} // namespace
