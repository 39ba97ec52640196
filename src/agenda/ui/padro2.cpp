/*
 * Builds the standard-times screen and keeps its template in the store. The constructor reads the
 * stored template into the editor. The generate button replaces the editor text with generated
 * times. Leaving by the button, by Escape or by closing the window goes through storeAndLeave.
 * m_stored is shared by storeAndLeave, saveUnsaved and closeEvent: once a store has succeeded,
 * none of them stores again, and leaving only hides the screen.
 */
#include "padro2.h"

#include "logging.h"
#include "storedtext.h"
#include "timestemplate.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QShortcut>

namespace votrana {

Padro2::Padro2(Services &s, const Look &look, QWidget *parent)
    : WorkScreen(look, QStringLiteral("Padrao da agenda - Horários de Atendimentos"), parent),
      m_services(s) {
    setObjectName(QStringLiteral("Padro2"));
    resize(620, 560);
    for (int i = 0; i < 2; ++i) {
        Label50[i] = new QLabel(windowTitle(), this);
        // The black copy sits at (16,10) and the white one at (14,8). The white label is created
        // later, so it lies on top, and the black one shows two pixels down and to the right as
        // its shadow.
        Label50[i]->setGeometry(QRect(16 - i * 2, 10 - i * 2, 590, 30));
        Label50[i]->setStyleSheet(
            i == 0
                ? QStringLiteral(
                      "color: black; font-size: 15pt; font-weight: bold; background: transparent")
                : QStringLiteral(
                      "color: white; font-size: 15pt; font-weight: bold; background: transparent"));
    }
    Label50[0]->setAccessibleName(QString());
    Text1 = new QPlainTextEdit(this);
    Text1->setGeometry(QRect(16, 48, 360, 496));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(10);
    Text1->setFont(fixed);
    // No wrapping keeps each template line on a single row of the editor.
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setAccessibleName(QStringLiteral("Padrão de horários"));
    agendd = new QPushButton(QStringLiteral("Formata horários da agenda"), this);
    agendd->setGeometry(QRect(392, 48, 212, 32));
    agendd->setAccessibleName(agendd->text());
    Command1 = new QPushButton(QStringLiteral("&Saida gravando alterações"), this);
    Command1->setGeometry(QRect(392, 512, 212, 32));
    Command1->setAccessibleName(QStringLiteral("Saida gravando alterações"));
    connect(agendd, &QPushButton::clicked, this, &Padro2::generate);
    connect(Command1, &QPushButton::clicked, this, &Padro2::storeAndLeave);
    // Escape clicks Command1, so it stores and leaves exactly as the button does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, Command1,
            &QPushButton::click);

    QString stored;
    // If the read fails, RunStep logs it and stored stays empty; the editor then opens with
    // whatever EditorText makes of that.
    RunStep(lcStore, "agenda template", [&] { stored = StoredTemplate(m_services); });
    Text1->setPlainText(EditorText(stored));
}

void Padro2::generate() {
    // An empty optional leaves the editor text as it was.
    if (const auto text = AskAndGenerateTimes(m_services.dialogs))
        Text1->setPlainText(EditorText(*text));
}

void Padro2::storeAndLeave() {
    // After one successful store, later calls skip straight to hiding.
    if (!m_stored) {
        m_stored = RunStep(
            lcStore, "agenda template store",
            [&] { StoreTemplate(m_services, StoredText(Text1->toPlainText())); },
            &m_services.dialogs,
            QStringLiteral("Não foi possível gravar o padrão de horários agora; tente novamente."));
        // When the store fails, RunStep is given the dialogs and the retry message, and the screen
        // stays visible with its text.
        if (!m_stored)
            return;
    }
    hide();
}

bool Padro2::saveUnsaved() {
    // A hidden screen or an already stored template has nothing to lose, so the caller may go on.
    if (!isVisible() || m_stored)
        return true;
    m_stored = RunStep(
        lcStore, "agenda template store",
        [&] { StoreTemplate(m_services, StoredText(Text1->toPlainText())); }, &m_services.dialogs,
        QStringLiteral("Não foi possível gravar o padrão de horários agora; tente novamente."));
    return m_stored;
}

void Padro2::closeEvent(QCloseEvent *e) {
    // Leaving always stores, whichever way the screen is left.
    storeAndLeave();
    // The close is refused while storing fails, so the edited text is not thrown away.
    if (m_stored)
        e->accept();
    else
        e->ignore();
}

} // namespace votrana
