#pragma once
// The pages of a report for a preview: counted ahead a step at a time, each laid out again from
// its rows when it is asked for, so that no more than the few pages last shown are kept, however
// long the report.

#include "reportlayout.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace votrana {

class ReportPages {
  public:
    ReportPages(const ReportTemplate &tpl, const RowSourceFactory &rows);
    ReportPages(const ReportPages &) = delete;
    ReportPages &operator=(const ReportPages &) = delete;

    // Counts further pages for about budgetMs milliseconds; true once every page is counted.
    bool count(int budgetMs);
    bool counted() const { return m_counted; }
    int known() const { return int(m_starts.size()); }
    // The page of an index below known(), laid out when asked for; valid until the next call.
    const LayoutPage &page(int index);

  private:
    const LayoutPage &layOutAfresh(int index);

    ReportTemplate m_tpl;
    RowSourceFactory m_factory;
    std::unique_ptr<RowSource> m_countRows, m_paintRows;
    std::unique_ptr<ReportLayout> m_counter, m_painter;
    std::vector<ReportLayout::Checkpoint> m_starts; // where each counted page begins
    bool m_counted = false;
    std::deque<std::pair<int, LayoutPage>> m_kept; // the pages last shown, newest first
    LayoutPage m_scratch;
};

} // namespace votrana
