/*
 * Gives a preview the pages of a report without keeping them all. count runs its own layout over
 * its own rows and records a Checkpoint before each page that comes out, for about the given time
 * per call. page restores a second layout to the checkpoint of the index and lays out that single
 * page, keeping at most four recent pages, most recent first. When the rows cannot seek back,
 * layOutAfresh reads them again from the first row.
 */
#include "reportpages.h"

#include <QElapsedTimer>

namespace votrana {

namespace {
constexpr size_t kKeptPages = 4;
}

ReportPages::ReportPages(const ReportTemplate &tpl, const RowSourceFactory &rows)
    : m_tpl(tpl), m_factory(rows) {}

bool ReportPages::count(int budgetMs) {
    if (m_counted)
        return true;
    // The counting layout and its rows are made on the first call; a factory that gives no rows
    // ends counting with no pages.
    if (!m_counter) {
        m_countRows = m_factory();
        if (!m_countRows) {
            m_counted = true;
            return true;
        }
        m_counter = std::make_unique<ReportLayout>(m_tpl, *m_countRows);
        m_counter->begin();
    }
    QElapsedTimer clock;
    clock.start();
    // At least one page is tried per call, however small the budget.
    do {
        const ReportLayout::Checkpoint at = m_counter->checkpoint();
        if (!m_counter->nextPage(m_scratch)) {
            m_counted = true;
            // Nothing of the counting pass is needed any more.
            m_counter.reset();
            m_countRows.reset();
            m_scratch = LayoutPage();
            break;
        }
        // The checkpoint was taken before the page was laid out, so m_starts[i] is where page i
        // begins.
        m_starts.push_back(at);
    } while (clock.elapsed() < budgetMs);
    return m_counted;
}

const LayoutPage &ReportPages::page(int index) {
    // A page already kept is moved to the front and returned without laying it out again.
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (it->first == index) {
            if (it != m_kept.begin()) {
                auto kept = std::move(*it);
                m_kept.erase(it);
                m_kept.push_front(std::move(kept));
            }
            return m_kept.front().second;
        }
    LayoutPage laid;
    bool ok = false;
    if (index >= 0 && index < known()) {
        if (!m_painter) {
            m_paintRows = m_factory();
            if (m_paintRows) {
                m_painter = std::make_unique<ReportLayout>(m_tpl, *m_paintRows);
                m_painter->begin();
            }
        }
        // Any failure of seeking or laying out falls back to layOutAfresh.
        ok = m_painter && m_painter->restore(m_starts[size_t(index)]) && m_painter->nextPage(laid);
    }
    if (!ok)
        return layOutAfresh(index);
    m_kept.emplace_front(index, std::move(laid));
    // Only the kKeptPages most recent pages stay, so a returned reference lasts only until the
    // next call.
    if (m_kept.size() > kKeptPages)
        m_kept.pop_back();
    return m_kept.front().second;
}

// Rows that cannot go back to a position are read again from the first one.
const LayoutPage &ReportPages::layOutAfresh(int index) {
    m_painter.reset();
    m_paintRows = m_factory();
    LayoutPage laid;
    if (m_paintRows) {
        ReportLayout layout(m_tpl, *m_paintRows);
        // Every page up to the index is laid out in turn and only the last one kept; the loop
        // stops early when the report has fewer pages.
        for (int i = 0; i <= index; ++i)
            if (!layout.nextPage(laid))
                break;
        m_paintRows.reset();
    }
    m_kept.emplace_front(index, std::move(laid));
    if (m_kept.size() > kKeptPages)
        m_kept.pop_back();
    return m_kept.front().second;
}

} // namespace votrana
