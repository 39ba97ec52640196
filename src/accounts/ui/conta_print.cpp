// The accounts screen's printouts and its account types panel.
#include "accountsprint.h"
#include "conta.h"
#include "logging.h"
#include "printfailures.h"
#include "printreport.h"
#include "services.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

namespace votrana {

void Conta::print(const QString &templateName, const QList<ReportRow> &rows, const QString &title) {
    // Print failures and messages go through the services: the engine failure notice and the
    // dialogs.
    const PrintNotices notices{[this] { TellPrintEngineFailed(m_services); },
                               [this](const QString &m) { m_services.dialogs.message(m); }};
    ReportPreviewer preview;
    // When a previewer is set, it gets the rows directly and ignores the row source factory. The
    // lambda holds rows by reference, so it is only valid during the PrintReport call below.
    if (previewer)
        preview = [this, &rows](const ReportTemplate &tpl, const RowSourceFactory &,
                                const QString &shownTitle) {
            return previewer(tpl, rows, shownTitle);
        };
    PrintReport(m_services, this, templateName, title, VectorRowSourceFactory(rows), notices,
                preview);
}

void Conta::printListing() {
    ListingHeading h;
    h.start = text1[0]->displayText();
    h.end = text1[1]->displayText();
    // With no status item chosen, the heading carries an empty status.
    h.status = List1->currentItem() ? List1->currentItem()->text() : QString();
    h.search = Text2->text();
    h.kind = Label2->text();
    // Check1's state is passed to AccountListingRows together with today's date.
    h.total = m_total;
    print(QStringLiteral("contas.rpt"),
          AccountListingRows(m_model, h, Check1->isChecked(), m_services.clock.today()),
          QStringLiteral("Contas"));
}

void Conta::printTypes() {
    QList<ReportRow> rows;
    // A store failure while reading the types is logged and reported to the user, and nothing is
    // printed.
    try {
        rows = AccountTypeRows(m_types.table());
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        TellPrintPreparationFailed(m_services);
        return;
    }
    print(QStringLiteral("contipo.rpt"), rows, QStringLiteral("Tipos de Conta"));
}

void Conta::layOutTypes() {
    TC = new QFrame(this);
    TC->setFrameShape(QFrame::Panel);
    TC->setFrameShadow(QFrame::Raised);
    MakeLightPanel(TC);
    TC->setGeometry(400, 150, 540, 330);
    TC->setAccessibleName(QStringLiteral("Tipos de Conta"));
    Grid2 = new QTableView(TC);
    Grid2->setModel(&m_types);
    Grid2->setGeometry(10, 10, 520, 260);
    Grid2->setAccessibleName(QStringLiteral("Tipos de Conta"));
    Grid2->verticalHeader()->hide();
    Grid2->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid2->setSelectionMode(QAbstractItemView::SingleSelection);
    // The types grid never edits in place. Typing reaches typesKey through the event filter and is
    // applied by m_types.keyPressed.
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < AccountTypes::ColumnCount; ++c)
        Grid2->setColumnWidth(c, GridPixels(AccountTypes::widthTwips(c)) + 20);
    Grid2->horizontalHeader()->setStretchLastSection(true);
    Grid2->installEventFilter(this);
    // b is a reference to the member pointer, so each call fills Command8, Command7 or Command6.
    // The accessible name drops the '&' mnemonic marker: "&Sair" gives "Sair".
    const auto command = [this](QPushButton *&b, const QString &text, int x) {
        b = new QPushButton(text, TC);
        b->setGeometry(x, 282, 140, 34);
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    };
    command(Command8, QStringLiteral("&Incluir T.C."), 10);
    command(Command7, QStringLiteral("&Imprimir T.C."), 160);
    command(Command6, QStringLiteral("&Sair"), 390);
    connect(Command8, &QPushButton::clicked, this, &Conta::addType);
    connect(Command7, &QPushButton::clicked, this, &Conta::printTypes);
    connect(Command6, &QPushButton::clicked, TC, &QWidget::hide);
    TC->hide();
}

void Conta::toggleTypes() {
    // One call shows the panel and the next hides it. Focus moves to the types grid only when the
    // panel becomes visible.
    TC->setVisible(!TC->isVisible());
    if (TC->isVisible()) {
        TC->raise();
        Grid2->setFocus();
    }
}

void Conta::addType() {
    // After a successful add, the cursor goes to the Description column of the second-to-last row.
    if (m_types.add())
        Grid2->setCurrentIndex(m_types.index(m_types.rowCount() - 2, AccountTypes::Description));
}

// Uses the same character filter as gridKey, but arrows are not handled here. Their text is empty,
// so they are returned to the grid. With no current cell, the key acts on row 0, Description.
bool Conta::typesKey(QKeyEvent *event) {
    const int key = event->key();
    AccountTypes::Key kind;
    QChar ch;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        kind = AccountTypes::Key::Enter;
    } else if (key == Qt::Key_Backspace) {
        kind = AccountTypes::Key::Backspace;
    } else {
        const QString text = event->text();
        if (text.size() != 1 || text.at(0) < QLatin1Char(' ') || text.at(0) == QChar(0x7f) ||
            (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        kind = AccountTypes::Key::Character;
        ch = text.at(0);
    }
    const QModelIndex current = Grid2->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : AccountTypes::Description;
    m_types.keyPressed(row, column, kind, ch);
    // Moves the cursor when m_types moved the cell, or when there was none before (-1 against 0).
    if (row != current.row() || column != current.column())
        Grid2->setCurrentIndex(m_types.index(row, column));
    return true;
}

} // namespace votrana
