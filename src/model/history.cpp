/*
 * Wraps an area's cursor so that each insert, alteration and deletion also adds a history row in
 * the same commit, and reads a record's rows back. OpenRecorded takes the area cursors and a
 * history cursor from the store and wraps the first area's cursor in RecordedTable. addNew and
 * edit set the pending operation and, for edit, a snapshot of the record. update then compares
 * that snapshot with the record and stores only the fields that changed, as compact JSON before
 * and after objects. HistoryOf and ListedHistoryOf scan a record's rows by area and code, reading
 * the JSON and ISO times through fast paths that fall back to Qt's general parsers.
 * ForgetInHistory blanks the person's own before and after texts and cuts quoted texts out of
 * other rows.
 */
#include "history.h"
#include "fields.h"
#include "schema.h"

#include <QJsonDocument>
#include <QSysInfo>

#include <algorithm>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace votrana {
namespace {

// The compact UTF-8 form is what addRow stores in the Antes and Depois columns.
QString jsonText(const QJsonObject &o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// fromRawData wraps the bytes without copying, so the view must stay alive through the call;
// malformed or non-object text yields an empty object.
QJsonObject parsedObject(QByteArrayView utf8) {
    return QJsonDocument::fromJson(QByteArray::fromRawData(utf8.data(), utf8.size())).object();
}

// A text of a flat object up to its closing quote, when it has no escape in it.
bool plainText(QByteArrayView t, qsizetype &at, QString &out) {
    // On entry at must stand on the opening quote; on success it stands just past the closing one.
    // Tracing {"a":"b"} from at 1: the text runs from 2 up to the quote at 3, so out is "a" and at
    // becomes 4, the colon.
    if (at >= t.size() || t[at] != '"')
        return false;
    const qsizetype from = ++at;
    while (at < t.size() && t[at] != '"') {
        if (t[at] == '\\')
            return false;
        ++at;
    }
    // No closing quote before the end: the text is cut short, so the caller falls back.
    if (at >= t.size())
        return false;
    out = QString::fromUtf8(t.sliced(from, at - from));
    ++at;
    return true;
}

// The objects the recording cursor writes are flat and compact, their values mostly plain
// texts: those are read here, as the general parser would read them and at a fraction of its
// cost; anything else (a number, an escape) goes to the general parser.
QJsonObject jsonObject(QByteArrayView t) {
    // An empty column means nothing was stored, read as an empty object.
    if (t.isEmpty())
        return QJsonObject();
    if (t.size() < 2 || t.front() != '{' || t.back() != '}')
        return parsedObject(t);
    QJsonObject out;
    qsizetype at = 1;
    // "{}" needs no member loop.
    if (t.size() == 2)
        return out;
    // Each pass reads one member: a key, a colon, then null or a plain text, then a comma or the
    // closing brace.
    for (;;) {
        QString key, text;
        if (!plainText(t, at, key) || at >= t.size() || t[at] != ':')
            return parsedObject(t);
        ++at;
        // The four letters of null are stepped over; anything after them that is not a comma or
        // the end sends the whole object to the general parser.
        if (t.sliced(at).startsWith("null")) {
            out.insert(key, QJsonValue(QJsonValue::Null));
            at += 4;
        } else if (plainText(t, at, text)) {
            out.insert(key, text);
        } else {
            return parsedObject(t);
        }
        // Standing on the last byte means the closing brace: in {"a":"b"} of size 9 the value ends
        // with at 8, so the object is done.
        if (at == t.size() - 1)
            return out;
        // A blank, number, nested value or other separator is left to the general parser.
        if (t[at] != ',')
            return parsedObject(t);
        ++at;
    }
}

// A row's time as the recording cursor writes it (ISO, local time, to the second) read without
// the general parser, which costs more than the rest of the row; any other form goes to it.
QDateTime historyTime(QByteArrayView t) {
    // Reads n digits starting at from, returning -1 at the first byte that is not a digit.
    const auto digits = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
            const char c = t[i];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    // Exactly nineteen bytes, with separators at offsets 4, 7, 10, 13 and 16, is the shape the
    // recording cursor writes.
    if (t.size() == 19 && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t[13] == ':' &&
        t[16] == ':') {
        const QDate day(digits(0, 4), digits(5, 2), digits(8, 2));
        const QTime time(digits(11, 2), digits(14, 2), digits(17, 2));
        // Built without a time zone, as local time, matching how addRow writes it.
        if (day.isValid() && time.isValid())
            return QDateTime(day, time);
    }
    // Other forms, such as an offset or milliseconds, go to Qt's ISO parser; an unreadable text
    // gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromUtf8(t), Qt::ISODate);
}

// Every reader takes a null and an empty text for the same, so going from one to the other
// changes nothing worth a line in the history.
bool sameValue(const QVariant &a, const QVariant &b) {
    return Table::textOf(a) == Table::textOf(b);
}

// The area's cursor with the history cursor beside it on one connection; forwards every call
// and, around each insert, alteration and deletion, adds the history row in the same commit.
class RecordedTable final : public Table {
  public:
    // Field names and column handles are looked up once here, so each snapshot and history row
    // works from positions.
    RecordedTable(Area area, std::shared_ptr<Table> inner, std::shared_ptr<Table> history,
                  const Clock &clock)
        : m_area(area), m_inner(std::move(inner)), m_history(std::move(history)), m_clock(clock),
          m_fields(m_inner->fieldNames()) {
        for (const QString &f : m_fields)
            m_columns.push_back(m_inner->column(f));
        // The order is the one addRow writes by position, c[0] through c[7].
        m_historyColumns = {
            m_history->column(HistoryField::Quando),  m_history->column(HistoryField::Estacao),
            m_history->column(HistoryField::Usuario), m_history->column(HistoryField::Area),
            m_history->column(HistoryField::Codigo),  m_history->column(HistoryField::Operacao),
            m_history->column(HistoryField::Antes),   m_history->column(HistoryField::Depois)};
    }
    ~RecordedTable() override = default;

    // These navigation and schema calls pass straight to the area's cursor and write no history.
    QString name() const override { return m_inner->name(); }
    QStringList fieldNames() const override { return m_inner->fieldNames(); }
    bool hasField(const QString &field) const override { return m_inner->hasField(field); }
    void setIndex(const QString &n) override { m_inner->setIndex(n); }
    QString index() const override { return m_inner->index(); }
    QStringList indexColumns() const override { return m_inner->indexColumns(); }
    using Table::seek;
    void seek(const QString &op, const QVariantList &keys) override { m_inner->seek(op, keys); }
    bool noMatch() const override { return m_inner->noMatch(); }
    void moveFirst() override { m_inner->moveFirst(); }
    void moveLast() override { m_inner->moveLast(); }
    void moveNext() override { m_inner->moveNext(); }
    void movePrevious() override { m_inner->movePrevious(); }
    bool eof() const override { return m_inner->eof(); }
    bool bof() const override { return m_inner->bof(); }
    bool hasCurrent() const override { return m_inner->hasCurrent(); }
    qint64 recordCount() const override { return m_inner->recordCount(); }
    qint64 bookmark() const override { return m_inner->bookmark(); }
    void moveToBookmark(qint64 mark) override { m_inner->moveToBookmark(mark); }

    // m_before is emptied so that update writes no before object and records every non-empty field
    // as new; the operation is Insert unless markInserts chose another.
    void addNew() override {
        m_inner->addNew();
        m_before.clear();
        m_operation = m_insertOperation;
    }
    // The snapshot is taken after the inner edit, as the stored record stands.
    void edit() override {
        m_inner->edit();
        m_before = snapshot();
        m_operation = HistoryOperation::Alter;
    }
    void update() override {
        // With no addNew or edit under way, the inner cursor receives the call and refuses it
        // itself.
        if (m_operation.isEmpty()) {
            m_inner->update(); // refuses it as the store does
            return;
        }
        // The pending operation is cleared first, so the next update without addNew or edit is
        // forwarded as unprepared.
        const QString operation = std::exchange(m_operation, QString());
        const std::vector<QVariant> after = snapshot();
        const QString code = HistoryCode(m_area, *m_inner);
        QJsonObject before, now;
        // Fields with equal text are skipped. If an edit changes one field, before and now each
        // hold just that field; on an insert only now is filled.
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const QVariant was = m_before.empty() ? QVariant() : m_before[i];
            if (sameValue(was, after[i]))
                continue;
            if (!m_before.empty())
                before.insert(m_fields[qsizetype(i)], HistoryValue(was));
            now.insert(m_fields[qsizetype(i)], HistoryValue(after[i]));
        }
        // An alteration that changed nothing is stored as asked but says nothing new.
        const bool noted = operation == m_insertOperation || !now.isEmpty();
        // The store and its history row are committed together, or neither is.
        inOneCommit([&] {
            m_inner->update();
            if (noted)
                addRow(operation, code, before, now);
        });
    }
    void cancelUpdate() override {
        m_operation.clear();
        m_inner->cancelUpdate();
    }
    // A pending edit is dropped first, so the snapshot reads the record as stored; code and
    // snapshot must be taken before the inner remove.
    void remove() override {
        m_operation.clear();
        if (m_inner->editing())
            m_inner->cancelUpdate();
        const QString code = HistoryCode(m_area, *m_inner);
        const std::vector<QVariant> was = snapshot();
        QJsonObject before;
        // Only non-empty fields go into before; the row's after stays null.
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (!Table::textOf(was[i]).isEmpty())
                before.insert(m_fields[qsizetype(i)], HistoryValue(was[i]));
        inOneCommit([&] {
            m_inner->remove();
            addRow(HistoryOperation::Delete, code, before, QJsonObject());
        });
    }
    bool editing() const override { return m_inner->editing(); }

    FreedSpace overwriteFreedSpace() { return OverwriteFreedSpace(*m_inner); }
    // Later addNew calls record this operation name instead of Insert until it is set again.
    void markInserts(const QString &operation) { m_insertOperation = operation; }

    // Unlike remove, the history row records Erase with neither before nor after;
    // OverwriteFreedSpace is called first, outside the commit.
    FreedSpace erase() {
        m_operation.clear();
        if (m_inner->editing())
            m_inner->cancelUpdate();
        const QString code = HistoryCode(m_area, *m_inner);
        const FreedSpace freed = OverwriteFreedSpace(*m_inner);
        inOneCommit([&] {
            m_inner->remove();
            addRow(HistoryOperation::Erase, code, QJsonObject(), QJsonObject());
        });
        return freed;
    }

    ColumnHandle column(const QString &field) const override { return m_inner->column(field); }
    using Table::value;
    QVariant value(ColumnHandle c) const override { return m_inner->value(c); }
    using Table::setValue;
    void setValue(ColumnHandle c, const QVariant &v) override { m_inner->setValue(c, v); }

    bool nextMatching(const FieldFilter &filter, bool includeCurrent) override {
        return m_inner->nextMatching(filter, includeCurrent);
    }
    QStringList fieldTexts(const QString &field, const FieldFilter *filter) const override {
        return m_inner->fieldTexts(field, filter);
    }
    void scanUtf8(const QStringList &fields,
                  const std::function<void(const QByteArrayView *)> &visit) const override {
        m_inner->scanUtf8(fields, visit);
    }
    void visitOrdered(const QStringList &fields, const FieldFilter *filter,
                      const std::function<bool(const QVariantList &)> &visit,
                      const std::function<bool()> &tick) const override {
        m_inner->visitOrdered(fields, filter, visit, tick);
    }
    void countAlike(const QStringList &fields,
                    const std::function<void(const QByteArrayView *, qint64)> &visit,
                    const std::function<void(qint64)> &progress) const override {
        m_inner->countAlike(fields, visit, progress);
    }
    // The held transaction is released before both cursors close.
    void close() override {
        m_tx.reset();
        m_inner->close();
        m_history->close();
    }
    bool isOpen() const override { return m_inner->isOpen(); }
    void setMaxBatch(int n) override { m_inner->setMaxBatch(n); }

  private:
    // The transaction is held on the area's cursor; the history cursor shares its connection, so
    // rows written by addRow fall inside it.
    void beginWrite() override { m_tx = std::make_unique<Transaction>(*m_inner); }
    void endWrite(bool commit) override {
        // Moved out first, so m_tx is empty whatever commit or rollback does, and a second
        // endWrite does nothing.
        std::unique_ptr<Transaction> tx = std::move(m_tx);
        if (!tx)
            return;
        if (commit)
            tx->commit();
        else
            tx->rollback();
    }

    // Values come in m_fields order, so index i matches m_columns[i] and m_fields[i].
    std::vector<QVariant> snapshot() const {
        std::vector<QVariant> out;
        out.reserve(m_columns.size());
        for (const ColumnHandle c : m_columns)
            out.push_back(m_inner->value(c));
        return out;
    }

    // The change and its row go in the caller's transaction, or in one of their own: never one
    // without the other.
    template <typename Write> void inOneCommit(Write write) {
        // Inside the caller's transaction the write simply joins it; otherwise an own transaction
        // is committed only when write returns without throwing.
        if (m_tx) {
            write();
            return;
        }
        Transaction own(*m_inner);
        write();
        own.commit();
    }

    void addRow(const QString &operation, const QString &code, const QJsonObject &before,
                const QJsonObject &after) {
        // Before and after are left null when empty, which jsonObject and members later read as an
        // empty object.
        Table &h = *m_history;
        const auto &c = m_historyColumns;
        h.addNew();
        h.setValue(c[0], m_clock.now().toString(Qt::ISODate));
        h.setValue(c[1], workstation());
        h.setValue(c[2], user());
        h.setValue(c[3], HistoryAreaName(m_area));
        h.setValue(c[4], code);
        h.setValue(c[5], operation);
        if (!before.isEmpty())
            h.setValue(c[6], jsonText(before));
        if (!after.isEmpty())
            h.setValue(c[7], jsonText(after));
        h.update();
    }

    // Computed once per process on first use, so a host or user change afterwards is not seen.
    static const QString &workstation() {
        static const QString w = ThisWorkstation();
        return w;
    }
    static const QString &user() {
        static const QString u = ThisSystemUser();
        return u;
    }

    Area m_area;
    std::shared_ptr<Table> m_inner;
    std::shared_ptr<Table> m_history;
    // Held by reference: the clock must outlive the cursor.
    const Clock &m_clock;
    QStringList m_fields;
    std::vector<ColumnHandle> m_columns;
    std::vector<ColumnHandle> m_historyColumns;
    std::vector<QVariant> m_before; // the record as edit() found it; empty while adding
    QString m_operation;            // the operation under way; empty when none
    QString m_insertOperation = HistoryOperation::Insert;
    std::unique_ptr<Transaction> m_tx; // the caller's transaction, held on the area's cursor
};

} // namespace

