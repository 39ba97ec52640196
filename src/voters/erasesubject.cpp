// "Eliminar titular": the person erased from the registry, from the notes of other records where
// the user agrees, and from the history; the freed space overwritten.
#include "fields.h"
#include "gates.h"
#include "history.h"
#include "logging.h"
#include "registry.h"

#include <QRegularExpression>

namespace votrana {
namespace {

// The texts that identify the person in other records: the name, each phone, the e-mail.
QStringList identifyingTexts(const Voter &v) {
    QStringList out;
    // Names under three characters and phones under six are left out, since such short texts would
    // match unrelated notes.
    if (v.nome.trimmed().size() >= 3)
        out << v.nome.trimmed();
    static const QRegularExpression between(QStringLiteral("[/;,]"));
    // "9999-1234; 333" splits into two pieces and keeps only "9999-1234".
    for (const QString &phone : v.fones.split(between, Qt::SkipEmptyParts))
        if (phone.trimmed().size() >= 6)
            out << phone.trimmed();
    if (v.email.trimmed().size() >= 3)
        out << v.email.trimmed();
    // Duplicates are removed with letter case counted, so "Ana" and "ANA" both stay.
    out.removeDuplicates();
    return out;
}

QString excerpt(const QString &text, const QString &term) {
    // When the term is missing, at is -1 and the excerpt starts at 0.
    const qsizetype at = text.indexOf(term, 0, Qt::CaseInsensitive);
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    // Up to 60 characters before the term and 60 after it are kept, folded to single spaces.
    QString s = text.mid(from, term.size() + 120).simplified();
    // The leading ellipsis appears only when text was cut at the front; the trailing one is always
    // added.
    return (from > 0 ? QStringLiteral("…") : QString()) + s + QStringLiteral("…");
}

} // namespace

VoterConsult VoterRegistry::EraseSubject(const QString &code) {
    VoterConsult out;
    if (gateClosed()) {
        // The caller is told to show the password box instead of erasing.
        out.unlockBox = true;
        return out;
    }
    Table &t = voters();
    Voter v;
    try {
        t.setIndex(VoterIndex::Codigo);
        t.seek(QStringLiteral("="), code);
        // Both noMatch and an exact code comparison are needed: an empty code or a record with
        // another code is refused.
        if (code.isEmpty() || t.noMatch() || t.text(VoterField::Codigo) != code) {
            m_services.dialogs.message(
                QStringLiteral("Primeiro escolha a ficha do titular a eliminar."));
            return out;
        }
        // The person's texts are read here, before the record goes, since the notes and history
        // cleanup below need them.
        v = Voter::read(t);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        failed();
        return out;
    }
    // Two separate confirmations are needed; a cancel at either one leaves everything untouched.
    if (!m_services.dialogs.okCancel(
            QStringLiteral("Eliminar titular : ") + v.nome + QStringLiteral("  (Código ") + code +
                QStringLiteral(")\r\nTodos os dados desta pessoa serão apagados do cadastro e do "
                               "histórico. Continuar ?"),
            MsgIcon::Critical, true))
        return out;
    if (!m_services.dialogs.okCancel(
            QStringLiteral("A eliminação NÃO pode ser desfeita.\r\nConfirma a eliminação de ") +
                v.nome + QStringLiteral(" ?"),
            MsgIcon::Critical, true))
        return out;

    FreedSpace freed = FreedSpace::Overwritten;
    try {
        t.setIndex(VoterIndex::Codigo);
        // The record is sought again after the dialogs; if it is gone by then, the NoCurrent error
        // takes the same failure path and nothing else is touched.
        t.seek(QStringLiteral("="), code);
        if (t.noMatch() || t.text(VoterField::Codigo) != code)
            throw StoreError(QStringLiteral("ficha sumiu"), StoreError::NoCurrent);
        // The result says whether the freed space was overwritten now or waits for the server's
        // VACUUM, which picks the final message.
        freed = EraseRecorded(t);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "erase a voter", e);
        failed();
        return out;
    }

