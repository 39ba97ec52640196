#pragma once
// Rows written out one at a time, for lists taken to spreadsheet programs and phones. A file is
// written beside its destination and put in place only when whole and on the disk, so a failed
// or cancelled export never leaves half a file under the chosen name.

#include <QSaveFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <memory>

namespace votrana {

class SheetWriter {
  public:
    virtual ~SheetWriter() = default;
    // Every cell is written as text, so that "0800", "+55…" and long digit runs come back as
    // typed.
    virtual bool writeRow(const QStringList &cells) = 0;
    // Puts the file in place; false with the reason in error() when it could not be saved.
    virtual bool finish() = 0;
    QString error() const { return m_error; }
    qint64 rowsWritten() const { return m_rows; }

  protected:
    bool fail(const QString &message);
    QString m_error;
    qint64 m_rows = 0;
};

// CSV in UTF-8 with a BOM and ';', what a Brazilian spreadsheet program opens with a double
// click; fields quoted per RFC 4180 when they hold ';', quotes or line breaks; CR LF row ends.
class CsvWriter : public SheetWriter {
  public:
    bool open(const QString &path);
    bool writeRow(const QStringList &cells) override;
    // A row whose cells are already UTF-8 (as the store hands them), quoted by the same rule.
    bool writeRowUtf8(const QByteArrayView *cells, qsizetype count);
    bool finish() override;

  private:
    void appendUtf8(QStringView text);
    bool endRow();

    QSaveFile m_file;
    QByteArray m_pending;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

// XLSX through libxlsxwriter in its constant-memory mode: each row goes to disk as it is written.
class XlsxWriter : public SheetWriter {
  public:
    XlsxWriter();
    ~XlsxWriter() override;
    bool open(const QString &path, const QString &sheetName);
    bool writeRow(const QStringList &cells) override;
    bool finish() override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

struct VCardPhone {
    QString number;
    bool mobile = false;
};

struct VCardContact {
    QString fullName;
    QString familyName;
    QString givenName;
    QList<VCardPhone> phones;
    QStringList emails;
    // The address: the neighbourhood goes in the extended-address part, as phones show it.
    QString street;
    QString neighbourhood;
    QString city;
    QString region;
    QString postalCode;
    QString country;
};

// vCard 3.0: N, FN, TEL, EMAIL and ADR, texts escaped, lines folded at 75 octets, CR LF ends.
class VCardWriter {
  public:
    bool open(const QString &path);
    bool write(const VCardContact &contact);
    bool finish();
    QString error() const { return m_error; }
    qint64 written() const { return m_count; }
    // One card as the file holds it; the writer and the tests share it.
    static QByteArray card(const VCardContact &contact);

  private:
    QSaveFile m_file;
    QString m_error;
    qint64 m_count = 0;
};

} // namespace votrana