// "?" stands in the Estacao column when the system gives no host name.
QString ThisWorkstation() {
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("?") : host;
}

QString ThisSystemUser() {
    // The effective user's account name, else the USER variable, else the numeric user id.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString env = qEnvironmentVariable("USER");
    return env.isEmpty() ? QString::number(::geteuid()) : env;
}

QString HistoryAreaName(Area area) {
    return AreaDef(area).table;
}

// The code identifies the record in its area's history; Agenda joins two fields with a blank, and
// unlisted areas give an empty code.
QString HistoryCode(Area area, const Table &record) {
    switch (area) {
    case Area::Voters:
        return record.text(VoterField::Codigo);
    case Area::Accounts:
        return record.text(AccountField::CodCont);
    case Area::AccountNotes:
        return record.text(AccountNoteField::CodCont);
    case Area::Agenda:
        return record.text(AgendaField::Medico) + u' ' + record.text(AgendaField::Data2);
    case Area::Texts:
        return record.text(TextField::Nome);
    default:
        return QString();
    }
}

std::vector<std::shared_ptr<Table>> OpenRecorded(Store &store, const Clock &clock,
                                                 const std::vector<Area> &areas) {
    // The store returns the area cursors with the history cursor last; only the first cursor is
    // wrapped, the rest are returned unwrapped. areas must not be empty.
    std::vector<std::shared_ptr<Table>> tables = store.openRecorded(areas);
    std::shared_ptr<Table> history = tables.back();
    tables.pop_back();
    tables[0] = std::make_shared<RecordedTable>(areas[0], tables[0], history, clock);
    return tables;
}

