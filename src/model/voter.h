#pragma once
// One voter of cad_inq under one set of names, read from and written to the voter table through
// column handles resolved once per cursor, and the code a new voter is given.

#include "store.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>

namespace votrana {

// A voter record as every reader sees it: nulls read as the empty text, a null voto as 2.
struct Voter {
    QString codigo, nomelid, nome, endereco, bairro, cep, cidest, fones, sexo2, estciv2, datanasc,
        prof, endprof, natural, zona, secao, distrito, titulo, rg, cpfcgc, prox, email, filiacao;
    QDate data0;
    int voto = 2;
    QString obs, obs2, obs3;
    QString baselegal; // one of LegalBases(), or empty when none was chosen
    QString datacons;  // the day of consent as typed, dd/mm/yyyy

    // The cursor's record; resolves the fields by name, for a one-off read.
    static Voter read(const Table &voters);
    // The cursor's record written field by field in the registry's order (the code is set by
    // the include alone; prox only when it is a valid date, otherwise the field keeps its value).
    // Without refused a field the store refuses throws; with it, the field is told and skipped
    // and the rest is still written.
    void write(Table &voters, const std::function<void(const QString &field)> &refused = {}) const;

    // The fields a voter holds, in the order fromValues reads them (walks over raw values).
    static const QStringList &fields();
    static Voter fromValues(const QVariantList &values);
    // The voter's values in the order of fields(), as fromValues reads them.
    QVariantList values() const;
};

// The voter fields of one cursor resolved to column handles once, for walks that read or write
// record after record. Good only on the cursor it was made from.
class VoterColumns {
  public:
    explicit VoterColumns(const Table &voters);
    Voter read(const Table &voters) const;
    void write(const Voter &voter, Table &voters,
               const std::function<void(const QString &field)> &refused = {}) const;

  private:
    std::array<ColumnHandle, 30> m_at;
};

// The legal bases a voter's data may be kept on, as the registry offers them.
const QStringList &LegalBases();

// A text "dd/mm/yyyy" naming a real day, and that day.
bool IsValidDateText(const QString &text);
QDate DateFromText(const QString &text);

// Numeric value of a code: its leading digits ("12A" is 12, "A1" is 0).
qint64 CodeValue(const QString &code);
// Code for the next new record: the best of the 100 most recently added codes plus one, moved
// on past any code a record already carries. Leaves the table without an index.
QString NextVoterCode(Table &voters);

} // namespace votrana
