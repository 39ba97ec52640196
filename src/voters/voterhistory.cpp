/*
 * Turns the voter area's history rows into the lines the Histórico window lists, and writes a
 * chosen earlier value back into a voter record. VoterHistoryLines reads the rows for one code
 * through ListedHistoryOf. It expands each row into one line per field named on its after or
 * before side, converting stored times and ISO dates to the dd/MM/yyyy forms the screen uses.
 * VoterFieldLabel maps stored field names to screen labels through a hash built once from the
 * voter area's field definitions. VoterRegistry::HistoryLines keeps its history cursor between
 * calls, and RestoreEarlierValue seeks the record by code, sets one field and returns the record
 * read again for the screen.
 */
#include "voterhistory.h"
#include "fields.h"
#include "gates.h"
#include "logging.h"
#include "registry.h"
#include "schema.h"
#include "voterrecord.h"

namespace votrana {
namespace {

// A value that is null, or that carries a kept JSON value, is shown as its text. Only other
// ten-character texts are tried as ISO dates, so yyyy-MM-dd becomes dd/MM/yyyy, and a text that
// does not parse stays as it was.
QString shown(const HistoryMember &v) {
    if (v.null || !v.kept.isUndefined())
        return v.text;
    // Dates are kept in ISO form; the screen reads them as the user types them.
    if (v.text.size() != 10)
        return v.text;
    const QDate day = QDate::fromString(v.text, Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : v.text;
}

// dd/MM/yyyy hh:mm from the stored time, put together by hand: parsing and formatting it cost
// more than the rest of the line.
QString shownTime(const QString &iso) {
    // yyyy-MM-ddThh:mm:ss as the recording cursor writes it
    if (iso.size() == 19 && iso[4] == u'-' && iso[7] == u'-' && iso[10] == u'T' &&
        iso[13] == u':') {
        // The fast path copies by position: the day from 8–9, the month from 5–6, the year from
        // 0–3 and hh:mm from 11–15. Slashes go at 2 and 5, and the space at 10 is left over from
        // the fill.
        QString out(16, u' ');
        const auto put = [&](qsizetype to, qsizetype from, qsizetype n) {
            for (qsizetype i = 0; i < n; ++i)
                out[to + i] = iso[from + i];
        };
        put(0, 8, 2);
        out[2] = u'/';
        put(3, 5, 2);
        out[5] = u'/';
        put(6, 0, 4);
        put(11, 11, 5);
        return out;
    }
    // A time in any other shape goes through the full parser; one that does not parse yields an
    // empty string.
    return QDateTime::fromString(iso, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

} // namespace

// Declared ahead because the label table's builder calls it before its definition.
static QString FindVoterFieldLabel(const QString &field);

QString VoterFieldLabel(const QString &field) {
    // Asked once per line of a history: every voter field's label is found once.
    static const QHash<QString, QString> labels = [] {
        // Keys are lower-cased so the lookup ignores case, matching the case-insensitive
        // comparisons in FindVoterFieldLabel. The static table is built on the first call, and C++
        // runs its initializer only once.
        QHash<QString, QString> out;
        for (const FieldDef &f : AreaDef(Area::Voters).fields)
            out.insert(f.name.toLower(), FindVoterFieldLabel(f.name));
        return out;
    }();
    const auto at = labels.constFind(field.toLower());
    // A field outside the voter area's definitions still gets the slow search, which can end by
    // returning the field name itself.
    return at != labels.cend() ? *at : FindVoterFieldLabel(field);
}

static QString FindVoterFieldLabel(const QString &field) {
    // A field shown in a registry box takes that box's accessible name, so the history uses the
    // screen's own label; boxes with no field are skipped.
    for (int box = 0; box < kVoterBoxes; ++box)
        if (!BoxField(box).isEmpty() && BoxField(box).compare(field, Qt::CaseInsensitive) == 0)
            return BoxAccessibleName(box);
    using namespace VoterField;
    // Fields with no box of their own get fixed labels from this table.
    const std::pair<QString, const char *> others[] = {{NomeLid, "Liderança Política"},
                                                       {Filiacao, "Tem filiação como"},
                                                       {Data0, "Data da gravação"},
                                                       {Voto, "Voto"},
                                                       {Obs, "Observações"},
                                                       {Obs2, "Pedidos"},
                                                       {Obs3, "Familiares"},
                                                       {BaseLegal, "Base legal"},
                                                       {DataConsent, "Data do consentimento"}};
    for (const auto &[name, label] : others)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(label);
    // An unknown field is shown under its stored name.
    return field;
}

// Opens the history area on every call; the Table overload lets a caller keep one cursor.
std::vector<VoterHistoryLine> VoterHistoryLines(Store &store, const QString &code) {
    return VoterHistoryLines(*store.openHistory(Area::Voters), code);
}

std::vector<VoterHistoryLine> VoterHistoryLines(Table &history, const QString &code) {
    std::vector<VoterHistoryLine> out;
    // A shared empty member stands in for a field missing from one side. find returns its address,
    // and callers compare against &none to tell a missing field from a present but empty one.
    static const HistoryMember none;
    const auto find = [](const std::vector<HistoryMember> &in, const QString &field) {
        // lower_bound needs row.after and row.before sorted by field in QString order; otherwise
        // fields that are present can be reported as missing.
        const auto at =
            std::lower_bound(in.begin(), in.end(), field,
                             [](const HistoryMember &m, const QString &f) { return m.field < f; });
        return at != in.end() && at->field == field ? &*at : &none;
    };
    // Each history row gives a head line holding when, operation and who, which is copied into
    // every line made from that row.
    for (const ListedHistoryRow &row : ListedHistoryOf(history, Area::Voters, code)) {
        VoterHistoryLine head;
        head.when = shownTime(row.when);
        head.operation = row.operation;
        head.who = row.user + QStringLiteral(" em ") + row.workstation;
        // The fields after the change, then those only the earlier values name, each in the
        // order of the fields' names.
        std::vector<const QString *> fields;
        // Fields from the after side come first, then fields only the before side names; a field
        // on both sides appears once.
        for (const HistoryMember &m : row.after)
            fields.push_back(&m.field);
        for (const HistoryMember &m : row.before)
            if (find(row.after, m.field) == &none)
                fields.push_back(&m.field);
        // A row that names no field still shows as one line, with an empty field and label and
        // canRestore false.
        if (fields.empty()) {
            out.push_back(head);
            continue;
        }
        for (const QString *f : fields) {
            // Before and after are looked up separately. A field missing on one side shows as
            // empty text for that side, since none has an empty text.
            const HistoryMember &was = *find(row.before, *f);
            VoterHistoryLine line = head;
            line.field = *f;
            line.label = VoterFieldLabel(*f);
            line.before = shown(was);
            line.after = shown(*find(row.after, *f));
            // The code names the record and the day of the store is set by every store.
            line.canRestore = row.operation == HistoryOperation::Alter &&
                              *f != VoterField::Codigo && *f != VoterField::Data0;
            // earlier is Undefined for a field that only the after side names; otherwise it holds
            // the before side's value.
            line.earlier = &was == &none ? QJsonValue(QJsonValue::Undefined) : was.value();
            out.push_back(line);
        }
    }
    return out;
}

// Opens the history area on first use and keeps the cursor in m_history for later calls.
std::vector<VoterHistoryLine> VoterRegistry::HistoryLines(const QString &code) {
    if (!m_history)
        m_history = m_services.store.openHistory(Area::Voters);
    return VoterHistoryLines(*m_history, code);
}

VoterConsult VoterRegistry::RestoreEarlierValue(const QString &code, const QString &field,
                                                const QJsonValue &earlier) {
    VoterConsult out;
    // While the gate is closed nothing is written, and the result carries only unlockBox set.
    if (gateClosed()) {
        out.unlockBox = true;
        return out;
    }
    Table &t = voters();
    try {
        // Seeks on the code index. The second test below also rejects a seek that lands on a
        // record with a different code.
        t.setIndex(VoterIndex::Codigo);
        t.seek(QStringLiteral("="), code);
        if (t.noMatch() || t.text(VoterField::Codigo) != code) {
            m_services.dialogs.message(
                QStringLiteral("Esta ficha não existe mais; nada foi restaurado."));
            return out;
        }
        // One field is changed between edit and update, its value converted back from its history
        // form by FromHistoryValue.
        t.edit();
        t.setValue(field, FromHistoryValue(earlier));
        t.update();
        t.setIndex(VoterIndex::Nome); // keeps the record, so the arrows walk by name from it
        out.record = Voter::read(t);
        // The restored record's name becomes the one remembered as on screen.
        m_recordOnScreen = out.record->nome;
    } catch (const StoreError &e) {
        // A store failure is logged and passed to failed(); the result then carries neither a
        // record nor the success message.
        LogFailure(lcStore, "restore an earlier value", e);
        failed();
        return out;
    }
    // The success message names the field in the screen's words.
    out.messages.push_back({QStringLiteral("Valor anterior de ") + VoterFieldLabel(field) +
                                QStringLiteral(" restaurado."),
                            MsgIcon::Information});
    return out;
}

} // namespace votrana
