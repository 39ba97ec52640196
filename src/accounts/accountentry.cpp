/*
 * Stores a new entry as one or more instalments. store validates the date, amount and instalment
 * count, then under one transaction takes the highest code in use and adds consecutive records.
 * Each record gets a due date stepped by month, status "NP", a document from the typed text and a
 * description numbered per instalment. A store error is logged and shown, the commit is skipped,
 * and the result reports nothing stored.
 */
#include "accountentry.h"

#include "accountdates.h"
#include "fields.h"
#include "history.h"
#include "logging.h"
#include "services.h"

namespace votrana {

namespace {

const QString kWrong = QStringLiteral("Algo de errado aconteceu, favor verificar !!!");

// The digits at the start of a text; -1 when it starts with none.
qint64 LeadingNumber(const QString &text) {
    const QString t = text.trimmed();
    int n = 0;
    // At most 15 digits are read, which keeps toLongLong far within qint64.
    while (n < t.size() && n < 15 && t.at(n).isDigit())
        ++n;
    return n == 0 ? -1 : t.left(n).toLongLong();
}

} // namespace

int InstalmentCount(const QString &typed) {
    const qint64 n = LeadingNumber(typed);
    // Zero or a text without leading digits means one instalment.
    return n <= 0 ? 1 : int(std::min<qint64>(n, kMaxInstalments));
}

QString InstalmentDescription(const QString &typed, int i, int n, bool numberInstalments) {
    const QString d = typed.trimmed();
    // Typing "aluguel" with i=2 and n=3 gives "aluguel  2ª PARC.". Only the suffix is upper-cased,
    // and the whole is cut to 30 characters.
    if (n > 1 && numberInstalments)
        return (d + QStringLiteral("  ") +
                (QString::number(i) + QStringLiteral("ª Parc.")).toUpper())
            .left(30);
    return d.toUpper().left(30);
}

AccountEntry::AccountEntry(Services &services) : m_services(services) {}

// This moves the table to its code index and needs m_table open. A NoCurrent failure means an
// empty table and gives 0; any other failure propagates to store's handler.
qint64 AccountEntry::highestCode() {
    // The highest code any record carries, so that a new code never repeats one in use.
    m_table->setIndex(AccountIndex::ByCode);
    try {
        m_table->moveLast();
    } catch (const StoreError &e) {
        if (e.kind() != StoreError::NoCurrent)
            throw;
        return 0; // an empty table
    }
    return m_table->hasCurrent() ? qint64(m_table->number(AccountField::CodCont)) : 0;
}

EntryResult AccountEntry::store(const EntryInput &in) {
    using namespace AccountField;
    EntryResult res;
    const QDate first = BoxDate(in.date);
    if (!first.isValid()) {
        m_services.dialogs.message(QStringLiteral("Data incorreta , favor corrigir !!!"));
        res.badDate = true;
        return res;
    }
    std::optional<Cents> amount;
    if (!in.amount.trimmed().isEmpty()) {
        const Cents::Reading r = Cents::parse(in.amount, Cents::Strict);
        if (!r.ok()) {
            const QString refusal = AmountRefusal(r.problem);
            m_services.dialogs.message(refusal.isEmpty() ? kWrong : refusal);
            return res;
        }
        // A blank, zero or negative amount leaves the instalments without a value.
        if (r.value > Cents(0))
            amount = r.value;
    }
    // The raw number is checked before InstalmentCount caps it, so too many instalments are
    // refused rather than cut down.
    if (LeadingNumber(in.count) > kMaxInstalments) {
        m_services.dialogs.message(
            QStringLiteral("Número de parcelas acima do limite de %1 !!!").arg(kMaxInstalments));
        return res;
    }
    const int n = InstalmentCount(in.count);
    const QString docText = in.document.trimmed();
    qint64 doc = LeadingNumber(docText);

    try {
        if (!m_table)
            m_table = OpenRecorded(m_services.store, m_services.clock, Area::Accounts);
        Table &t = *m_table;
        Transaction tx(t);
        // The highest code is read inside the transaction, so taking codes and adding records
        // happen under the same write.
        const qint64 base = highestCode();
        std::vector<AccountRecord> made;
        for (int i = 1; i <= n; ++i) {
            AccountRecord r;
            r.code = base + i;
            r.tipo = QString(in.kind);
            r.due = InstalmentDate(first, i - 1);
            r.posicao = QStringLiteral("NP");
            r.tc = in.titleMark.trimmed().left(1).toUpper();
            r.fp = in.payForm.trimmed().left(3).toUpper();
            if (!docText.isEmpty()) {
                if (doc < 0) {
                    r.obs = docText.left(30); // not a number: every instalment carries it as typed
                } else {
                    // With automatic documents a typed 100 over three instalments gives 101, 102
                    // and 103. Without it, each instalment carries 100.
                    if (in.automaticDocuments)
                        ++doc;
                    r.obs = QString::number(doc);
                }
            }
            r.amount = amount;
            r.desc = InstalmentDescription(in.description, i, n, in.numberInstalments);

            t.addNew();
            t.setValue(CodCont, r.code);
            t.setValue(Tipo, r.tipo);
            t.setValue(DataPag1, r.due);
            t.setValue(Posicao, r.posicao);
            t.setValue(Tc, r.tc);
            t.setValue(Fp, r.fp);
            if (!r.obs.isEmpty())
                t.setValue(AccountField::Obs, r.obs);
            if (r.amount)
                t.setValue(Valor, AmountToStored(r.amount));
            t.setValue(Desc, r.desc);
            t.update();
            made.push_back(r);
        }
        tx.commit();
        // stored and records are set only after the commit succeeds.
        res.stored = true;
        res.records = std::move(made);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        m_services.dialogs.message(kWrong);
    }
    return res;
}

} // namespace votrana
