// Opens the agenda screens from the main window.
#include "agend.h"
#include "padro2.h"
#include "twork.h"

namespace votrana {

void TWork::openAgenda() {
    // The agenda is loaded once in the run and then shown as it was left; the main window holds
    // it as a child window.
    auto *agend = findChild<Agend *>(QString(), Qt::FindDirectChildrenOnly);
    if (!agend) {
        agend = new Agend(m_s.services, m_s.look, this);
        agend->setWindowFlag(Qt::Window, true);
    }
    agend->placeAtWorkPosition();
    agend->open();
}

void TWork::openAgendaTemplate() {
    delete findChild<Padro2 *>(QString(), Qt::FindDirectChildrenOnly); // a fresh load each time
    auto *padro2 = new Padro2(m_s.services, m_s.look, this);
    padro2->setWindowFlag(Qt::Window, true);
    move(TwipsToPixels(QPoint(15, 45))); // the main window stands back at its corner
    padro2->placeAtWorkPosition();
    padro2->show();
    padro2->raise();
    padro2->activateWindow();
}

} // namespace votrana
