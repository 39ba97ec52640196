// Opens the texts screen from the main window.
#include "twork.h"

#include "padroes.h"

namespace votrana {

void TWork::openTexts() {
    // A fresh load at each opening: the unlock box empty, the texts read again.
    delete findChild<Padroes *>(QString(), Qt::FindDirectChildrenOnly);
    auto *w = new Padroes(m_app.services, m_app.gates, m_app.currentVoter, m_app.look, this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    showWorkScreen(w);
}

} // namespace votrana
