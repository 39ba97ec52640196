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
        conta = new Conta(m_s.services, m_s.look, receivable, this);
    conta->setKind(receivable);
    showWorkScreen(conta);
}

} // namespace votrana
