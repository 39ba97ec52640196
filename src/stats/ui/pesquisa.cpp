/*
 * Builds the statistics screen from widgets at fixed positions and wires its controls. Eleven
 * criterion boxes are narrowed to one by a single-shot timer, four options pick the vote type, a
 * combo and a box choose the chart, and four picture buttons act. Consultar passes the ticked
 * boxes and the vote choice to the Statistics member and writes the text it returns into the
 * read-only box. Gráfico builds the chart state from the combo text, the legend box and the
 * Statistics' chart groups, and shows the chart over that same box. Imprimir needs a result text
 * first, and it adds the chart's picture only while the chart is shown.
 */
#include "pesquisa.h"

#include "picturebutton.h"
#include "printreport.h"
#include "services.h"
#include "statschartview.h"
#include "statsprint.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>

namespace votrana {
namespace {

const char *const kLabelStyle = "color: white; background: transparent;";

} // namespace

Pesquisa::Pesquisa(Services &services, const Look &look, QWidget *parent)
    : WorkScreen(look, QStringLiteral("Estatistica e Levantamentos do Sistema"), parent),
      m_services(services), m_stats(services) {
    setObjectName(QStringLiteral("Pesquisa"));
    // Each toggle restarts this 100 ms wait in criterionClicked, so only the last box toggled
    // within the delay reaches oneOfMany.
    m_timer.setSingleShot(true);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &Pesquisa::oneOfMany);
    layOut();
}

void Pesquisa::layOut() {
    // Every child below has absolute geometry inside this size. The left column ends at x = 334
    // (the indented box: 44 + 290), and the result area starts at 344.
    setFixedSize(1010, 640);
    // White captions on the background; the boxes keep their own light squares.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::white);
    const auto onBackground = [&pal](QWidget *w) {
        w->setPalette(pal);
        w->setAttribute(Qt::WA_TranslucentBackground);
    };
    QFont heading = font();
    heading.setPointSize(11);
    heading.setBold(true);

    Label1_2 = new QLabel(QStringLiteral("Selecione o tipo de Estatistica dos Cadastros"), this);
    Label1_2->setGeometry(16, 6, 320, 44);
    Label1_2->setWordWrap(true);
    Label1_2->setFont(heading);
    Label1_2->setStyleSheet(QLatin1String(kLabelStyle));
    Label1_2->setAccessibleName(Label1_2->text());
    // Boxes go into Check1 at their own number, so index 0 stays null. Rows are 24 px apart, which
    // puts box 11 at y = 292 with its bottom at 315, above the vote heading at 326.
    for (int box = 1; box <= 11; ++box) {
        auto *check = new QCheckBox(StatsCriterionCaption(box), this);
        // The section box sits under the zone it refines.
        check->setGeometry(box == 3 ? 44 : 20, 52 + (box - 1) * 24, 290, 23);
        check->setAccessibleName(StatsCriterionCaption(box).trimmed());
        onBackground(check);
        // Toggled, not clicked: a box ticked by the keyboard or a screen reader counts too.
        connect(check, &QCheckBox::toggled, this, [this, box] {
            // m_leavingOne is true only while oneOfMany ticks the boxes itself. Without this test,
            // each of its setChecked calls would restart the timer and loop.
            if (!m_leavingOne)
                criterionClicked(box);
        });
        Check1[std::size_t(box)] = check;
    }

    TipoVoto = new QLabel(QStringLiteral("Tipo de Voto :"), this);
    TipoVoto->setGeometry(16, 326, 200, 22);
    TipoVoto->setFont(heading);
    TipoVoto->setStyleSheet(QLatin1String(kLabelStyle));
    TipoVoto->setAccessibleName(QStringLiteral("Tipo de Voto"));
    auto *votes = new QButtonGroup(this); // its own group, whatever else the screen holds
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(StatsVoteChoiceCaption(i), this);
        votes->addButton(option, i);
        // The options form a grid of two columns and two rows, at column i % 2 and row i / 2, so
        // option 3 lands at (170, 375).
        option->setGeometry(20 + (i % 2) * 150, 350 + (i / 2) * 25, 148, 23);
        option->setAccessibleName(StatsVoteChoiceCaption(i).trimmed());
        onBackground(option);
        Option2[std::size_t(i)] = option;
    }
    // The exclusive group therefore starts with one option checked.
    Option2[kVoteAll]->setChecked(true);

    Label4 = new QLabel(QStringLiteral("Tipo de Gráfico :"), this);
    Label4->setGeometry(16, 412, 140, 22);
    Label4->setFont(heading);
    Label4->setStyleSheet(QLatin1String(kLabelStyle));
    Label4->setAccessibleName(QStringLiteral("Tipo de Gráfico"));
    Combo1 = new QComboBox(this);
    Combo1->addItems(StatsChartTypeItems());
    Combo1->setGeometry(20, 438, 140, 26);
    Combo1->setAccessibleName(QStringLiteral("Tipo de Gráfico"));
    // activated fires on a user's pick, even of the same item, and redraws the chart as the
    // Gráfico button does.
    connect(Combo1, &QComboBox::activated, this, [this](int) { toggleChart(); });
    Check5 = new QCheckBox(QStringLiteral(" Com Legendas"), this);
    Check5->setGeometry(176, 438, 150, 26);
    Check5->setChecked(true);
    Check5->setAccessibleName(QStringLiteral("Com Legendas"));
    onBackground(Check5);

    QFont big = font();
    big.setPointSize(12);
    big.setBold(true);
    const auto button = [&](PictureButton *&b, const char *caption, int x, int y) {
        b = new PictureButton(QString::fromUtf8(caption), this);
        b->setGeometry(x, y, 146, 50);
        b->setCaptionFont(big);
    };
    button(Picture5, "Consultar", 20, 490);
    button(Picture4, "Gráfico", 176, 490);
    button(Picture6, "Imprimir", 20, 556);
    button(Picture7, "Saida", 176, 556);
    connect(Picture5, &QAbstractButton::clicked, this, &Pesquisa::consult);
    connect(Picture4, &QAbstractButton::clicked, this, &Pesquisa::toggleChart);
    connect(Picture6, &QAbstractButton::clicked, this, &Pesquisa::print);
    connect(Picture7, &QAbstractButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // Text2_3 and the chart share this rectangle; toggleChart raises the chart whenever it is
    // shown.
    const QRect resultArea(344, 12, 650, 616);
    Text2_3 = new QPlainTextEdit(this);
    Text2_3->setGeometry(resultArea);
    Text2_3->setReadOnly(true);
    Text2_3->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(10);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    Text2_3->setFont(fixed);
    Text2_3->setAccessibleName(QStringLiteral("Resultado da estatística"));

    // The chart stands over the result box while it is shown.
    chart = new StatsChartView(this);
    chart->setGeometry(resultArea);
    chart->hide();
}

