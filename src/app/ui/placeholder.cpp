/*
 * Builds the notice that a screen is not yet available and shows it either in a message box or
 * through the Dialogs seam.
 */
#include "placeholder.h"

#include <QMessageBox>

namespace votrana {

QString NotYetAvailableText(const QString &screenName) {
    // Surrounding spaces and mnemonic ampersands are dropped, so " &Contas " appears as "Contas".
    QString name = screenName.trimmed();
    name.remove(u'&');
    return QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do sistema.")
        .arg(name);
}

void ShowNotYetAvailable(QWidget *parent, const QString &screenName) {
    QMessageBox::information(parent, QStringLiteral("Votrana"), NotYetAvailableText(screenName));
}

void ShowNotYetAvailable(Dialogs &dialogs, const QString &screenName) {
    dialogs.message(NotYetAvailableText(screenName), MsgIcon::Information);
}

} // namespace votrana
