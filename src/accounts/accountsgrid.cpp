/*
 * Holds the listed accounts and group breaks as rows of a Qt table model, with one spare row past
 * the last. A row shows its record's values until one of its cells is edited. From then on every
 * cell of that row is held as plain text and shown as typed, while a separate amount value follows
 * the amount column. Group breaks show their text in the description column only, and the Spare
 * column always shows empty text.
 */
#include "accountsgrid.h"

#include "accountdates.h"

namespace votrana {

// dayOfWeek gives 1 for Monday through 7 for Sunday, so % 7 puts Sunday at index 0, Dom. The check
// comes first because an invalid date's dayOfWeek is 0, which would also land on Dom.
QString WeekdayName(const QDate &date) {
    static const char *names[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
    if (!date.isValid())
        return {};
    return QString::fromLatin1(names[date.dayOfWeek() % 7]);
}

namespace {

// The fine, interest, surcharge and discount columns show what the record holds, of whatever
// type it was stored: a number with the decimal comma, anything else as its text.
QString StoredValueText(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return {};
    // Doubles print with up to 15 significant digits and a decimal comma, so 2.5 shows 2,5 and
    // 10.0 shows 10. Any other type shows QVariant's text.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    return value.toString();
}

} // namespace

AccountsGridModel::AccountsGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// Only the OtherParty header depends on this flag, so only that section is announced as changed.
void AccountsGridModel::setReceivable(bool receivable) {
    m_receivable = receivable;
    emit headerDataChanged(Qt::Horizontal, OtherParty, OtherParty);
}

// A reset drops every typed cell, the spare row's included. Break rows get no amount, so amountAt
// gives nullopt for them, and each row keeps the weekday flag given here.
void AccountsGridModel::setRows(const std::vector<GridRow> &rows, bool weekday) {
    beginResetModel();
    m_rows.clear();
    m_spare = Row{};
    m_rows.reserve(rows.size());
    for (const GridRow &r : rows)
        m_rows.push_back({r, weekday, {}, r.isBreak ? std::nullopt : r.record.amount});
    endResetModel();
}

// Entered rows go after the listed ones and before the spare row, and never show the weekday: with
// 5 rows and 3 records they become rows 5 to 7, and the spare row moves from 5 to 8.
void AccountsGridModel::addEntered(const std::vector<AccountRecord> &records) {
    if (records.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(records.size()) - 1);
    for (const AccountRecord &r : records)
        m_rows.push_back({GridRow{false, r, {}}, false, {}, r.amount});
    endInsertRows();
}

void AccountsGridModel::clear() {
    setRows({}, false);
}

// Widths are indexed by Column, and an out-of-range column gives 0. The due column widens to 1300
// only when the weekday is shown.
int AccountsGridModel::widthTwips(int column, bool weekday) {
    static const int widths[ColumnCount] = {1000, 350,  500,  1200, 3000, 1000, 400,
                                            700,  2000, 1000, 1000, 5000, 700,  700,
                                            700,  700,  4500, 20,   400,  700};
    if (column == Due && weekday)
        return 1300;
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

// Index size() is valid and names the spare row; a negative index or any index beyond it gives
// null.
AccountsGridModel::Row *AccountsGridModel::rowAt(int row) {
    if (row < 0 || row > int(m_rows.size()))
        return nullptr;
    return row == int(m_rows.size()) ? &m_spare : &m_rows[size_t(row)];
}

const AccountsGridModel::Row *AccountsGridModel::rowAt(int row) const {
    return const_cast<AccountsGridModel *>(this)->rowAt(row);
}

// Once a row has typed cells, they answer for every column. The spare row without typed cells is
// empty.
QString AccountsGridModel::cellText(int row, int column) const {
    if (row < 0 || row > int(m_rows.size()) || column < 0 || column >= ColumnCount)
        return {};
    const Row &gr = row == int(m_rows.size()) ? m_spare : m_rows[size_t(row)];
    if (!gr.typed.isEmpty())
        return gr.typed.at(column);
    if (row == int(m_rows.size()))
        return {};
    return shownText(gr, column);
}

// The first edit copies every cell's current text into typed. The list is built in a local and
// moved in at the end, because cellText reads from the record only while typed is still empty.
QStringList &AccountsGridModel::typedCells(int row) {
    Row &gr = row == int(m_rows.size()) ? m_spare : m_rows[size_t(row)];
    if (gr.typed.isEmpty()) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c)
            cells << cellText(row, c);
        gr.typed = std::move(cells);
    }
    return gr.typed;
}

void AccountsGridModel::setCellText(int row, int column, const QString &text) {
    if (row < 0 || row > int(m_rows.size()) || column < 0 || column >= ColumnCount)
        return;
    typedCells(row)[column] = text;
    // In the amount column the row's amount is re-read from the new text, so a text that is not an
    // amount leaves the row with no amount.
    if (column == Amount)
        rowAt(row)->amount = Cents::parse(text, Cents::WhileTyping).amount();
    emit dataChanged(index(row, column), index(row, column));
}

std::optional<Cents> AccountsGridModel::amountAt(int row) const {
    const Row *r = rowAt(row);
    return r ? r->amount : std::nullopt;
}

// Text and value are set together, so they match even when the typed text had been read
// differently.
void AccountsGridModel::setAmount(int row, Cents amount) {
    if (!rowAt(row))
        return;
    typedCells(row)[Amount] = amount.format(Cents::Grouped);
    rowAt(row)->amount = amount;
    emit dataChanged(index(row, Amount), index(row, Amount));
}

// Text and amount are cleared, so the row has no code or amount left. It keeps its place and its
// break flag until the next setRows.
void AccountsGridModel::emptyRow(int row) {
    if (row < 0 || row > int(m_rows.size()))
        return;
    QStringList &cells = typedCells(row);
    for (QString &c : cells)
        c.clear();
    rowAt(row)->amount.reset();
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// Used only for listed rows without typed cells. The amount column comes from the row's own
// amount, which starts as the record's, and fines use the shortest form.
QString AccountsGridModel::shownText(const Row &gr, int column) const {
    if (gr.row.isBreak)
        return column == Description ? gr.row.breakText : QString();
    const AccountRecord &r = gr.row.record;
    switch (Column(column)) {
    case Due:
        return gr.weekday ? BoxText(r.due) + QLatin1Char(' ') + WeekdayName(r.due) : BoxText(r.due);
    case Tc:
        return r.tc;
    case Fp:
        return r.fp;
    case Doc:
        return r.obs;
    case Description:
        return r.desc;
    case Amount:
        return gr.amount ? gr.amount->format(Cents::Grouped) : QString();
    case Position:
        return r.posicao;
    case Origin:
        return r.origem;
    case OtherParty:
        return r.dest;
    case PaidDate:
        return r.paid.isValid() ? BoxText(r.paid) : QString();
    case Fines:
        return r.extras ? r.extras->format(Cents::Shortest) : QString();
    case Notes:
        return r.obs2;
    case Fine:
        return StoredValueText(r.x1);
    case Interest:
        return StoredValueText(r.x2);
    case Surcharge:
        return StoredValueText(r.x3);
    case Discount:
        return StoredValueText(r.x4);
    case Address:
        return r.endereco;
    case Code:
        return r.code ? QString::number(r.code) : QString();
    case Seg:
        return r.seg;
    case Spare:
    case ColumnCount:
        break;
    }
    return {};
}

// This reads the code cell, so a code typed over or emptied changes what codeAt returns. Text that
// is not a whole number gives 0, which seekRow treats as no account.
qint64 AccountsGridModel::codeAt(int row) const {
    const QString text = cellText(row, Code).trimmed();
    bool ok = false;
    const qint64 code = text.toLongLong(&ok);
    return ok ? code : 0;
}

int AccountsGridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size()) + 1; // the spare row
}

int AccountsGridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AccountsGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Only the amount and fines columns are right-aligned; every other column is left-aligned.
        if (index.column() == Amount || index.column() == Fines)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::AccessibleTextRole:
        return cellText(index.row(), index.column());
    case BreakRole:
        // The spare row, at index size(), never answers true.
        return index.row() < int(m_rows.size()) && m_rows[size_t(index.row())].row.isBreak;
    default:
        return {};
    }
}

QVariant AccountsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The null entries, for the due date and the other party, are never read, because those
    // sections return before the lookup. The empty strings leave the Code and Spare headers blank.
    static const char *const headers[ColumnCount] = {nullptr,
                                                     "T/P",
                                                     " F.Pgt",
                                                     " N.Doc",
                                                     " Descrição da conta",
                                                     " Valor Pag",
                                                     " Pos",
                                                     "Origem",
                                                     nullptr,
                                                     " Data Pag",
                                                     " Multas",
                                                     " Observações Diversas",
                                                     "Multa",
                                                     "Juro",
                                                     "Acress",
                                                     "Desc.",
                                                     "Endereço Imóvel",
                                                     "",
                                                     "Seg",
                                                     ""};
    if (section == Due)
        return QStringLiteral(" ") + QStringLiteral("Dat Vencimento").left(10);
    if (section == OtherParty)
        return m_receivable ? QStringLiteral(" Terceiro") : QStringLiteral(" Destino");
    if (section < 0 || section >= ColumnCount)
        return {};
    return QString::fromUtf8(headers[section]);
}

} // namespace votrana