void Pesquisa::criterionClicked(int box) {
    // A second toggle before the timer fires replaces the box and restarts the wait.
    m_pendingBox = box;
    m_timer.start();
}

void Pesquisa::oneOfMany() {
    // The rollback holds m_leavingOne true for the loop and restores it on return, so the toggled
    // signals raised here are ignored. Afterwards the pending box is the only one ticked,
    // whichever way it was toggled.
    const QScopedValueRollback<bool> own(m_leavingOne, true);
    for (int box = 1; box <= 11; ++box)
        Check1[std::size_t(box)]->setChecked(box == m_pendingBox);
}

// The index matches the ids given in layOut; kVoteAll is returned when no option is checked.
int Pesquisa::voteChoice() const {
    for (int i = 0; i < 4; ++i)
        if (Option2[std::size_t(i)]->isChecked())
            return i;
    return kVoteAll;
}

void Pesquisa::consult() {
    // This guard keeps a second run from starting while processEvents below lets queued events
    // through.
    if (m_busy)
        return;
    m_busy = true;
    Text2_3->clear();
    // The list is indexed by box number: slot 0 stays false and slots 1..11 mirror Check1.
    QList<bool> ticked(12, false);
    for (int box = 1; box <= 11; ++box)
        ticked[box] = Check1[std::size_t(box)]->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window keeps painting through a long walk; clicks wait until it ends.
    const QString text = m_stats.consult(ticked, voteChoice(), [](qint64, qint64) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    Text2_3->setPlainText(text);
    m_busy = false;
}

void Pesquisa::toggleChart() {
    // The state is rebuilt from the current combo text, the legend box and the groups of the last
    // consultation. raise keeps the chart above Text2_3 in their shared rectangle.
    m_chartState.apply(Combo1->currentText(), Check5->isChecked(), m_stats.chartGroups());
    chart->display(m_chartState);
    chart->setVisible(m_chartState.visible());
    if (m_chartState.visible())
        chart->raise();
}

void Pesquisa::print() {
    // An empty result box means no consultation has produced text, so the user is told and nothing
    // prints.
    if (Text2_3->toPlainText().isEmpty()) {
        m_services.dialogs.message(StatsNoCriterionMessage());
        return;
    }
    QByteArray png;
    // When the chart is hidden, png stays empty and StatsReportRows gets an empty array.
    if (chart->isVisible()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        chart->picture().save(&buffer, "PNG");
    }
    const QList<ReportRow> rows =
        StatsReportRows(Text2_3->toPlainText(), m_stats.lastHeading(), png);
    // The first notice reports a failed print with a fixed message; the second passes any other
    // message to the dialog.
    const PrintNotices notices{[this] { m_services.dialogs.message(StatsPrintFailedMessage()); },
                               [this](const QString &m) { m_services.dialogs.message(m); }};
    PrintReport(m_services, this, StatsReportTemplateName(), QStringLiteral("Estatistica"),
                VectorRowSourceFactory(rows), notices);
}

} // namespace votrana
