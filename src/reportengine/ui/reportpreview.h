#pragma once
// The print preview of a report: zoom, paging, Print to any printer and "Salvar PDF".

#include "reportpages.h"
#include "reportrenderer.h"
#include "reporttemplate.h"
#include "rowsource.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QWidget;

namespace votrana {

using ReportWarning = std::function<void(const QString &message)>;

// Shows the report modally. Every painting (the preview's pages, each print, each PDF) reads its
// rows from the factory; pages are laid out as they are shown and none but the last few is
// kept. Returns false when printing failed (no printer, a printer that refused the job), so
// that the caller can show its own message. A PDF that cannot be written is told through warn
// (a message box when none is given).
bool ShowReportPreview(QWidget *parent, const ReportTemplate &tpl, const RowSourceFactory &rows,
                       const QString &title, const ReportWarning &warn = {});

// Prints at once on the given printer, without a window; false with the reason on failure.
// progress, when given, is told each page printed and stops the job when it returns false.
bool PrintReport(QPrinter &printer, const ReportTemplate &tpl, const RowSourceFactory &rows,
                 QString *error = nullptr, const RenderProgress &progress = {});

class ReportPageView;

// The preview window itself: the pages are counted in the background while the first is shown.
class ReportPreviewDialog : public QDialog {
  public:
    ReportPreviewDialog(const ReportTemplate &tpl, const RowSourceFactory &rows,
                        const QString &title, const ReportWarning &warn, QWidget *parent);
    ~ReportPreviewDialog() override;

    int currentPage() const { return m_current; } // from 0
    int pagesKnown() const { return m_pages.known(); }
    bool pagesCounted() const { return m_pages.counted(); }
    // Counts the pages to the end, showing progress; false when the user stopped it.
    bool countAll();
    void showPage(int index);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    bool printFailed() const { return m_printFailed; }
    void savePdf();
    void print();

  private:
    void safely(const std::function<void()> &step);
    void countStep();
    void updateStatus();
    void fitWidth();

    ReportTemplate m_tpl;
    RowSourceFactory m_rows;
    QString m_title;
    ReportWarning m_warn;
    ReportPages m_pages;
    QTimer m_counting;
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_ofPages = nullptr;
    QLabel *m_status = nullptr;
    int m_current = 0;
    double m_zoom = 1.0;
    bool m_printFailed = false;
};

} // namespace votrana
