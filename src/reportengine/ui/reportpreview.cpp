/*
 * Shows a report in a modal preview window and prints it or writes it as a PDF from there.
 * ReportPreviewDialog holds a toolbar, a scroll area with one ReportPageView and a status line.
 * Its ReportPages lays pages out from the row factory: some at construction, the rest in small
 * steps on a zero-interval timer, and more at once whenever a page beyond those known is asked
 * for. Every toolbar action and the page box run through safely(), so an exception from reading
 * rows becomes a warning. Print and PDF pause the counting with PauseCounting and show a
 * StepProgress box the user can cancel.
 */
#include "reportpreview.h"

#include "reportrenderer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReportPreview, "votrana.report.preview")

namespace votrana {

namespace {

constexpr int kPaperMargin = 16; // px of background around the paper
// setZoom clamps to these bounds, so repeated zooming out from 1.0 by 1.25 stops at 0.1 instead of
// shrinking further.
constexpr double kMinZoom = 0.1, kMaxZoom = 8.0;

// A long step's progress box: the window behind keeps painting and the user can stop the step.
class StepProgress {
  public:
    // A total of 0 or less gives the bar a range of 0 to 0, which Qt shows as a busy bar with no
    // end; callers pass 0 while the page count is not known.
    StepProgress(QWidget *parent, const QString &label, int total)
        : m_dialog(label, QStringLiteral("Cancelar"), 0, std::max(0, total), parent),
          m_label(label), m_total(total) {
        m_dialog.setWindowTitle(QStringLiteral("Aguarde"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // Steps that end quickly finish before the box appears.
        m_dialog.setMinimumDuration(400);
        // Neither reset nor close on reaching the maximum, so the box stays as it is while the
        // last page is still being finished.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }
    // Shows how far the step went; false once the user asked to stop.
    bool operator()(int done) {
        // The bar moves only when the total is known, clamped to it: with 12 pages, a report of 13
        // shows 12.
        if (m_total > 0)
            m_dialog.setValue(std::min(done, m_total));
        // Gives, for example, "Imprimindo a página 3 de 12", or "Contando as páginas: 40" when the
        // total is 0.
        m_dialog.setLabelText(
            m_total > 0 ? QStringLiteral("%1 %2 de %3").arg(m_label).arg(done).arg(m_total)
                        : QStringLiteral("%1 %2").arg(m_label).arg(done));
        // Clicks reach only the box, once it is up: the step must not be started again meanwhile.
        QCoreApplication::processEvents(m_dialog.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        // Callers stop their loop or job on false.
        return !m_dialog.wasCanceled();
    }
    // Read after the step ends, to tell a stop asked by the user from a failure.
    bool cancelled() const { return m_dialog.wasCanceled(); }

  private:
    QProgressDialog m_dialog;
    QString m_label;
    int m_total;
};

// The pages are not counted while the whole report is painted: the two would share the time.
class PauseCounting {
  public:
    // Remembers whether the timer was running, so a count that had already ended is not restarted.
    explicit PauseCounting(QTimer &timer) : m_timer(timer), m_was(timer.isActive()) {
        timer.stop();
    }
    ~PauseCounting() {
        // Restarts with interval 0, as the dialog does, so counting resumes on each pass of the
        // event loop.
        if (m_was)
            m_timer.start(0);
    }
    // Not copyable, so the timer is restarted by one destructor only.
    PauseCounting(const PauseCounting &) = delete;
    PauseCounting &operator=(const PauseCounting &) = delete;

  private:
    QTimer &m_timer;
    bool m_was;
};

} // namespace

// One page on its paper, at the zoom of the window.
class ReportPageView : public QWidget {
  public:
    // paperMm is in millimetres. The widget is opaque because paintEvent fills its whole rect
    // itself.
    ReportPageView(const QSizeF &paperMm, QWidget *parent) : QWidget(parent), m_paper(paperMm) {
        setAccessibleName(QStringLiteral("Página do relatório"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setPage(const LayoutPage &page) {
        m_page = page;
        update();
    }
    // Resizing to the size hint lets the scroll area's scroll bars follow the zoom.
    void setZoom(double zoom) {
        m_zoom = zoom;
        resize(sizeHint());
        update();
    }
    // Pixels of the paper at zoom 1.
    QSizeF paperPixels() const {
        // Millimetres to pixels through 25.4 mm per inch: A4's 210 mm at 96 dpi is about 793.7 px.
        return QSizeF(m_paper.width() * logicalDpiX() / 25.4,
                      m_paper.height() * logicalDpiY() / 25.4);
    }
    QSize sizeHint() const override {
        const QSizeF p = paperPixels() * m_zoom;
        // The margin goes on both sides: 793.7 px at zoom 0.5 gives 396 + 32 = 428.
        return QSize(int(p.width()) + 2 * kPaperMargin, int(p.height()) + 2 * kPaperMargin);
    }

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        const QSizeF p = paperPixels() * m_zoom;
        const QRectF paper(kPaperMargin, kPaperMargin, p.width(), p.height());
        // The shadow is painted first and offset 3 px, so the paper covers all of it but a strip
        // at the right and the bottom.
        painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 90));
        painter.fillRect(paper, Qt::white);
        // The clip keeps anything the layout places off the paper out of the margin.
        painter.setClipRect(paper);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(paper.topLeft());
        // The scale comes after the translate, so the margin stays unzoomed and PaintLayoutPage
        // draws in zoom-1 pixels per millimetre.
        painter.scale(m_zoom, m_zoom);
        PaintLayoutPage(painter, m_page, logicalDpiX() / 25.4, logicalDpiY() / 25.4);
    }

  private:
    QSizeF m_paper;
    LayoutPage m_page;
    double m_zoom = 1.0;
};

// The row source is asked for before the printer is checked. A null source and an invalid printer
// each fail with their own reason. Full page puts the template's origin at the paper's corner
// rather than at the printable area.
bool PrintReport(QPrinter &printer, const ReportTemplate &tpl, const RowSourceFactory &rows,
                 QString *error, const RenderProgress &progress) {
    std::unique_ptr<RowSource> source = rows();
    if (!source) {
        if (error)
            *error = QStringLiteral("Não há dados para imprimir.");
        return false;
    }
    if (!printer.isValid()) {
        if (error)
            *error = QStringLiteral("Nenhuma impressora disponível.");
        return false;
    }
    printer.setFullPage(true);
    return RenderReport(printer, tpl, *source, error, progress);
}

ReportPreviewDialog::ReportPreviewDialog(const ReportTemplate &tpl, const RowSourceFactory &rows,
                                         const QString &title, const ReportWarning &warn,
                                         QWidget *parent)
    : QDialog(parent), m_tpl(tpl), m_rows(rows), m_title(title), m_warn(warn), m_pages(tpl, rows) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    setAccessibleName(QStringLiteral("Visualização da impressão"));

    auto *bar = new QToolBar(this);
    bar->setAccessibleName(QStringLiteral("Barra da visualização"));
    // Adds an action with a standard icon and the text as its tooltip, sets a shortcut only when
    // one is given, and routes the trigger through safely(). Returns the action so a caller can
    // change it further, as Salvar PDF does.
    const auto action = [&](QStyle::StandardPixmap icon, const QString &text,
                            const QKeySequence &key, auto slot) {
        QAction *a = bar->addAction(style()->standardIcon(icon), text);
        a->setToolTip(text);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot] { safely(slot); });
        return a;
    };
    action(QStyle::SP_MediaSkipBackward, QStringLiteral("Primeira página"),
           QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    action(QStyle::SP_MediaSeekBackward, QStringLiteral("Página anterior"),
           QKeySequence(Qt::Key_PageUp), [this] { showPage(m_current - 1); });
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setAccessibleName(QStringLiteral("Número da página"));
    m_pageBox->setToolTip(QStringLiteral("Número da página"));
    // Stays 1 to 1 until updateStatus sets it to the pages known.
    m_pageBox->setRange(1, 1);
    // valueChanged fires only on Enter or loss of focus, so typing "120" does not first jump to
    // pages 1 and 12, each of which may need counting.
    m_pageBox->setKeyboardTracking(false);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        // Skips the value that is already the current page.
        if (v - 1 != m_current)
            safely([this, v] { showPage(v - 1); });
    });
    bar->addWidget(m_pageBox);
    m_ofPages = new QLabel(bar);
    m_ofPages->setAccessibleName(QStringLiteral("Total de páginas"));
    bar->addWidget(m_ofPages);
    action(QStyle::SP_MediaSeekForward, QStringLiteral("Próxima página"),
           QKeySequence(Qt::Key_PageDown), [this] { showPage(m_current + 1); });
    action(QStyle::SP_MediaSkipForward, QStringLiteral("Última página"),
           QKeySequence(Qt::CTRL | Qt::Key_End), [this] {
               // Counts to the end first. If the user stops the count, this shows the last page
               // counted so far.
               countAll();
               showPage(m_pages.known() - 1);
           });
    bar->addSeparator();
    action(QStyle::SP_ArrowDown, QStringLiteral("Diminuir"), QKeySequence::ZoomOut,
           [this] { setZoom(m_zoom / 1.25); });
    action(QStyle::SP_ArrowUp, QStringLiteral("Aumentar"), QKeySequence::ZoomIn,
           [this] { setZoom(m_zoom * 1.25); });
    action(QStyle::SP_TitleBarMaxButton, QStringLiteral("Largura da página"), QKeySequence(),
           [this] { fitWidth(); });
    action(QStyle::SP_TitleBarNormalButton, QStringLiteral("Página inteira"), QKeySequence(),
           [this] {
               const QSizeF p = m_view->paperPixels();
               const QSize room =
                   m_scroll->viewport()->size() - QSize(2 * kPaperMargin, 2 * kPaperMargin);
               // Fits the smaller ratio: a room of 800 by 600 and a paper of 794 by 1123 give
               // min(1.007, 0.534) = 0.534.
               setZoom(std::min(room.width() / p.width(), room.height() / p.height()));
           });
    bar->addSeparator();
    action(QStyle::SP_DialogSaveButton, QStringLiteral("Imprimir"), QKeySequence::Print,
           [this] { print(); });
    action(QStyle::SP_DriveFDIcon, QStringLiteral("Salvar PDF"), QKeySequence(), [this] {
        savePdf();
    })->setToolTip(QStringLiteral("Salvar o relatório como PDF"));
    action(QStyle::SP_DialogCloseButton, QStringLiteral("Fechar"), QKeySequence(),
           [this] { reject(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("Páginas"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new ReportPageView(tpl.pageSize, m_scroll);
    // The scroll area takes the view as its widget.
    m_scroll->setWidget(m_view);
    m_status = new QLabel(this);
    m_status->setAccessibleName(QStringLiteral("Situação da visualização"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);

    // 85% of the available area of the parent's screen, or of the dialog's own when there is no
    // parent.
    if (const QScreen *screen = parent ? parent->screen() : this->screen())
        resize(screen->availableGeometry().size() * 0.85);

    // The first page shows at once; the others are counted a little at a time between events.
    m_pages.count(50);
    // With no page known yet, this counts with a progress box until page 0 exists or the count
    // ends.
    showPage(0);
    // Applied once so the view gets its size before the window is shown.
    m_view->setZoom(m_zoom);
    connect(&m_counting, &QTimer::timeout, this, [this] { safely([this] { countStep(); }); });
    // The timer starts only when pages remain to be counted.
    if (!m_pages.counted())
        m_counting.start(0);
    // Deferred until the window is laid out, since the viewport's width is only final then.
    QTimer::singleShot(0, this, [this] { fitWidth(); });
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

// The rows are read while the window runs; a read that fails stops what was asked and says so.
void ReportPreviewDialog::safely(const std::function<void()> &step) {
    try {
        step();
    } catch (const std::exception &e) {
        qCWarning(lcReportPreview) << "report rows not read:" << e.what();
        m_counting.stop();
        const QString message = QStringLiteral("Não foi possível ler o relatório.");
        if (m_warn)
            m_warn(message);
        else
            QMessageBox::warning(this, windowTitle(), message);
    }
}

void ReportPreviewDialog::countStep() {
    // Small steps keep each tick short. True from count ends the background counting.
    if (m_pages.count(30))
        m_counting.stop();
    updateStatus();
}

// Returns at once when counted. Otherwise counts in steps of 100 behind a busy box and stops on
// cancel. False means the user stopped it.
bool ReportPreviewDialog::countAll() {
    if (m_pages.counted())
        return true;
    StepProgress progress(this, QStringLiteral("Contando as páginas:"), 0);
    while (!m_pages.count(100))
        if (!progress(m_pages.known()))
            break;
    updateStatus();
    return m_pages.counted();
}

// Counts only as far as index needs. The clamp then brings out-of-range requests back: asking for
// index 5 after a cancel with 3 known shows index 2, and -1 shows 0. With no pages known, the view
// keeps what it had.
void ReportPreviewDialog::showPage(int index) {
    if (!m_pages.counted() && index >= m_pages.known()) {
        StepProgress progress(this, QStringLiteral("Contando as páginas:"), 0);
        while (index >= m_pages.known() && !m_pages.count(100))
            if (!progress(m_pages.known()))
                break;
    }
    index = std::clamp(index, 0, std::max(0, m_pages.known() - 1));
    m_current = index;
    if (m_pages.known() > 0)
        m_view->setPage(m_pages.page(index));
    m_scroll->verticalScrollBar()->setValue(0);
    updateStatus();
}

void ReportPreviewDialog::updateStatus() {
    // At least 1, so the box's range is never empty and an empty report reads "1 de 1".
    const int known = std::max(1, m_pages.known());
    // Without the blocker, setValue would call showPage back through valueChanged.
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setRange(1, known);
    m_pageBox->setValue(m_current + 1);
    // The trailing ellipsis marks a total still being counted.
    m_ofPages->setText(m_pages.counted() ? QStringLiteral(" de %1 ").arg(known)
                                         : QStringLiteral(" de %1… ").arg(known));
    m_status->setText(m_pages.counted()
                          ? QStringLiteral("  Página %1 de %2").arg(m_current + 1).arg(known)
                          : QStringLiteral("  Página %1 de %2 (contando as páginas…)")
                                .arg(m_current + 1)
                                .arg(known));
}

void ReportPreviewDialog::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    m_view->setZoom(m_zoom);
}

void ReportPreviewDialog::fitWidth() {
    // Leaves room for the vertical scroll bar that a tall page brings. On a viewport too narrow
    // for that (room ≤ 0) the zoom is kept.
    const double room = m_scroll->viewport()->width() - 2 * kPaperMargin -
                        m_scroll->verticalScrollBar()->sizeHint().width();
    if (room > 0)
        setZoom(room / m_view->paperPixels().width());
}

void ReportPreviewDialog::print() {
    // The template's page layout and full page match the paper used by the preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_tpl.pageLayout());
    printer.setFullPage(true);
    printer.setDocName(m_title);
    QPrintDialog choose(&printer, this);
    choose.setWindowTitle(QStringLiteral("Imprimir"));
    // Cancelling the printer choice is not a failure.
    if (choose.exec() != QDialog::Accepted)
        return;
    // Counting is paused so the rows are not read by the count and the print at once. It resumes
    // when print returns.
    const PauseCounting pause(m_counting);
    StepProgress progress(this, QStringLiteral("Imprimindo a página"),
                          m_pages.counted() ? m_pages.known() : 0);
    QString error;
    if (PrintReport(printer, m_tpl, m_rows, &error, [&](int page) { return progress(page); }))
        return;
    // A user stop is not marked as a failure.
    if (progress.cancelled())
        return;
    qCWarning(lcReportPreview) << "report not printed:" << error;
    // No message here: the flag becomes ShowReportPreview's false, and the caller shows its own.
    // Once set, it stays set for the dialog's life.
    m_printFailed = true;
}

void ReportPreviewDialog::savePdf() {
    // Suggests the title in the home folder ("relatorio.pdf" when the title is empty).
    const QString suggested = QDir::home().filePath(
        (m_title.isEmpty() ? QStringLiteral("relatorio") : m_title) + QStringLiteral(".pdf"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), suggested,
                                                      QStringLiteral("Documento PDF (*.pdf)"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    const PauseCounting pause(m_counting);
    StepProgress progress(this, QStringLiteral("Gravando o PDF: página"),
                          m_pages.counted() ? m_pages.known() : 0);
    QString error;
    std::unique_ptr<RowSource> source = m_rows();
    // A null row source and a failed save both fall through to the message below. Unlike print,
    // failure goes to the user here, not into printFailed.
    if (source &&
        SaveReportPdf(path, m_tpl, *source, &error, [&](int page) { return progress(page); }))
        return;
    if (progress.cancelled())
        return; // nothing written, as the user asked
    qCWarning(lcReportPreview) << "PDF not saved:" << path << error;
    const QString message =
        error.isEmpty() ? QStringLiteral("Não foi possível gravar o PDF.") : error;
    if (m_warn)
        m_warn(message);
    else
        QMessageBox::warning(this, QStringLiteral("Salvar PDF"), message);
}

bool ShowReportPreview(QWidget *parent, const ReportTemplate &tpl, const RowSourceFactory &rows,
                       const QString &title, const ReportWarning &warn) {
    ReportPreviewDialog dialog(tpl, rows, title, warn, parent);
    dialog.exec();
    // Closing without printing returns true. Only a failed print makes it false.
    return !dialog.printFailed();
}

} // namespace votrana
