#pragma once
// Rows of a spreadsheet or a delimited text file, read one at a time so that a file of any size
// is never held whole in memory. Every reader gives each cell as the text it holds, with a kind
// that tells numbers and dates apart, and says in Portuguese why a file cannot be read.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <memory>

namespace votrana {

struct SheetCell {
    // Number: the value as the file stores it ("12345678909", "1.5"). Date: a spreadsheet's
    // serial day number when the cell's style is a date format, or "yyyy-mm-dd" as an
    // OpenDocument file stores it. Boolean: "VERDADEIRO" or "FALSO".
    enum class Kind { Text, Number, Date, Boolean };
    QString text;
    Kind kind = Kind::Text;
    bool operator==(const SheetCell &) const = default;
};

struct SheetRow {
    // The row's place in the sheet counted from 1, so that a report can name it; rows that hold
    // nothing are passed over without being handed out.
    qint64 number = 0;
    QList<SheetCell> cells;
    QStringList texts() const;
};

class SheetReader {
  public:
    virtual ~SheetReader() = default;
    // The sheets the file holds; a text file holds one, named after the file.
    virtual QStringList sheetNames() = 0;
    // Starts over at the first row of the given sheet; the first sheet is chosen on opening.
    virtual bool selectSheet(int index) = 0;
    // The next row that holds anything; false at the end of the sheet or on a failure, which
    // error() then tells.
    virtual bool next(SheetRow &row) = 0;
    // How far the reading has gone, in bytes of progressTotal().
    virtual qint64 progress() const = 0;
    virtual qint64 progressTotal() const = 0;
    QString error() const { return m_error; }

  protected:
    bool fail(const QString &message);
    QString m_error;
};

// The reader that fits the file's contents (not its name): a zip holding a workbook is read as
// XLSX or ODS, anything else as delimited text. Null with the reason in error when it cannot be.
std::unique_ptr<SheetReader> OpenSheet(const QString &path, QString *error);

// Whether the first of these rows names the columns: it holds only words, and the rows after it
// hold numbers or dates where it has words, or differ from it in shape.
bool LooksLikeHeader(const QList<SheetRow> &firstRows);

// The widest row kept, as wide as a spreadsheet program goes; a wider one is a broken file.
inline constexpr int kSheetMaxColumns = 16384;

class CsvReader : public SheetReader {
  public:
    enum class Encoding { Unknown, Utf8, Windows1252, Utf16LE, Utf16BE };
    bool open(const QString &path);
    QStringList sheetNames() override;
    bool selectSheet(int index) override;
    bool next(SheetRow &row) override;
    qint64 progress() const override;
    qint64 progressTotal() const override;

    QChar delimiter() const { return m_delimiter; }
    void setDelimiter(QChar delimiter) { m_delimiter = delimiter; }
    // Unknown while every byte read so far is plain ASCII, which reads the same either way.
    Encoding encoding() const { return m_encoding; }
    bool hadBom() const { return m_bomSize > 0; }

  private:
    bool rewind();
    bool fill();
    bool more() { return m_pos < m_buf.size() || fill(); }

    QFile m_file;
    QString m_path;
    QString m_buf;
    qsizetype m_pos = 0;
    qint64 m_rowNumber = 0;
    qint64 m_lineNumber = 1;
    QChar m_delimiter = u';';
    Encoding m_encoding = Encoding::Unknown;
    int m_bomSize = 0;
    // A first line "sep=;" names the delimiter and is no row, as spreadsheet programs write it.
    bool m_sepLine = false;
    QStringDecoder m_decoder;
};

} // namespace votrana
