/*
 * The frameless splash window chooses and loads the shared background, draws a shadowed title and
 * offers the support links. One start button and the Escape key lead to iniciar(), which re-reads
 * the access password, emits startRequested with whether the password form is needed and closes
 * the window. m_started makes this happen once. It also tells closeEvent that a close before the
 * start must end the whole run.
 */
#include "menu1.h"
#include "launchers.h"
#include "picturebutton.h"
#include "splash.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>

namespace votrana {

Menu1::Menu1(AppState &s, QWidget *parent) : QWidget(parent), m_app(s) {
    setWindowTitle(kSplashCaption);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(780, 480);
    setMouseTracking(true);
    setAccessibleName(kSplashCaption.trimmed());

    // This must run before the load, since it fills look.backgroundPath with the path loaded on
    // the next line.
    ChooseSplashBackground(m_app);
    m_background.load(m_app.look.backgroundPath);

    QFont title = font();
    title.setPointSize(17);
    title.setBold(true);
    // Two copies of the title are drawn: the first is dark and offset 2 pixels right and down as a
    // shadow, and the second is white at 24,40.
    for (int i = 0; i < 2; ++i) {
        Label50[i] = new QLabel(windowTitle(), this);
        Label50[i]->setFont(title);
        Label50[i]->setGeometry(24 + (i == 0 ? 2 : 0), 40 + (i == 0 ? 2 : 0), 740, 50);
        Label50[i]->setStyleSheet(i == 0 ? "color: #101010;" : "color: white;");
        Label50[i]->setAccessibleName(windowTitle().trimmed());
    }
    // Puts the white copy above its shadow whatever the creation order.
    Label50[1]->raise();

    auto *sub = new QLabel(
        QStringLiteral("Cadastro de Eleitores  •  Agenda  •  Contas  •  Relatórios"), this);
    sub->setStyleSheet("color: #e0e0e0; font-size: 13pt;");
    sub->setGeometry(32, 96, 720, 30);
    sub->setAccessibleName(sub->text());

    Picture3 = new PictureButton(QStringLiteral("Iniciar o Sistema"), this);
    QFont big = font();
    big.setPointSize(16);
    big.setBold(true);
    Picture3->setCaptionFont(big);
    Picture3->setGeometry(250, 250, 280, 70);
    connect(Picture3, &QAbstractButton::clicked, this, &Menu1::iniciar);

    // The link captions come from the settings, so an empty stored value gives an empty button.
    const QString email = m_app.settings.text(SettingField::SuporteEmail);
    const QString web = m_app.settings.text(SettingField::SuporteWeb);
    linkEmail = new PictureButton(email, this);
    linkEmail->setGeometry(30, 410, 330, 36);
    connect(linkEmail, &QAbstractButton::clicked, this, [this, email] {
        // MailUrl may return an empty URL, and then the click does nothing.
        const QUrl mail = MailUrl(email);
        if (!mail.isEmpty())
            OpenWebAddress(m_app.services, mail);
    });
    linkWeb = new PictureButton(web, this);
    linkWeb->setGeometry(420, 410, 330, 36);
    // fromUserInput turns a bare address into a full URL before it is opened.
    connect(linkWeb, &QAbstractButton::clicked, this,
            [this, web] { OpenWebAddress(m_app.services, QUrl::fromUserInput(web)); });

    auto *help = new QLabel(QStringLiteral("Suporte ao usuário"), this);
    help->setStyleSheet("color: #c8c8c8; font-size: 10pt;");
    help->setGeometry(30, 384, 400, 22);
    help->setAccessibleName(help->text());

    Command1 = new QPushButton(QStringLiteral("iniciar"), this);
    Command1->setGeometry(-200, -200, 80, 24); // outside the window: a keyboard shortcut only
    Command1->setAccessibleName(QStringLiteral("iniciar"));
    connect(Command1, &QPushButton::clicked, this, &Menu1::iniciar);

    // Done at each splash showing; it copies nothing when the launcher is already there.
    CopyDesktopLauncher(m_app.services.root);
    Picture3->setFocus();
}

void Menu1::iniciar() {
    // A second click or Escape after the start does nothing.
    if (m_started)
        return;
    // This is set before close() so that closeEvent sees the run has started and does not end it.
    m_started = true;
    const bool needsPassword = StartSystemNeedsPassword(m_app);
    emit startRequested(needsPassword);
    close();
}

void Menu1::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!m_background.isNull())
        p.drawPixmap(rect(), m_background);
    else
        p.fillRect(rect(), Qt::black);
    // A half-transparent white frame inset by one pixel edges the borderless window.
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void Menu1::mouseMoveEvent(QMouseEvent *) {
    // Over the bare form every caption rests white again.
    Picture3->setHighlighted(false);
    linkEmail->setHighlighted(false);
    linkWeb->setHighlighted(false);
}

void Menu1::closeEvent(QCloseEvent *e) {
    // Closed by the window manager before "Iniciar o Sistema": no other window is left, so the
    // run ends here instead of lingering unseen with every database open.
    if (!m_started)
        m_app.end();
    QWidget::closeEvent(e);
}

void Menu1::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape goes through the hidden button, which triggers iniciar() just like the start
        // button.
        Command1->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace votrana