std::shared_ptr<Table> OpenRecorded(Store &store, const Clock &clock, Area area) {
    return OpenRecorded(store, clock, std::vector<Area>{area})[0];
}

// Throws StoreError when the cursor was not opened through OpenRecorded.
void MarkRecordedInserts(Table &recorded, const QString &operation) {
    auto *t = dynamic_cast<RecordedTable *>(&recorded);
    if (!t)
        throw StoreError(QStringLiteral("Cursor sem histórico"), StoreError::Other);
    t->markInserts(operation);
}

FreedSpace EraseRecorded(Table &recorded) {
    auto *t = dynamic_cast<RecordedTable *>(&recorded);
    if (!t)
        throw StoreError(QStringLiteral("Eliminação fora do histórico"), StoreError::Other);
    return t->erase();
}

// A recorded cursor goes through its own method; any other cursor is passed on directly.
FreedSpace OverwriteFreedSpaceOf(Table &table) {
    if (auto *t = dynamic_cast<RecordedTable *>(&table))
        return t->overwriteFreedSpace();
    return OverwriteFreedSpace(table);
}

// Returns the number of history rows rewritten, over all areas searched.
qint64 ForgetInHistory(Store &store, Area area, const QString &code, const QStringList &texts) {
    using HistoryField::Antes, HistoryField::Codigo, HistoryField::Depois, HistoryField::Operacao;
    qint64 changed = 0;
    // Each area's rows are kept where the store keeps that area's history (on files, in the
    // area's own file): the person's own rows in their area's, quotes in any area's.
    std::vector<Area> areas{area};
    // Every other recorded area that exists is searched as well, for rows that quote the person.
    for (Area other : RecordedAreas())
        if (other != area && store.exists(other))
            areas.push_back(other);
    for (Area where : areas) {
        auto h = store.openHistory(where);
        OverwriteFreedSpace(*h);
        const ColumnHandle cArea = h->column(HistoryField::Area), cCodigo = h->column(Codigo),
                           cOperacao = h->column(Operacao), cAntes = h->column(Antes),
                           cDepois = h->column(Depois);
        const QString areaName = HistoryAreaName(area), whereName = HistoryAreaName(where);
        // One transaction per history table, committed at the end of its pass.
        Transaction tx(*h);
        if (where == area) {
            // The person's own rows keep when and what was done, not what was there.
            h->setIndex(HistoryIndex::ByRecord);
            // The seek and loop bound compare keys blind to case, so the exact comparison below
            // skips codes that differ only in case. Erase rows and rows already without before and
            // after are left alone and not counted.
            h->seek(QStringLiteral("="), QVariantList{areaName, code});
            while (!h->noMatch() && h->hasCurrent() && CompareKeys(h->text(cArea), areaName) == 0 &&
                   CompareKeys(h->text(cCodigo), code) == 0) {
                if (h->text(cCodigo) == code && h->text(cOperacao) != HistoryOperation::Erase &&
                    (!h->isNull(cAntes) || !h->isNull(cDepois))) {
                    h->edit();
                    h->setValue(cAntes, QVariant());
                    h->setValue(cDepois, QVariant());
                    h->update();
                    ++changed;
                }
                h->moveNext();
            }
        }
        // Other records' rows may quote the person (a note that named them, an account's
        // origin); where one table keeps every area's rows, each pass takes its area's.
        h->setIndex(QString());
        for (const QString &text : texts) {
            if (text.trimmed().size() < 3)
                continue;
            for (const ColumnHandle c : {cAntes, cDepois}) {
                // The column handle gives the field name the filter searches.
                const QString field = c.at == cAntes.at ? Antes : Depois;
                if (h->recordCount() == 0)
                    break;
                h->moveFirst();
                // The filter searches for the upper-cased text, and the replacement below ignores
                // case as well.
                const FieldFilter filter{field, text.toUpper(), FieldFilter::Contains};
                for (bool at = h->nextMatching(filter, true); at;
                     at = h->nextMatching(filter, false)) {
                    // In a table holding every area's rows, only this pass's area is rewritten.
                    if (h->text(cArea) != whereName)
                        continue;
                    QString value = h->text(c);
                    // For the text "xyz", a stored "pago por XYZ" becomes "pago por [eliminado]".
                    value.replace(text, QStringLiteral("[eliminado]"), Qt::CaseInsensitive);
                    h->edit();
                    h->setValue(c, value);
                    h->update();
                    ++changed;
                }
            }
        }
        tx.commit();
    }
    return changed;
}

