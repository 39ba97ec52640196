// Opens the reports screen from the main window.
#include "etiquet2.h"
#include "twork.h"

namespace votrana {

void TWork::openReports() {
    delete findChild<Etiquet2 *>(); // a fresh load each time
    auto *w = new Etiquet2(m_app.services, m_app.selection, m_app.look, this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    showWorkScreen(w);
}

} // namespace votrana
