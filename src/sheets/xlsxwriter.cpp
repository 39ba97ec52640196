/*
 * Writes one-sheet XLSX files through libxlsxwriter in constant-memory mode into "<path>.parcial"
 * beside the destination. Calls go open, then writeRow once per row, then finish. finish closes
 * the workbook, flushes the file to disk, renames it over the destination and syncs the folder.
 * Any error ends further writing, and a workbook never finished is closed and its partial file
 * removed by the destructor.
 */
#include "sheetwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace votrana {

namespace {

QString WriteFailed(const QString &path, const QString &why) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
        .arg(QFileInfo(path).fileName(), why);
}

// The file's bytes and the folder's entry reach the disk before the name is taken over.
bool SyncAndReplace(const QString &from, const QString &to) {
    // The file is reopened only to fsync it. A failed open or sync leaves the destination
    // untouched.
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // The partial file sits in the destination's folder, so the rename swaps the name in one step
    // on the same file system.
    if (!synced ||
        std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // The folder is synced so the new entry survives a crash. Its outcome does not change the
    // result, which is true once the rename succeeds.
    const int dir = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace

struct XlsxWriter::Private {
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    QString path;
    QString partial;
    // Kept here because options.tmpdir points into these bytes, and they must stay valid for the
    // workbook's life.
    QByteArray tmpdir;
};

XlsxWriter::XlsxWriter() : d(std::make_unique<Private>()) {}

XlsxWriter::~XlsxWriter() {
    // An unfinished file is dropped, never left under the chosen name.
    if (d->workbook) {
        workbook_close(d->workbook);
        // The workbook is closed first, so the library has released the file before it is removed.
        QFile::remove(d->partial);
    }
}

bool XlsxWriter::open(const QString &path, const QString &sheetName) {
    d->path = path;
    d->partial = path + QStringLiteral(".parcial");
    // The library's row files go beside the destination, not to a /tmp that may live in memory.
    d->tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->tmpdir.data();
    d->workbook = workbook_new_opt(QFile::encodeName(d->partial).constData(), &options);
    if (!d->workbook)
        return fail(WriteFailed(path, QStringLiteral("sem memória ou pasta sem permissão.")));
    // The sheet name is cut to 31 characters, the XLSX limit for sheet names. On failure the
    // workbook stays open until finish or the destructor closes it.
    d->sheet = workbook_add_worksheet(d->workbook, sheetName.left(31).toUtf8().constData());
    if (!d->sheet)
        return fail(WriteFailed(path, QStringLiteral("nome de folha inválido.")));
    return true;
}

bool XlsxWriter::writeRow(const QStringList &cells) {
    if (!m_error.isEmpty() || !d->sheet)
        return false;
    // m_rows is both the count written and the next row index, so rows always go out in increasing
    // order, as constant-memory mode needs.
    if (m_rows >= LXW_ROW_MAX)
        return fail(QStringLiteral("Uma planilha XLSX comporta no máximo 1.048.576 linhas; "
                                   "exporte em CSV ou divida a seleção."));
    if (cells.size() > LXW_COL_MAX)
        return fail(QStringLiteral("Uma planilha XLSX comporta no máximo 16.384 colunas."));
    for (qsizetype c = 0; c < cells.size(); ++c) {
        // Empty texts write no cell at all, leaving the position blank.
        if (cells[c].isEmpty())
            continue;
        const lxw_error err = worksheet_write_string(d->sheet, lxw_row_t(m_rows), lxw_col_t(c),
                                                     cells[c].toUtf8().constData(), nullptr);
        // Reported with 1-based column and row numbers; for example, the first cell of the first
        // row reads as column 1, row 1.
        if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            return fail(QStringLiteral("O texto da coluna %1 da linha %2 passa de 32.767 "
                                       "caracteres, o limite de uma célula XLSX.")
                            .arg(c + 1)
                            .arg(m_rows + 1));
        if (err != LXW_NO_ERROR)
            return fail(WriteFailed(d->path, QString::fromUtf8(lxw_strerror(err))));
    }
    ++m_rows;
    return true;
}

bool XlsxWriter::finish() {
    if (!d->workbook)
        return false;
    const lxw_error err = workbook_close(d->workbook);
    // Cleared at once so the destructor never closes the workbook a second time.
    d->workbook = nullptr;
    // An earlier row error also discards the partial file, even when the close itself succeeded.
    if (!m_error.isEmpty() || err != LXW_NO_ERROR) {
        QFile::remove(d->partial);
        return fail(WriteFailed(d->path, QString::fromUtf8(lxw_strerror(err))));
    }
    if (!SyncAndReplace(d->partial, d->path)) {
        QFile::remove(d->partial);
        return fail(WriteFailed(d->path, QStringLiteral("o disco recusou a gravação.")));
    }
    return true;
}

} // namespace votrana
