/*
 * Runs the reports screen: the constructor builds and fills the controls, then wires the
 * completions, the Esc key, the four output buttons and the export button. Every output and the
 * export go through runPass, which marks the screen busy, shows the counter and a cancellable
 * progress box, and hands ReportPass a progress callback; criteria() reads the controls only when
 * the pass starts. After a pass that ran, the end dates it filled are written back into their
 * boxes, and a Done printout picks its template and title by the kind's index. m_running blocks a
 * second pass and the Esc key while one is under way.
 */
#include "etiquet2.h"
#include "exportfile.h"
#include "fields.h"
#include "logging.h"
#include "picturebutton.h"
#include "printreport.h"
#include "reportexport.h"
#include "reportscreen.h"
#include "services.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QProgressDialog>
#include <QShortcut>

namespace votrana {
namespace {

// Both tables are indexed by int(kind) in showPrintout; only the three kinds other than Emails
// reach it, since runReport skips the printout for Emails.
const char *const kTemplates[] = {"malad.rpt", "relres.rpt", "reltot.rpt"};
const char *const kTitles[] = {"Etiquetas", "Listagem", "Geral"};

} // namespace

Etiquet2::Etiquet2(Services &services, const VoterSelection &selection, const Look &look,
                   QWidget *parent)
    : WorkScreen(look, QStringLiteral("   Relatórios e Mala Direta"), parent), m_services(services),
      m_selection(selection), m_pass(services, selection) {
    setObjectName(QStringLiteral("Etiquet2"));
    // build must come first: prepare fills the widgets that build creates.
    build();
    prepare();

    // The filter lets eventFilter refresh the leadership list when the box gains focus.
    Combo1->installEventFilter(this);
    connect(Text2[0], &QLineEdit::editingFinished, this,
            [this] { Text2[0]->setText(SexCompletion(Text2[0]->text())); });
    connect(Text2[1], &QLineEdit::editingFinished, this,
            [this] { Text2[1]->setText(MaritalCompletion(Text2[1]->text())); });
    connect(Combo1, &QComboBox::activated, this,
            [this] { Combo1->setEditText(LeaderFromEntry(Combo1->currentText())); });
    // Toggled, not clicked: a tick from the keyboard, the caption or a screen reader counts too.
    connect(Check4, &QAbstractButton::toggled, this, [this] {
        // The help shows on ticking and unticking alike, but only when the last consult found
        // nothing.
        if (!m_selection.foundAny())
            m_services.dialogs.message(SelectionHelpMessage());
    });
    // Esc leaves the screen, as on the other working screens.
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(leave, &QShortcut::activated, this, [this] {
        // Esc does nothing during a pass, so the screen cannot close while runPass still reads and
        // writes its controls.
        if (!m_running)
            close();
    });
    // Button i runs ReportKind(i), so the button order in buildOutputs has to follow the kinds'
    // order.
    for (int i = 0; i < 4; ++i)
        connect(Picture7[size_t(i)], &QAbstractButton::clicked, this,
                [this, i] { runReport(ReportKind(i)); });
    // The default chooser is the screen's own dialog; exportSelection reads whatever is stored
    // here.
    chooseExportFile = [this] {
        return AskExportFile(this, QStringLiteral("Exportar fichas selecionadas"),
                             QStringLiteral("fichas.csv"));
    };
    connect(exportButton, &QAbstractButton::clicked, this, &Etiquet2::exportSelection);
}

void Etiquet2::prepare() {
    const qint64 count = m_selection.count();
    Label5->setText(SelectionCaption(count));
    // The count is the point of the caption: a screen reader hears it with the option.
    Label5->setAccessibleName(Label5->text().simplified());
    Check4->setAccessibleName(Label5->text().simplified());
    for (auto *b : {Text6[0], Text6[1], Text7[0], Text7[1], Text9[0], Text9[1]})
        b->clear();
    for (auto *b : Text2)
        b->clear();
    Combo2->addItems(NeighbourhoodItems(m_services.settings.text(SettingField::Zona)));
    Combo3->addItems(FiliacaoItems());
    Combo4->addItems(ReportOrders());
    // The three filter lists start with empty edit text, so no leader, neighbourhood or filiação
    // filters the first pass.
    for (auto *c : {Combo1, Combo2, Combo3})
        c->setEditText(QString());
    Combo4->setEditText(QStringLiteral("Nome"));
    ComboBase->setCurrentIndex(0);
    Text20->clear();
    Text20->hide();
}

ReportCriteria Etiquet2::criteria() const {
    ReportCriteria c;
    c.birthdayFrom = Text6[0]->text();
    c.birthdayTo = Text6[1]->text();
    c.includeRelatives = Check1->isChecked();
    c.contactFrom = Text7[0]->text();
    c.contactTo = Text7[1]->text();
    c.inclusionFrom = Text9[0]->text();
    c.inclusionTo = Text9[1]->text();
    c.filiacao = Combo3->currentText();
    c.bairro = Combo2->currentText();
    c.age = Text2[7]->text();
    c.leader = Combo1->currentText();
    c.sex = Text2[0]->text();
    c.marital = Text2[1]->text();
    c.profession = Text2[2]->text();
    c.natural = Text2[3]->text();
    c.zone = Text2[4]->text();
    c.section = Text2[5]->text();
    c.district = Text2[6]->text();
    // With no button checked the id is -1, read as 3, the id of " sem seleção" in buildDates.
    c.vote = voteGroup->checkedId() < 0 ? 3 : voteGroup->checkedId();
    c.useSelection = Check4->isChecked();
    c.allRecords = Check2->isChecked();
    c.order = Combo4->currentText();
    c.legalBasis = ComboBase->currentText();
    return c;
}

void Etiquet2::refreshLeaders() {
    const QString typed = Combo1->currentText();
    Combo1->clear();
    // The voter table is opened on the first refresh only and kept in m_voters for the later ones.
    RunStep(lcStore, "leadership list", [&] {
        if (!m_voters)
            m_voters = m_services.store.open(Area::Voters);
        Combo1->addItems(LeaderCounts(*m_voters));
    });
    FitPopupToEntries(Combo1);
    // Clearing the list also clears the edit text, so the text saved before it is put back.
    Combo1->setEditText(typed);
}

bool Etiquet2::eventFilter(QObject *watched, QEvent *event) {
    // Focus coming back from the open list is no new visit: the list stays as it is.
    if (watched == Combo1 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Focus in refills the list with counts; focus out passes the box's text through
        // LeaderFromEntry, as activation and runPass do.
        if (event->type() == QEvent::FocusIn)
            refreshLeaders();
        else
            Combo1->setEditText(LeaderFromEntry(Combo1->currentText()));
    }
    // The event is always passed on, so the combo still gets its own focus handling.
    return WorkScreen::eventFilter(watched, event);
}

void Etiquet2::setBusy(bool busy) {
    // The output and export buttons stay off for the whole pass; runReport and exportSelection
    // also check m_running.
    m_running = busy;
    for (auto *b : Picture7)
        b->setEnabled(!busy);
    exportButton->setEnabled(!busy);
}

void Etiquet2::runReport(ReportKind kind) {
    if (m_running)
        return;
    // criteria() is called inside the lambda, so it reads the controls after runPass has set the
    // leader box's text.
    const ReportOutcome out = runPass(
        [&](const ReportProgress &progress) { return m_pass.run(kind, criteria(), progress); });
    if (out.status == ReportOutcome::Done && kind != ReportKind::Emails)
        showPrintout(kind);
    // Busy ends only after showPrintout returns, so the buttons stay off until the printout has
    // been handed over.
    setBusy(false);
}

void Etiquet2::exportSelection() {
    if (m_running)
        return;
    // An empty path, from a cancelled dialog or a chooser left unset, leaves before any pass.
    const QString path = chooseExportFile ? chooseExportFile() : QString();
    if (path.isEmpty())
        return;
    // The same pass as a printout, so that the file holds exactly the voters the filters select.
    VoterListOutput output(ExportFormatFor(path), path, m_services.dialogs);
    // The outcome is not used here; runPass still writes the filled end dates back to their boxes.
    runPass(
        [&](const ReportProgress &progress) { return m_pass.run(output, criteria(), progress); });
    setBusy(false);
}

ReportOutcome Etiquet2::runPass(const std::function<ReportOutcome(const ReportProgress &)> &pass) {
    setBusy(true);
    // The leader box's text goes through LeaderFromEntry before criteria() reads it.
    Combo1->setEditText(LeaderFromEntry(Combo1->currentText()));
    Text20->setText(QStringLiteral("0"));
    Text20->show();
    // The pass keeps the screen painting: the counter moves and the events are handled; a long
    // pass shows a box whose button stops it, and the box keeps the screen's controls still.
    QProgressDialog stop(QStringLiteral("Selecionando as fichas..."), QStringLiteral("Cancelar"), 0,
                         0, this);
    stop.setWindowTitle(QStringLiteral("Aguarde"));
    stop.setWindowModality(Qt::ApplicationModal);
    // With a range of 0 to 0 the box is a busy indicator; it shows only after 800 ms, and with
    // auto close and reset off, reaching its maximum does not close or reset it.
    stop.setMinimumDuration(800);
    stop.setAutoClose(false);
    stop.setAutoReset(false);
    stop.setValue(0);
    // Each call moves the counter and returns false once Cancel was pressed, the signal
    // ReportProgress gives to stop the pass.
    const ReportOutcome out = pass([&](qint64 examined) {
        Text20->setText(QString::number(examined));
        stop.setLabelText(QStringLiteral("Selecionando as fichas... %1 examinadas").arg(examined));
        stop.setValue(0); // shows the box once the pass has run a while
        // Typing reaches only the box, once it is up: the pass reads the screen's controls.
        QApplication::processEvents(stop.isVisible() ? QEventLoop::AllEvents
                                                     : QEventLoop::ExcludeUserInputEvents);
        return !stop.wasCanceled();
    });
    // Resetting hides the box before the window prints or the export returns.
    stop.reset();
    // NotRun means a date or part was refused, so the boxes keep what the user typed; otherwise
    // they show the end dates the pass used, for example an empty end date filled from its start
    // date.
    if (out.status != ReportOutcome::NotRun) {
        Text7[1]->setText(out.criteria.contactTo);
        Text9[1]->setText(out.criteria.inclusionTo);
        Text6[1]->setText(out.criteria.birthdayTo);
    }
    return out;
}

void Etiquet2::showPrintout(ReportKind kind) {
    const int k = int(kind);
    // The first notice shows the general "something went wrong" message; the second shows any text
    // the printout passes on.
    const PrintNotices notices{[this] { m_services.dialogs.message(SomethingWrongMessage()); },
                               [this](const QString &m) { m_services.dialogs.message(m); }};
    PrintReport(m_services, this, QString::fromLatin1(kTemplates[k]),
                QString::fromLatin1(kTitles[k]), PrinterRowSourceFactory(m_services), notices);
}

} // namespace votrana
