/*
 * Builds and drives the accounts screen. The constructor lays out the consult boxes, status list,
 * buttons, grid and status line, plus the settings, entry, types and editing panels; it then loads
 * the account types and sets the kind. consult gathers the criteria from the widgets, runs
 * AccountConsult, writes the completed boxes back and fills the grid model. The model's resets and
 * changes widen the whole-text columns to fit. eventFilter routes key presses and focus losses
 * from the grids and boxes to their handlers, completing dates on Enter or on leaving. The weekday
 * box is persisted in the settings table and sets the due column's width.
 */
#include "conta.h"

#include "accountdates.h"
#include "fields.h"
#include "launchers.h"
#include "picturebutton.h"
#include "services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>

namespace votrana {

namespace {
// White text on a transparent background keeps captions readable on the screen's own background.
const char *const kLabelStyle = "color: white; background: transparent;";
// Columns whose text is always shown whole: amounts, fines and the sub-totals' text.
constexpr int kWholeTextColumns[] = {AccountsGridModel::Description, AccountsGridModel::Amount,
                                     AccountsGridModel::Fines};
// The status line figures start at this size; showTotal shrinks from it when a figure is too long.
constexpr int kStatusPointSize = 11;
} // namespace

// m_editor is handed m_model, which is declared earlier and so is already constructed.
Conta::Conta(Services &services, Gates &gates, const Look &look, bool receivable, QWidget *parent)
    : WorkScreen(look, QStringLiteral("Controle de Contas"), parent), m_services(services),
      m_gates(gates), m_editor(services, gates, m_model), m_types(services), m_consult(services),
      m_entry(services) {
    setObjectName(QStringLiteral("Conta"));
    // layOut must run first: setKind writes Label2 and the model, and load's types feed the types
    // panel's grid.
    layOut();
    m_types.load();
    setKind(receivable);
}

QLineEdit *Conta::dateBox(const QString &name) {
    auto *box = new QLineEdit(this);
    // The mask takes two digits, two digits and four digits, separated by slashes, with "_"
    // marking unfilled places.
    box->setInputMask(QStringLiteral("99/99/9999;_"));
    box->setAccessibleName(name);
    // The filter sends Enter and focus loss on each date box to eventFilter, where dates are
    // completed.
    box->installEventFilter(this);
    return box;
}

void Conta::layOut() {
    // The size is fixed because every child below is placed at absolute coordinates.
    setFixedSize(1010, 660);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    const auto caption = [this](const QString &text, const QRect &geometry) {
        auto *l = new QLabel(text, this);
        l->setGeometry(geometry);
        l->setStyleSheet(QLatin1String(kLabelStyle));
        // The accessible name drops colons and spaces, so "Data Inicial :" is read as "Data
        // Inicial".
        l->setAccessibleName(text.trimmed().remove(QLatin1Char(':')).trimmed());
        return l;
    };
    QFont heading = font();
    heading.setPointSize(12);
    heading.setBold(true);

    caption(QStringLiteral("Contas a "), QRect(12, 8, 90, 28))->setFont(heading);
    Label2 = new QPushButton(this);
    Label2->setFlat(true);
    Label2->setFont(heading);
    Label2->setStyleSheet(QStringLiteral("color: yellow; text-align: left; border: none;"));
    Label2->setGeometry(100, 8, 120, 28);
    // Switching the kind consults again at once, so the grid never shows rows of the other kind.
    connect(Label2, &QPushButton::clicked, this, [this] {
        setKind(!m_receivable);
        consult();
    });

    const QStringList options = {QStringLiteral("Dat Vencimento"), QStringLiteral("Dat Pagamento"),
                                 QStringLiteral("Descrição / Nome")};
    // Each set of options is its own group: by parent alone, these would also take in the
    // settings panel's options, and a second click would untick the chosen one.
    auto *dateOptions = new QButtonGroup(this);
    // Button ids follow the options' order, and criteria reads the same indexes: 1 means paid, 2
    // means description, anything else means due.
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(options[i], this);
        dateOptions->addButton(Option1[size_t(i)], i);
        Option1[size_t(i)]->setGeometry(12 + i * 136, 44, 134, 22);
        Option1[size_t(i)]->setAccessibleName(options[i]);
        Option1[size_t(i)]->setPalette(pal);
    }
    // The due date is the default range.
    Option1[0]->setChecked(true);

