// Opens the accounts screen from the main window.
#include "conta.h"
#include "twork.h"

namespace votrana {

void TWork::openAccounts(bool receivable) {
    // One screen serves both kinds: the receivables keep the screen as it was left, the
    // payables load it afresh.
    auto *conta = findChild<Conta *>(QString(), Qt::FindDirectChildrenOnly);
    if (conta && !receivable) {
        delete conta;
        conta = nullptr;
    }
    if (!conta)
        conta = new Conta(m_app.services, m_app.gates, m_app.look, receivable, this);
    conta->setKind(receivable);
    // Every opening asks the accounts password again, at the first protected action.
    m_app.gates.accountsLocked = true;
    showWorkScreen(conta);
}

} // namespace votrana
