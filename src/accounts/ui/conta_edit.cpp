// The grid of the accounts screen as the editor of the accounts: key presses, Ctrl+D, the
// amount's money form on arrows, re-dating by double click, deletion, the receipt, and the
// hidden password box that opens the accounts lock.
#include "accountsprint.h"
#include "conta.h"
#include "services.h"
#include "smallfiles.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace votrana {

// Key presses reach the grid through this object's event filter. A double click acts only on the
// Tc column. With the editor's gate closed, it shows the password box and leaves the row
// unchanged. The hidden password box sits at a fixed spot, and Enter in it goes to
// passwordEntered.
void Conta::layOutEditing() {
    Grid1->installEventFilter(this);
    connect(Grid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() != AccountsGridModel::Tc)
            return;
        if (!m_editor.gateOpen()) {
            showPasswordBox();
            return;
        }
        m_editor.redate(index.row(), index.column());
    });
    Tsen = MakeHiddenPasswordBox(this, QRect(600, 618, 160, 24));
    connect(Tsen, &QLineEdit::returnPressed, this, &Conta::passwordEntered);
}

void Conta::showPasswordBox() {
    ShowHiddenPasswordBox(Tsen);
}

void Conta::passwordEntered() {
    // The typed text goes to the editor's unlock and is then cleared, so it does not stay in the
    // hidden box. Focus returns to the grid so that the next key is handled by gridKey.
    m_editor.unlock(Tsen->text());
    Tsen->clear();
    Tsen->hide();
    Grid1->setFocus();
}

// Returns true when the key was used and false to let the grid handle it. With no current cell,
// the key acts on row 0 of the Tc column.
bool Conta::gridKey(QKeyEvent *event) {
    const QModelIndex current = Grid1->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : AccountsGridModel::Tc;
    const int key = event->key();
    // The keypad flag is removed so that keypad Enter and a keypad D still match the exact
    // modifier tests below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        // An arrow that leaves the Amount column first rewrites that row's amount in money form.
        // Returning false still lets the grid move.
        if (column == AccountsGridModel::Amount)
            m_editor.reformatAmount(row);
        return false; // the grid still moves
    }
    AccountsEditor::Outcome outcome;
    // Only Ctrl alone matches. Ctrl+Shift+D falls to the character branch, which rejects it for
    // the Ctrl modifier.
    if (key == Qt::Key_D && mods == Qt::ControlModifier) {
        outcome = m_editor.appendToday(row, column);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        outcome = m_editor.keyPressed(row, column, AccountsEditor::Key::Enter);
    } else if (key == Qt::Key_Backspace) {
        outcome = m_editor.keyPressed(row, column, AccountsEditor::Key::Backspace);
    } else {
        const QString text = event->text();
        // Only one printable character is sent on: no control characters below space, no DEL
        // (0x7f), nothing with Ctrl, Alt or Meta. Shift is allowed, so capitals pass. Arrows and
        // function keys give no text and go back to the grid.
        if (text.size() != 1 || text.at(0) < QLatin1Char(' ') || text.at(0) == QChar(0x7f) ||
            (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        outcome = m_editor.keyPressed(row, column, AccountsEditor::Key::Character, text.at(0));
    }
    // The grid follows when the editor moved the cell. It also follows when there was no current
    // cell, because current.row() is -1 against the default 0, so the cursor lands on row 0, Tc.
    if (row != current.row() || column != current.column())
        Grid1->setCurrentIndex(m_model.index(row, column));
    // A refused edit is still reported as used, so the grid does not also act on the key.
    if (outcome == AccountsEditor::Outcome::Locked)
        showPasswordBox();
    return true;
}

void Conta::deleteCurrent() {
    if (!m_editor.gateOpen()) {
        showPasswordBox();
        return;
    }
    const QModelIndex current = Grid1->currentIndex();
    // With no current cell, -1 is passed to remove. After removal the cursor is put back at the
    // same row and column.
    m_editor.remove(current.isValid() ? current.row() : -1);
    if (current.isValid())
        Grid1->setCurrentIndex(current);
}

void Conta::receipt() {
    const QModelIndex current = Grid1->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // The account kind is read from the first letter of Label2. Only receivable accounts with a
    // chosen row need the gate open.
    const bool receivable = Label2->text().trimmed().startsWith(QLatin1Char('R'));
    if (receivable && row >= 0 && !m_editor.gateOpen()) {
        showPasswordBox();
        return;
    }
    const std::optional<Payment> paid = m_editor.takePayment(row, receivable);
    // No payment taken means nothing is printed.
    if (!paid)
        return;
    const QString candidate = ReadCandidateData(m_services.root)[0];
    print(QStringLiteral("recibo.rpt"), ReceiptRows(*paid, candidate), QStringLiteral("Recibo"));
}

} // namespace votrana