    caption(QStringLiteral("Data Inicial :"), QRect(12, 74, 90, 24));
    text1[0] = dateBox(QStringLiteral("Data Inicial"));
    text1[0]->setGeometry(104, 74, 106, 24);
    caption(QStringLiteral("Data Final  :"), QRect(216, 74, 84, 24));
    text1[1] = dateBox(QStringLiteral("Data Final"));
    text1[1]->setGeometry(300, 74, 106, 24);
    caption(QStringLiteral("Dado a Consultar:"), QRect(12, 106, 120, 24));
    Text2 = new QLineEdit(this);
    Text2->setGeometry(134, 106, 272, 24);
    Text2->setAccessibleName(QStringLiteral("Dado a Consultar"));
    Text2->installEventFilter(this);

    List1 = new QListWidget(this);
    List1->addItems(StatusItems());
    List1->setGeometry(426, 44, 130, 92);
    List1->setAccessibleName(QStringLiteral("Situação"));
    // The list's rows follow StatusItems, and criteria maps the current row back to StatusFilter
    // by index, so both orders must match.
    List1->setCurrentRow(int(StatusFilter::NotPaid));

    QFont big = font();
    big.setPointSize(kStatusPointSize);
    big.setBold(true);
    // Eight captions share the strip beside the status list, so theirs is a point smaller.
    QFont buttonFont = big;
    buttonFont.setPointSize(10);
    const auto button = [&](PictureButton *&b, const QString &text, const QRect &g) {
        b = new PictureButton(text, this);
        b->setGeometry(g);
        b->setCaptionFont(buttonFont);
        b->setAccessibleName(text);
    };
    // All buttons sit at fixed places in the strip above the grid; the calculator sits on the
    // status line.
    button(Consultar, QStringLiteral("Consultar"), QRect(566, 44, 104, 40));
    button(Imprimir, QStringLiteral("Imprimir"), QRect(674, 44, 104, 40));
    button(Recibo, QStringLiteral("Recibo"), QRect(782, 44, 104, 40));
    button(TipoContas, QStringLiteral("Tipo Contas"), QRect(890, 44, 108, 40));
    button(IncluirConta, QStringLiteral("Incluir Conta"), QRect(566, 92, 104, 40));
    button(Excluir, QStringLiteral("Excluir"), QRect(674, 92, 104, 40));
    button(Configuracao, QStringLiteral("Configuração"), QRect(782, 92, 104, 40));
    button(Saida, QStringLiteral("Saida"), QRect(890, 92, 108, 40));
    button(Calc, QStringLiteral("Calculadora"), QRect(876, 614, 122, 36));
    connect(Consultar, &QAbstractButton::clicked, this, &Conta::consult);
    connect(Imprimir, &QAbstractButton::clicked, this, &Conta::printListing);
    connect(Recibo, &QAbstractButton::clicked, this, &Conta::receipt);
    connect(TipoContas, &QAbstractButton::clicked, this, &Conta::toggleTypes);
    connect(IncluirConta, &QAbstractButton::clicked, this, &Conta::openEntry);
    connect(Excluir, &QAbstractButton::clicked, this, &Conta::deleteCurrent);
    connect(Configuracao, &QAbstractButton::clicked, this, &Conta::toggleSettings);
    connect(Saida, &QAbstractButton::clicked, this, &QWidget::close);
    connect(Calc, &QAbstractButton::clicked, this, [this] { StartCalculator(m_services); });
    // Each shortcut is parented to the screen, so it works only while this screen is active and is
    // deleted with it.
    const auto shortcut = [this](const QKeySequence &k, auto slot) {
        connect(new QShortcut(k, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::ALT | Qt::Key_C), [this] { consult(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_I), [this] { openEntry(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_F), [this] { toggleSettings(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_S), [this] { close(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_R), [this] { receipt(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_T), [this] { toggleTypes(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_B), [this] { deleteCurrent(); });
    // Escape hides the entry, settings and types panels together.
    shortcut(QKeySequence(Qt::Key_Escape), [this] { closePanels(); });

    Grid1 = new QTableView(this);
    Grid1->setModel(&m_model);
    Grid1->setGeometry(12, 146, 986, 462);
    Grid1->setAccessibleName(QStringLiteral("Contas"));
    QFont gridFont = font();
    gridFont.setPointSize(8);
    Grid1->setFont(gridFont);
    Grid1->verticalHeader()->hide();
    Grid1->verticalHeader()->setDefaultSectionSize(22);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell is edited in place; key presses on the grid are handled in eventFilter by gridKey.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // GridPixels divides twips by 12, so a 1200-twip column becomes 100 pixels.
    for (int c = 0; c < AccountsGridModel::ColumnCount; ++c)
        Grid1->setColumnWidth(c, GridPixels(AccountsGridModel::widthTwips(c, false)));
    // After a reset, the whole-text columns first return to their base width and are then widened
    // over every row, spare row included. This lets narrower new data make them narrow again.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int c : kWholeTextColumns)
            Grid1->setColumnWidth(c, GridPixels(AccountsGridModel::widthTwips(c, false)));
        widenToFit(0, m_model.spareRow());
    });
    // Inserted and changed rows can only widen a column; they never narrow it.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { widenToFit(first, last); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                widenToFit(from.row(), to.row());
            });

    caption(QStringLiteral("Contas :"), QRect(12, 620, 60, 24));
    // These figures stay empty until a successful consult fills them.
    Label3 = caption(QString(), QRect(74, 620, 80, 24));
    Label3->setAccessibleName(QStringLiteral("Contas listadas"));
    caption(QStringLiteral("Total :"), QRect(170, 620, 50, 24));
    Label4 = caption(QString(), QRect(222, 620, 140, 24));
    Label4->setAccessibleName(QStringLiteral("Total"));
    caption(QStringLiteral("Multas :"), QRect(380, 620, 60, 24));
    Label5 = caption(QString(), QRect(442, 620, 140, 24));
    Label5->setAccessibleName(QStringLiteral("Multas"));
    for (QLabel *l : {Label3, Label4, Label5})
        l->setFont(big);

    layOutSettings();
    layOutEntry();
    layOutTypes();
    layOutEditing();
    // This must follow layOutSettings, because it reads Check4, which is created there.
    applyWeekdayWidth();
}

void Conta::layOutSettings() {
    Conf = new QFrame(this);
    Conf->setFrameShape(QFrame::Panel);
    MakeLightPanel(Conf);
    Conf->setGeometry(700, 146, 220, 250);
    Conf->setAccessibleName(QStringLiteral("Configuração"));
    auto *title = new QLabel(QStringLiteral("Total parcial por:"), Conf);
    title->setGeometry(10, 8, 200, 22);
    title->setAccessibleName(QStringLiteral("Total parcial por"));
    const QStringList captions = GroupingCaptions();
    auto *groupings = new QButtonGroup(Conf);
    // The ids equal the Grouping values, and criteria turns the checked index straight into a
    // Grouping.
    for (int i = 0; i < 5; ++i) {
        Option2[size_t(i)] = new QRadioButton(captions[i], Conf);
        groupings->addButton(Option2[size_t(i)], i);
        Option2[size_t(i)]->setGeometry(14, 32 + i * 26, 190, 24);
        Option2[size_t(i)]->setAccessibleName(captions[i].trimmed());
    }
    // Grouping by day is ticked at start.
    Option2[size_t(Grouping::Day)]->setChecked(true);
    Check1 = new QCheckBox(QStringLiteral(" Sub Totalizar"), Conf);
    Check1->setGeometry(14, 170, 190, 24);
    Check1->setChecked(true);
    Check1->setAccessibleName(QStringLiteral("Sub Totalizar"));
    Check4 = new QCheckBox(QStringLiteral(" Dia da Semana"), Conf);
    Check4->setGeometry(14, 200, 190, 24);
    Check4->setAccessibleName(QStringLiteral("Dia da Semana"));
    // The box starts ticked only when the stored setting, trimmed, is "1".
    Check4->setChecked(m_services.settings.text(SettingField::Semana).trimmed() ==
                       QStringLiteral("1"));
    // Toggling the box resizes the due column and stores 1 or 0, so the choice outlasts the
    // screen.
    connect(Check4, &QCheckBox::toggled, this, [this](bool on) {
        applyWeekdayWidth();
        m_services.settings.write(SettingField::Semana, on ? 1 : 0);
    });
    Conf->hide();
}

void Conta::applyWeekdayWidth() {
    // The due column's width depends on the weekday box: widthTwips takes the flag, GridPixels
    // converts the result, and Scaled adjusts it for this screen.
    Grid1->setColumnWidth(AccountsGridModel::Due,
                          Scaled(this, GridPixels(AccountsGridModel::widthTwips(
                                           AccountsGridModel::Due, Check4->isChecked()))));
}

void Conta::setKind(bool receivable) {
    m_receivable = receivable;
    // "PAGAR " carries a trailing space; the accessible name trims it, and criteria uses only the
    // first letter.
    Label2->setText(receivable ? QStringLiteral("RECEBER") : QStringLiteral("PAGAR "));
    Label2->setAccessibleName(QStringLiteral("Contas a ") + Label2->text().trimmed());
    m_model.setReceivable(receivable);
    setWindowTitle(QStringLiteral("Controle de Contas"));
}

ConsultCriteria Conta::criteria() const {
    ConsultCriteria c;
    // The kind reaches the consult as the caption's first letter, "R" or "P".
    c.kind = Label2->text().trimmed().at(0);
    // Paid is checked before description and description before due, so any other state falls back
    // to due.
    c.dateOption = Option1[1]->isChecked()   ? DateOption::Paid
                   : Option1[2]->isChecked() ? DateOption::Description
                                             : DateOption::Due;
    c.start = text1[0]->displayText();
    c.end = text1[1]->displayText();
    c.search = Text2->text();
    // With nothing selected, currentRow is -1; it is clamped to 0, the first status.
    c.status = StatusFilter(std::max(0, List1->currentRow()));
    // The checked option's index becomes the grouping; if none is checked, the default from
    // ConsultCriteria stays.
    for (int i = 0; i < 5; ++i)
        if (Option2[size_t(i)]->isChecked())
            c.grouping = Grouping(i);
    c.subTotal = Check1->isChecked();
    return c;
}

void Conta::consult() {
    // Open panels are closed first, so the new rows are not hidden behind them.
    closePanels();
    const ConsultResult r = m_consult.run(criteria());
    // The boxes receive the dates and search text the consult actually used, so partly typed dates
    // show completed.
    text1[0]->setText(r.start);
    text1[1]->setText(r.end);
    Text2->setText(r.search);
    // The grid is refilled even when the consult fails. The count and totals change only on
    // success, so a failure leaves the previous figures.
    m_model.setRows(r.rows, Check4->isChecked());
    if (!r.failed) {
        Label3->setText(QString::number(r.count));
        // m_total keeps the total for the listing's heading, which prints it on every line.
        m_total = r.total;
        showTotal(Label4, r.total.format(Cents::Grouped));
        showTotal(Label5, r.fines.format(Cents::Grouped));
        // A screen reader hears the figures with what they are, not the captions alone.
        const std::pair<QLabel *, QString> figures[] = {{Label3, QStringLiteral("Contas listadas")},
                                                        {Label4, QStringLiteral("Total")},
                                                        {Label5, QStringLiteral("Multas")}};
        for (const auto &[label, what] : figures) {
            label->setAccessibleName(what + QStringLiteral(": ") + label->text());
            label->setAccessibleDescription(label->text());
        }
    }
    // The cursor lands on row 0, column 1, and the grid takes focus for keyboard work.
    Grid1->setCurrentIndex(m_model.index(0, 1));
    Grid1->setFocus();
}

void Conta::widenToFit(int firstRow, int lastRow) {
    // A cell's padding in the grid's style: the focus frame's margin on each side and its line.
    const int padding =
        2 * (Grid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid1) + 1) + 4;
    const QFontMetrics metrics(Grid1->font());
    // Each column only grows. For example, a column of 80 pixels whose widest text needs 95 + 10
    // becomes 105 wide.
    for (int c : kWholeTextColumns) {
        int need = Grid1->columnWidth(c);
        for (int r = std::max(0, firstRow); r <= lastRow; ++r)
            need = std::max(need, metrics.horizontalAdvance(m_model.cellText(r, c)) + padding);
        if (need > Grid1->columnWidth(c))
            Grid1->setColumnWidth(c, need);
    }
}

void Conta::showTotal(QLabel *label, const QString &text) {
    // The label keeps its place in the status line; a long total gets a smaller font instead.
    QFont f = label->font();
    f.setPointSize(kStatusPointSize);
    // The font starts again at 11 points for each figure and loses one point at a time while the
    // text is wider than the label. It stops at 6, where a longer figure is clipped.
    while (f.pointSize() > 6 &&
           QFontMetrics(f).horizontalAdvance(text) > label->contentsRect().width())
        f.setPointSize(f.pointSize() - 1);
    label->setFont(f);
    label->setText(text);
}

void Conta::closePanels() {
    // All three panels are hidden in one call; hiding a panel that is already hidden does nothing.
    Frame3D1->hide();
    Conf->hide();
    TC->hide();
}

void Conta::toggleSettings() {
    // The same button opens the settings panel and closes it again.
    Conf->setVisible(!Conf->isVisible());
}

void Conta::rangeBoxLeft(int box) {
    QLineEdit *e = text1[size_t(box)];
    // A partly typed date is completed against today's date, and the box is rewritten only if the
    // completion changed it.
    const QString completed = CompleteRangeDateOnLeave(e->displayText(), m_services.clock.today());
    if (completed != e->displayText())
        e->setText(completed);
    // A doubtful date shows a warning and takes the focus back, so the user stays in that box.
    if (RangeBoxNeedsWarning(e->displayText())) {
        m_services.dialogs.message(QStringLiteral("Algo de errado com esta data, verifique !!!"));
        e->setFocus();
    }
}

bool Conta::eventFilter(QObject *watched, QEvent *event) {
    // A grid key that gridKey does not handle still reaches the base filter.
    if (event->type() == QEvent::KeyPress && watched == Grid1)
        return gridKey(static_cast<QKeyEvent *>(event)) || WorkScreen::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && watched == Grid2)
        return typesKey(static_cast<QKeyEvent *>(event)) || WorkScreen::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter completes the date in either box, then moves the focus from the first box to the
        // second and from the second to the search box.
        for (int i = 0; i < 2; ++i) {
            if (watched == text1[size_t(i)] && enter) {
                text1[size_t(i)]->setText(
                    CompleteRangeDateOnEnter(text1[size_t(i)]->displayText()));
                if (i == 0)
                    text1[1]->setFocus();
                else
                    Text2->setFocus();
                return true;
            }
        }
        // Enter in the search box runs the consult, closing the open panels.
        if (watched == Text2 && enter) {
            consult();
            return true;
        }
        // Other key presses go to entryKey for the entry panel's boxes; only the ones it handles
        // are consumed.
        if (entryKey(watched, key))
            return true;
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
               static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Only a move inside the screen checks the box, not another window taking the focus.
        for (int i = 0; i < 2; ++i)
            if (watched == text1[size_t(i)] && text1[size_t(i)]->isVisible())
                rangeBoxLeft(i);
        // The entry date is completed on leaving only while the entry panel is shown, and, unlike
        // the range boxes, no warning follows.
        if (watched == text5 && Frame3D1->isVisible()) {
            const QString done =
                CompleteEntryDateOnLeave(text5->displayText(), m_services.clock.today());
            if (done != text5->displayText())
                text5->setText(done);
        }
    }
    return WorkScreen::eventFilter(watched, event);
}

} // namespace votrana
