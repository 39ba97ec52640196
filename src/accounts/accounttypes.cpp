/*
 * Table model behind the account types grid: it loads the types from their store table, adds new
 * codes and writes each edited description straight back. The table is opened lazily by table()
 * and shared with the printout. m_rows mirrors the stored types, and the extra spare row shown
 * after them is held apart in m_spare. load fills m_rows and add appends to it. keyPressed changes
 * one cell and then seeks the row's code in the table to store that row's description.
 */
#include "accounttypes.h"

#include "fields.h"
#include "logging.h"
#include "services.h"

namespace votrana {

AccountTypes::AccountTypes(Services &services, QObject *parent)
    : QAbstractTableModel(parent), m_services(services) {}

AccountTypes::~AccountTypes() = default;

// The table is opened on the first call and kept, so every method and the printout share one
// cursor and its current index.
Table &AccountTypes::table() {
    if (!m_table)
        m_table = m_services.store.open(Area::AccountTypes);
    return *m_table;
}

void AccountTypes::load() {
    using namespace AccountTypeField;
    // The spare row is emptied together with the rows, inside one reset.
    beginResetModel();
    m_rows.clear();
    m_spare = {QString(), QString()};
    try {
        Table &t = table();
        t.setIndex(AccountTypeIndex::ByType);
        if (t.recordCount() > 0) {
            for (t.moveFirst(); t.hasCurrent(); t.moveNext()) {
                // A type whose description starts with "*" is removed from the table during the
                // walk, each in its own transaction, and never enters the grid.
                if (t.text(Desc).startsWith(QLatin1Char('*'))) {
                    Transaction tx(t);
                    t.remove();
                    tx.commit();
                    continue;
                }
                m_rows.push_back({t.text(Tc), t.text(Desc)});
            }
        }
    } catch (const StoreError &e) {
        // On a store failure, the rows read before it stay in the grid. endResetModel still runs,
        // so the view is never left inside a reset.
        LogFailure(lcStore, __func__, e);
        m_services.dialogs.message(QStringLiteral("Não foi possível ler os tipos de conta."));
    }
    endResetModel();
}

bool AccountTypes::add() {
    const QString code = m_services.dialogs.input(QStringLiteral("Digite o Código da conta"));
    // An empty answer adds nothing and touches neither the table nor the grid.
    if (code.isEmpty())
        return false;
    try {
        Table &t = table();
        // The new record gets only its code; its description stays empty until it is typed in the
        // grid.
        Transaction tx(t);
        t.addNew();
        t.setValue(AccountTypeField::Tc, code);
        t.update();
        tx.commit();
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        m_services.dialogs.message(QStringLiteral("Algo de errado aconteceu, favor verificar !!!"));
        return false;
    }
    // The grid row is appended only after the commit succeeds, and always at the end. The grid
    // therefore shows it last until the next load re-sorts by code.
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back({code, QString()});
    endInsertRows();
    return true;
}

bool AccountTypes::keyPressed(int &row, int &column, Key key, QChar ch) {
    using namespace AccountTypeField;
    // A key in the code column is redirected to the first row's description, so codes are never
    // typed here. row and column are references, so the caller sees the moved position.
    if (column == Code) {
        row = 0;
        column = Description;
    }
    // Row m_rows.size() is accepted as well; that index is the spare row.
    if (row < 0 || row > int(m_rows.size()))
        return false;
    QStringList &cells = row == int(m_rows.size()) ? m_spare : m_rows[size_t(row)];
    // Characters are stored in upper case, and Backspace on an empty cell does nothing. Enter
    // changes no text but still goes on to store the description.
    if (key == Key::Character)
        cells[column] += ch.toUpper();
    else if (key == Key::Backspace && !cells[column].isEmpty())
        cells[column].chop(1);
    emit dataChanged(index(row, column), index(row, column));
    const QString code = cells[Code];
    try {
        Table &t = table();
        t.setIndex(AccountTypeIndex::ByType);
        // The row's code selects the record to write. A code the table lacks, such as the spare
        // row's empty code, returns false before anything is stored.
        t.seek(QStringLiteral("="), code);
        if (t.noMatch() || !t.hasCurrent())
            return false;
        // A cell holding only a backslash is cleared.
        if (cells[column].trimmed() == QStringLiteral("\\")) {
            cells[column].clear();
            emit dataChanged(index(row, column), index(row, column));
        }
        if (column != Description)
            return false;
        Transaction tx(t);
        t.edit();
        // The stored description is trimmed and cut to 30 characters, even though the cell keeps
        // what was typed.
        t.setValue(Desc, cells[column].trimmed().left(30));
        t.update();
        tx.commit();
        return true;
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        // An edit that the failure left open is cancelled, so the shared table does not stay in
        // edit mode for the next call.
        if (m_table && m_table->editing())
            m_table->cancelUpdate();
        m_services.dialogs.message(
            QStringLiteral("Algo de errado aconteceu , favor verificar os dados ."));
    }
    return false;
}

QString AccountTypes::cellText(int row, int column) const {
    if (row < 0 || row > int(m_rows.size()) || column < 0 || column >= ColumnCount)
        return {};
    return row == int(m_rows.size()) ? m_spare[column] : m_rows[size_t(row)][column];
}

int AccountTypes::rowCount(const QModelIndex &parent) const {
    // There is always one row more than m_rows, for the spare row.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int AccountTypes::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AccountTypes::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return cellText(index.row(), index.column());
}

QVariant AccountTypes::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Every section other than Code gets the description heading.
    return section == Code ? QStringLiteral(" Cod ")
                           : QStringLiteral(" Descrição do Tipo de Conta ");
}

} // namespace votrana
