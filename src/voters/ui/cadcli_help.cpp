// The registry's guided tour: an animated arrow glides to the box a step explains and a balloon
// shows the step's help text. The glide runs on the event loop, so typing never waits for it.
#include "cadcli.h"
#include "picturebutton.h"
#include "qtseams.h"
#include "smallfiles.h"

#include <QVariantAnimation>

namespace votrana {

void cadcli::hideHelpPointer() {
    if (m_glide)
        m_glide->stop();
    mouse->hide();
    TextAjuda->hide();
    ShapeAjuda->hide();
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
    TextAjuda->hide();
    ShapeAjuda->hide();
    TextAjuda->setPlainText(
        ForDisplay(step.number >= 0 && step.number < kHelpSlots ? m_look.help[size_t(step.number)] : QString()));
    glideTo(helpTarget(step));
}

void cadcli::glideTo(const QPoint &target) {
    if (!m_glide) {
        m_glide = new QVariantAnimation(this);
        // 300 small moves of the original become one short animation of the same path.
        m_glide->setDuration(300);
        connect(m_glide, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { mouse->move(v.toPoint()); });
        connect(m_glide, &QVariantAnimation::finished, this, [this] {
            const QPoint at = m_glide->endValue().toPoint();
            mouse->move(at);
            // The text stands in its own place under the help button, so it never hides a box
            // while the arrow points at one.
            const QPoint balloon = ShapeAjuda->pos();
            TextAjuda->move(balloon + QPoint(8, 3));
            ShapeAjuda->show();
            TextAjuda->show();
            ShapeAjuda->raise();
            TextAjuda->raise();
            mouse->raise();
        });
    }
    m_glide->stop();
    m_glide->setStartValue(mouse->pos());
    m_glide->setEndValue(target);
    m_glide->start();
}

void cadcli::finishGlide() {
    if (m_glide && m_glide->state() == QAbstractAnimation::Running)
        m_glide->setCurrentTime(m_glide->duration());
}

void cadcli::helpClicked() {
    if (PictureAjuda->isVisible())
        showHelpStep();
}

void cadcli::helpToggled(bool on) {
    if (on)
        return;
    if (!m_s.dialogs.okCancel(QStringLiteral("Deseja desativar o quadro de ajuda ?"), MsgIcon::Question, true)) {
        const QSignalBlocker block(Check1Ajuda);
        Check1Ajuda->setChecked(true);
        return;
    }
    m_s.dialogs.message(QStringLiteral("Opção de Ajuda Desastivada !!!"));
    m_s.dialogs.message(QStringLiteral("Para ativar basta ir em configurações do sistema e ativar a ajuda."));
    PictureAjuda->hide();
    hideHelpPointer();
    m_look.helpOn = false;
    WriteSwitch(m_s.root, QStringLiteral("ajuda.mdb"), 0);
}

void cadcli::animateArrow() {
    if (m_firstTick) {
        m_firstTick = false;
        m_tour.setStep(15);
        Text2[2]->setFocus();
        if (PictureAjuda->isVisible())
            showHelpStep();
    }
    if (!mouse->isVisible())
        return;
    if (m_arrowFrame >= 4)
        m_arrowStep = -1;
    else if (m_arrowFrame <= 1)
        m_arrowStep = 1;
    m_arrowFrame += m_arrowStep;
    QPixmap &frame = m_arrowFrames[size_t(m_arrowFrame - 1)];
    if (frame.isNull())
        frame = QPixmap(m_s.root.data(QStringLiteral("seta%1.bmp").arg(m_arrowFrame)));
    mouse->setPixmap(frame);
}

} // namespace votrana
