#pragma once
// Files the sheet tests read, written by the tests themselves: bytes as they are, and zips
// holding the members of a workbook.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <utility>

#include <zip.h>

namespace votrana::testing {

using ZipMembers = QList<std::pair<QString, QByteArray>>;

inline QString WriteBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(path));
    return path;
}

inline QString WriteZip(const QTemporaryDir &dir, const QString &name, const ZipMembers &members) {
    const QString path = dir.filePath(name);
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        qFatal("could not create %s", qPrintable(path));
    for (const auto &[member, bytes] : members) {
        // libzip reads the buffers when the archive is closed; it keeps its own copy.
        void *copy = malloc(size_t(bytes.size()) + 1);
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *source = zip_source_buffer(zip, copy, zip_uint64_t(bytes.size()), 1);
        if (!source || zip_file_add(zip, member.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0)
            qFatal("could not add %s", qPrintable(member));
    }
    if (zip_close(zip) != 0)
        qFatal("could not close %s", qPrintable(path));
    return path;
}

} // namespace votrana::testing
