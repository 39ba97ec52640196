#include "twork.h"
#include "cadcli.h"
#include "cepinstaller.h"
#include "exitbackup.h"
#include "launchers.h"
#include "picturebutton.h"
#include "workscreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace votrana {

namespace {

constexpr int kWidth = 1020, kHeight = 680;
// Top 45 and left 15 twips.
const QPoint kMainPosition(15 / kTwipsPerPixel, 45 / kTwipsPerPixel);

QPixmap logoPicture() {
    QPixmap pm(96, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(201, 162, 39));
    p.drawEllipse(QRect(14, 2, 68, 68));
    QPainterPath v;
    v.moveTo(30, 18);
    v.lineTo(48, 58);
    v.lineTo(66, 18);
    p.setPen(QPen(QColor(16, 32, 72), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
    return pm;
}

PictureButton *button(const QString &caption, QWidget *parent, const QRect &geometry,
                      int pointSize = 11) {
    auto *b = new PictureButton(caption, parent);
    QFont f = b->font();
    f.setBold(true);
    f.setPointSize(pointSize);
    b->setCaptionFont(f);
    b->setGeometry(geometry);
    return b;
}

QLabel *label(const QString &text, QWidget *parent, const QRect &geometry, int pointSize, bool bold,
              const char *color = "white") {
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(color)));
    l->setGeometry(geometry);
    l->setAccessibleName(text.trimmed());
    return l;
}

} // namespace

void BackgroundArea::setPicture(const QString &path) {
    m_picture = QPixmap(path);
    update();
}

void BackgroundArea::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (m_picture.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawPixmap(rect(), m_picture);
}

TWork::TWork(AppState &s, QWidget *parent) : QWidget(parent), m_app(s) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(MainWindowCaption(m_app));
    setAccessibleName(kMainCaption.trimmed());
    setFixedSize(kWidth, kHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    client = new BackgroundArea(this);
    layout->addWidget(client);

    buildMenus();
    buildClient();
    buildHelp();
    layout->activate(); // the client area has its size before the first showing

    mountPoints = [] { return RemovableMountPoints(); };

    // The window and everything on it take the desktop's size as one piece.
    ScaleAsOnePiece(this, ScreenScale(this));

    // Load steps 1 to 7.
    m_load = LoadMainWindow(m_app);
    move(Scaled(this, kMainPosition));
    applyLoad();

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TWork::tickClock);
    Timer1->start();
    tickClock();

    // Ways out other than the general exit (an installer or the password form ending the run,
    // the desktop session closing) still store what the screens hold.
    // The general exit has stored them already and asked about what it could not.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_exiting)
            saveOpenScreens();
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { saveOpenScreens(); });
}

TWork::~TWork() {
    delete m_cadcli;
    delete m_dadosCand;
    delete m_confRede;
}

void TWork::buildClient() {
    titulo = label(QStringLiteral("VOTRANA  2018"), client, QRect(140, 34, 520, 44), 26, true);
    subtitulo = label(QStringLiteral("Sistema de Suporte Eleitoral do Candidato"), client,
                      QRect(142, 80, 520, 28), 14, true, "#e8e8e8");
    contato = label(m_app.settings.text(SettingField::SuporteWeb) + QStringLiteral("   •   Fone ") +
                        m_app.settings.text(SettingField::SuporteFone),
                    client, QRect(142, 110, 520, 22), 10, false, "#c8d0e0");

    Picture5 = button(QString(), client, QRect(30, 34, 100, 100));
    Picture5->setPicture(logoPicture());
    Picture5->setAccessibleName(QStringLiteral("Votrana - página de suporte"));
    Picture5->setToolTip(m_app.settings.text(SettingField::SuporteWeb));
    connect(Picture5, &QAbstractButton::clicked, this, [this] {
        OpenWebAddress(m_app.services,
                       QUrl::fromUserInput(m_app.settings.text(SettingField::SuporteWeb)));
    });

    hora = label(QString(), client, QRect(810, 34, 190, 34), 18, true);
    hora->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hora->setAccessibleName(QStringLiteral("Hora"));
    dat = label(QString(), client, QRect(810, 70, 190, 26), 13, true, "#e8e8e8");
    dat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dat->setAccessibleName(QStringLiteral("Data"));

    // The column of picture buttons; layoutButtonColumn stacks the visible ones.
    Picture1 = button(QStringLiteral("Mude a Tela"), client, QRect());
    Picture6 = button(QStringLiteral("Ativar Ajuda"), client, QRect());
    Picture3 = button(QStringLiteral("Fale conosco"), client, QRect());
    Picture8 = button(QStringLiteral("  Aulas"), client, QRect());
    Picture7 = button(QStringLiteral("Saida geral"), client, QRect());
    connect(Picture1, &QAbstractButton::clicked, this, &TWork::nextBackground);
    connect(Picture6, &QAbstractButton::clicked, this, &TWork::switchHelpOn);
    connect(Picture3, &QAbstractButton::clicked, this, [this] {
        OpenWebAddress(m_app.services,
                       QUrl::fromUserInput(m_app.settings.text(SettingField::UrlContato)));
    });
    connect(Picture8, &QAbstractButton::clicked, this, &TWork::startLessons);
    connect(Picture7, &QAbstractButton::clicked, this, &TWork::generalExit);

    // The lessons banners with their close marks.
    Picture13 =
        button(QStringLiteral("Troque a tela de fundo"), client, QRect(30, 450, 250, 64), 12);
    Picture3aula = button(QStringLiteral("Aulas e treinamento do sistema"), client,
                          QRect(300, 450, 330, 64), 12);
    Picture14 = button(QStringLiteral("x"), client, QRect(258, 452, 20, 20), 9);
    Picture18 = button(QStringLiteral("x"), client, QRect(608, 452, 20, 20), 9);
    Picture14->setAccessibleName(QStringLiteral("Ocultar Aulas e Tela de Fundo"));
    Picture18->setAccessibleName(QStringLiteral("Ocultar Aulas e Tela de Fundo"));
    connect(Picture13, &QAbstractButton::clicked, this, &TWork::nextBackground);
    connect(Picture3aula, &QAbstractButton::clicked, this, &TWork::startLessons);
    connect(Picture14, &QAbstractButton::clicked, this, &TWork::toggleLessons);
    connect(Picture18, &QAbstractButton::clicked, this, &TWork::toggleLessons);

    // Just below and left of where the tour's postal-code hint leaves the pointer.
    Picture40 =
        button(QStringLiteral("Instale o CEP da sua cidade"), client, QRect(290, 540, 330, 56), 12);
    Picture40->setFrameColor(QColor(255, 210, 0, 200));
    connect(Picture40, &QAbstractButton::clicked, this,
            [this] { RunCepInstaller(m_app.services); });
}

