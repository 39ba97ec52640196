/*
 * Reads voter rows from a spreadsheet and either simulates their import or writes them into the
 * voter registry. ProposeMapping suggests which list field each column fills, and ImportMappings
 * remembers mappings under a hash of the folded headers. RowReader turns one sheet row into a
 * Voter, plus the person keys used for matching and the first reason the row cannot be used.
 * VoterImport::runPass loads every registry voter's keys into an ImportClassifier through
 * AddRegistryKeys, then reads and classifies each row. simulate runs it read-only to count and
 * list left-out rows, while write runs it inside one transaction: it adds new voters, fills empty
 * fields of matched ones and writes left-out rows to a report next to the source.
 */
#include "voterimport.h"
#include "history.h"

#include "fields.h"
#include "logging.h"
#include "services.h"
#include "sheetwriter.h"
#include "storedtext.h"
#include "voterrecord.h"
#include "voterwords.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>

namespace votrana {
namespace {

// The form of every date this import stores.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// The text fields a same-person row may fill when the registry's voter has them empty.
struct FillField {
    // The Voter member read from the row, paired with the stored field written when filling.
    QString Voter::*member;
    const QString *field;
};
// Only these text fields are filled on a same-person match. The name, the vote, the legal basis
// and the consent date are left as the registry has them.
const FillField kFillable[] = {{&Voter::nomelid, &VoterField::NomeLid},
                               {&Voter::endereco, &VoterField::Endereco},
                               {&Voter::bairro, &VoterField::Bairro},
                               {&Voter::cep, &VoterField::Cep},
                               {&Voter::cidest, &VoterField::CidEst},
                               {&Voter::fones, &VoterField::Fones},
                               {&Voter::sexo2, &VoterField::Sexo},
                               {&Voter::estciv2, &VoterField::EstCiv},
                               {&Voter::datanasc, &VoterField::DataNasc},
                               {&Voter::prof, &VoterField::Prof},
                               {&Voter::endprof, &VoterField::EndProf},
                               {&Voter::natural, &VoterField::Natural},
                               {&Voter::zona, &VoterField::Zona},
                               {&Voter::secao, &VoterField::Secao},
                               {&Voter::distrito, &VoterField::Distrito},
                               {&Voter::titulo, &VoterField::Titulo},
                               {&Voter::rg, &VoterField::Rg},
                               {&Voter::cpfcgc, &VoterField::CpfCgc},
                               {&Voter::prox, &VoterField::Prox},
                               {&Voter::email, &VoterField::Email},
                               {&Voter::filiacao, &VoterField::Filiacao},
                               {&Voter::obs, &VoterField::Obs},
                               {&Voter::obs2, &VoterField::Obs2},
                               {&Voter::obs3, &VoterField::Obs3}};

// A cell's text as the registry's box would hold it: capitals where the box puts them.
QString Capitals(const QString &text) {
    return text.toUpper();
}

// Appends text only when it is not blank, putting the separator in only after existing text:
// Join(x, "A", " ") then Join(x, "B", " ") gives "A B".
void Join(QString &into, const QString &text, const QString &separator) {
    if (text.trimmed().isEmpty())
        return;
    if (!into.isEmpty())
        into += separator;
    into += text;
}

// The empty string does not count as all digits, so blank cells never reach the serial or
// run-together date paths.
bool AllDigits(const QString &text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A date cell: a spreadsheet's serial when the cell is a date or a bare number of up to five
// digits, "ddmmyy"/"ddmmyyyy" run together as the registry's box takes them, else the written
// forms.
DateReading ReadDateCell(const SheetCell &cell, const QDate &today) {
    const QString t = cell.text.trimmed();
    // A cell typed as a date or number, whose text parses as a number and has no minus sign, is
    // read as a serial. So a number cell of six digits is read as a serial, not split as ddmmyy.
    if (cell.kind == SheetCell::Kind::Date || cell.kind == SheetCell::Kind::Number) {
        bool isNumber = false;
        t.toDouble(&isNumber);
        if (isNumber && !t.contains(u'-'))
            return ReadSerialDate(t);
    }
    // A text cell of up to five digits is also read as a serial.
    if (AllDigits(t) && t.size() <= 5)
        return ReadSerialDate(t);
    // Six or eight digits are split as dd, mm and the rest: ddmmyy becomes dd/mm/yy and ddmmyyyy
    // becomes dd/mm/yyyy, which ReadDate then reads with today as context.
    if (AllDigits(t) && (t.size() == 6 || t.size() == 8))
        return ReadDate(t.left(2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4), today);
    return ReadDate(t, today);
}

// A number cell written in exponent form ("5,29982E+10" as "5.2998224725E10") or with a
// fraction of nothing read as its whole digits, so that a CPF, CEP or phone keeps them all.
QString NumberDigits(const SheetCell &cell) {
    // Only number cells whose text has an exponent or ends in ".0" are rewritten; every other cell
    // passes through unchanged.
    if (cell.kind != SheetCell::Kind::Number ||
        !(cell.text.contains(u'E') || cell.text.contains(u'e') || cell.text.endsWith(".0")))
        return cell.text;
    bool ok = false;
    const double value = cell.text.toDouble(&ok);
    // Negative values, fractional values and values from 1e15 up keep their text. Whole values
    // below that become digits: "5.2998224725E10" gives "52998224725" and "1234.0" gives "1234".
    if (!ok || value < 0 || value >= 1e15 || value != std::floor(value))
        return cell.text;
    return QString::number(qint64(value));
}

// A stored "dd/mm/yyyy" read without the date parser, which a registry of a million would feel;
// anything else is no day.
QDate StoredDay(QByteArrayView text) {
    // The two slashes are checked first. Each of the eight digit positions must be 0–9, and
    // characters past the tenth are ignored.
    if (text.size() < 10 || text[2] != '/' || text[5] != '/')
        return {};
    int digits[8];
    // Positions of the d, d, m, m, y, y, y, y characters in "dd/mm/yyyy".
    const int at[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const char c = text[at[i]];
        if (c < '0' || c > '9')
            return {};
        digits[i] = c - '0';
    }
    const QDate day(digits[4] * 1000 + digits[5] * 100 + digits[6] * 10 + digits[7],
                    digits[2] * 10 + digits[3], digits[0] * 10 + digits[1]);
    // QDate rejects impossible days such as 31/02, and the result is then the invalid date.
    return day.isValid() ? day : QDate();
}

// The cursor past the last record: a record added while the cursor stands on one makes the
// store read that one again, once per row of a list of a million.
void StandAside(Table &t) {
    // An empty table has no last record to move past, so the cursor is left alone.
    if (t.recordCount() == 0)
        return;
    t.moveLast();
    t.moveNext();
}

// Headers are folded before hashing, so lists whose headers differ only in what FoldHeader removes
// share one remembered mapping.
QString Signature(const QStringList &headers) {
    QStringList folded;
    for (const QString &h : headers)
        folded << FoldHeader(h);
    // The key is the hex SHA-1 of the folded headers joined with '|', which is 40 characters for
    // any list.
    return QString::fromLatin1(
        QCryptographicHash::hash(folded.join(u'|').toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// The result has one entry per header, in header order.
QList<ListField> ProposeMapping(const QStringList &headers) {
    QList<ListField> out;
    QSet<ListField> taken;
    for (const QString &h : headers) {
        ListField f = FieldForHeader(h);
        const bool repeatable = f == ListField::Fones || f == ListField::Obs;
        // A field already proposed for an earlier column is not proposed again, and the later
        // column becomes None. Phones and notes are the exception, since several columns may feed
        // them.
        if (f != ListField::None && taken.contains(f) && !repeatable)
            f = ListField::None;
        taken.insert(f);
        out << f;
    }
    return out;
}

QString HeaderSignature(const QStringList &headers) {
    return Signature(headers);
}

// The mappings file is kept in the host's config directory.
ImportMappings::ImportMappings(const HostRoot &root)
    : m_path(root.configDir() + QStringLiteral("/mapeamentos-importacao.ini")) {}

std::optional<QList<ListField>> ImportMappings::recall(const QStringList &headers) const {
    QSettings file(m_path, QSettings::IniFormat);
    const QStringList ids =
        file.value(QStringLiteral("mapas/") + Signature(headers)).toStringList();
    // No stored entry reads back as an empty list, which means nothing was remembered.
    if (ids.isEmpty())
        return std::nullopt;
    QList<ListField> out;
    for (const QString &id : ids)
        out << ListFieldFromId(id);
    return out;
}

bool ImportMappings::remember(const QStringList &headers, const QList<ListField> &mapping) {
    // Makes sure the config directory exists before the file is written.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings file(m_path, QSettings::IniFormat);
    QStringList ids;
    for (ListField f : mapping)
        ids << ListFieldId(f);
    // An all-unmapped list is kept as one blank entry, so that it is told from no mapping.
    if (ids.isEmpty())
        ids << QString();
    file.setValue(QStringLiteral("mapas/") + Signature(headers), ids);
    file.sync();
    // sync writes the file at once, so a write failure shows in status and in the returned value.
    return file.status() == QSettings::NoError;
}

// ---------------------------------------------------------------------------------------------

RowReader::RowReader(const EntryContext &context, const ImportOptions &options,
                     const QStringList &headers, Table *postalCodes)
    : m_context(context), m_options(options), m_headers(headers), m_cep(postalCodes) {
    // Blank entries are skipped. The map is keyed by the folded, trimmed entry and holds the entry
    // as configured, so a typed neighbourhood takes the configured spelling.
    for (const QString &entry : context.neighbourhoods)
        if (!entry.trimmed().isEmpty())
            m_neighbourhoods.insert(FoldForKey(entry.trimmed()), entry);
}

QString RowReader::neighbourhood(const QString &typed) const {
    const QString upper = Capitals(typed);
    // A neighbourhood that is not in the configured list is kept as typed, in capitals.
    return m_neighbourhoods.value(FoldForKey(typed.trimmed()), upper);
}

// Results are cached by CEP, misses included, so each distinct CEP reaches the postal base once
// while the cache is under 100000 entries. With no base, or after one failure, there is never a
// place.
std::optional<RowReader::CepPlace> RowReader::place(const QString &cep) {
    if (!m_cep)
        return std::nullopt;
    if (const auto it = m_places.constFind(cep); it != m_places.cend())
        return *it;
    std::optional<CepPlace> found;
    try {
        m_cep->setIndex(CepIndex::ByCep);
        m_cep->seek(QStringLiteral("="), cep);
        if (!m_cep->noMatch() && m_cep->hasCurrent())
            found = CepPlace{m_cep->text(CepField::Endereco), m_cep->text(CepField::Bairro),
                             m_cep->text(CepField::Cidade) + QStringLiteral(" - ") +
                                 m_cep->text(CepField::Uf)};
    } catch (const StoreError &e) {
        LogFailure(lcStore, "postal-code lookup for the import", e);
        m_cep = nullptr; // a base that fails once is not asked again for every row
    }
    // Past 100000 distinct CEPs, new results are still returned but no longer cached, which bounds
    // the cache's memory.
    if (m_places.size() < 100000)
        m_places.insert(cep, found);
    return found;
}

// Columns past the mapping count as unmapped, and several columns mapped to one field are joined.
// Street, number, complement, city, UF, phones, notes and title are gathered separately and
// assembled after the loop.
ReadRow RowReader::read(const SheetRow &row) {
    ReadRow out;
    Voter &v = out.voter;
    QString street, number, complement, city, uf, phones, obs, title, reason;
    // Only the first problem found becomes the row's reason; later ones are dropped.
    auto flag = [&reason](const QString &why) {
        if (reason.isEmpty())
            reason = why;
    };
    const qsizetype columns = row.cells.size();
    for (qsizetype c = 0; c < columns; ++c) {
        const SheetCell &cell = row.cells[c];
        // Every cell goes through NumberDigits first, so numbers in exponent form arrive as their
        // whole digits.
        const QString text = NumberDigits(cell);
        const ListField field =
            c < m_options.mapping.size() ? m_options.mapping[c] : ListField::None;
        const bool blank = text.trimmed().isEmpty();
        switch (field) {
        case ListField::None:
            // With unmappedToNotes set, a non-blank unmapped cell becomes a "header: text" line in
            // the notes. A column with no header is named "Coluna N".
            if (m_options.unmappedToNotes && !blank) {
                const QString header =
                    c < m_headers.size() ? m_headers[c] : QStringLiteral("Coluna %1").arg(c + 1);
                Join(obs, header + QStringLiteral(": ") + text, QStringLiteral("\n"));
            }
            break;
        case ListField::Nome:
            Join(v.nome, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Cpf: {
            if (blank)
                break;
            const CpfReading cpf = ReadCpf(text, cell.kind == SheetCell::Kind::Number);
            // A valid CPF is stored formatted, and its digits become a matching key.
            if (cpf.valid()) {
                v.cpfcgc = cpf.formatted();
                out.keys.cpf = cpf.digits;
            } else {
                // Otherwise, 14 digits with no letters are kept as typed but give no key, and any
                // other text sets the CPF's reason.
                QString digits;
                for (QChar ch : text)
                    if (ch.isDigit())
                        digits += ch;
                // A company's number (CNPJ) is kept as typed, as the registry's box keeps it.
                if (digits.size() == 14 &&
                    !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                    v.cpfcgc = Capitals(text);
                else
                    flag(cpf.reason);
            }
            break;
        }
        case ListField::Endereco:
            Join(street, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Numero:
            Join(number, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Complemento:
            Join(complement, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Bairro:
            // The neighbourhood is not joined: the last non-blank column mapped to it wins.
            if (!blank)
                v.bairro = neighbourhood(text);
            break;
        case ListField::Cep: {
            if (blank)
                break;
            const CepReading cep = ReadCep(text, cell.kind == SheetCell::Kind::Number);
            if (cep.valid())
                v.cep = cep.cep;
            else
                flag(cep.reason);
            break;
        }
        case ListField::Cidade:
            Join(city, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Uf:
            Join(uf, Capitals(text.trimmed()), QStringLiteral(" "));
            break;
        case ListField::CidadeUf:
            Join(v.cidest, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Fones:
            // Phones are gathered raw, joined with " / ", and parsed together after the loop.
            Join(phones, text, QStringLiteral(" / "));
            break;
        case ListField::Email:
            // Only a mail with no problem is kept; it is trimmed but not capitalised.
            if (!blank) {
                const QString problem = EmailProblem(text.trimmed());
                if (problem.isEmpty())
                    v.email = text.trimmed();
                else
                    flag(problem);
            }
            break;
        case ListField::Nascimento: {
            if (blank)
                break;
            // A valid birth day is stored as dd/MM/yyyy and also kept as a matching key.
            const DateReading d = ReadDateCell(cell, m_context.today);
            if (d.valid()) {
                v.datanasc = d.date.toString(kDateFormat);
                out.keys.birth = d.date;
            } else {
                flag(d.reason);
            }
            break;
        }
        case ListField::ProximoContato: {
            if (blank)
                break;
            const DateReading d = ReadDateCell(cell, m_context.today);
            if (d.valid())
                v.prox = d.date.toString(kDateFormat);
            else
                flag(d.reason);
            break;
        }
        case ListField::Sexo:
            if (!blank)
                v.sexo2 = SexCompletion(text);
            break;
        case ListField::EstadoCivil:
            if (!blank)
                v.estciv2 = MaritalCompletion(text);
            break;
        case ListField::Zona:
            Join(v.zona, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Secao:
            Join(v.secao, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Distrito:
            Join(v.distrito, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::TituloEleitor:
            Join(title, text.trimmed(), QStringLiteral(" "));
            break;
        case ListField::LocalVotacao:
            Join(v.endprof, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Lideranca:
            Join(v.nomelid, text, QStringLiteral(" "));
            break;
        case ListField::Profissao:
            Join(v.prof, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Natural:
            Join(v.natural, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Rg:
            Join(v.rg, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::DataFicha:
            // The card-date column is joined into v.titulo as capitalised text, with no date
            // parsing.
            Join(v.titulo, Capitals(text), QStringLiteral(" "));
            break;
        case ListField::Filiacao:
            Join(v.filiacao, text, QStringLiteral(" "));
            break;
        case ListField::Voto:
            if (!blank) {
                // A negative vote code means the word was not recognised, and the row is flagged.
                const int vote = VoteFromWord(text);
                if (vote < 0)
                    flag(QStringLiteral("Voto não reconhecido: \"%1\"").arg(text.trimmed()));
                else
                    v.voto = vote;
            }
            break;
        case ListField::Obs:
            Join(obs, text, QStringLiteral("\n"));
            break;
        case ListField::Obs2:
            Join(v.obs2, text, QStringLiteral("\n"));
            break;
        case ListField::Obs3:
            Join(v.obs3, text, QStringLiteral("\n"));
            break;
        case ListField::BaseLegal:
            if (!blank)
                v.baselegal = text.trimmed();
            break;
        case ListField::DataConsentimento: {
            if (blank)
                break;
            const DateReading d = ReadDateCell(cell, m_context.today);
            if (d.valid())
                v.datacons = d.date.toString(kDateFormat);
            else
                flag(d.reason);
            break;
        }
        }
    }

    if (!phones.isEmpty()) {
        QStringList formatted;
        // Phones are parsed with the default DDD. Parsing stops at the first invalid phone, whose
        // reason is flagged, and only the phones before it are stored and keyed.
        for (const PhoneReading &p : ReadPhones(phones, m_options.defaultDdd)) {
            if (!p.valid()) {
                flag(p.reason);
                break;
            }
            formatted << p.formatted();
            out.keys.phoneKeys << p.key();
        }
        v.fones = formatted.join(QStringLiteral(" / "));
        // When a reason is set and no phone could be formatted, the raw phone text is kept in
        // capitals instead of being dropped.
        if (!reason.isEmpty() && formatted.isEmpty())
            v.fones = Capitals(phones);
    }
    // The voter title has no field of its own here, so it goes into the notes as a labelled line.
    if (!title.isEmpty())
        Join(obs, QStringLiteral("Título de eleitor: ") + title, QStringLiteral("\n"));
    v.obs = StoredText(obs);
    v.obs2 = StoredText(v.obs2);
    v.obs3 = StoredText(v.obs3);
    // The leader's name is cut to kLeaderWidth characters and capitalised.
    v.nomelid = v.nomelid.left(kLeaderWidth).toUpper();

    // The address as the registry's box holds it, "STREET, NUMBER COMPLEMENT".
    QString address = street;
    if (!number.isEmpty() || !complement.isEmpty()) {
        // With a number or complement but no street, the street is taken from the CEP's postal
        // entry when one is found.
        if (address.isEmpty() && !v.cep.isEmpty())
            if (const auto p = place(v.cep))
                address = p->street;
        // With street "RUA A", number "12" and complement "AP 3" this gives "RUA A, 12 AP 3"; with
        // no street it gives "12 AP 3".
        Join(address, (number + u' ' + complement).trimmed(), QStringLiteral(", "));
    }
    v.endereco = address;
    // A combined city/UF column wins. Otherwise city and UF become "CITY - UF", or whichever of
    // the two exists.
    if (v.cidest.isEmpty() && (!city.isEmpty() || !uf.isEmpty()))
        v.cidest = uf.isEmpty() ? city : city.isEmpty() ? uf : city + QStringLiteral(" - ") + uf;
    // When the street or the neighbourhood is missing, the CEP's entry fills the street, the
    // neighbourhood and the city, but only those that are still empty.
    if (!v.cep.isEmpty() && (v.endereco.trimmed().isEmpty() || v.bairro.trimmed().isEmpty())) {
        if (const auto p = place(v.cep)) {
            if (v.endereco.trimmed().isEmpty())
                v.endereco = p->street;
            if (v.bairro.trimmed().isEmpty())
                v.bairro = p->neighbourhood;
            if (v.cidest.trimmed().isEmpty())
                v.cidest = p->city;
        }
    }
    // The city goes through the same completion the registry's city box applies on Enter.
    v.cidest = CompleteOnEnter(BoxCity, v.cidest, m_context).text;
    // A list without the card's date is given the day of the import, as a new card shows it.
    if (!m_options.mapping.contains(ListField::DataFicha))
        v.titulo = m_context.today.toString(kDateFormat);
    // The name key is made from the final, capitalised name.
    out.keys.nameKey = NameKey(v.nome);
    out.reason = reason;
    return out;
}

// ---------------------------------------------------------------------------------------------

struct VoterImport::Pass {
    // False during simulate: no codes are learned, nothing is added or filled and no row is
    // counted as not imported.
    bool writing = false;
    // Row numbers of probable duplicates the user chose to import anyway.
    QSet<qint64> chosen;
    Table *voters = nullptr;
    // Set only by write; it reads and writes whole Voter records on the table.
    std::optional<VoterColumns> columns;
    ColumnHandle codeColumn;
    // Holds every registry voter's keys. Because a verdict can name an earlier file row, it also
    // answers for rows already classified.
    ImportClassifier classifier;
    // Codes of registry voters whose text is not their number ("007"), by the number told.
    QHash<qint64, QString> codeTexts;
    // Codes whose stored text, trimmed, is exactly their number; new codes skip these.
    QSet<qint64> takenCodes;
    // Starts at the value of NextVoterCode and moves past taken codes.
    qint64 nextCode = 0;
    // The code each written row was given, so that a later row of the same person fills it.
    QHash<qint64, qint64> writtenRows;
    QStringList headers;
    std::unique_ptr<CsvWriter> report;
    // The counts and the flagged rows that simulate returns.
    DryRun dry;
    ImportResult result;
    QDate today;
};

VoterImport::VoterImport(Services &services) : m_services(services) {}
VoterImport::~VoterImport() = default;

// "lista.xlsx" gives "lista-nao-importados.csv" in the same folder. completeBaseName keeps inner
// dots, so "a.b.xlsx" gives "a.b-nao-importados.csv".
QString VoterImport::ReportPathFor(const QString &source) {
    const QFileInfo info(source);
    return info.absoluteDir().filePath(info.completeBaseName() +
                                       QStringLiteral("-nao-importados.csv"));
}

// Checks that the file can be read and stores its sheet names. Each later read opens the file
// again from m_path.
bool VoterImport::open(const QString &path) {
    m_path = path;
    m_error.clear();
    m_sheets.clear();
    std::unique_ptr<SheetReader> reader = OpenSheet(path, &m_error);
    if (!reader)
        return false;
    m_sheets = reader->sheetNames();
    // The sheet names are kept even when the reader reports an error.
    if (!reader->error().isEmpty()) {
        m_error = reader->error();
        return false;
    }
    return true;
}

// Opens a new reader on each call, so rows are always read from the sheet's top; reader errors
// land in m_error.
QList<SheetRow> VoterImport::firstRows(int sheet, int count) {
    QList<SheetRow> rows;
    std::unique_ptr<SheetReader> reader = OpenSheet(m_path, &m_error);
    if (!reader || !reader->selectSheet(sheet))
        return rows;
    SheetRow row;
    while (rows.size() < count && reader->next(row))
        rows << row;
    if (!reader->error().isEmpty())
        m_error = reader->error();
    return rows;
}

// Pads the names to at least columns entries, naming blank and missing ones "Coluna N" counted
// from 1. Three columns with a header row of "Nome" and "" give "Nome", "Coluna 2", "Coluna 3".
QStringList VoterImport::headers(int sheet, bool hasHeader, int columns) {
    QStringList out;
    if (hasHeader) {
        const QList<SheetRow> first = firstRows(sheet, 1);
        if (!first.isEmpty())
            out = first.first().texts();
    }
    for (qsizetype c = 0; c < std::max<qsizetype>(columns, out.size()); ++c) {
        if (c >= out.size())
            out << QString();
        if (out[c].trimmed().isEmpty())
            out[c] = QStringLiteral("Coluna %1").arg(c + 1);
    }
    return out;
}

// Shared by simulate and write. It returns false with m_error empty on cancellation and with
// m_error set on failure, and the callers turn that into their status.
bool VoterImport::runPass(Pass &pass, const ImportOptions &options,
                          const ImportProgress &progress) {
    QString error;
    std::unique_ptr<SheetReader> reader = OpenSheet(m_path, &error);
    if (!reader || !reader->selectSheet(options.sheet)) {
        m_error = reader ? reader->error() : error;
        return false;
    }
    SheetRow row;
    bool more = reader->next(row);
    // The header row is consumed here and is never classified or reported.
    if (options.hasHeader && more) {
        pass.headers = row.texts();
        more = reader->next(row);
    }
    // Headers are padded to the mapping's width, and blanks get the same "Coluna N" names
    // headers() gives the report.
    for (qsizetype c = pass.headers.size(); c < options.mapping.size(); ++c)
        pass.headers << QString();
    for (qsizetype c = 0; c < pass.headers.size(); ++c)
        if (pass.headers[c].trimmed().isEmpty())
            pass.headers[c] = QStringLiteral("Coluna %1").arg(c + 1);

    // The registry's keys, read in one walk; the write also learns which codes are taken.
    pass.voters->setIndex(QString());
    // Sizing the classifier to the record count avoids regrowth during the walk.
    pass.classifier.reserve(qsizetype(pass.voters->recordCount()));
    std::function<void(qint64, const QString &)> seen;
    if (pass.writing)
        seen = [&pass](qint64 code, const QString &text) {
            // A positive code whose trimmed text is exactly its number is marked taken, so no new
            // record is given it.
            if (code > 0 && QString::number(code) == text.trimmed())
                pass.takenCodes.insert(code);
            // A code with no number, or whose stored text differs from its number, keeps that text
            // so a fill can seek the record by what is actually stored.
            if (code <= 0 || QString::number(code) != text)
                pass.codeTexts.insert(code, text);
        };
    AddRegistryKeys(*pass.voters, pass.classifier, options.defaultDdd, seen);

    // A missing postal base, or one that fails to open, leaves cep empty, and rows are then read
    // without CEP lookups.
    std::shared_ptr<Table> cep;
    try {
        if (m_services.store.exists(Area::PostalCodes))
            cep = m_services.store.open(Area::PostalCodes);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "open postal codes for the import", e);
    }
    // The context gives RowReader the configured neighbourhoods, the default city and the pass's
    // day.
    EntryContext context;
    context.neighbourhoods = ParseNeighbourhoodList(m_services.settings.text(SettingField::Zona));
    context.defaultCity = m_services.settings.copy().cidade;
    context.today = pass.today;
    RowReader rows(context, options, pass.headers, cep.get());

    ImportCounts &counts = pass.dry.counts;
    qint64 sinceTold = 0;
    for (; more; more = reader->next(row)) {
        ReadRow read = rows.read(row);
        ImportVerdict verdict =
            pass.classifier.classify(ImportRow{row.number, read.keys, read.reason});
        // The same person as an earlier row that is not written is no more than a doubt.
        if (verdict.kind == ImportClass::SamePerson && verdict.registryCode == 0 &&
            !pass.writtenRows.contains(verdict.fileRow)) {
            // In the write pass, writtenRows holds only rows actually added, so a same-person
            // match against any other earlier row is treated as a probable duplicate.
            verdict.kind = ImportClass::ProbableDuplicate;
            verdict.reason = QStringLiteral("Mesma pessoa da linha %1, que não será importada")
                                 .arg(verdict.fileRow);
        }
        ++counts.rows;
        bool writeNew = false, fill = false;
        switch (verdict.kind) {
        case ImportClass::New:
            ++counts.fresh;
            writeNew = true;
            break;
        case ImportClass::SamePerson:
            ++counts.samePerson;
            fill = true;
            break;
        case ImportClass::ProbableDuplicate:
            ++counts.duplicates;
            // A probable duplicate is written only if the user chose its row number.
            writeNew = pass.chosen.contains(row.number);
            break;
        case ImportClass::Rejected:
            ++counts.rejected;
            break;
        }
        // The dry run marks every row it would write or fill, so a later match against such a row
        // stays a same-person fill.
        if (!pass.writing && (writeNew || fill))
            pass.writtenRows.insert(row.number, 0);
        if (!writeNew && !fill) {
            // Only the first kFlaggedShown left-out rows are kept for display, but all of them are
            // counted.
            if (!pass.writing && pass.dry.flagged.size() < kFlaggedShown)
                pass.dry.flagged << FlaggedRow{row.number, verdict.kind, verdict.reason,
                                               read.voter.nome, row.texts()};
            if (pass.report) {
                // A report row holds the row number, the reason, then the row's cells.
                QStringList cells{QString::number(row.number), verdict.reason};
                cells << row.texts();
                if (!pass.report->writeRow(cells)) {
                    m_error = pass.report->error();
                    return false;
                }
            }
            if (pass.writing)
                ++pass.result.notImported;
        }
        if (pass.writing && writeNew) {
            Table &t = *pass.voters;
            // Codes are handed out upward from nextCode, stepping over any code the registry
            // already holds as plain text.
            while (pass.takenCodes.contains(pass.nextCode))
                ++pass.nextCode;
            const qint64 code = pass.nextCode++;
            Voter v = read.voter;
            v.data0 = pass.today; // the day the record was included, as the include stamps it
            t.addNew();
            t.setValue(pass.codeColumn, QString::number(code));
            pass.columns->write(v, t);
            t.update();
            // The given code is kept, so a later same-person row fills this record.
            pass.writtenRows.insert(row.number, code);
            ++pass.result.added;
        } else if (pass.writing && fill) {
            // The record is found by the registry code the classifier matched, or by the code this
            // pass gave the earlier file row.
            const qint64 code = verdict.registryCode ? verdict.registryCode
                                                     : pass.writtenRows.value(verdict.fileRow);
            // A code listed in codeTexts is sought by its stored text; any other code by its
            // number's digits.
            const QString codeText = pass.codeTexts.value(code, QString::number(code));
            Table &t = *pass.voters;
            t.setIndex(VoterIndex::Codigo);
            t.seek(QStringLiteral("="), codeText);
            // If the record is not found, the row is neither filled nor counted as filled.
            if (!t.noMatch() && t.hasCurrent()) {
                const Voter current = pass.columns->read(t);
                bool editing = false;
                // A field is filled only when the registry's value is blank and the row's is not.
                // edit is called at the first such field, and update once after the loop.
                for (const FillField &f : kFillable) {
                    const QString &mine = read.voter.*f.member;
                    if (!(current.*f.member).trimmed().isEmpty() || mine.trimmed().isEmpty())
                        continue;
                    if (!editing) {
                        t.edit();
                        editing = true;
                    }
                    t.setValue(*f.field, mine);
                }
                if (editing)
                    t.update();
                // Counted as filled whenever the record was found, even if no field changed.
                ++pass.result.filled;
            }
            // The index is cleared and the cursor set past the last record, as StandAside does,
            // before the next addNew.
            t.setIndex(QString());
            // The voter filled is there, so the table holds records: no count is needed (a count
            // reads the whole table, once per row of the same person).
            t.moveLast();
            t.moveNext();
        }
        // Progress is reported every 256 rows, and a false answer from the callback stops the pass
        // as a cancellation.
        if (progress && ++sinceTold >= 256) {
            sinceTold = 0;
            if (!progress(counts.rows, reader->progress(), reader->progressTotal()))
                return false;
        }
    }
    // A reader error after the last row fails the whole pass.
    if (!reader->error().isEmpty()) {
        m_error = reader->error();
        return false;
    }
    // A last call reports the full total, so a progress bar reaches its end.
    if (progress)
        progress(counts.rows, reader->progressTotal(), reader->progressTotal());
    return true;
}

// Walks the voter table once through scanUtf8, getting five fields per record as UTF-8 bytes in
// the order of fields: values[0] is the code, [1] the name, [2] the birth date, [3] the CPF and
// [4] the phones.
void AddRegistryKeys(Table &voters, ImportClassifier &classifier, const QString &defaultDdd,
                     const std::function<void(qint64 code, const QString &text)> &seen) {
    const QStringList fields{VoterField::Codigo, VoterField::Nome, VoterField::DataNasc,
                             VoterField::CpfCgc, VoterField::Fones};
    // seq counts records from 1. A record without a positive code gets -1, -2 and so on by its
    // place in the walk, unique and apart from real codes.
    qint64 seq = 0;
    voters.scanUtf8(fields, [&](const QByteArrayView *values) {
        ++seq;
        const QString codeText = QString::fromUtf8(values[0]);
        qint64 code = CodeValue(codeText);
        if (code <= 0)
            code = -seq; // a code with no number is still named by its own text
        if (seen)
            seen(code, codeText);
        PersonKeys keys;
        // Empty CPF and phone cells give no keys.
        if (!values[3].isEmpty())
            keys.cpf = ReadCpf(QString::fromUtf8(values[3])).digits;
        keys.nameKey = NameKey(QString::fromUtf8(values[1]));
        // The birth day is read without the date parser; a stored text in any other shape gives an
        // invalid date.
        keys.birth = StoredDay(values[2]);
        if (!values[4].isEmpty())
            for (const PhoneReading &p : ReadPhones(QString::fromUtf8(values[4]), defaultDdd))
                if (p.valid())
                    keys.phoneKeys << p.key();
        classifier.addRegistryVoter(code, keys);
    });
}

// Reads the registry and the sheet only. The result is Done, Cancelled when the callback stopped
// it with no error, or Failed.
DryRun VoterImport::simulate(const ImportOptions &options, const ImportProgress &progress) {
    Pass pass;
    pass.today = m_services.clock.today();
    m_error.clear();
    try {
        std::shared_ptr<Table> voters = m_services.store.open(Area::Voters);
        pass.voters = voters.get();
        const bool whole = runPass(pass, options, progress);
        pass.dry.status = whole               ? DryRun::Done
                          : m_error.isEmpty() ? DryRun::Cancelled
                                              : DryRun::Failed;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "import dry run", e);
        m_error =
            QStringLiteral("O cadastro não pôde ser lido: %1").arg(QString::fromUtf8(e.what()));
        pass.dry.status = DryRun::Failed;
    }
    pass.dry.error = m_error;
    return pass.dry;
}

// The report is opened before the store, so a report file that cannot be created stops the import
// with nothing written.
ImportResult VoterImport::write(const ImportOptions &options, const QSet<qint64> &chosenDuplicates,
                                const ImportProgress &progress) {
    Pass pass;
    pass.writing = true;
    pass.chosen = chosenDuplicates;
    pass.today = m_services.clock.today();
    m_error.clear();
    const QString reportPath = ReportPathFor(m_path);
    pass.report = std::make_unique<CsvWriter>();
    if (!pass.report->open(reportPath)) {
        pass.result.error =
            QStringLiteral("O relatório das linhas não importadas não pode ser gravado em %1; "
                           "nada foi importado.\r\n%2")
                .arg(QDir::toNativeSeparators(reportPath), pass.report->error());
        return pass.result;
    }
    QStringList reportHeader{QStringLiteral("Linha"), QStringLiteral("Motivo")};
    std::shared_ptr<Table> voters;
    std::optional<Transaction> tx;
    try {
        // Each record included or filled leaves its history row in the import's own commit.
        voters = OpenRecorded(m_services.store, m_services.clock, Area::Voters);
        // Records this table adds are stamped in the history with the Import operation.
        MarkRecordedInserts(*voters, HistoryOperation::Import);
        pass.voters = voters.get();
        // The codes are taken and every row written under one write lock, so that the import is
        // whole or absent and no other workstation takes one of its codes meanwhile.
        tx.emplace(*voters);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "take the voters' write lock for the import", e);
        // A busy store is reported apart from other failures so the user can be asked to try
        // again.
        pass.result.status =
            e.kind() == StoreError::Busy ? ImportResult::Busy : ImportResult::Failed;
        pass.result.error =
            e.kind() == StoreError::Busy
                ? QStringLiteral("Outra estação está gravando no cadastro neste momento; nada foi "
                                 "importado. Aguarde um instante e clique em Importar novamente.")
                : QStringLiteral("O cadastro não pôde ser aberto para gravar: %1")
                      .arg(QString::fromUtf8(e.what()));
        return pass.result;
    }
    bool whole = false;
    try {
        pass.columns.emplace(*voters);
        pass.codeColumn = voters->column(VoterField::Codigo);
        // The first code is read under the write lock, so no other workstation can take it before
        // this import commits.
        pass.nextCode = CodeValue(NextVoterCode(*voters));
        // The cursor is moved past the last record before the first addNew.
        StandAside(*voters);
        // The report's header is "Linha", "Motivo" and the sheet's column names, read again from
        // the file.
        reportHeader << headers(options.sheet, options.hasHeader, int(options.mapping.size()));
        if (!pass.report->writeRow(reportHeader)) {
            m_error = pass.report->error();
        } else {
            whole = runPass(pass, options, progress);
        }
    } catch (const StoreError &e) {
        LogFailure(lcStore, "voter import", e);
        m_error = QStringLiteral("A gravação falhou: %1").arg(QString::fromUtf8(e.what()));
    }
    // Resetting the transaction drops every added and filled record, so the counts are zeroed. The
    // status is Cancelled when the pass stopped with no error, and Failed otherwise.
    if (!whole) {
        tx.reset(); // rolls back: the registry stays as it was
        pass.result.status = m_error.isEmpty() ? ImportResult::Cancelled : ImportResult::Failed;
        pass.result.error = m_error;
        pass.result.added = pass.result.filled = 0;
        return pass.result;
    }
    try {
        // A failed commit also rolls back and zeroes the counts.
        tx->commit();
    } catch (const StoreError &e) {
        LogFailure(lcStore, "voter import commit", e);
        tx.reset();
        pass.result.status = ImportResult::Failed;
        pass.result.error = QStringLiteral("A gravação falhou; nada foi importado: %1")
                                .arg(QString::fromUtf8(e.what()));
        pass.result.added = pass.result.filled = 0;
        return pass.result;
    }
    pass.result.status = ImportResult::Done;
    // The report is finished only when some row was left out; otherwise the result gives no
    // reportPath.
    if (pass.result.notImported > 0) {
        // A report that cannot be finished leaves the import done but puts the report's error in
        // the result.
        if (pass.report->finish())
            pass.result.reportPath = reportPath;
        else
            pass.result.error = pass.report->error();
    }
    return pass.result;
}

} // namespace votrana
