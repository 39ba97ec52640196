/*
 * Tells the user that a printout failed. The preparation notice adds the support address from the
 * settings; the engine notice asks OK or Cancel and, on OK, opens the printer-fix address from the
 * settings with the desktop's program.
 */
#include "printfailures.h"

#include "fields.h"
#include "launchers.h"

#include <QUrl>

namespace votrana {

void TellPrintPreparationFailed(Services &s) {
    s.dialogs.message(
        QStringLiteral(
            "  Algo de errado Aconteceu, favor sair do sistema e tente novamente.\r\n\r\n"
            "  Caso não consiga imprimir consulte o nosso suporte via email  ") +
        s.settings.text(SettingField::SuporteEmail));
}

void TellPrintEngineFailed(Services &s) {
    const bool ok = s.dialogs.okCancel(QStringLiteral(
        " Não é possivel imprimir, algo de errado na configuração de sua impressora, \r\n\r\n"
        "  Para solucionar basta clicar em OK   e   depois clique em Executar o Programa .\r\n\r\n"
        "  ou clique em cancelar para sair."));
    // OpenWebAddress tells the user itself when nothing can open the address.
    if (ok)
        OpenWebAddress(s, QUrl(s.settings.text(SettingField::UrlImpressora)));
}

} // namespace votrana
