#pragma once
// The account types of the accounts screen: a code and a description each, kept in their own
// table and edited in a small grid whose every key press stores the description again.

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <vector>

namespace votrana {

struct Services;
class Table;

class AccountTypes : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Code, Description, ColumnCount };
    enum class Key { Character, Backspace, Enter };

    explicit AccountTypes(Services &services, QObject *parent = nullptr);
    ~AccountTypes() override;

    // Fills the grid from the table; types whose description begins with "*" are deleted.
    void load();
    // "&Incluir T.C.": asks the code and adds a type without description. True when added.
    bool add();
    // One key press at (row, column); the editing moves to the first type's description when
    // it is in the code column. True when the description was stored.
    bool keyPressed(int &row, int &column, Key key, QChar ch = QChar());
    // The types' table, opened on first use; the printout reads it afresh.
    Table &table();

    QString cellText(int row, int column) const;
    static int widthTwips(int column) { return column == Code ? 700 : 5000; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    Services &m_services;
    std::shared_ptr<Table> m_table;
    std::vector<QStringList> m_rows; // code, description; the spare row is not held
    QStringList m_spare{QString(), QString()};
};

} // namespace votrana
