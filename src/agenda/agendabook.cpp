#include "agendabook.h"

#include "logging.h"

namespace votrana {

QString AgendaFailureMessage(const StoreError &e) {
    QString reason;
    switch (e.kind()) {
    case StoreError::Busy:
        reason =
            QStringLiteral("O arquivo da agenda está sendo gravado por outro computador e não foi "
                           "liberado a tempo.");
        break;
    case StoreError::ReadOnly:
        reason =
            QStringLiteral("A pasta de dados não permite gravar (está somente para leitura ou sem "
                           "permissão de gravação).");
        break;
    case StoreError::Full:
        reason = QStringLiteral("O disco da pasta de dados está cheio.");
        break;
    default:
        reason = QStringLiteral("Erro no arquivo da agenda: ") + QString::fromUtf8(e.what());
        break;
    }
    if (dynamic_cast<const PageNotSaved *>(&e))
        return reason +
               QStringLiteral(
                   "\r\nA página NÃO foi gravada, nem a cópia dela nos backups da agenda. "
                   "O texto continua na tela; grave de novo quando o problema for resolvido.");
    return reason + QStringLiteral("\r\nA agenda não pôde ser lida agora; tente novamente.");
}

AgendaBook::AgendaBook(Services &s) : m_services(s), m_store(s) {}

QDate AgendaBook::shownDate() const {
    return QDate(m_year, m_month, m_day);
}

QString AgendaBook::dateLabel() const {
    return DayKey(shownDate());
}

QString AgendaBook::longDate() const {
    return LongDateText(m_day, m_month, m_year);
}

QString AgendaBook::title() const {
    return AgendaTitle(shownDate(), owner);
}

void AgendaBook::draw() {
    m_cells = CellsOfMonth(m_year, m_month);
    const QDate today = m_services.clock.today();
    m_today =
        (today.year() == m_year && today.month() == m_month) ? CellOfDay(m_cells, today.day()) : 0;
}

void AgendaBook::loadShown() {
    const DayPage p = m_store.load(dateLabel(), owner, &m_base);
    page = p.page;
    notes = p.notes;
    m_shown = p;
    m_loaded = true;
}

void AgendaBook::firstOpening() {
    manualShown = false;
    owner = kAgendaOwner;
    page.clear();
    notes.clear();
    const QDate today = m_services.clock.today();
    m_year = today.year();
    m_month = today.month();
    m_day = today.day();
    draw();
    m_chosen = m_today;
    m_base = {};
    if (m_store.find(dateLabel(), owner)) {
        page = m_store.pages().text(AgendaField::Agend);
        notes = m_store.pages().text(AgendaField::Pes);
        m_base = {page, notes};
    } else {
        RunStep(lcStore, "create agenda page", [&] { m_store.create(dateLabel(), owner); });
    }
    m_loaded = true;
    m_opened = true;
    if (page.trimmed().isEmpty()) {
        page = m_store.pageTemplate();
        // A new installation starts with a worked example above the standard times.
        if (m_store.pageCount() < 4) {
            page = FirstPageHelpLines().join(kLineBreak) + kLineBreak + page;
            manualShown = true;
        }
    }
    m_shown = {page, notes};
}

bool AgendaBook::unsaved() const {
    return m_loaded && (page != m_shown.page || notes != m_shown.notes);
}

void AgendaBook::saveOnScreen() {
    // A page nobody changed is not stored again: it would add a version and, on a folder that
    // may not be written, keep the user from reading other days.
    if (!unsaved())
        return;
    AgendaStore::Saved saved;
    try {
        saved = m_store.save(dateLabel(), owner, page, notes, m_base);
    } catch (const StoreError &e) {
        throw PageNotSaved(e);
    }
    m_shown = {page, notes};
    if (saved == AgendaStore::Saved::Merged)
        m_services.dialogs.message(kKeptBothMessage, MsgIcon::Warning);
}

void AgendaBook::chooseCell(int cell) {
    if (cell < 1 || cell > kCalendarCells || m_cells[size_t(cell)] == 0)
        return;
    saveOnScreen();
    // The day is read before the screen moves to it: a page that cannot be read leaves the
    // shown page under its own date, where what is typed next is saved.
    const int day = m_cells[size_t(cell)];
    StoredDay base;
    const DayPage p = m_store.load(DayKey(QDate(m_year, m_month, day)), owner, &base);
    m_chosen = cell;
    m_day = day;
    draw();
    m_base = base;
    page = p.page;
    notes = p.notes;
    m_shown = p;
    m_loaded = true;
}

void AgendaBook::stepMonth(int delta) {
    const YearMonth to = StepMonth({m_year, m_month}, delta);
    if (to.year > 9999 || to.year < 1) {
        m_services.dialogs.message(to.year > 9999 ? kLastMonthMessage : kFirstMonthMessage,
                                   MsgIcon::Information);
        return;
    }
    saveOnScreen();
    page.clear();
    notes.clear();
    m_loaded = false;
    const YearMonth ym = StepMonth({m_year, m_month}, delta);
    m_year = ym.year;
    m_month = ym.month;
    // The 31st carried into a shorter month stands on its last day until a day is chosen.
    m_day = std::min(m_day, QDate(m_year, m_month, 1).daysInMonth());
    draw();
    m_chosen = 0;
}

void AgendaBook::chooseOwner(const QString &name) {
    if (m_chosen == 0) {
        owner = name;
        return;
    }
    saveOnScreen();
    const QString former = owner;
    owner = name;
    const int cell = m_chosen;
    m_loaded = false; // already saved under the former owner
    try {
        chooseCell(cell);
    } catch (...) {
        // The page on the screen stays the former owner's, as it was saved.
        owner = former;
        m_loaded = true;
        throw;
    }
}

void AgendaBook::leave() {
    saveOnScreen();
    loadShown();
    if (m_chosen == 0)
        m_chosen = CellOfDay(m_cells, m_day);
}

void AgendaBook::addStandardTimes() {
    if (!page.trimmed().isEmpty() &&
        !m_services.dialogs.okCancel(QStringLiteral("Vc Tem certeza de substituir apagar a agenda "
                                                    "e substituir pelo padrão de horarios ?"),
                                     MsgIcon::Question, true))
        return;
    page = page.trimmed() + kLineBreak + m_store.pageTemplate();
}

} // namespace votrana
