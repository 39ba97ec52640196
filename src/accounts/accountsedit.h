#pragma once
// The accounts grid as the editor of the accounts: every key press stores the whole cell into
// its field, a new due date by double click, deletion, and the payment taken for a receipt.
// Typing, re-dating and deleting pass the accounts password gate first.

#include "accountrecord.h"

#include <functional>
#include <memory>
#include <optional>

namespace votrana {

class AccountsGridModel;
struct Gates;
struct Services;
class Table;

// What a payment for a receipt gave: the amounts and texts stored, for the printout.
struct Payment {
    QDate paidOn;
    Cents amount; // charged, fine included
    Cents fine;
    QString form;         // "DIN", "CHE" ...
    AccountRecord record; // the account after the payment
};

class AccountsEditor {
  public:
    enum class Key { Character, Backspace, Enter };
    enum class Outcome {
        Stored,   // the cell reached its field
        CellOnly, // the cell changed, no record behind it (or a column without a field)
        Locked,   // the password is asked; nothing changed
        Failed,   // the notice was shown; nothing committed
    };

    AccountsEditor(Services &services, Gates &gates, AccountsGridModel &grid);
    ~AccountsEditor();

    // False, after the notice, while the accounts password is asked: the caller shows its
    // hidden password box.
    bool gateOpen();
    // Enter in the hidden password box: true when the lock was cleared.
    bool unlock(const QString &typed);

    // One key press in the grid at (row, column); the cell moves to the first account's first
    // column when it is in the due-date column.
    Outcome keyPressed(int &row, int &column, Key key, QChar ch = QChar());
    // Ctrl+D: today's date is added to the cell, and the cell stored.
    Outcome appendToday(int &row, int &column);
    // An arrow key leaving the amount column: the amount is shown in the money form again.
    void reformatAmount(int row);

    // Double click on the T/P column: asks the new due date. True when it was stored.
    bool redate(int row, int column);
    // "Excluir" on a row: asks, deletes, empties the row. True when the account was deleted.
    bool remove(int row);
    // "Recibo" on a row of a receivable: takes the payment and stores it. nullopt when nothing
    // was paid (a wrong row, a refused amount, a cancelled box, a failure).
    std::optional<Payment> takePayment(int row, bool receivable);

  private:
    Table &table();
    // The account of a row, made current; false when the row has no account behind it.
    bool seekRow(int row);
    // The steps every key shares: the due-date column moves, the gate, the code cell refused,
    // the cell changed and stored.
    Outcome editCell(int &row, int &column, const std::function<QString(QString)> &change);
    Outcome storeCell(int row, int column);
    // After a failure the caller has logged: drops the record's pending change and tells the
    // user the notice given, or the general one.
    void abandonEdit(const QString &notice = QString());

    Services &m_services;
    Gates &m_gates;
    AccountsGridModel &m_grid;
    std::shared_ptr<Table> m_table;
};

} // namespace votrana
