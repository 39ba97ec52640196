#include "placeholder.h"

#include <QMessageBox>

namespace votrana {

void ShowNotYetAvailable(QWidget *parent, const QString &screenName) {
    QMessageBox::information(parent, QStringLiteral("Votrana"),
                             QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do "
                                            "sistema.")
                                 .arg(screenName.trimmed()));
}

} // namespace votrana
