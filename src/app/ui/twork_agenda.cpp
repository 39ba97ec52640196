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
        agend = new Agend(m_app.services, m_app.look, this);
        agend->setWindowFlag(Qt::Window, true);
    }
    agend->placeAtWorkPosition();
    agend->open();
}

void TWork::openAgendaTemplate() {
    delete findChild<Padro2 *>(QString(), Qt::FindDirectChildrenOnly); // a fresh load each time
    showWorkScreen(new Padro2(m_app.services, m_app.look, this));
}

} // namespace votrana
