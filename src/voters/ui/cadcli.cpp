/*
 * Builds the voter registry window and routes each control's signal to one action of a
 * VoterRegistry it owns. Every answer comes back as a VoterConsult that showConsult applies in a
 * fixed order. form() reads every control into a VoterForm, and setForm writes one back while
 * touching only controls whose content differs. The window keeps only display flags of its own.
 * Losing activation and destruction both hand the address and code on screen to LeaveScreen.
 */
#include "cadcli.h"
#include "entryrules.h"
#include "logging.h"
#include "picturebutton.h"
#include "voterhistorywindow.h"
#include "voterlistmenu.h"
#include "voterrecord.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QShortcut>

namespace votrana {

// The registry is created before the controls are built. loadScreen runs last, because it needs
// both the registry and the wired controls.
cadcli::cadcli(const RegistryLinks &links, Look &look, QWidget *parent)
    : WorkScreen(look, QStringLiteral("Cadastro de Eleitores"), parent), m_services(links.services),
      m_look(look) {
    m_title = windowTitle();
    setFixedSize(1010, 620);
    setMouseTracking(true);

    m_registry = std::make_unique<VoterRegistry>(links.services, links.gates, links.selection,
                                                 links.current);

    buildBoxes();
    buildNotes();
    buildActions();
    buildHelp();
    // The lists in and out of the registry, last in the row beside the history button.
    const QRect history = PictureHistorico->geometry();
    // The list menu starts 9 pixels right of the history button and stretches to x = 1000, at the
    // same height.
    const int listsX = history.right() + 9;
    AddVoterListMenu(this, m_services, links.selection, look,
                     QRect(listsX, history.y(), 1000 - listsX, history.height()));
    wire();
    m_built = true;
    loadScreen();
}

// The registry still exists here because it is a member destroyed after this body, so LeaveScreen
// can run.
cadcli::~cadcli() {
    m_built = false;
    // Closing is the last loss of activation: the letters still get the address on screen.
    m_registry->LeaveScreen(box(BoxAddress), box(BoxCode));
}

// Each action button sends the current form, or a part of it, to the registry and shows what comes
// back through showConsult.
void cadcli::wire() {
    connect(Picture3[0], &QAbstractButton::clicked, this,
            [this] { showConsult(m_registry->Consult(VoterQuery::of(form()))); });
    connect(Picture3[1], &QAbstractButton::clicked, this, &cadcli::includeVoter);
    connect(Picture3[2], &QAbstractButton::clicked, this, &cadcli::alterVoter);
    connect(Picture3[3], &QAbstractButton::clicked, this,
            [this] { showConsult(m_registry->DeleteVoter()); });
    connect(Picture23, &QAbstractButton::clicked, this,
            [this] { showConsult(m_registry->ClearVoterScreen()); });
    connect(LIMPAR, &QAbstractButton::clicked, this,
            [this] { showConsult(m_registry->ClearVoterScreen()); });
    // LIMPAR is the form's cancel button: Esc clears from any control, the notes and lists too.
    // An open list keeps its Esc from the shortcut (see eventFilter), so that Esc only closes it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires while the focus is on this screen or on any of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, LIMPAR, &QAbstractButton::click);
    for (QComboBox *c : findChildren<QComboBox *>())
        c->view()->installEventFilter(this);
    // The popups of the lists this screen opens on a press watch for that press's release.
    for (QComboBox *c : {Combo4, Combo1}) {
        c->view()->parentWidget()->installEventFilter(this);
        c->view()->viewport()->installEventFilter(this);
    }
    connect(Picture2, &QAbstractButton::clicked, this, &QWidget::close);
    connect(SAIDA_CLI, &QAbstractButton::clicked, this, &QWidget::close);
    // Picture9[i] passes its index as the arrow: 0 first, 1 previous, 2 next, 3 last.
    for (int i = 0; i < 4; ++i)
        connect(Picture9[size_t(i)], &QAbstractButton::clicked, this,
                [this, i] { showConsult(m_registry->Navigate(i)); });
    connect(Picture3d, &QAbstractButton::clicked, this,
            [this] { showConsult(m_registry->ConsultNotes(VoterQuery::of(form()))); });
    connect(Picture3mapa, &QAbstractButton::clicked, this,
            [this] { m_registry->OpenMapForAddress(box(BoxAddress), box(BoxCity)); });
    connect(Picture40, &QAbstractButton::clicked, this, [this] { m_registry->InstallCepBase(); });
    connect(PictureHistorico, &QAbstractButton::clicked, this, &cadcli::showHistory);
    // The answer is not used, because WriteSubjectData tells the user the paths or the error
    // itself.
    connect(PictureDados, &QAbstractButton::clicked, this,
            [this] { m_registry->WriteSubjectData(box(BoxCode).trimmed()); });
    connect(PictureEliminar, &QAbstractButton::clicked, this,
            [this] { showConsult(m_registry->EraseSubject(box(BoxCode).trimmed())); });
    connect(Picture15, &QAbstractButton::clicked, this, [this] {
        // The appended "?" asks LookupCepByAddress to search by street. For example, "RUA X"
        // becomes "RUA X?" in the box, and the registry drops the "?" and searches "RUA X".
        Text2[BoxAddress]->setText(Text2[BoxAddress]->text() + u'?');
        showConsult(m_registry->LookupCepByAddress(Text2[BoxAddress]->text()));
    });
    for (int i = 0; i < kVoterBoxes; ++i)
        connect(Text2[size_t(i)], &QLineEdit::textEdited, this, [this, i] { boxEdited(i); });
    connect(Combo1, &QComboBox::activated, this, [this](int index) {
        // Returns while setResultsText is writing the caption, and for an index of -1.
        if (m_settingResultsText || index < 0)
            return;
        const QString entry = Combo1->itemText(index);
        showConsult(m_registry->Choose(entry, VoterQuery::of(form())));
    });
    connect(Combo2, &QComboBox::activated, this, [this](int index) {
        // The chosen neighbourhood goes into its box in capitals, and the focus moves on to the
        // CEP.
        Text2[BoxDistrictName]->setText(Combo2->itemText(index).toUpper());
        moveTo(BoxCep);
    });
    connect(Combo9, &QComboBox::activated, this,
            [this](int index) { showConsult(m_registry->ChooseAddress(Combo9->itemText(index))); });
    connect(Tsen, &QLineEdit::returnPressed, this, &cadcli::unlockEntered);
    connect(PictureAjuda, &QAbstractButton::clicked, this, &cadcli::helpClicked);
    connect(Check1Ajuda, &QCheckBox::toggled, this, &cadcli::helpToggled);
    connect(&m_arrowTimer, &QTimer::timeout, this, &cadcli::animateArrow);
}

void cadcli::loadScreen() {
    Combo2->addItems(ParseNeighbourhoodList(m_services.settings.text(SettingField::Zona)));
    Combo2->setCurrentIndex(-1);
    Combo3->addItems({QStringLiteral("Pai"), QStringLiteral("Mãe"), QStringLiteral("Tio"),
                      QStringLiteral("Tia")});
    Combo3->setCurrentIndex(-1);
    showPanel(0);
    showConsult(m_registry->LoadScreen());
    // The CEP install button shows only while the CEP base holds 10 records or fewer.
    Picture40->setVisible(m_registry->CepRecordCount() <= 10);
    PictureAjuda->setVisible(m_look.helpOn);
    Check1Ajuda->setVisible(m_look.helpOn);
    hideHelpPointer();
    m_arrowTimer.start(60);
}

VoterForm cadcli::form() const {
    VoterForm f;
    for (int b = 0; b < kVoterBoxes; ++b)
        f.boxes.at(size_t(b)) = box(b);
    f.leader = Combo4->currentText();
    f.relation = Combo3->currentText();
    for (int p = 0; p < kNotesPanels; ++p)
        f.notes.at(size_t(p)) = Text3[size_t(p)]->toPlainText();
    // checkedId() is -1 when no option is checked, so that case reads as vote 0.
    f.vote = std::max(0, voteGroup->checkedId());
    f.legalBasis = ComboBase->currentText();
    f.consentDate = TextConsent->text();
    return f;
}

// Only controls whose content differs are written, so the others keep their state.
void cadcli::setForm(const VoterForm &f) {
    for (int b = 0; b < kVoterBoxes; ++b)
        if (box(b) != f.boxes.at(size_t(b)))
            Text2[size_t(b)]->setText(f.boxes.at(size_t(b)));
    if (Combo4->currentText() != f.leader)
        Combo4->setEditText(f.leader);
    if (Combo3->currentText() != f.relation)
        Combo3->setEditText(f.relation);
    for (int p = 0; p < kNotesPanels; ++p)
        if (Text3[size_t(p)]->toPlainText() != f.notes.at(size_t(p)))
            Text3[size_t(p)]->setPlainText(f.notes.at(size_t(p)));
    if (voteGroup->checkedId() != f.vote)
        Option2[size_t(std::clamp(f.vote, 0, 2))]->setChecked(true);
    // A basis stored by an older list is shown as it is rather than lost on the next alteration.
    if (ComboBase->findText(f.legalBasis) < 0)
        ComboBase->addItem(f.legalBasis);
    // A basis missing from the list is added first, so findText can then select it.
    ComboBase->setCurrentIndex(ComboBase->findText(f.legalBasis));
    if (TextConsent->text() != f.consentDate)
        TextConsent->setText(f.consentDate);
}

void cadcli::showConsult(const VoterConsult &result) {
    if (result.resetOverlays) {
        hideHelpPointer();
        widenNeighbourhoods(false);
    }
    if (result.hideAddressList)
        Combo9->hide();
    // The form is built from what the screen holds, so boxes the result does not name keep their
    // text.
    if (!result.boxes.empty() || result.record) {
        VoterForm f = form();
        ShowOnForm(result, f, m_registry->today());
        setForm(f);
    }
    if (result.clearResults)
        Combo1->clear();
    if (!result.entries.isEmpty())
        addResults(result.entries);
    if (!result.resultsText.isNull())
        setResultsText(result.resultsText);
    if (result.addressList)
        showAddressList(*result.addressList, result.addressListText);
    if (!result.status.isNull())
        Instru->setText(result.status);
    // Messages are shown in the order the action told them.
    for (const VoterMessage &m : result.messages)
        m_services.dialogs.message(m.text, m.icon);
    if (result.unlockBox)
        showUnlockBox();
    if (result.focus >= 0)
        focusBox(result.focus);
}

void cadcli::includeVoter() {
    const SaveOutcome out = m_registry->Include(form().voter(m_registry->today(), false));
    showConsult(IncludedOnScreen(out));
}

void cadcli::alterVoter() {
    // The registry has already told the user every other outcome; only Locked needs the window to
    // act.
    if (m_registry->Alter(form().voter(m_registry->today(), true)).status == SaveOutcome::Locked)
        showUnlockBox();
}

void cadcli::showHistory() {
    const QString code = box(BoxCode).trimmed();
    if (code.isEmpty()) {
        m_services.dialogs.message(
            QStringLiteral("Primeiro escolha uma ficha para ver o seu histórico."));
        return;
    }
    auto *window = new VoterHistoryWindow(
        QStringLiteral("Histórico da ficha %1 - %2").arg(code, box(BoxName)), this);
    // Reads through RunStep, so a store failure is logged and gives an empty list.
    auto lines = [this, code] {
        std::vector<VoterHistoryLine> out;
        RunStep(lcStore, "read a voter's history", [&] { out = m_registry->HistoryLines(code); });
        return out;
    };
    window->setRestore([this, window, code, lines](const VoterHistoryLine &line) {
        const VoterConsult result = m_registry->RestoreEarlierValue(code, line.field, line.earlier);
        showConsult(result);
        // A locked alteration closes the history and leaves the unlock box showing. Otherwise the
        // lines are read again, so the restore appears as the newest change.
        if (result.unlockBox) {
            window->close();
            return;
        }
        window->setLines(lines());
    });
    // The window frees itself when closed, so nothing here keeps a pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setLines(lines());
    window->open();
}

void cadcli::focusBox(int i) {
    if (i == BoxLeader)
        Combo4->setFocus();
    else if (i >= 0 && i < kVoterBoxes)
        Text2[size_t(i)]->setFocus();
}

void cadcli::addResults(const QStringList &entries) {
    // Adding to an empty list makes its first item current, so the caption is saved here and
    // written back after the add.
    const QString caption = Combo1->currentText();
    Combo1->addItems(entries);
    setResultsText(caption);
}

void cadcli::setResultsText(const QString &text) {
    // The flag stays set while the caption is written, and the Combo1 handler returns early while
    // it is set.
    m_settingResultsText = true;
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(text);
    m_settingResultsText = false;
}

void cadcli::setLeaderList(const QStringList &entries) {
    // The text typed in the leader box survives the refill.
    const QString typed = Combo4->currentText();
    Combo4->clear();
    Combo4->addItems(entries);
    FitPopupToEntries(Combo4);
    Combo4->setCurrentIndex(-1);
    Combo4->setEditText(typed);
}

void cadcli::showAddressList(const QStringList &entries, const QString &text) {
    Combo9->clear();
    Combo9->addItems(entries);
    // No entry is selected, so the box shows the caption given and takes the focus.
    Combo9->setCurrentIndex(-1);
    Combo9->setEditText(text);
    Combo9->show();
    Combo9->raise();
    Combo9->setFocus();
}

void cadcli::showUnlockBox() {
    ShowHiddenPasswordBox(Tsen);
}

void cadcli::unlockEntered() {
    const QString typed = Tsen->text();
    // The box is emptied and hidden before the password is checked, and UnlockWith's answer is not
    // used.
    Tsen->clear();
    Tsen->hide();
    m_registry->UnlockWith(typed);
}

// i picks one of the four colours, so it must stay within 0 to 3. Notes panels 0 to 2 show only
// when picked, and PanelBase shows only when i equals kNotesPanels.
void cadcli::showPanel(int i) {
    static const QColor colours[4] = {QColor(0, 0, 0), QColor(0, 64, 0), QColor(0, 64, 64),
                                      QColor(16, 32, 80)};
    m_panel = i;
    for (int p = 0; p < 3; ++p) {
        Text3[size_t(p)]->setVisible(p == i);
        Picture1[size_t(p)]->setVisible(p == i);
        Picture4[size_t(p)]->setHighlighted(false);
    }
    PanelBase->setVisible(i == kNotesPanels);
    Shape3->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border: 2px solid #d0d0d0; border-radius: 4px; }")
            .arg(colours[i].name()));
}

void cadcli::paintEvent(QPaintEvent *event) {
    WorkScreen::paintEvent(event);
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 70)); // keeps white labels readable on light pictures
    QFont f = font();
    f.setPointSizeF(17 * scale());
    f.setBold(true);
    p.setFont(f);
    const QRect title(0, Scaled(this, 4), width(), Scaled(this, 36));
    p.setPen(QColor(20, 20, 20));
    // The title is drawn twice: a dark copy shifted by 2 pixels as a shadow, then white on top.
    p.drawText(title.translated(2, 2), Qt::AlignCenter, m_title);
    p.setPen(Qt::white);
    p.drawText(title, Qt::AlignCenter, m_title);
}

void cadcli::changeEvent(QEvent *event) {
    // Only a loss of activation hands the address and code to the registry; gaining it does
    // nothing here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_registry->LeaveScreen(box(BoxAddress), box(BoxCode));
    QWidget::changeEvent(event);
}

void cadcli::mouseMoveEvent(QMouseEvent *) {
    // Over the bare form every caption rests white again.
    for (auto *b : findChildren<PictureButton *>())
        b->setHighlighted(false);
}

} // namespace votrana
