// The entry panel of the accounts screen: the first due date, the instalment boxes and the
// store of a new account in instalments.
#include "accountdates.h"
#include "conta.h"
#include "picturebutton.h"
#include "services.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace votrana {

// Builds the hidden entry panel. The six caption and box pairs sit 30 pixels apart from y 68, so
// the last is at 68 + 5 × 30 = 218. The check boxes sit below them at 252.
void Conta::layOutEntry() {
    Frame3D1 = new QFrame(this);
    Frame3D1->setFrameShape(QFrame::Panel);
    Frame3D1->setFrameShadow(QFrame::Raised);
    MakeLightPanel(Frame3D1);
    Frame3D1->setGeometry(240, 150, 470, 330);
    Frame3D1->setAccessibleName(QStringLiteral("Incluir Conta"));
    // Each label's accessible name is its caption without the colon: "Data :" becomes "Data".
    const auto label = [this](const QString &text, const QRect &g) {
        auto *l = new QLabel(text, Frame3D1);
        l->setGeometry(g);
        l->setAccessibleName(text.trimmed().remove(QLatin1Char(':')).trimmed());
        return l;
    };
    label(QStringLiteral("Data :"), QRect(14, 12, 170, 24));
    text5 = new QLineEdit(Frame3D1);
    // The mask shows '_' in empty positions. entryKey reads a leading '_' in the date box as an
    // untouched date.
    text5->setInputMask(QStringLiteral("99/99/9999;_"));
    text5->setGeometry(190, 12, 110, 24);
    text5->setAccessibleName(QStringLiteral("Data"));
    text5->installEventFilter(this);
    auto *help = label(QStringLiteral("Para a inclusão de várias parcelas preencha."),
                       QRect(14, 42, 440, 22));
    QFont italic = help->font();
    italic.setItalic(true);
    help->setFont(italic);
    const QStringList captions = {
        QStringLiteral("Numero de parcelas :"),    QStringLiteral("Titulo ou Previsão :"),
        QStringLiteral("Forma de pagamento :"),    QStringLiteral("Descreva a conta :"),
        QStringLiteral("Valor de cada parcela :"), QStringLiteral("Nº Documento :")};
    // Widths follow the order of captions, so the description box is the widest at 260.
    const int widths[6] = {60, 60, 80, 260, 120, 120};
    for (int i = 0; i < 6; ++i) {
        label(captions[i], QRect(14, 68 + i * 30, 170, 24));
        auto *box = new QLineEdit(Frame3D1);
        box->setGeometry(190, 68 + i * 30, widths[i], 24);
        // chopped(2) drops the trailing " :", so "Numero de parcelas :" gives "Numero de
        // parcelas".
        box->setAccessibleName(captions[i].chopped(2).trimmed());
        box->installEventFilter(this);
        // The order of Text3 is relied on. storeEntry reads the fields by index 0 to 5, and
        // entryKey moves focus by index.
        Text3[size_t(i)] = box;
    }
    Text3[3]->setMaxLength(30);
    Check2 = new QCheckBox(QStringLiteral(" Incluir Parcelas."), Frame3D1);
    Check2->setGeometry(14, 252, 200, 24);
    // Both boxes start checked only here. openEntry does not reset them, so they keep the last
    // choice between openings.
    Check2->setChecked(true);
    Check2->setAccessibleName(QStringLiteral("Incluir Parcelas."));
    Check3 = new QCheckBox(QStringLiteral(" Automatica."), Frame3D1);
    Check3->setGeometry(230, 252, 200, 24);
    Check3->setChecked(true);
    Check3->setAccessibleName(QStringLiteral("Automatica."));
    QFont big = font();
    big.setPointSize(11);
    big.setBold(true);
    Picture14 = new PictureButton(QStringLiteral(" Incluir"), Frame3D1);
    Picture14->setGeometry(120, 284, 110, 36);
    Picture14->setCaptionFont(big);
    Picture14->setAccessibleName(QStringLiteral("Incluir"));
    Picture17 = new PictureButton(QStringLiteral("Saida"), Frame3D1);
    Picture17->setGeometry(240, 284, 110, 36);
    Picture17->setCaptionFont(big);
    Picture17->setAccessibleName(QStringLiteral("Saida"));
    for (PictureButton *b : {Picture14, Picture17})
        b->setPalette(palette()); // the screen's own button colours, not the light panel's
    connect(Picture14, &QAbstractButton::clicked, this, &Conta::storeEntry);
    connect(Picture17, &QAbstractButton::clicked, this, [this] {
        Frame3D1->hide();
        Grid1->setFocus();
    });
    Frame3D1->hide();
}

void Conta::openEntry() {
    Conf->hide();
    Frame3D1->show();
    Frame3D1->raise();
    // Setting an empty text brings the mask back to its blank state.
    text5->setText(QString());
    for (QLineEdit *box : Text3)
        box->clear();
    text5->setFocus();
    text5->setCursorPosition(0);
}

void Conta::storeEntry() {
    EntryInput in;
    // The entry kind is the first letter of Label2, the same text that receipt tests for 'R'.
    in.kind = Label2->text().trimmed().at(0);
    // The date as typed, possibly incomplete, is completed from today's date before storing.
    in.date = CompleteEntryDateOnLeave(text5->displayText(), m_services.clock.today());
    in.count = Text3[0]->text();
    in.titleMark = Text3[1]->text();
    in.payForm = Text3[2]->text();
    in.description = Text3[3]->text();
    in.amount = Text3[4]->text();
    in.document = Text3[5]->text();
    in.numberInstalments = Check2->isChecked();
    in.automaticDocuments = Check3->isChecked();
    const EntryResult r = m_entry.store(in);
    // A rejected date keeps the panel open with focus back on the date box.
    if (r.badDate) {
        text5->setFocus();
        return;
    }
    if (!r.stored)
        return; // the message was shown; the panel keeps what was typed
    // Only a successful store adds the new records to the grid model and closes the panel.
    m_model.addEntered(r.records);
    Frame3D1->hide();
    // The cursor goes to column 1 of the second-to-last model row.
    Grid1->setCurrentIndex(m_model.index(m_model.rowCount() - 2, 1));
    Grid1->setFocus();
}

// Enter, Down and Up in the entry panel; true when the key was used.
bool Conta::entryKey(QObject *watched, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on a date box whose first position is still blank closes the panel without storing.
    // Otherwise the date is completed and focus moves to the instalment count box.
    if (watched == text5 && enter) {
        if (text5->displayText().startsWith(QLatin1Char('_'))) {
            Frame3D1->hide();
            Grid1->setFocus();
            return true;
        }
        text5->setText(CompleteEntryDateOnEnter(text5->displayText(), m_services.clock.today()));
        Text3[0]->setFocus();
        return true;
    }
    // Enter and Down move to the next box and Up to the previous one. Enter or Down on the last
    // box, and Up on the first, return false and are left to the box itself.
    for (int i = 0; i < 6; ++i) {
        if (watched != Text3[size_t(i)])
            continue;
        if ((enter || key == Qt::Key_Down) && i < 5) {
            Text3[size_t(i + 1)]->setFocus();
            return true;
        }
        if (key == Qt::Key_Up && i > 0) {
            Text3[size_t(i - 1)]->setFocus();
            return true;
        }
    }
    return false;
}

} // namespace votrana
