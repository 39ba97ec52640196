/*
 * Gathers what the store holds about one voter and writes it out in two forms. GatherSubjectData
 * seeks the voter by code, reads its history and scans the accounts for the person's name.
 * SubjectDataJson and SubjectDataRows turn that one SubjectData into a portable JSON object and
 * into rows for the report template, both marking the same fields as sensitive. WriteSubjectData
 * runs them in order: it writes the JSON first, writes the PDF only once the JSON was committed,
 * and tells the user the two paths or the error.
 */
#include "subjectdata.h"
#include "fields.h"
#include "hostroot.h"
#include "logging.h"
#include "registry.h"
#include "reportrenderer.h"
#include "reporttemplates.h"
#include "rowsource.h"
#include "voterhistory.h"
#include "voterwords.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace votrana {
namespace {

// The mark put in the second column of the PDF row of each sensitive field.
const QString kSensitive = QStringLiteral("SENSÍVEL");

// Only the PDF uses this; a null vote is captioned as 2, and the caption is trimmed of surrounding
// spaces.
QString shownValue(const QString &field, const QVariant &value) {
    // The reader sees the vote's words; the portable file keeps the stored number.
    if (field == VoterField::Voto)
        return VoteCaption(value.isNull() ? 2 : value.toInt(), VoteWording::Registry).trimmed();
    return Table::textOf(value);
}

} // namespace

// Both the JSON and the PDF rows ask this, so the two files always mark the same fields.
bool IsSensitiveVoterField(const QString &field) {
    return field == VoterField::Voto || field == VoterField::Filiacao;
}

SubjectData GatherSubjectData(Store &store, const QString &code) {
    SubjectData out;
    auto voters = store.open(Area::Voters);
    voters->setIndex(VoterIndex::Codigo);
    voters->seek(QStringLiteral("="), code);
    // The seek can stop on a record that is not the one asked for, so its code is compared
    // exactly. On a miss the result keeps an empty voter code, which is how WriteSubjectData tells
    // that the record is gone.
    if (voters->noMatch() || voters->text(VoterField::Codigo) != code)
        return out;
    out.voter = Voter::read(*voters);
    out.history = HistoryOf(store, Area::Voters, code);
    // An account names the person in its origin or its payee; the name is looked for whole.
    const QString name = out.voter.nome.trimmed();
    // Without a name the account scan is skipped, since an empty folded name would be found in
    // every account.
    if (name.isEmpty())
        return out;
    auto accounts = store.open(Area::Accounts);
    using namespace AccountField;
    const QString folded = FoldForKey(name);
    // v holds the four requested fields in the order listed, so v[0] is the code, v[1] Origem,
    // v[2] Dest and v[3] Desc.
    accounts->visitOrdered({CodCont, Origem, Dest, Desc}, nullptr, [&](const QVariantList &v) {
        const QString origem = Table::textOf(v[1]), dest = Table::textOf(v[2]);
        // Both sides are folded the same way and matched as substrings, so a name found inside a
        // longer name also counts.
        if (FoldForKey(origem).contains(folded) || FoldForKey(dest).contains(folded))
            out.appearances.push_back({QStringLiteral("Contas"), Table::textOf(v[0]),
                                       Table::textOf(v[3]) + QStringLiteral(" | Origem: ") +
                                           origem + QStringLiteral(" | Destino: ") + dest});
        return true;
    });
    return out;
}

