// The keyboard on the registry screen: Enter completes a box and moves on, the arrows and
// Ctrl+A move between boxes, Esc clears; boxes go to capitals when left; the lists react to
// the focus.
#include "cadcli.h"
#include "entryrules.h"
#include "picturebutton.h"
#include "voterrecord.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace votrana {
namespace {

// Focus that comes back from a popup or a message box is not the user arriving at the control.
bool userFocus(QEvent *event) {
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool isEnter(const QKeyEvent *k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

// A left press opens a closed list; true when it did.
bool cadcli::opensOnPress(QComboBox *list, QEvent *event) {
    if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || list->view()->isVisible())
        return false;
    list->showPopup();
    m_pressOpened.start();
    m_pressOpenedList = list;
    return true;
}

// On a real desktop the popup takes the mouse, so the release of the press that opened it
// arrives at the popup; outside its list that release would close it again at once.
bool cadcli::pressReleaseOnOpenedList(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::MouseButtonRelease || !m_pressOpenedList ||
        !m_pressOpened.isValid())
        return false;
    QAbstractItemView *view = m_pressOpenedList->view();
    if (watched != view->parentWidget() && watched != view->viewport())
        return false;
    const bool fresh = m_pressOpened.elapsed() < QApplication::doubleClickInterval();
    m_pressOpened.invalidate();
    return fresh;
}

bool cadcli::eventFilter(QObject *watched, QEvent *event) {
    if (!m_built)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (pressReleaseOnOpenedList(watched, event))
        return true;
    if (type == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Esc on an open list belongs to the list, which closes; the form's Esc must not clear.
        auto *list = qobject_cast<QAbstractItemView *>(watched);
        if (list && list->isVisible()) {
            event->accept();
            return true;
        }
    }
    for (int i = 0; i < kVoterBoxes; ++i) {
        if (watched != Text2[size_t(i)])
            continue;
        switch (type) {
        case QEvent::KeyPress:
            return boxKey(i, static_cast<QKeyEvent *>(event));
        case QEvent::FocusOut:
            boxLeft(i);
            break;
        case QEvent::MouseButtonDblClick:
            boxDoubleClicked(i);
            break;
        case QEvent::MouseButtonPress:
            helpAtBox(i, false);
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == Combo4 || watched == Combo4->lineEdit()) {
        // The leader list stands in for box 1 in the tour as in the entry order.
        if (type == QEvent::MouseButtonPress && watched == Combo4->lineEdit())
            helpAtBox(BoxLeader, false);
        // The refill on the focus comes before the press, so a press on the arrow opens at once.
        if (type == QEvent::MouseButtonPress && watched == Combo4 && opensOnPress(Combo4, event))
            return true;
        if (type == QEvent::FocusIn && watched == Combo4 && userFocus(event))
            leaderFocused();
        else if (type == QEvent::FocusOut && watched == Combo4 && userFocus(event))
            Combo4->setEditText(Combo4->currentText().left(kLeaderWidth).trimmed());
        else if (type == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            const bool listOpen = Combo4->view()->isVisible();
            if (isEnter(k) && !listOpen) {
                helpAtBox(BoxLeader, true);
                moveTo(BoxName);
                return true;
            }
            // Standing in for box 1, the arrows move on instead of stepping through the leaders,
            // which would put a leader on the voter of anyone walking the form with the arrows.
            if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && !listOpen &&
                !(k->modifiers() & Qt::AltModifier)) {
                moveTo(k->key() == Qt::Key_Up ? BoxAbove(BoxLeader, false) : BoxBelow(BoxLeader));
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                LIMPAR->click();
                return true;
            }
        }
        return false;
    }
    if (watched == Combo2) {
        if (type == QEvent::FocusIn && userFocus(event))
            widenNeighbourhoods(true);
        else if (type == QEvent::FocusOut && userFocus(event))
            widenNeighbourhoods(false);
        else if (type == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
            moveTo(BoxCep);
            return true;
        }
        return false;
    }
    if (watched == Combo1 || watched == Combo1->lineEdit()) {
        if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && watched == Combo1 &&
            userFocus(event))
            resultsFocused(type == QEvent::FocusIn);
        // The focus widens the list under the pointer, so the press that gave the focus no longer
        // lies on its arrow; any press on this read-only list opens it.
        if (type == QEvent::MouseButtonPress && Combo1->count() > 0 && opensOnPress(Combo1, event))
            return true;
        return false;
    }
    if (watched == Combo9) {
        // The street list opens from the keyboard like any list; only choosing closes it.
        if (type == QEvent::KeyPress && !Combo9->view()->isVisible()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_F4) {
                Combo9->showPopup();
                return true;
            }
        }
        if (type == QEvent::FocusOut && userFocus(event) && !Combo9->view()->isVisible())
            Combo9->hide();
        return false;
    }
    if ((watched == mouse || watched == TextAjuda->viewport()) &&
        type == QEvent::MouseButtonPress) {
        helpClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool cadcli::boxKey(int i, QKeyEvent *e) {
    if (isEnter(e)) {
        enterInBox(i);
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        LIMPAR->click();
        return true;
    }
    int target = -2;
    if (e->key() == Qt::Key_Up)
        target = BoxAbove(i, false);
    else if (e->key() == Qt::Key_A && (e->modifiers() & Qt::ControlModifier))
        target = BoxAbove(i, true);
    else if (e->key() == Qt::Key_Down)
        target = BoxBelow(i);
    if (target == -2)
        return false;
    moveTo(target);
    return true;
}

void cadcli::helpAtBox(int i, bool enter) {
    if (!m_look.helpOn)
        return;
    if (enter)
        m_tour.enterBox(i);
    else
        m_tour.clickBox(i);
    if (PictureAjuda->isVisible())
        showHelpStep();
}

void cadcli::enterInBox(int i) {
    helpAtBox(i, true);
    EntryContext context;
    for (int k = 0; k < Combo2->count(); ++k)
        context.neighbourhoods << Combo2->itemText(k);
    context.defaultCity = m_services.settings.copy().cidade;
    context.today = m_services.clock.today();
    const Completion c = CompleteOnEnter(i, Text2[size_t(i)]->text(), context);
    if (c.text != Text2[size_t(i)]->text())
        Text2[size_t(i)]->setText(c.text);
    if (!c.message.isEmpty())
        m_services.dialogs.message(c.message);
    moveTo(NextBoxOnEnter(i));
}

void cadcli::moveTo(int target) {
    if (target == kNotesTarget) {
        showPanel(0);
        Text3[0]->setFocus();
        return;
    }
    focusBox(target);
}

void cadcli::boxEdited(int i) {
    QLineEdit *e = Text2[size_t(i)];
    if (i == BoxCpf && e->text().size() == 11) {
        const CpfCheck check = CheckCpfDigits(e->text());
        if (check.valid)
            e->setText(check.text);
        else
            m_services.dialogs.message(CpfErrorMessage());
    }
    const QString address = Text2[BoxAddress]->text();
    if (i == BoxCep) {
        const QString cep = e->text();
        if (address.isEmpty() && cep.size() == 8) {
            if (const auto found = m_registry->LookupAddressByCep(cep, address))
                showConsult(*found);
            return;
        }
        if (!address.isEmpty() && (cep == QStringLiteral("?") || cep == QStringLiteral("/"))) {
            showConsult(m_registry->LookupCepByAddress(address));
            return;
        }
    }
    if (address.contains(u'?'))
        showConsult(m_registry->LookupCepByAddress(address));
}

void cadcli::boxLeft(int i) {
    QLineEdit *e = Text2[size_t(i)];
    if (CapitalizesOnLeave(i) && e->text() != e->text().toUpper())
        e->setText(e->text().toUpper());
}

void cadcli::boxDoubleClicked(int i) {
    if (i == BoxPhones)
        m_registry->DialPhone(box(BoxName), box(BoxPhones));
    else if (i == BoxEmail)
        m_registry->WriteEmail(box(BoxName), box(BoxEmail));
}

void cadcli::widenNeighbourhoods(bool wide) {
    Combo2->setGeometry(Scaled(this, wide ? m_bairroWide : m_bairroRest));
    if (wide)
        Combo2->raise();
}

void cadcli::leaderFocused() {
    setLeaderList(m_registry->LeaderList());
}

void cadcli::resultsFocused(bool in) {
    if (in) {
        if (Combo1->count() > 0) {
            // Widened to the left over the notes, so the entries read whole.
            Combo1->setGeometry(Text3[0]->geometry().left(), Combo1->y(),
                                Scaled(this, 1000) - Text3[0]->geometry().left(), Combo1->height());
            Combo1->raise();
            Combo1->view()->setMinimumWidth(Combo1->width());
            return;
        }
        m_services.dialogs.message(QStringLiteral(
            "Para listar as opções de pesquisa é preciso primeiro fazer uma pesquisa.\r\n\r\n"
            "1) Primeiro vá ao campo que deseja pesquisar a informação, por exemplo o nome \r\n"
            "2) Digite chave [ e a informação que quer consultar, exemplo: [ana \r\n"
            "3) Clique no botão de consultar e todas as fichas que tem a palavra ana \r\n"
            "digitada em qualquer local do nome seram selecionada e colocadas nestas opções de "
            "pesquisa para consultas e impressões."));
        return;
    }
    Combo1->setGeometry(Picture3d->x(), Combo1->y(), Scaled(this, 1000) - Picture3d->x(),
                        Combo1->height());
    setResultsText(QStringLiteral(" Opções de pesquisa :"));
}

} // namespace votrana