    // Every hit in the notes of other records is shown, and taken out only on the user's yes.
    const QStringList texts = identifyingTexts(v);
    struct Place {
        Area area;
        QString where;
        QStringList fields;
    };
    // Each entry names an area, the word shown to the user for a hit there, and the note fields
    // searched.
    const std::vector<Place> places = {
        {Area::Voters,
         QStringLiteral("ficha"),
         {VoterField::Obs, VoterField::Obs2, VoterField::Obs3}},
        {Area::Accounts, QStringLiteral("conta"), {AccountField::Obs2}},
        {Area::Agenda, QStringLiteral("agenda"), {AgendaField::Pes, AgendaField::Agend}},
        {Area::AccountNotes, QStringLiteral("anotação da conta"), {AccountNoteField::Texto}}};
    int removed = 0;
    for (const Place &place : places) {
        // A store failure in one area is logged and reported, and the loop goes on with the next
        // area.
        try {
            auto other = OpenRecorded(m_services.store, m_services.clock, place.area);
            OverwriteFreedSpaceOf(*other);
            other->setIndex(QString());
            for (const QString &field : place.fields) {
                const ColumnHandle column = other->column(field);
                for (const QString &term : texts) {
                    // An empty area is skipped: there is no first record to start a walk from.
                    if (other->recordCount() == 0)
                        break;
                    other->moveFirst();
                    // The filter gets the upper-cased term; each hit is tested again on the
                    // column's own text, case blind, before the user is asked.
                    const FieldFilter filter{field, term.toUpper(), FieldFilter::Contains};
                    for (bool at = other->nextMatching(filter, true); at;
                         at = other->nextMatching(filter, false)) {
                        const QString text = other->text(column);
                        if (!text.contains(term, Qt::CaseInsensitive))
                            continue;
                        const QString name = place.where + u' ' + HistoryCode(place.area, *other);
                        if (!m_services.dialogs.okCancel(
                                QStringLiteral("\"") + term + QStringLiteral("\" aparece em ") +
                                    name + QStringLiteral(":\r\n\r\n") + excerpt(text, term) +
                                    QStringLiteral("\r\n\r\nRetirar daí ?"),
                                MsgIcon::Question, true))
                            continue;
                        QString cleaned = text;
                        // Every occurrence of the term in the field goes, whatever its letter
                        // case.
                        cleaned.replace(term, QString(), Qt::CaseInsensitive);
                        other->edit();
                        other->setValue(column, cleaned);
                        other->update();
                        // The count is of field edits, so one record can add several.
                        ++removed;
                    }
                }
            }
        } catch (const StoreError &e) {
            LogFailure(lcStore, "erase a voter from other records' notes", e);
            failed();
        }
    }
    try {
        // The history is cleaned even when some areas failed above; its own failure is logged and
        // the final message is still shown.
        ForgetInHistory(m_services.store, Area::Voters, code, texts);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "erase a voter from the history", e);
        failed();
    }
    m_services.dialogs.message(
        QStringLiteral("Titular eliminado") +
            (removed ? QStringLiteral(" (e retirado de %1 anotação(ões) de outros registros)")
                           .arg(removed)
                     : QString()) +
            QStringLiteral(".\r\n\r\n") +
            (freed == FreedSpace::VacuumDue
                 ? QStringLiteral("No servidor, o espaço liberado será limpo na próxima "
                                  "manutenção (VACUUM).\r\n\r\n")
                 : QString()) +
            QStringLiteral("ATENÇÃO: as cópias de segurança feitas antes de hoje ainda guardam "
                           "os dados desta pessoa, até que sejam substituídas pelas novas."),
        MsgIcon::Information);
    // The screen is emptied so the erased person no longer shows.
    VoterConsult cleared = ClearVoterScreen();
    return cleared;
}

} // namespace votrana