void TWork::applyLoad() {
    applyBackground();
    mouse->setVisible(m_load.helpOn);
    Picture6->setVisible(!m_load.helpOn);
    layoutButtonColumn();
    if (m_load.helpOn)
        TimerAjuda->start();
    setLessonsShown(m_load.lessonsOn);
    setCepBannerShown(m_load.cepBannerVisible);
    dat->setText(ClockDate(m_app.services.clock.today()));
}

void TWork::applyBackground() {
    if (m_app.look.backgroundChosen)
        client->setPicture(m_app.look.backgroundPath);
}

void TWork::layoutButtonColumn() {
    // Right of where the help pointer rests (10590 twips and 40 pixels wide), so the pointer
    // never covers a button and takes its clicks.
    const int x = 756, w = 190, h = 48, gap = 10;
    int y = 200;
    for (PictureButton *b : {Picture1, Picture6, Picture3, Picture8, Picture7}) {
        b->setGeometry(Scaled(this, QRect(x, y, w, h)));
        if (!b->isHidden())
            y += h + gap;
    }
}

void TWork::setLessonsShown(bool on) {
    m_lessons = on;
    ssdf->setChecked(on);
    for (auto *b : {Picture13, Picture14, Picture18, Picture3aula})
        b->setVisible(on);
}

void TWork::setCepBannerShown(bool on) {
    m_cepBanner = on;
    Picture40->setVisible(on);
}

void TWork::tickClock() {
    const QDateTime now = m_app.services.clock.now();
    hora->setText(ClockTime(now.time()));
    dat->setText(ClockDate(now.date()));
}

void TWork::nextBackground() {
    NextBackground(m_app);
    applyBackground();
}

void TWork::switchHelpOn() {
    SwitchHelpOn(m_app);
    mouse->show();
    mouse->raise();
    Picture6->hide();
    layoutButtonColumn();
    TimerAjuda->start();
}

void TWork::toggleLessons() {
    setLessonsShown(ToggleLessons(m_app, m_lessons));
}

void TWork::startLessons() {
    StartLessons(m_app);
}

QWidget *TWork::registryScreen() const {
    return m_cadcli;
}

// The screen paints the run's background itself; here it only takes its place and the front.
void TWork::showWorkScreen(WorkScreen *w) {
    w->setWindowFlag(Qt::Window, true);
    move(Scaled(this, kMainPosition));
    w->placeAtWorkPosition();
    w->show();
    w->raise();
    w->activateWindow();
}

void TWork::openRegistry() {
    delete m_cadcli; // a fresh load each time
    m_cadcli =
        new cadcli(RegistryLinks{m_app.services, m_app.gates, m_app.selection, m_app.currentVoter},
                   m_app.look, this);
    m_cadcli->setAttribute(Qt::WA_DeleteOnClose);
    showWorkScreen(m_cadcli);
    // The pointer rests by the buttons, and the next click starts the tour again.
    tour.registryOpened();
    hideBalloon();
    glideTo(kTourRestPosition, false, 0);
}

bool TWork::saveOpenScreens() {
    bool all = true;
    for (WorkScreen *w : findChildren<WorkScreen *>())
        all = w->saveUnsaved() && all;
    return all;
}

void TWork::generalExit() {
    if (m_exiting)
        return;
    // What was typed is stored first, before any box of the exit can reorder the events that
    // would otherwise store it.
    if (!saveOpenScreens() &&
        !m_app.services.dialogs.okCancel(kLeaveUnsavedQuestion, MsgIcon::Warning, true))
        return;
    m_exiting = true;
    // Screens close in a fixed order; the ones this release lacks are simply not open.
    for (QWidget *w : std::initializer_list<QWidget *>{m_cadcli, m_dadosCand, m_confRede})
        if (w)
            w->close();
    for (WorkScreen *w : findChildren<WorkScreen *>(QString(), Qt::FindDirectChildrenOnly))
        w->hide();
    hide();
    ExitAndBackup(m_app);
}

void TWork::closeEvent(QCloseEvent *e) {
    // There is no other way out than the general exit with its backup.
    e->ignore();
    if (!m_exiting)
        generalExit();
}

} // namespace votrana
