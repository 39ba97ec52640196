#include "voter.h"

#include "fields.h"
#include "logging.h"

#include <algorithm>

namespace votrana {
namespace {

// The text fields in the order of Voter::fields(), which then holds data0 and voto between
// filiacao and the notes.
constexpr int kData0 = 23, kVoto = 24;
QString Voter::*const kTexts[] = {
    &Voter::codigo,   &Voter::nomelid,  &Voter::nome,     &Voter::endereco,  &Voter::bairro,
    &Voter::cep,      &Voter::cidest,   &Voter::fones,    &Voter::sexo2,     &Voter::estciv2,
    &Voter::datanasc, &Voter::prof,     &Voter::endprof,  &Voter::natural,   &Voter::zona,
    &Voter::secao,    &Voter::distrito, &Voter::titulo,   &Voter::rg,        &Voter::cpfcgc,
    &Voter::prox,     &Voter::email,    &Voter::filiacao, nullptr,           nullptr,
    &Voter::obs,      &Voter::obs2,     &Voter::obs3,     &Voter::baselegal, &Voter::datacons};
static_assert(std::size(kTexts) == 30);

void setFrom(Voter &v, int i, const QVariant &value) {
    if (i == kData0)
        v.data0 = value.toDate();
    else if (i == kVoto)
        v.voto = value.isValid() ? int(value.toLongLong()) : 2;
    else
        v.*kTexts[i] = Table::textOf(value);
}

QVariant valueOf(const Voter &v, int i) {
    if (i == kData0)
        return v.data0.isValid() ? QVariant(v.data0) : QVariant(); // no date is a null, as read
    if (i == kVoto)
        return v.voto;
    return v.*kTexts[i];
}

} // namespace

const QStringList &Voter::fields() {
    using namespace VoterField;
    static const QStringList f = {Codigo,  NomeLid, Nome, Endereco, Bairro,    Cep,
                                  CidEst,  Fones,   Sexo, EstCiv,   DataNasc,  Prof,
                                  EndProf, Natural, Zona, Secao,    Distrito,  Titulo,
                                  Rg,      CpfCgc,  Prox, Email,    Filiacao,  Data0,
                                  Voto,    Obs,     Obs2, Obs3,     BaseLegal, DataConsent};
    return f;
}

Voter Voter::fromValues(const QVariantList &values) {
    Voter v;
    const int n = int(std::min<qsizetype>(values.size(), qsizetype(std::size(kTexts))));
    for (int i = 0; i < n; ++i)
        setFrom(v, i, values[i]);
    return v;
}

QVariantList Voter::values() const {
    QVariantList out;
    for (int i = 0; i < int(std::size(kTexts)); ++i)
        out << valueOf(*this, i);
    return out;
}

Voter Voter::read(const Table &voters) {
    return VoterColumns(voters).read(voters);
}

void Voter::write(Table &voters, const std::function<void(const QString &)> &refused) const {
    VoterColumns(voters).write(*this, voters, refused);
}

VoterColumns::VoterColumns(const Table &voters) {
    const QStringList &f = Voter::fields();
    for (size_t i = 0; i < m_at.size(); ++i)
        m_at[i] = voters.column(f[qsizetype(i)]);
}

Voter VoterColumns::read(const Table &voters) const {
    Voter v;
    for (int i = 0; i < int(m_at.size()); ++i)
        setFrom(v, i, voters.value(m_at[size_t(i)]));
    return v;
}

void VoterColumns::write(const Voter &voter, Table &voters,
                         const std::function<void(const QString &)> &refused) const {
    // From NOMELID on, in the registry's order; the code is the include's own step.
    for (int i = 1; i < int(m_at.size()); ++i) {
        if (kTexts[i] == &Voter::prox && !IsValidDateText(voter.prox))
            continue;
        if (!refused) {
            voters.setValue(m_at[size_t(i)], valueOf(voter, i));
            continue;
        }
        try {
            voters.setValue(m_at[size_t(i)], valueOf(voter, i));
        } catch (const StoreError &e) {
            LogFailure(lcStore, "voter field", e);
            refused(Voter::fields()[i]);
        }
    }
}

const QStringList &LegalBases() {
    // The bases of the data protection law that fit a campaign's registry; the expected vote and
    // the affiliation are sensitive data, which only the first three cover.
    static const QStringList bases = {
        QStringLiteral("Consentimento"), QStringLiteral("Cumprimento de obrigação legal"),
        QStringLiteral("Exercício regular de direitos"), QStringLiteral("Legítimo interesse"),
        QStringLiteral("Dados tornados públicos pelo titular")};
    return bases;
}

QDate DateFromText(const QString &text) {
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

bool IsValidDateText(const QString &text) {
    return DateFromText(text).isValid();
}

qint64 CodeValue(const QString &code) {
    qint64 v = 0;
    int digits = 0;
    for (QChar c : QStringView(code).trimmed()) {
        if (!c.isDigit() || c.unicode() > 127 || digits == 18)
            break;
        v = v * 10 + (c.unicode() - '0');
        ++digits;
    }
    return v;
}

QString NextVoterCode(Table &voters) {
    voters.setIndex(QString());
    const ColumnHandle codigo = voters.column(VoterField::Codigo);
    qint64 best = 0;
    // The last hundred added, or fewer where the table begins: no count of the whole table,
    // which a server makes by reading every record.
    try {
        voters.moveLast();
    } catch (const StoreError &e) {
        if (e.kind() != StoreError::NoCurrent)
            throw; // an empty table has no last record and gives the first code
    }
    for (int n = 0; n < 100 && voters.hasCurrent(); ++n) {
        best = std::max(best, CodeValue(voters.text(codigo)));
        voters.movePrevious();
    }
    // The best recent code may already be carried by an older record: move on to a free one.
    qint64 code = best + 1;
    voters.setIndex(VoterIndex::Codigo);
    for (;;) {
        voters.seek(QStringLiteral("="), QString::number(code));
        if (voters.noMatch())
            break;
        ++code;
    }
    voters.setIndex(QString());
    return QString::number(code);
}

} // namespace votrana