// Each field is keyed by its field name and keeps its stored value through HistoryValue, so the
// vote stays a number here. Sensitive fields carry "sensivel" and are also listed in
// dados_sensiveis.
QJsonObject SubjectDataJson(const SubjectData &data, const QDateTime &made) {
    QJsonObject fields;
    QJsonArray sensitive;
    const QStringList &names = Voter::fields();
    const QVariantList values = data.voter.values();
    // Names and values are paired by index, which relies on Voter::values() following the order of
    // Voter::fields().
    for (qsizetype i = 0; i < names.size(); ++i) {
        QJsonObject f;
        f.insert(QStringLiteral("rotulo"), VoterFieldLabel(names[i]));
        f.insert(QStringLiteral("dado"), HistoryValue(values[i]));
        if (IsSensitiveVoterField(names[i])) {
            f.insert(QStringLiteral("sensivel"), true);
            sensitive << names[i];
        }
        fields.insert(names[i], f);
    }
    QJsonArray history;
    // History rows keep the order of data.history.
    for (const HistoryRow &r : data.history)
        history << QJsonObject{{HistoryField::Quando, r.when.toString(Qt::ISODate)},
                               {HistoryField::Operacao, r.operation},
                               {HistoryField::Estacao, r.workstation},
                               {HistoryField::Usuario, r.user},
                               {HistoryField::Antes, r.before},
                               {HistoryField::Depois, r.after}};
    QJsonArray appearances;
    for (const SubjectAppearance &a : data.appearances)
        appearances << QJsonObject{{HistoryField::Area, a.area},
                                   {HistoryField::Codigo, a.code},
                                   {QStringLiteral("trecho"), a.text}};
    return QJsonObject{{QStringLiteral("titular"), data.voter.nome},
                       {HistoryField::Codigo, data.voter.codigo},
                       {QStringLiteral("gerado_em"), made.toString(Qt::ISODate)},
                       {QStringLiteral("campos"), fields},
                       {QStringLiteral("dados_sensiveis"), sensitive},
                       {QStringLiteral("historico"), history},
                       {QStringLiteral("aparece_em"), appearances},
                       {QStringLiteral("registro_de_cartas"),
                        QStringLiteral("O programa não guarda registro das cartas emitidas.")}};
}

// Each row carries the label in T(1), the mark in T(2), the same title in T(3) and the text in
// Memo1. The sections follow in this order: FICHA, the fields, HISTÓRICO and its changes, ONDE
// APARECE and its appearances, then CARTAS.
QList<QHash<QString, QString>> SubjectDataRows(const SubjectData &data, const QDateTime &made) {
    QList<QHash<QString, QString>> rows;
    const QString title = QStringLiteral("Dados do titular: ") + data.voter.nome +
                          QStringLiteral(" (código ") + data.voter.codigo + QStringLiteral(") - ") +
                          made.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    const auto add = [&](const QString &label, const QString &mark, const QString &value) {
        rows << QHash<QString, QString>{{ReportField::T(1), label},
                                        {ReportField::T(2), mark},
                                        {ReportField::T(3), title},
                                        {ReportField::Memo1, value}};
    };
    add(QStringLiteral("FICHA"), QString(), QString());
    const QStringList &names = Voter::fields();
    const QVariantList values = data.voter.values();
    for (qsizetype i = 0; i < names.size(); ++i)
        add(VoterFieldLabel(names[i]), IsSensitiveVoterField(names[i]) ? kSensitive : QString(),
            shownValue(names[i], values[i]));
    // A section header shows its placeholder text only when the section is empty.
    add(QStringLiteral("HISTÓRICO"), QString(),
        data.history.empty() ? QStringLiteral("Nenhuma alteração registrada") : QString());
    for (const HistoryRow &r : data.history) {
        QStringList parts;
        // Keys are the union of both sides, the "after" keys first. For example, after {A} and
        // before {A, B} give A, then B. A key that is absent on one side is read as the empty
        // QJsonValue that value() returns.
        QStringList keys = r.after.keys();
        for (const QString &k : r.before.keys())
            if (!keys.contains(k))
                keys << k;
        for (const QString &k : keys)
            parts << VoterFieldLabel(k) + QStringLiteral(": ") +
                         Table::textOf(FromHistoryValue(r.before.value(k))) +
                         QStringLiteral(" -> ") + Table::textOf(FromHistoryValue(r.after.value(k)));
        // The row's label is the time of the change and its mark is the operation. The body is
        // "user em workstation", then one "label: before -> after" line per field.
        add(r.when.toString(QStringLiteral("dd/MM/yyyy hh:mm")), r.operation,
            r.user + QStringLiteral(" em ") + r.workstation + QStringLiteral("\n") +
                parts.join(u'\n'));
    }
    add(QStringLiteral("ONDE APARECE"), QString(),
        data.appearances.empty() ? QStringLiteral("Em nenhum outro registro") : QString());
    for (const SubjectAppearance &a : data.appearances)
        add(a.area + u' ' + a.code, QString(), a.text);
    add(QStringLiteral("CARTAS"), QString(),
        QStringLiteral("O programa não guarda registro das cartas emitidas."));
    return rows;
}

