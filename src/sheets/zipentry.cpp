/*
 * Wraps libzip for reading workbook archives. ZipArchive opens a file read-only with consistency
 * checks, and member() hands out a ZipMemberDevice that inflates one member on demand. The device
 * compares bytes read with the member's stat size: reaching that size is the end, and a read that
 * yields nothing before it marks the device broken. Readers use that flag to tell truncated data
 * from a sheet's end.
 */
#include "zipentry.h"

#include <QFileInfo>

#include <zip.h>

namespace votrana {

ZipArchive::~ZipArchive() {
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::open(const QString &path, QString *error) {
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (m_zip)
        return true;
    if (error) {
        // Failures to find, open or read the file name the file. Every other code is reported as a
        // damaged archive.
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            *error = QStringLiteral("Não foi possível abrir o arquivo \"%1\".")
                         .arg(QFileInfo(path).fileName());
        else
            *error = QStringLiteral("A planilha está danificada ou incompleta: o arquivo "
                                    "compactado não pode ser lido.");
    }
    return false;
}

bool ZipArchive::contains(const QString &name) const {
    return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

qint64 ZipArchive::size(const QString &name) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(st.size);
}

std::unique_ptr<QIODevice> ZipArchive::member(const QString &name) const {
    // The size is looked up first because the device needs the expected length to tell the end
    // from a break.
    const qint64 bytes = size(name);
    if (bytes < 0)
        return nullptr;
    zip_file_t *file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
    if (!file)
        return nullptr;
    auto device = std::make_unique<ZipMemberDevice>(file, bytes);
    // The device is opened read-only before it is returned, so callers can read at once.
    device->open(QIODevice::ReadOnly);
    return device;
}

QByteArray ZipArchive::readAll(const QString &name) const {
    const auto device = member(name);
    // An absent member and an empty one both give empty bytes.
    return device ? device->readAll() : QByteArray();
}

ZipMemberDevice::ZipMemberDevice(zip_file_t *file, qint64 size) : m_file(file), m_size(size) {}

ZipMemberDevice::~ZipMemberDevice() {
    zip_fclose(m_file);
}

qint64 ZipMemberDevice::readData(char *data, qint64 maxSize) {
    // Past the expected size the device reports the end with 0.
    if (m_read >= m_size || maxSize <= 0)
        return 0;
    // The request is clamped to the bytes still expected. For example, with 100 of 120 read and
    // 4096 asked, at most 20 are requested.
    const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(qMin(maxSize, m_size - m_read)));
    // A read yielding no bytes before the expected size is a break, reported as -1 and kept in
    // m_broken.
    if (n <= 0) {
        m_broken = true;
        return -1;
    }
    m_read += n;
    return n;
}

} // namespace votrana
