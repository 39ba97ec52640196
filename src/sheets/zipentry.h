#pragma once
// A workbook's zip archive, and one of its members as a device a QXmlStreamReader reads in
// blocks, so that a sheet of a million rows is never inflated whole into memory.

#include <QIODevice>
#include <QString>

#include <memory>

struct zip;
struct zip_file;

namespace votrana {

class ZipArchive {
  public:
    ZipArchive() = default;
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;
    ~ZipArchive();
    // False with the reason in Portuguese when the file is no whole zip archive.
    bool open(const QString &path, QString *error);
    bool contains(const QString &name) const;
    // The uncompressed size of a member, -1 when absent.
    qint64 size(const QString &name) const;
    // A member read from its start; null when absent.
    std::unique_ptr<QIODevice> member(const QString &name) const;
    QByteArray readAll(const QString &name) const;

  private:
    struct zip *m_zip = nullptr;
};

class ZipMemberDevice : public QIODevice {
  public:
    ZipMemberDevice(struct zip_file *file, qint64 size);
    ~ZipMemberDevice() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_size - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_size && QIODevice::bytesAvailable() == 0; }
    qint64 consumed() const { return m_read; }
    qint64 total() const { return m_size; }
    // Set when the archive's data broke off or failed its check.
    bool broken() const { return m_broken; }

  protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

  private:
    struct zip_file *m_file;
    qint64 m_size;
    qint64 m_read = 0;
    bool m_broken = false;
};

} // namespace votrana
