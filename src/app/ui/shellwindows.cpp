#include "shellwindows.h"
#include "senha.h"
#include "twork.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace votrana {

ShellWindows::ShellWindows(AppState &s) : m_s(s) {
    if (!m_s.services.endProgram)
        m_s.services.endProgram = [] { QCoreApplication::exit(0); };
}

ShellWindows::~ShellWindows() {
    delete m_senha;
    delete m_main;
}

void ShellWindows::enter(bool passwordNeeded) {
    if (!passwordNeeded) {
        showMain();
        return;
    }
    m_senha = new Senha(m_s);
    connect(m_senha, &Senha::accepted, this, &ShellWindows::showMain);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        m_senha->move(r.center() - QPoint(m_senha->width() / 2, m_senha->height() / 2));
    }
    m_senha->show();
    m_senha->activateWindow();
    m_senha->SenhaA->setFocus();
}

void ShellWindows::showMain() {
    if (m_senha)
        m_senha->deleteLater();
    if (m_main)
        return;
    m_main = new TWork(m_s);
    m_main->show();
    m_main->activateWindow();
}

} // namespace votrana
