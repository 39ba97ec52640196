#pragma once
// The grid Grid1 of the accounts screen as a table model: twenty columns, one row per listed
// account or group break, and a spare row at the bottom that is never filled.

#include "accountconsult.h"

#include <QAbstractTableModel>

namespace votrana {

class AccountsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Due, Tc, Fp, Doc, Description, Amount, Position, Origin, OtherParty, PaidDate, Fines,
        Notes, Fine, Interest, Surcharge, Discount, Address, Code, Seg, Spare, ColumnCount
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
    // The text of a cell as the grid shows it.
    QString cellText(int row, int column) const;
    // Code of the account on a row; 0 on breaks and the spare row.
    qint64 codeAt(int row) const;
    int listedRows() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row {
        GridRow row;
        bool weekday = false;
    };
    std::vector<Row> m_rows;
    bool m_receivable = true;
};

// "Dom" .. "Sab" for a date.
QString WeekdayName(const QDate &date);

} // namespace votrana
