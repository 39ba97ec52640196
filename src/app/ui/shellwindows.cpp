#include "shellwindows.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace votrana {

ShellWindows::ShellWindows(Session &s) : m_s(s) {}
ShellWindows::~ShellWindows() { delete m_main; }

void ShellWindows::enter(bool) {
    auto *w = new QWidget;
    w->setWindowTitle(QStringLiteral(" VOTRANA  2018  Sistema de Suporte Eleitoral do Candidato"));
    auto *l = new QVBoxLayout(w);
    l->addWidget(new QLabel(QStringLiteral("Janela principal"), w));
    w->resize(1020, 680);
    w->show();
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    m_main = w;
}

} // namespace votrana
