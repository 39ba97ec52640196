#pragma once
// The grid Grid1 of the accounts screen as a table model: twenty columns, one row per listed
// account or group break, and a spare row at the bottom that is never filled.

#include "accountconsult.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace votrana {

class AccountsGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        Due,
        Tc,
        Fp,
        Doc,
        Description,
        Amount,
        Position,
        Origin,
        OtherParty,
        PaidDate,
        Fines,
        Notes,
        Fine,
        Interest,
        Surcharge,
        Discount,
        Address,
        Code,
        Seg,
        Spare,
        ColumnCount
    };
    // Rows answer this role with true on a group break.
    static constexpr int BreakRole = Qt::UserRole + 1;

    explicit AccountsGridModel(QObject *parent = nullptr);

    // " Terceiro" over column 8 for receivables, " Destino" for payables.
    void setReceivable(bool receivable);
    bool receivable() const { return m_receivable; }
    // Replaces the rows by a consult's; the weekday shows beside the due date when asked.
    void setRows(const std::vector<GridRow> &rows, bool weekday);
    // Adds newly entered instalments above the spare row.
    void addEntered(const std::vector<AccountRecord> &records);
    void clear();

    // Width of a column in twips; column 0 is wider when the weekday is shown.
    static int widthTwips(int column, bool weekday);
    // The text of a cell as the grid shows it: what was typed into it, or the account's value.
    QString cellText(int row, int column) const;
    // Typing changes what a cell shows, whether or not it reaches a record. Typed into the
    // amount column, the text is also read as the row's amount, as far as it is one so far.
    void setCellText(int row, int column, const QString &text);
    // The row's amount: the account's, or what was typed into its cell; nullopt for none or for
    // a text that is not an amount.
    std::optional<Cents> amountAt(int row) const;
    // Shows an amount the program computed in the money form, and keeps it as the row's amount.
    void setAmount(int row, Cents amount);
    // Empties every cell of a row; the row stays until the next consult.
    void emptyRow(int row);
    // Code of the account on a row, read from its code cell; 0 when that cell holds none.
    qint64 codeAt(int row) const;
    int listedRows() const { return int(m_rows.size()); }
    int spareRow() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    struct Row {
        GridRow row;
        bool weekday = false;
        QStringList typed; // every cell's text once the row has been typed into; empty before
        std::optional<Cents> amount; // the amount cell's value, whatever its text shows
    };
    Row *rowAt(int row);
    const Row *rowAt(int row) const;
    QString shownText(const Row &r, int column) const;
    // The row's cells become plain texts, so that typing can change any of them.
    QStringList &typedCells(int row);

    std::vector<Row> m_rows;
    Row m_spare; // the bottom row, never filled by a consult
    bool m_receivable = true;
};

// "Dom" .. "Sab" for a date.
QString WeekdayName(const QDate &date);

} // namespace votrana
