// Opens the stats screen from the main window.
#include "pesquisa.h"
#include "twork.h"

namespace votrana {

void TWork::openStatistics() {
    // A fresh load each time, as the screen promises.
    delete findChild<Pesquisa *>(QString(), Qt::FindDirectChildrenOnly);
    auto *screen = new Pesquisa(m_app.services, m_app.look, this);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    showWorkScreen(screen);
}

} // namespace votrana
