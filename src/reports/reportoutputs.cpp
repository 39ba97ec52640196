/*
 * Turns selected voter records into rows of the report working table and reads those rows back for
 * printing. MakeReportOutput returns the e-mail output or a TableOutput. A TableOutput shapes each
 * record with LabelFields, ListingRow or GeneralRow and passes the result to PrinterRows.
 * PrinterRows lays each row out in the fixed order of printerFields and sends the rows to the
 * store in batches, so finish must run for the last batch to be committed. TableRowSource then
 * walks the same table for the printed pages, and PrinterRowSourceFactory opens a fresh table for
 * each walk.
 */
#include "reportoutputs.h"
#include "fields.h"
#include "logging.h"
#include "services.h"

namespace votrana {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Day and month may have one or two digits and come out padded, so "5/3/" plus the year prints as
// "05/03/" plus the year; text that is no such date is returned as stored, untrimmed.
QString dateOrAsStored(const QString &text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

// The three table outputs differ only in the rows they write and in the label row kept open.
class TableOutput : public ReportOutput {
  public:
    // Only a reference to services is kept, so the services must outlive the output.
    TableOutput(ReportKind kind, Services &s) : m_kind(kind), m_services(s) {}

    // PrinterRows is created here rather than in the constructor, so a StoreError is caught,
    // logged and shown to the user, and the pass then does not run.
    bool prepare() override {
        try {
            m_rows = std::make_unique<PrinterRows>(m_services);
            return true;
        } catch (const StoreError &e) {
            LogFailure(lcStore, __func__, e);
            m_services.dialogs.message(SomethingWrongMessage());
            return false;
        }
    }

    void write(const Voter &r, const QString &name, const QString &summary) override {
        switch (m_kind) {
        // Labels go three to a row: each voter with an address takes the next column, its five
        // fields merge into the pending row, and the third column sends the row on. Voters without
        // an address are skipped and do not use up a column.
        case ReportKind::Labels: {
            if (r.endereco.trimmed().isEmpty())
                return;
            ++m_column;
            m_pending.insert(LabelFields(r, name, m_column));
            if (m_column == 3) {
                m_rows->add(m_pending);
                m_pending.clear();
                m_column = 0;
            }
            return;
        }
        case ReportKind::Listing:
            m_rows->add(ListingRow(r, name, summary));
            return;
        default:
            m_rows->add(GeneralRow(r, name, summary));
        }
    }

    // A part-filled row holding one or two labels is added before the commit, so its voters are
    // not dropped.
    bool finish() override {
        try {
            if (m_column != 0)
                m_rows->add(m_pending);
            m_rows->commit();
            return true;
        } catch (const StoreError &e) {
            LogFailure(lcStore, __func__, e);
            m_services.dialogs.message(SomethingWrongMessage());
            return false;
        }
    }

  private:
    ReportKind m_kind;
    Services &m_services;
    std::unique_ptr<PrinterRows> m_rows;
    ReportRow m_pending;
    int m_column = 0;
};

} // namespace

QString SomethingWrongMessage() {
    return QStringLiteral("  Algo de errado Aconteceu, favor sair do sistema e tente novamente. ");
}

// Column c fills fields T(5c-4) to T(5c): column 1 fills T1 to T5, column 2 fills T6 to T10 and
// column 3 fills T11 to T15.
ReportRow LabelFields(const Voter &r, const QString &name, int c) {
    ReportRow row;
    if (r.endereco.trimmed().isEmpty())
        return row;
    QString line1, line2;
    // An address of 28 characters or more is split: the first 28 characters plus '-' go on line
    // one, and up to 50 more characters, a '-' and the neighbourhood go on line two. A
    // 40-character address puts its characters 29 to 40 on line two.
    if (r.endereco.size() < 28) {
        line1 = r.endereco;
        line2 = r.bairro;
    } else {
        line1 = r.endereco.left(28) + u'-';
        line2 = u' ' + r.endereco.mid(28, 50) + u'-' + r.bairro;
    }
    row.insert(ReportField::T(5 * c - 4), name);
    row.insert(ReportField::T(5 * c - 3), line1);
    row.insert(ReportField::T(5 * c - 2), line2);
    row.insert(ReportField::T(5 * c - 1), r.cidest);
    row.insert(ReportField::T(5 * c), QStringLiteral("CEP .: ") + r.cep);
    return row;
}

ReportRow ListingRow(const Voter &r, const QString &name, const QString &summary) {
    ReportRow row;
    // T1 to T15 are filled with "."; the record itself goes into Memo1 and the summary into T21.
    for (int i = 1; i <= 15; ++i)
        row.insert(ReportField::T(i), QStringLiteral("."));
    // The name is cut to 70 characters; the six lines are joined with CR LF and end with one.
    const QStringList lines = {
        QStringLiteral(" Nome: ") + name.left(70) + QStringLiteral(" |  Tel : ") + r.fones +
            QStringLiteral(" Liderança : ") + r.nomelid.trimmed(),
        QStringLiteral(" Endereço: ") + r.endereco.trimmed() + QStringLiteral(" |   Bairro : ") +
            r.bairro + QStringLiteral(" |  CEP : ") + r.cep,
        QStringLiteral(" CidEst : ") + r.cidest.trimmed() + QStringLiteral(" |  Sexo : ") +
            r.sexo2.left(1) + QStringLiteral(" | Est Civil : ") + r.estciv2 +
            QStringLiteral(" | Filiação : ") + r.filiacao,
        QStringLiteral(" Data Nasc : ") + r.datanasc.trimmed() +
            QStringLiteral(" |  Profissão : ") + r.prof + QStringLiteral(" | Natural : ") +
            r.natural + QStringLiteral(" | email : ") + r.email.trimmed(),
        QStringLiteral(" Local votação : ") + r.endprof.trimmed() + QStringLiteral(" | Zona : ") +
            r.zona + QStringLiteral(" | Seção : ") + r.secao + QStringLiteral(" | Distrito : ") +
            r.distrito.trimmed(),
        QStringLiteral(" Data Inclusão : ") + r.titulo.trimmed() + QStringLiteral(" | RG : ") +
            r.rg + QStringLiteral(" | CPF : ") + r.cpfcgc +
            QStringLiteral(" |   Data Prox Contato : ") + r.prox.trimmed()};
    row.insert(ReportField::Memo1, lines.join(kCrLf) + kCrLf);
    // The summary is cut to 250 characters, as in GeneralRow.
    row.insert(ReportField::T(21), summary.left(250));
    return row;
}

// Fills all 23 fields: T1 to T7 with labelled values, T8 to T20 and Memo2 with ".", T21 with the
// summary, and Memo1 with the whole record as CR LF lines, where each of the three note texts sits
// under its own headed rule.
ReportRow GeneralRow(const Voter &r, const QString &name, const QString &summary) {
    ReportRow row;
    row.insert(ReportField::T(1), QStringLiteral("Zona  :") + r.zona);
    row.insert(ReportField::T(2), QStringLiteral("Seção :") + r.secao);
    row.insert(ReportField::T(3), QStringLiteral("Distrito :") + r.distrito);
    row.insert(ReportField::T(4), QStringLiteral("Data Inclusão :") + r.titulo);
    row.insert(ReportField::T(5), QStringLiteral("CPF :") + r.cpfcgc);
    row.insert(ReportField::T(6), QStringLiteral("RG :") + r.rg);
    row.insert(ReportField::T(7), QStringLiteral("Nome     :") + name);
    for (int i = 8; i <= 20; ++i)
        row.insert(ReportField::T(i), QStringLiteral("."));
    row.insert(ReportField::T(21), summary.left(250));
    row.insert(ReportField::Memo2, QStringLiteral("."));
    const QString rule =
        QStringLiteral("_____________________________________________________________________");
    const QStringList lines = {QStringLiteral("Liderança   :   ") + r.nomelid +
                                   QStringLiteral("         Código  ") + r.codigo,
                               QStringLiteral("Endereço :   ") + r.endereco,
                               QStringLiteral("Bairro   :   ") + r.bairro,
                               QStringLiteral("CEP      :   ") + r.cep,
                               QStringLiteral("Cid.Est. :   ") + r.cidest,
                               QString(),
                               QStringLiteral("Fones    :   ") + r.fones,
                               QStringLiteral("Sexo     :   ") + r.sexo2,
                               QStringLiteral("Est.Civil:   ") + r.estciv2,
                               QStringLiteral("Data Nasc:   ") + dateOrAsStored(r.datanasc),
                               QStringLiteral("Filiação :   ") + r.filiacao,
                               QStringLiteral("Profissão:   ") + r.prof,
                               QStringLiteral("Local Vot:   ") + r.endprof,
                               QStringLiteral("Natural  :   ") + r.natural,
                               QStringLiteral("E-mail   :   ") + r.email,
                               QStringLiteral("Prox.Cont:   ") + dateOrAsStored(r.prox),
                               QString(),
                               QStringLiteral("____ Observações  ") + rule,
                               r.obs,
                               QString(),
                               QStringLiteral("____ Pedidos      ") + rule,
                               r.obs2,
                               QString(),
                               QStringLiteral("____ Familiares   ") + rule,
                               r.obs3,
                               QString()};
    row.insert(ReportField::Memo1, lines.join(kCrLf) + kCrLf);
    return row;
}

// With withName the line is NOME, ';', the address and ';'; without it the line is the address
// alone.
QString EmailLine(const Voter &r, bool withName) {
    if (r.email.trimmed().isEmpty())
        return QString();
    return withName ? r.nome + u';' + r.email + u';' : r.email;
}

QString EmailQuestion() {
    return QStringLiteral("Deseja colocar tambem o nome dos cadastrados na relação dos emails ") +
           kCrLf + QStringLiteral(" S - sim ") + kCrLf + QStringLiteral(" N - nao ");
}

namespace {

// Built once, on first use: T1 to T21, then Memo1 and Memo2. These 23 names, in this order, fix
// the order of every row's values in add and commit.
const QStringList &printerFields() {
    static const QStringList fields = [] {
        QStringList f;
        for (int i = 1; i <= 21; ++i)
            f << ReportField::T(i);
        return f << ReportField::Memo1 << ReportField::Memo2;
    }();
    return fields;
}

constexpr qsizetype kRowsPerCommit = 20000;

} // namespace

PrinterRows::PrinterRows(Services &s) : m_services(s) {}

PrinterRows::~PrinterRows() = default;

// Each row becomes 23 values in printerFields order, with a null QVariant for any field the row
// lacks. When kRowsPerCommit rows are pending they are committed at once, which limits the memory
// a long pass holds.
void PrinterRows::add(const ReportRow &row) {
    QVariantList values;
    values.reserve(printerFields().size());
    for (const QString &f : printerFields()) {
        const auto it = row.constFind(f);
        values << (it == row.cend() ? QVariant() : QVariant(*it));
    }
    m_pending.push_back(std::move(values));
    // This counts every row ever added; commit does not reset it.
    ++m_added;
    if (qsizetype(m_pending.size()) >= kRowsPerCommit)
        commit();
}

void PrinterRows::commit() {
    // Rows go in by the thousand through one statement: a pass may write a million of them.
    size_t next = 0;
    // The store pulls rows through the callback until the callback returns false after the last
    // pending row. Each row's values are moved out, so m_pending is cleared only afterwards.
    m_services.store.bulkAdd(Area::Report, printerFields(), [&](QVariantList &values) {
        if (next == m_pending.size())
            return false;
        values = std::move(m_pending[next++]);
        return true;
    });
    m_pending.clear();
}

std::unique_ptr<ReportOutput> MakeEmailOutput(Services &services); // emaillist.cpp

// Emails gets its own output; Labels, Listing and General share TableOutput.
std::unique_ptr<ReportOutput> MakeReportOutput(ReportKind kind, Services &services) {
    if (kind == ReportKind::Emails)
        return MakeEmailOutput(services);
    return std::make_unique<TableOutput>(kind, services);
}

TableRowSource::TableRowSource(std::shared_ptr<Table> table) : m_table(std::move(table)) {
    m_table->setIndex(QString());
}

// The first call goes to the first row, or returns false at once on an empty table; later calls
// move on. A row counts only while the table is not at its end and has a current row.
bool TableRowSource::next() {
    if (!m_started) {
        m_started = true;
        if (m_table->eof())
            return false; // an empty table: labels of voters without an address
        m_table->moveFirst();
    } else if (!m_table->eof()) {
        m_table->moveNext();
    }
    return !m_table->eof() && m_table->hasCurrent();
}

// A field the table lacks reads as an empty string.
QString TableRowSource::value(const QString &field) const {
    return m_table->hasField(field) ? m_table->text(field) : QString();
}

// -1 means there is no current row.
qint64 TableRowSource::position() const {
    return m_table->hasCurrent() ? m_table->bookmark() : -1;
}

// m_started is set so that the next call to next moves on from the row found instead of going back
// to the first row; a StoreError is logged and returns false.
bool TableRowSource::seek(qint64 position) {
    try {
        m_table->moveToBookmark(position);
        m_started = true;
        return true;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "report row by position", e);
        return false;
    }
}

// The factory holds services by reference, so the services must outlive it. Each call opens the
// report table again, so each walk starts from the first row.
RowSourceFactory PrinterRowSourceFactory(Services &services) {
    return [&services]() -> std::unique_ptr<RowSource> {
        return std::make_unique<TableRowSource>(services.store.open(Area::Report));
    };
}

} // namespace votrana
