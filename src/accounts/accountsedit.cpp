/*
 * Edits accounts through the grid. Each change to a cell is written, inside a transaction, into
 * the field of the account whose code that row's code cell shows. Deletion, re-dating and payment
 * ask the user through dialogs before writing. Every write first seeks the account by that code,
 * and the paths with dialogs seek again after the last one, so they act on the account the row
 * shows at that moment. Store failures and refused amounts are logged, any pending edit is
 * cancelled and a notice is shown.
 */
#include "accountsedit.h"

#include "accountdates.h"
#include "accountsgrid.h"
#include "fields.h"
#include "gates.h"
#include "history.h"
#include "logging.h"
#include "services.h"

namespace votrana {

namespace {

using Col = AccountsGridModel::Column;

const QString kStoreFailed =
    QStringLiteral("Algo de errado aconteceu , favor verificar os dados .");
const QString kNoReceiptRow =
    QStringLiteral("Para ter acesso ao recibo primeiro clique em cima da conta desejada.");

// Thrown when a typed cell cannot become its field; caught with the store's failures. It
// carries the message the user is told, when it has one of its own.
struct UnreadableCell : std::runtime_error {
    // An empty notice makes abandonEdit fall back to the general store-failure message.
    UnreadableCell(const char *what, QString notice)
        : std::runtime_error(what), message(std::move(notice)) {}
    QString message;
};

// A blank cell clears the field with an invalid QVariant. Otherwise the text is parsed as it would
// be while typing, and any reading that is not ok is thrown so that storeCell reports it: with
// AmountRefusal's text for a too-large or sub-cent amount, with the general message for anything
// else.
QVariant AmountValue(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    const Cents::Reading r = Cents::parse(t, Cents::WhileTyping);
    if (!r.ok())
        throw UnreadableCell("an amount the accounts cannot keep", AmountRefusal(r.problem));
    return AmountToStored(r.value);
}

// The position is trimmed and upper-cased before the comparison, so " pg " counts as paid.
bool IsPaid(const AccountRecord &r) {
    return r.posicao.trimmed().toUpper() == QStringLiteral("PG");
}

// Shared by both payment notices: the paid date, or a placeholder when none is stored, and the
// stored amount in grouped form, or 0,00 when the record has none.
QString PaymentTold(const AccountRecord &r) {
    return QStringLiteral("em %1, no valor de R$ %2")
        .arg(r.paid.isValid() ? BoxText(r.paid) : QStringLiteral("data não informada"),
             r.amount ? r.amount->format(Cents::Grouped) : QStringLiteral("0,00"));
}

QString PaidAgainQuestion(const AccountRecord &r) {
    return QStringLiteral(
               "Esta conta já foi paga %1.\r\n\r\nCobrar novamente e emitir outro recibo ?")
        .arg(PaymentTold(r));
}

QString PaidElsewhereNotice(const AccountRecord &r) {
    return QStringLiteral("Esta conta acaba de ser paga em outro computador, %1. Nada foi cobrado.")
        .arg(PaymentTold(r));
}

} // namespace

AccountsEditor::AccountsEditor(Services &services, Gates &gates, AccountsGridModel &grid)
    : m_services(services), m_gates(gates), m_grid(grid) {}

AccountsEditor::~AccountsEditor() = default;

// Opened on first use rather than in the constructor, and kept for the editor's later calls.
Table &AccountsEditor::table() {
    if (!m_table)
        m_table = OpenRecorded(m_services.store, m_services.clock, Area::Accounts);
    return *m_table;
}

// Cancels only when the table exists and is in edit mode, so it may run after a failure that came
// before edit(). The message is shown either way.
void AccountsEditor::abandonEdit(const QString &notice) {
    if (m_table && m_table->editing())
        m_table->cancelUpdate();
    m_services.dialogs.message(notice.isEmpty() ? kStoreFailed : notice);
}

bool AccountsEditor::gateOpen() {
    if (AccountsGateOpen(m_gates))
        return true;
    m_services.dialogs.message(QStringLiteral("Favor digitar senha para Acesso !!!"));
    return false;
}

bool AccountsEditor::unlock(const QString &typed) {
    return UnlockAccounts(m_gates, typed);
}

// Goes by the code cell, not the row number. A row whose code cell is blank, not a number, or zero
// or below has no account; the spare row and emptied rows are such rows. The index is set to code
// order before each seek, so the seek is by code whatever index was current.
bool AccountsEditor::seekRow(int row) {
    const qint64 code = m_grid.codeAt(row);
    if (code <= 0)
        return false;
    Table &t = table();
    t.setIndex(AccountIndex::ByCode);
    t.seek(QStringLiteral("="), code);
    return !t.noMatch() && t.hasCurrent();
}

AccountsEditor::Outcome AccountsEditor::editCell(int &row, int &column,
                                                 const std::function<QString(QString)> &change) {
    // A key in the due-date column is moved to row 0, column Tc, and the caller's row and column
    // follow through the references. Typing never reaches the due date, which only redate changes.
    if (column == Col::Due) {
        row = 0;
        column = Col::Tc;
    }
    // The move happens before the gate check, so a locked grid still sees the cursor moved.
    if (!gateOpen())
        return Outcome::Locked;
    // The code cell ties the row to its account: typed over, the row would edit another one.
    if (column == Col::Code)
        return Outcome::CellOnly;
    // The whole cell text after the change is stored, not only the key: the key C on a cell
    // holding AB writes ABC.
    m_grid.setCellText(row, column, change(m_grid.cellText(row, column)));
    return storeCell(row, column);
}

AccountsEditor::Outcome AccountsEditor::keyPressed(int &row, int &column, Key key, QChar ch) {
    // Enter, or Backspace on an empty cell, leaves the text as it was, but the cell is still
    // stored again.
    return editCell(row, column, [&](QString text) {
        if (key == Key::Character)
            text += ch;
        else if (key == Key::Backspace && !text.isEmpty())
            text.chop(1);
        return text;
    });
}

AccountsEditor::Outcome AccountsEditor::appendToday(int &row, int &column) {
    const QString today = BoxText(m_services.clock.today());
    // Today's date is appended to whatever the cell already holds; it does not replace the text.
    return editCell(row, column, [&](const QString &text) { return text + today; });
}

AccountsEditor::Outcome AccountsEditor::storeCell(int row, int column) {
    using namespace AccountField;
    // Which field each column writes, and how many characters of the trimmed text it keeps
    // (-1: all of them).
    struct Target {
        const QString *field;
        int keep;
    };
    // keep is read only for text columns; the amount and date columns go through their own
    // conversions, so their 0 is never applied. Due, Fine, Interest, Surcharge, Discount, Code,
    // Seg and Spare are absent, so edits to them change the grid only.
    static const QHash<int, Target> targets = {
        {Col::Tc, {&Tc, 5}},
        {Col::Fp, {&Fp, 6}},
        {Col::Doc, {&Obs, 30}},
        {Col::Description, {&Desc, 30}},
        {Col::Amount, {&Valor, 0}},
        {Col::Position, {&Posicao, 2}},
        {Col::Origin, {&Origem, 10}},
        {Col::OtherParty, {&Dest, 20}},
        {Col::PaidDate, {&DataPag2, 0}},
        {Col::Fines, {&Extras, 0}},
        {Col::Notes, {&Obs2, -1}},
        {Col::Address, {&Endereco, -1}},
    };
    try {
        // A row without an account returns before anything is written, so typing on the spare row
        // changes only the grid.
        if (!seekRow(row))
            return Outcome::CellOnly;
        // A lone dash empties the cell on screen too. It is then stored as a blank: null for the
        // amount and date columns, an empty text for the rest.
        if (m_grid.cellText(row, column).trimmed() == QStringLiteral("-"))
            m_grid.setCellText(row, column, QString());
        const auto target = targets.constFind(column);
        if (target == targets.cend())
            return Outcome::CellOnly;
        const QString text = m_grid.cellText(row, column).trimmed();
        QVariant value;
        if (column == Col::Amount || column == Col::Fines) {
            value = AmountValue(text);
        } else if (column == Col::PaidDate) {
            const QDate d = BoxDate(text);
            value = d.isValid() ? QVariant(d) : QVariant();
        } else {
            // The text is trimmed, then cut: a 40-character description keeps its first 30, and
            // PGX typed as the position stores PG.
            value = target->keep < 0 ? text : text.left(target->keep);
        }
        Table &t = table();
        // The edit, the value and the update share one transaction. commit is reached only after
        // update returns, and a throw goes to abandonEdit, which cancels the pending edit.
        Transaction tx(t);
        t.edit();
        t.setValue(*target->field, value);
        t.update();
        tx.commit();
        return Outcome::Stored;
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        abandonEdit();
    } catch (const UnreadableCell &e) {
        LogFailure(lcStore, __func__, e);
        abandonEdit(e.message);
    }
    return Outcome::Failed;
}

// With an empty due-date cell, as on a break row, the spare row or an emptied row, the amount text
// is only trimmed. Otherwise a row amount, when the text read as one, is written back in the
// grouped money form.
void AccountsEditor::reformatAmount(int row) {
    const QString text = m_grid.cellText(row, Col::Amount);
    if (m_grid.cellText(row, Col::Due).trimmed().isEmpty()) {
        m_grid.setCellText(row, Col::Amount, text.trimmed());
        return;
    }
    if (text.trimmed().isEmpty())
        return;
    // A text that is not an amount stays as typed, as the money form cannot show it.
    if (const std::optional<Cents> amount = m_grid.amountAt(row))
        m_grid.setAmount(row, *amount);
}

// Only the T/P column answers a double click. The account is sought before the question so that
// its description can go to the input box, and sought again after it.
bool AccountsEditor::redate(int row, int column) {
    if (column != Col::Tc || !gateOpen())
        return false;
    try {
        if (!seekRow(row))
            return false;
        Table &t = table();
        const QString answer = m_services.dialogs.input(
            QStringLiteral("Digite a nova data de Vencimento desta Conta ?"),
            t.text(AccountField::Desc));
        // An answer that does not read as a date stores nothing and returns false with no notice.
        const QDate d = BoxDate(answer.trimmed());
        if (!d.isValid())
            return false;
        // The answer may have been typed while another workstation changed the table.
        if (!seekRow(row))
            return false;
        Transaction tx(t);
        t.edit();
        t.setValue(AccountField::DataPag1, d);
        t.update();
        tx.commit();
        // The cell shows the answer as it was typed, not reformatted.
        m_grid.setCellText(row, Col::Due, answer);
        return true;
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        abandonEdit();
    }
    return false;
}

bool AccountsEditor::remove(int row) {
    if (!gateOpen())
        return false;
    try {
        if (!seekRow(row)) {
            m_services.dialogs.message(
                QStringLiteral("Clique primeiro em cima da conta que deseja apagar !"));
            return false;
        }
        // The question is built from the grid's cells, not from the record.
        const QString question = QStringLiteral("Certeza de apagar a conta de ") +
                                 m_grid.cellText(row, Col::Due) + QStringLiteral(" - ") +
                                 m_grid.cellText(row, Col::Description) +
                                 QStringLiteral("    R$ ") + m_grid.cellText(row, Col::Amount);
        if (!m_services.dialogs.okCancel(question, MsgIcon::Warning, true))
            return false;
        if (seekRow(row)) {
            Table &t = table();
            Transaction tx(t);
            t.remove();
            tx.commit();
        }
        // The row stays in the grid with every cell blank, its code cell included, so later seeks
        // on it find no account.
        m_grid.emptyRow(row);
        m_services.dialogs.message(QStringLiteral("Conta apagada !!!"));
        return true;
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        abandonEdit();
    }
    return false;
}

// The checks run in this order: a receivable row with at least one whole real, the gate, the
// account found, then a confirmation if it is already paid. The charged amount must be at least
// the stored one, and the difference is stored as the fine: stored 100,00 and typed 112,50 give a
// fine of 12,50.
std::optional<Payment> AccountsEditor::takePayment(int row, bool receivable) {
    using namespace AccountField;
    // The receipt needs at least one whole real in the row's amount.
    const std::optional<Cents> amount = m_grid.amountAt(row);
    // An amount below one real, such as 0,99, is refused the same way as a row with no amount.
    if (!receivable || !amount || amount->whole() == 0) {
        m_services.dialogs.message(kNoReceiptRow);
        return std::nullopt;
    }
    if (!gateOpen())
        return std::nullopt;
    try {
        if (!seekRow(row)) {
            m_services.dialogs.message(kNoReceiptRow);
            return std::nullopt;
        }
        Table &t = table();
        const AccountRecord before = ReadAccount(t);
        if (IsPaid(before) &&
            !m_services.dialogs.okCancel(PaidAgainQuestion(before), MsgIcon::Warning, true))
            return std::nullopt;
        const QDate today = m_services.clock.today();
        // These are notices only: an early or late payment is still taken, and a record without a
        // due date gets neither notice.
        if (before.due.isValid() && today < before.due)
            m_services.dialogs.message(QStringLiteral(" ADIANTAMENTO DO PAGAMENTO !!!"));
        else if (before.due.isValid() && today > before.due)
            m_services.dialogs.message(QStringLiteral(" PAGAMENTO COM ATRASO !!!"));

        // A record without an amount counts as zero due, so any amount typed is accepted and all
        // of it becomes the fine.
        const Cents due = before.amount.value_or(Cents());
        const QString typed = m_services.dialogs
                                  .input(QStringLiteral("Digite o Valor Cobrado + Multa"),
                                         QString(), due.format(Cents::Grouped))
                                  .trimmed();
        // A blank answer ends the payment with no notice.
        if (typed.isEmpty())
            return std::nullopt;
        const Cents::Reading reading = Cents::parse(typed, Cents::WhileTyping);
        if (!reading.ok()) {
            const QString refusal = AmountRefusal(reading.problem);
            m_services.dialogs.message(refusal.isEmpty() ? kStoreFailed : refusal);
            return std::nullopt;
        }
        const Cents charged = reading.value;
        if (charged < due) {
            m_services.dialogs.message(QStringLiteral("Valor menor que o cobrado !!! "));
            return std::nullopt;
        }
        // The form is upper-cased, so din is stored as DIN. A blank form leaves the Fp field as it
        // was, and any form is cut to six characters.
        const QString form =
            m_services.dialogs.input(QStringLiteral("Digite A Forma Do Pagamento :\r\n\r\nDin,Che"))
                .trimmed()
                .toUpper();

        Payment p;
        p.paidOn = today;
        p.amount = charged;
        p.fine = charged - due;
        p.form = form;
        if (!seekRow(row))
            return std::nullopt;
        Transaction tx(t);
        // Another workstation may have taken the payment while the boxes were up.
        const AccountRecord now = ReadAccount(t);
        // Only a change from unpaid to paid is refused. When the user chose to charge an already
        // paid account again, the new payment is written over the earlier one.
        if (!IsPaid(before) && IsPaid(now)) {
            tx.rollback();
            m_services.dialogs.message(PaidElsewhereNotice(now));
            return std::nullopt;
        }
        t.edit();
        t.setValue(DataPag2, today);
        t.setValue(Valor, AmountToStored(p.amount));
        t.setValue(Extras, AmountToStored(p.fine));
        t.setValue(Posicao, QStringLiteral("PG"));
        // The form of payment has its own field; the document number stays in obs.
        if (!form.isEmpty())
            t.setValue(Fp, form.left(6));
        t.update();
        tx.commit();
        // Read back after commit, so the printout shows what was stored.
        p.record = ReadAccount(t);

        // The grid changes only after commit, so a failure leaves it as it was. setAmount also
        // keeps the charged amount as the row's amount.
        m_grid.setCellText(row, Col::PaidDate, BoxText(today));
        m_grid.setAmount(row, p.amount);
        m_grid.setCellText(row, Col::Fines, p.fine.format(Cents::Shortest));
        m_grid.setCellText(row, Col::Position, QStringLiteral("PG"));
        if (!form.isEmpty())
            m_grid.setCellText(row, Col::Fp, form.left(6));
        return p;
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        abandonEdit();
    }
    return std::nullopt;
}

} // namespace votrana
