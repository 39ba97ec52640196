/*
 * Shows the four candidate lines from the in-memory copy as labelled line edits. On confirmation
 * it writes all four to cand.txt through WriteCandidateData. The in-memory copy is replaced only
 * after that write succeeds, so memory and file agree either way.
 */
#include "dadoscand.h"

#include <QGridLayout>

namespace votrana {

DadosCand::DadosCand(AppState &s, QWidget *parent) : QWidget(parent), m_app(s) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" Dados do Candidato"));
    setAccessibleName(QStringLiteral("Dados do Candidato"));
    setMinimumWidth(560);

    // Each label's index is the index of its candidate line, so label i always sits beside line i.
    static const char *const kLabels[4] = {
        "Nome :", "Endereço :", "Fone         :", "Informação :"};
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(18, 18, 18, 18);
    grid->setHorizontalSpacing(10);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    for (int i = 0; i < 4; ++i) {
        const QString caption = QString::fromUtf8(kLabels[i]);
        Label1[size_t(i)] = new QLabel(caption, this);
        // The phone label is padded to line up its colon; a fixed-pitch font keeps it so.
        Label1[size_t(i)]->setFont(mono);
        // The accessible name drops the colon and collapses the padding, so "Fone         :"
        // becomes "Fone".
        QString name = caption;
        name.remove(u':');
        Label1[size_t(i)]->setAccessibleName(name.simplified());
        Text2[size_t(i)] = new QLineEdit(m_app.candidate[size_t(i)], this);
        Text2[size_t(i)]->setAccessibleName(name.simplified());
        Text2[size_t(i)]->setMinimumWidth(380);
        // The buddy link lets a label mnemonic or click move focus into its line edit.
        Label1[size_t(i)]->setBuddy(Text2[size_t(i)]);
        grid->addWidget(Label1[size_t(i)], i, 0);
        grid->addWidget(Text2[size_t(i)], i, 1);
    }
    Command1 = new QPushButton(QStringLiteral("Confirmar Alteração dos Dados"), this);
    Command1->setAccessibleName(Command1->text());
    grid->addWidget(Command1, 4, 1, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, &DadosCand::confirmar);
}

void DadosCand::confirmar() {
    CandidateLines lines;
    for (int i = 0; i < 4; ++i)
        lines[size_t(i)] = Text2[size_t(i)]->text();
    // On a failed write, m_app.candidate keeps its old lines and the form keeps the typed ones.
    if (!WriteCandidateData(m_app.services.root, lines)) {
        m_app.services.dialogs.message(
            QStringLiteral("Não foi possível gravar o arquivo cand.txt."), MsgIcon::Warning);
        return;
    }
    m_app.candidate = lines;
    m_app.services.dialogs.message(QStringLiteral("Dados do candidato Gravados !!!"));
}

} // namespace votrana