SubjectFiles VoterRegistry::WriteSubjectData(const QString &code) {
    SubjectFiles out;
    // An empty or blank code stops here, before the store is opened.
    if (code.trimmed().isEmpty()) {
        m_services.dialogs.message(
            QStringLiteral("Primeiro escolha uma ficha para gerar os dados do titular."));
        return out;
    }
    // One timestamp feeds the file names, the JSON's gerado_em and the PDF title, so all three
    // agree.
    const QDateTime made = m_services.clock.now();
    SubjectData data;
    // A failing store is logged and reported through failed(), and no file is written.
    try {
        data = GatherSubjectData(m_services.store, code);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "gather the subject's data", e);
        failed();
        return out;
    }
    // GatherSubjectData leaves the code empty when the record is not found.
    if (data.voter.codigo.isEmpty()) {
        m_services.dialogs.message(QStringLiteral("Esta ficha não existe mais."));
        return out;
    }
    const QString folder = m_services.root.desktopDir();
    QDir().mkpath(folder);
    // The base is the desktop folder, then "titular-" with the code and "-yyyyMMdd-hhmm". Two runs
    // within the same minute use the same names.
    const QString base = folder + QStringLiteral("/titular-") + code +
                         made.toString(QStringLiteral("-yyyyMMdd-hhmm"));
    // QSaveFile writes aside and replaces the target only on commit, so a failed write never
    // leaves a partial file under the final name.
    QSaveFile json(base + QStringLiteral(".json"));
    const QByteArray bytes = QJsonDocument(SubjectDataJson(data, made)).toJson();
    QString error;
    // A short write counts as a failure just as a failed open or commit does.
    if (!json.open(QIODevice::WriteOnly) || json.write(bytes) != bytes.size() || !json.commit())
        error = json.errorString();
    // The PDF is attempted only after the JSON was committed.
    if (error.isEmpty()) {
        try {
            const ReportTemplate tpl =
                ReportTemplate::parse(ShippedReportTemplate(QStringLiteral("titular.rpt")),
                                      QStringLiteral("titular.rpt"));
            VectorRowSource rows(SubjectDataRows(data, made));
            // SaveReportPdf reports its failure through error, which the check below reads.
            SaveReportPdf(base + QStringLiteral(".pdf"), tpl, rows, &error);
        } catch (const ReportTemplateError &e) {
            LogFailure(lcFiles, "subject data template", e);
            error = e.text();
        }
    }
    // On any failure both paths in out stay empty, even when the JSON was already committed and
    // only the PDF failed.
    if (!error.isEmpty()) {
        qCWarning(lcFiles) << "subject data not written:" << error;
        m_services.dialogs.message(
            QStringLiteral("Não foi possível gravar os dados do titular em %1: %2")
                .arg(folder, error),
            MsgIcon::Critical);
        return out;
    }
    // Both paths are filled only when both files were written.
    out.json = base + QStringLiteral(".json");
    out.pdf = base + QStringLiteral(".pdf");
    m_services.dialogs.message(
        QStringLiteral("Dados do titular gravados:\r\n") + out.pdf +
            QStringLiteral("  (para ler)\r\n") + out.json +
            QStringLiteral("  (para levar a outro sistema)\r\n\r\nO voto esperado e a filiação são "
                           "dados sensíveis: entregue só ao próprio titular."),
        MsgIcon::Information);
    return out;
}

} // namespace votrana
