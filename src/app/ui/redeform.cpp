/*
 * Shows the network path from rede.txt in a line edit and rewrites the file on Gravar. The run's
 * networkPath is updated only after a successful write.
 */
#include "redeform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace votrana {

ConfRede::ConfRede(AppState &s, QWidget *parent) : QWidget(parent), m_app(s) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" Configuração da Rede"));
    setAccessibleName(QStringLiteral("Configuração da Rede"));
    setMinimumWidth(520);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(18, 18, 18, 18);
    auto *intro = new QLabel(
        QStringLiteral("Informe o caminho pelo qual a pasta brumaldo compartilhada é alcançada na "
                       "rede.\nDeixe \"c:\" quando os dados ficam neste computador."),
        this);
    intro->setWordWrap(true);
    intro->setAccessibleName(intro->text());
    v->addWidget(intro);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Caminho da rede :"), this);
    label->setAccessibleName(QStringLiteral("Caminho da rede"));
    // The field is filled from the file itself, not from m_app.networkPath.
    Text1 = new QLineEdit(ReadNetworkPath(m_app.services.root), this);
    Text1->setAccessibleName(QStringLiteral("Caminho da rede"));
    label->setBuddy(Text1);
    row->addWidget(label);
    row->addWidget(Text1, 1);
    v->addLayout(row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    Gravar->setAccessibleName(QStringLiteral("Gravar"));
    Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Fechar->setAccessibleName(QStringLiteral("Fechar"));
    buttons->addWidget(Gravar);
    buttons->addWidget(Fechar);
    v->addLayout(buttons);
    connect(Gravar, &QPushButton::clicked, this, &ConfRede::gravar);
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
}

void ConfRede::gravar() {
    // Trimmed, so spaces typed around the path are not stored.
    const QString path = Text1->text().trimmed();
    // A failed write leaves m_app.networkPath unchanged and keeps the form open.
    if (!WriteNetworkPath(m_app.services.root, path)) {
        m_app.services.dialogs.message(
            QStringLiteral("Não foi possível gravar o arquivo rede.txt."), MsgIcon::Warning);
        return;
    }
    m_app.networkPath = path;
    m_app.services.dialogs.message(QStringLiteral("Caminho da rede gravado !!!"));
}

} // namespace votrana
