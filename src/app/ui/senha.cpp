/*
 * Asks for the entry password in a frameless window that paints its own gradient and padlock.
 * Enter in the password box runs the check. A match marks the form accepted, hides it and emits
 * accepted; the third wrong password shows a denial and ends the run. Closing the form before a
 * match also ends the run, and the flag set on success is what tells these two ways out apart.
 */
#include "senha.h"
#include "gates.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace votrana {

// Wrong passwords allowed before the run ends. The count is never reset, so the denial shows on
// the third wrong Enter.
constexpr int kAttempts = 3;

Senha::Senha(AppState &s, QWidget *parent) : QWidget(parent), m_app(s) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Senha"));
    setAccessibleName(QStringLiteral("Segurança"));
    setFixedSize(460, 250);

    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    LabelTitulo = new QLabel(QStringLiteral("Segurança "), this);
    LabelTitulo->setFont(title);
    LabelTitulo->setStyleSheet(QStringLiteral("color: white;"));
    LabelTitulo->setGeometry(120, 34, 300, 40);
    LabelTitulo->setAccessibleName(QStringLiteral("Segurança"));

    QFont label = font();
    label.setPointSize(12);
    label.setBold(true);
    LabelSenha = new QLabel(QStringLiteral("Senha:"), this);
    LabelSenha->setFont(label);
    LabelSenha->setStyleSheet(QStringLiteral("color: white;"));
    LabelSenha->setGeometry(60, 130, 80, 30);
    LabelSenha->setAccessibleName(QStringLiteral("Senha"));

    SenhaA = new QLineEdit(this);
    SenhaA->setEchoMode(QLineEdit::Password);
    SenhaA->setMaxLength(50);
    SenhaA->setGeometry(140, 128, 250, 32);
    SenhaA->setStyleSheet(QStringLiteral(
        "QLineEdit { lineedit-password-character: 42; font-size: 14pt; padding: 2px 6px;"
        " border: 2px solid #c9a227; border-radius: 4px; background: white; color: black; }"));
    SenhaA->setAccessibleName(QStringLiteral("Senha"));
    LabelSenha->setBuddy(SenhaA);
    connect(SenhaA, &QLineEdit::returnPressed, this, &Senha::SenhaA_KeyPress);

    auto *hint = new QLabel(QStringLiteral("Digite a senha e tecle Enter"), this);
    hint->setStyleSheet(QStringLiteral("color: #d0d8e8;"));
    hint->setGeometry(140, 166, 250, 22);
    hint->setAccessibleName(hint->text());

    SenhaA->clear();
    SenhaA->setFocus();
}

void Senha::SenhaA_KeyPress() {
    // An empty Enter neither runs the check nor counts as a miss.
    if (SenhaA->text().isEmpty())
        return;
    const QString typed = SenhaA->text();
    SenhaA->clear(); // the password is not kept after the check
    // Repaints at once so the box shows empty during the blocking check below, while the event
    // loop cannot paint.
    SenhaA->repaint();
    // The digest takes a moment by design; the pointer says so.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = EntryPasswordMatches(m_app.gates, typed);
    QApplication::restoreOverrideCursor();
    if (ok) {
        m_accepted = true;
        hide();
        emit accepted();
        return;
    }
    // Only a nonempty wrong password gets here. When the count reaches kAttempts, the critical box
    // shows before the run ends.
    if (++m_failures >= kAttempts) {
        m_app.services.dialogs.message(QStringLiteral("ACESSO NEGADO !!!"), MsgIcon::Critical);
        m_app.end();
    }
}

void Senha::closeEvent(QCloseEvent *e) {
    // Closing the form without the password is giving up: nothing else is on screen, so the
    // run ends rather than staying behind invisible.
    if (!m_accepted)
        m_app.end();
    QWidget::closeEvent(e);
}

void Senha::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(20, 46, 96));
    g.setColorAt(1, QColor(6, 16, 40));
    p.fillRect(rect(), g);
    // A padlock beside the title.
    p.setPen(QPen(QColor(201, 162, 39), 5));
    p.setBrush(Qt::NoBrush);
    // Shackle: the upper half of an ellipse 36 wide. Arc angles are in sixteenths of a degree, so
    // 180 * 16 is a half turn. The two short lines carry its ends down into the body at y 46.
    p.drawArc(QRect(58, 22, 36, 40), 0, 180 * 16);
    p.drawLine(58, 42, 58, 48);
    p.drawLine(94, 42, 94, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(201, 162, 39));
    p.drawRoundedRect(QRect(50, 46, 52, 40), 5, 5);
    // The keyhole uses the gradient's dark end colour, so it reads as a cut through the gold body.
    p.setBrush(QColor(6, 16, 40));
    p.drawEllipse(QPoint(76, 62), 5, 5);
    p.drawRect(QRect(74, 64, 4, 12));
    p.setPen(QPen(QColor(201, 162, 39), 2));
    p.setBrush(Qt::NoBrush);
    // Inset so the 2-pixel pen stays fully inside the window.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    p.drawLine(40, 100, width() - 40, 100);
}

} // namespace votrana
