// The registry's guided tour: an animated arrow glides to the box a step explains and a balloon
// shows the step's help text. The glide runs on the event loop, so typing never waits for it.
#include "cadcli.h"
#include "picturebutton.h"
#include "qtseams.h"
#include "smallfiles.h"
#include "storedtext.h"

namespace votrana {

void cadcli::hideHelpPointer() {
    mouse->stopGlide();
    mouse->hide();
    mouse->hideBalloon();
}

void cadcli::showHelpStep() {
    const HelpStep step = m_tour.next();
    if (step.target == HelpStep::End) {
        hideHelpPointer();
        return;
    }
    if (step.target == HelpStep::Notes)
        showPanel(step.panel);
    if (step.focusName)
        Text2[2]->setFocus();
    mouse->show();
    mouse->raise();
    mouse->hideBalloon();
    TextAjuda->setPlainText(EditorText(step.number >= 0 && step.number < kHelpSlots
                                           ? m_look.help[size_t(step.number)]
                                           : QString()));
    glideTo(helpTarget(step));
}

void cadcli::glideTo(const QPoint &target) {
    // 300 small moves of the original become one short glide of the same path.
    mouse->glideTo(target, 300, [this] {
        // The text stands in its own place under the help button, so it never hides a box
        // while the arrow points at one.
        const QPoint balloon = ShapeAjuda->pos();
        mouse->showBalloon(balloon, balloon + QPoint(8, 3));
    });
}

void cadcli::finishGlide() {
    mouse->finishGlide();
}

void cadcli::helpClicked() {
    if (PictureAjuda->isVisible())
        showHelpStep();
}

void cadcli::helpToggled(bool on) {
    if (on)
        return;
    if (!m_services.dialogs.okCancel(QStringLiteral("Deseja desativar o quadro de ajuda ?"),
                                     MsgIcon::Question, true)) {
        const QSignalBlocker block(Check1Ajuda);
        Check1Ajuda->setChecked(true);
        return;
    }
    m_services.dialogs.message(QStringLiteral("Opção de Ajuda Desastivada !!!"));
    m_services.dialogs.message(
        QStringLiteral("Para ativar basta ir em configurações do sistema e ativar a ajuda."));
    PictureAjuda->hide();
    hideHelpPointer();
    m_look.helpOn = false;
    WriteSwitch(m_services.root, QStringLiteral("ajuda.mdb"), 0);
}

void cadcli::animateArrow() {
    if (m_firstTick) {
        m_firstTick = false;
        m_tour.setStep(15);
        Text2[2]->setFocus();
        if (PictureAjuda->isVisible())
            showHelpStep();
    }
    if (mouse->isVisible())
        mouse->nextFrame();
}

} // namespace votrana