std::vector<HistoryRow> HistoryOf(Store &store, Area area, const QString &code) {
    return HistoryOf(*store.openHistory(area), area, code);
}

namespace {

// Visits the record's rows in adding order, each as stored: when, workstation, user, area, code,
// operation, before, after.
void visitRows(Table &history, Area area, const QString &code,
               const std::function<void(const QByteArrayView *)> &visit) {
    // Choosing an index reads the file's catalogue: a kept cursor chooses it once.
    if (history.index() != HistoryIndex::ByRecord)
        history.setIndex(HistoryIndex::ByRecord);
    const QString areaName = HistoryAreaName(area);
    // The scanned values arrive as UTF-8 bytes, so area and code are compared as bytes, exactly.
    const QByteArray areaUtf8 = areaName.toUtf8(), codeUtf8 = code.toUtf8();
    using namespace HistoryField;
    // This order gives v[0] to v[7], the positions HistoryOf and ListedHistoryOf read.
    static const QStringList fields = {Quando, Estacao,  Usuario, HistoryField::Area,
                                       Codigo, Operacao, Antes,   Depois};
    history.scanEqualUtf8(QVariantList{areaName, code}, fields, [&](const QByteArrayView *v) {
        // Keys compare blind to letter case; a code is the code as typed.
        if (v[3] == areaUtf8 && v[4] == codeUtf8)
            visit(v);
    });
}

// The members of a flat object of plain texts and nulls, as the recording cursor mostly writes
// them; false for anything else (a number, an escape), left to the general parser.
bool plainMembers(QByteArrayView t, std::vector<HistoryMember> &out) {
    // An empty column reads as no members and counts as handled.
    out.clear();
    if (t.isEmpty())
        return true;
    if (t.size() < 2 || t.front() != '{' || t.back() != '}')
        return false;
    if (t.size() == 2)
        return true;
    qsizetype at = 1;
    for (;;) {
        HistoryMember m;
        if (!plainText(t, at, m.field) || at >= t.size() || t[at] != ':')
            return false;
        ++at;
        if (t.sliced(at).startsWith("null")) {
            m.null = true;
            at += 4;
        } else if (!plainText(t, at, m.text)) {
            return false;
        }
        out.push_back(std::move(m));
        if (at == t.size() - 1)
            break;
        if (t[at] != ',')
            return false;
        ++at;
    }
    // In the order of the object's keys, as the general parser gives them.
    std::sort(out.begin(), out.end(),
              [](const HistoryMember &a, const HistoryMember &b) { return a.field < b.field; });
    // Members come sorted by key, the same order the general parser path gives.
    return true;
}

std::vector<HistoryMember> members(QByteArrayView t) {
    std::vector<HistoryMember> out;
    if (plainMembers(t, out))
        return out;
    // A failed fast path may have pushed some members, so the list starts over.
    out.clear();
    const QJsonObject o = parsedObject(t);
    for (auto it = o.begin(); it != o.end(); ++it) {
        HistoryMember m;
        m.field = it.key();
        const QJsonValue v = it.value();
        // A non-string value keeps its JSON form in kept, and its text comes through
        // FromHistoryValue and textOf.
        m.null = v.isNull() || v.isUndefined();
        if (v.isString())
            m.text = v.toString();
        else if (!m.null) {
            m.kept = v;
            m.text = Table::textOf(FromHistoryValue(v));
        }
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace

// Null first, then a kept non-string value, else the text as a JSON string.
QJsonValue HistoryMember::value() const {
    if (null)
        return QJsonValue(QJsonValue::Null);
    if (!kept.isUndefined())
        return kept;
    return text;
}

// Times and texts stay as stored, unparsed; only the objects are split into members.
std::vector<ListedHistoryRow> ListedHistoryOf(Table &history, Area area, const QString &code) {
    std::vector<ListedHistoryRow> out;
    visitRows(history, area, code, [&](const QByteArrayView *v) {
        ListedHistoryRow r;
        r.when = QString::fromUtf8(v[0]);
        r.workstation = QString::fromUtf8(v[1]);
        r.user = QString::fromUtf8(v[2]);
        r.operation = QString::fromUtf8(v[5]);
        r.before = members(v[6]);
        r.after = members(v[7]);
        out.push_back(std::move(r));
    });
    // Rows of one record stand in the order they were added.
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<HistoryRow> HistoryOf(Table &history, Area area, const QString &code) {
    std::vector<HistoryRow> out;
    const QString areaName = HistoryAreaName(area);
    visitRows(history, area, code, [&](const QByteArrayView *v) {
        HistoryRow r;
        // An unreadable time gives an invalid QDateTime rather than dropping the row.
        r.when = historyTime(v[0]);
        r.workstation = QString::fromUtf8(v[1]);
        r.user = QString::fromUtf8(v[2]);
        r.area = areaName;
        r.code = code;
        r.operation = QString::fromUtf8(v[5]);
        r.before = jsonObject(v[6]);
        r.after = jsonObject(v[7]);
        out.push_back(std::move(r));
    });
    // Rows of one record stand in the order they were added.
    std::reverse(out.begin(), out.end());
    return out;
}

// An invalid value becomes null and a date its ISO text; integers and doubles stay numbers, and
// any other type is written as its string.
QJsonValue HistoryValue(const QVariant &value) {
    if (!value.isValid())
        return QJsonValue(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    default:
        return value.toString();
    }
}

QVariant FromHistoryValue(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined())
        return QVariant();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A whole number comes back as qint64, so 3.0 reads as 3; 2.5 stays a double.
        if (d == double(qint64(d)))
            return QVariant(qint64(d));
        return QVariant(d);
    }
    return value.toString();
}

} // namespace votrana
