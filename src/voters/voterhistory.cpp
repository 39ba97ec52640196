#include "voterhistory.h"
#include "fields.h"
#include "gates.h"
#include "logging.h"
#include "registry.h"
#include "schema.h"
#include "voterrecord.h"

namespace votrana {
namespace {

QString shown(const QJsonValue &v) {
    if (v.isNull() || v.isUndefined())
        return QString();
    if (v.isDouble())
        return Table::textOf(FromHistoryValue(v));
    const QString text = v.toString();
    // Dates are kept in ISO form; the screen reads them as the user types them.
    if (text.size() != 10)
        return text;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

// dd/MM/yyyy hh:mm, put together by hand: the general formatter costs more than the line.
QString shownTime(const QDateTime &when) {
    if (!when.isValid())
        return QString();
    const QDate d = when.date();
    const QTime t = when.time();
    char text[17];
    const auto two = [&](int at, int v) {
        text[at] = char('0' + v / 10 % 10);
        text[at + 1] = char('0' + v % 10);
    };
    two(0, d.day());
    text[2] = '/';
    two(3, d.month());
    text[5] = '/';
    two(6, d.year() / 100);
    two(8, d.year() % 100);
    text[10] = ' ';
    two(11, t.hour());
    text[13] = ':';
    two(14, t.minute());
    return QString::fromLatin1(text, 16);
}

} // namespace

static QString FindVoterFieldLabel(const QString &field);

QString VoterFieldLabel(const QString &field) {
    // Asked once per line of a history: every voter field's label is found once.
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> out;
        for (const FieldDef &f : AreaDef(Area::Voters).fields)
            out.insert(f.name.toLower(), FindVoterFieldLabel(f.name));
        return out;
    }();
    const auto at = labels.constFind(field.toLower());
    return at != labels.cend() ? *at : FindVoterFieldLabel(field);
}

static QString FindVoterFieldLabel(const QString &field) {
    for (int box = 0; box < kVoterBoxes; ++box)
        if (!BoxField(box).isEmpty() && BoxField(box).compare(field, Qt::CaseInsensitive) == 0)
            return BoxAccessibleName(box);
    using namespace VoterField;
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
    return field;
}

std::vector<VoterHistoryLine> VoterHistoryLines(Store &store, const QString &code) {
    return VoterHistoryLines(*store.openHistory(Area::Voters), code);
}

std::vector<VoterHistoryLine> VoterHistoryLines(Table &history, const QString &code) {
    std::vector<VoterHistoryLine> out;
    for (const HistoryRow &row : HistoryOf(history, Area::Voters, code)) {
        VoterHistoryLine head;
        head.when = shownTime(row.when);
        head.operation = row.operation;
        head.who = row.user + QStringLiteral(" em ") + row.workstation;
        QStringList fields = row.after.keys();
        for (const QString &f : row.before.keys())
            if (!fields.contains(f))
                fields << f;
        if (fields.isEmpty()) {
            out.push_back(head);
            continue;
        }
        for (const QString &f : fields) {
            VoterHistoryLine line = head;
            line.field = f;
            line.label = VoterFieldLabel(f);
            line.before = shown(row.before.value(f));
            line.after = shown(row.after.value(f));
            line.earlier = row.before.value(f);
            // The code names the record and the day of the store is set by every store.
            line.canRestore = row.operation == HistoryOperation::Alter && f != VoterField::Codigo &&
                              f != VoterField::Data0;
            out.push_back(line);
        }
    }
    return out;
}

std::vector<VoterHistoryLine> VoterRegistry::HistoryLines(const QString &code) {
    if (!m_history)
        m_history = m_services.store.openHistory(Area::Voters);
    return VoterHistoryLines(*m_history, code);
}

VoterConsult VoterRegistry::RestoreEarlierValue(const QString &code, const QString &field,
                                                const QJsonValue &earlier) {
    VoterConsult out;
    if (gateClosed()) {
        out.unlockBox = true;
        return out;
    }
    Table &t = voters();
    try {
        t.setIndex(VoterIndex::Codigo);
        t.seek(QStringLiteral("="), code);
        if (t.noMatch() || t.text(VoterField::Codigo) != code) {
            m_services.dialogs.message(
                QStringLiteral("Esta ficha não existe mais; nada foi restaurado."));
            return out;
        }
        t.edit();
        t.setValue(field, FromHistoryValue(earlier));
        t.update();
        t.setIndex(VoterIndex::Nome); // keeps the record, so the arrows walk by name from it
        out.record = Voter::read(t);
        m_recordOnScreen = out.record->nome;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "restore an earlier value", e);
        failed();
        return out;
    }
    out.messages.push_back({QStringLiteral("Valor anterior de ") + VoterFieldLabel(field) +
                                QStringLiteral(" restaurado."),
                            MsgIcon::Information});
    return out;
}

} // namespace votrana
