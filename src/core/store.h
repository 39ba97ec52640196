#pragma once
// The record store: named areas (voters, settings, accounts …), each a table with named ordered
// indexes, read and written through positioned cursors. Nothing here names the engine behind it,
// so a second backend can stand behind the same interface.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace votrana {

class HostRoot;

class StoreError : public std::runtime_error {
  public:
    enum Kind {
        Busy,       // another workstation holds the lock past the wait
        Missing,    // database, table, field or index not there
        NoCurrent,  // no current record, or a cursor used in the wrong state
        Constraint, // a value the table refuses
        Io,         // the disk or the file failed
        ReadOnly,   // the file or its folder may not be written
        Full,       // the disk holds no more
        Other
    };
    explicit StoreError(const QString &what, Kind kind = Other)
        : std::runtime_error(what.toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }

  private:
    Kind m_kind;
};

// Every area of the data directory; only the store knows where and how each is kept.
enum class Area {
    Settings,
    Voters,
    Accounts,
    AccountNotes,
    AccountTypes,
    Agenda,
    AgendaVersions,
    Texts,
    PostalCodes,
    Report,
    ReportTemplate,
    History
};

// A condition on one field that a walk can test inside the store instead of record by record.
struct FieldFilter {
    enum Kind {
        Contains,   // upper-cased field matches "*" + pattern + "*" with the * ? # [ wildcards
        StartsWith, // field as stored begins with pattern, letter case counting
        EqualsExact // field as stored equals pattern exactly
    };
    QString field;
    QString pattern;
    Kind kind = Contains;
    bool operator==(const FieldFilter &o) const {
        return field == o.field && pattern == o.pattern && kind == o.kind;
    }
};

class Transaction;

// A field of one table resolved once, for walks that read or write it record after record: the
// name is looked up when the handle is made, never again. Good only on the cursor that gave it.
struct ColumnHandle {
    int at = -1;
    bool valid() const { return at >= 0; }
};

// A positioned cursor over one area's table, following its current index.
class Table {
  public:
    virtual ~Table() = default;
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    virtual QString name() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual bool hasField(const QString &field) const = 0;

    // Empty name clears the index: the cursor then runs in adding order.
    virtual void setIndex(const QString &name) = 0;
    virtual QString index() const = 0;
    virtual QStringList indexColumns() const = 0;

    // op is "=" or ">="; one value per key column (a shorter list compares the leading columns).
    virtual void seek(const QString &op, const QVariantList &keys) = 0;
    void seek(const QString &op, const QVariant &key) { seek(op, QVariantList{key}); }
    virtual bool noMatch() const = 0;

    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    virtual bool hasCurrent() const = 0;

    virtual qint64 recordCount() const = 0;

    // The current record's mark, and a move back onto the record it marks (StoreError NoCurrent
    // when it is gone); moves go on from there in the current order.
    virtual qint64 bookmark() const = 0;
    virtual void moveToBookmark(qint64 mark) = 0;

    virtual void addNew() = 0;
    virtual void edit() = 0;
    virtual void update() = 0;
    virtual void cancelUpdate() = 0;
    virtual void remove() = 0;
    virtual bool editing() const = 0;

    // The handle of a field (letter case ignored); StoreError Missing when the table lacks it.
    virtual ColumnHandle column(const QString &field) const = 0;

    // Null reads as an invalid QVariant; text() and number() replace it by "" and 0. A field
    // named by text is looked up on every call: walks resolve a handle once instead.
    virtual QVariant value(ColumnHandle column) const = 0;
    QVariant value(const QString &field) const { return value(column(field)); }
    QString text(ColumnHandle column) const { return textOf(value(column)); }
    QString text(const QString &field) const { return textOf(value(field)); }
    // A value as text() reads it.
    static QString textOf(const QVariant &value);
    double number(ColumnHandle column) const;
    double number(const QString &field) const { return number(column(field)); }
    bool isNull(ColumnHandle column) const { return !value(column).isValid(); }
    bool isNull(const QString &field) const { return !value(field).isValid(); }
    virtual void setValue(ColumnHandle column, const QVariant &value) = 0;
    void setValue(const QString &field, const QVariant &value) { setValue(column(field), value); }

    // Moves forward in index order to the next record whose field passes the filter, the
    // current one included when asked. False when the walk ran off the end (cursor at EOF).
    virtual bool nextMatching(const FieldFilter &filter, bool includeCurrent) = 0;

    // The texts of one field of every record passing the filter, in index order, read in one
    // query that the index can cover; the cursor does not move. Null reads as "".
    virtual QStringList fieldTexts(const QString &field,
                                   const FieldFilter *filter = nullptr) const = 0;

    // Visits the given fields of every record in index order, read in one pass, each as the
    // store keeps its text (UTF-8), valid during the call only; a null has no data. The cursor
    // does not move. For walks that only count, over a million records.
    virtual void scanUtf8(const QStringList &fields,
                          const std::function<void(const QByteArrayView *values)> &visit) const = 0;

    // Visits the given fields of every record passing the filter (all of them without one), in
    // index order, as value() reads them. The table is read once in adding order and the records
    // that pass are put in order apart (on disk when they are many), so that no record is
    // fetched through the index and the time does not hang on what the disk cache holds: for
    // walks that keep few of many records. visit returns false to stop; tick, when given, is
    // called now and then while the records are read and sorted (for a window to paint) and
    // stops the walk when it returns false. The cursor does not move.
    virtual void visitOrdered(const QStringList &fields, const FieldFilter *filter,
                              const std::function<bool(const QVariantList &values)> &visit,
                              const std::function<bool()> &tick = {}) const = 0;

    // Visits once every combination of the given fields' texts as the store keeps them (UTF-8;
    // a null has no data and stays apart from an empty text) with how many records hold it, in
    // the order in which the first record holding it stands in index order. One consistent
    // read in adding order, so no record is fetched through the index; progress, when given,
    // is told the records read so far after each one. The cursor does not move.
    virtual void
    countAlike(const QStringList &fields,
               const std::function<void(const QByteArrayView *values, qint64 count)> &visit,
               const std::function<void(qint64 read)> &progress = {}) const = 0;

    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Records fetched per read at most; tests lower it to cross batch edges.
    virtual void setMaxBatch(int n) = 0;

    // Visits the given fields of every record whose key in the current index equals keys (as
    // seek "=" finds them), in index order, each as the store keeps its text (UTF-8, valid
    // during the call only; a null has no data): one record's run of rows read in one query
    // where the store can. Where it cannot, the cursor walks there and is left anywhere.
    virtual void scanEqualUtf8(const QVariantList &keys, const QStringList &fields,
                               const std::function<void(const QByteArrayView *values)> &visit);

  protected:
    Table() = default;

  private:
    friend class Transaction;
    // Takes the area's write lock at once; StoreError Busy when another holds it past the wait.
    virtual void beginWrite() = 0;
    virtual void endWrite(bool commit) = 0;

  public:
    // As visitOrdered, and answers how many records the store examined for the visit: every
    // record of the table as the read found it, also those the filter left out.
    virtual qint64 visitOrderedCounting(const QStringList &fields, const FieldFilter *filter,
                                        const std::function<bool(const QVariantList &)> &visit,
                                        const std::function<bool()> &tick = {}) const;
};

// Groups several updates of one area into one commit on purpose; rolls back unless committed.
class Transaction {
  public:
    explicit Transaction(Table &table);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();
    bool active() const { return m_state == Open; }

  private:
    Table &m_table;
    enum { Open, Committed, RolledBack } m_state = Open;
};

// The areas of one data directory.
class Store {
  public:
    virtual ~Store() = default;

    // A new cursor on the area's table, on its first record; StoreError when it cannot open.
    virtual std::shared_ptr<Table> open(Area area) = 0;
    // Cursors on several areas, in the order given, whose writes go together: a Transaction on
    // the first takes every area's write lock, and its commit stores what was written through
    // all of them, or nothing, though each area is a file of its own. For one grouped write:
    // open them for it and let them go after.
    virtual std::vector<std::shared_ptr<Table>> openTogether(const std::vector<Area> &areas) = 0;
    virtual bool exists(Area area) const = 0;
    // Lays the area out when missing, with fill run inside the same commit (for a first
    // record); true when it was created. A failed creation leaves nothing behind.
    virtual bool create(Area area, const std::function<void(Table &)> &fill = {}) = 0;
    // A consistent copy of the area, made while other workstations may keep writing.
    virtual void backup(Area area, const QString &targetFile) = 0;
    // Consistent copies of every database of the data directory into folder, under their own
    // file names; returns the names written.
    virtual QStringList snapshotAll(const QString &folder) = 0;
    // Empties the report area from its template copy; each failing step is skipped.
    virtual void resetReport() = 0;
    // Takes in a postal-code base made elsewhere, replacing the installed one.
    enum class PostalImport { Taken, NotPostalCodes };
    virtual PostalImport takeInPostalCodes(const QString &file) = 0;
    // Adds records in bulk in one commit, indexes rebuilt once; next fills one record's values
    // (in the order of fields) and returns false when there are no more.
    virtual void bulkAdd(Area area, const QStringList &fields,
                         const std::function<bool(QVariantList &)> &next) = 0;
    // Where the areas live, as the start-up trace names it (never a password).
    virtual QString where() const = 0;
    // Replaces every record of the given areas by the records of the same areas in from, in
    // from's adding order, all areas in one commit: a failure, a kill or a power cut at any
    // moment leaves every area as it was or every area replaced. Refused without any change
    // while other programs have the store open, where the store itself can tell (on a server,
    // by their sessions): the answer then names them, one DescribeWorkstation line each, and
    // is empty once the areas are replaced. With no areas it only tells who is in. progress,
    // when given, is told the records copied so far now and then. The report working table is
    // each program's own and is never replaced.
    virtual QStringList replaceAreas(Store &from, const std::vector<Area> &areas,
                                     const std::function<void(qint64 copied)> &progress = {}) = 0;

    // The history rows of a recorded area's records. A server keeps every area's rows in the
    // history area; the files keep each area's rows inside the area's own file, so that a
    // change and its row commit in one file (these three are overridden there).
    // A cursor on the table holding the area's history rows.
    virtual std::shared_ptr<Table> openHistory(Area /*area*/) { return open(Area::History); }
    // openTogether(areas) with, last, the table holding the first area's history rows.
    virtual std::vector<std::shared_ptr<Table>> openRecorded(const std::vector<Area> &areas) {
        std::vector<Area> all = areas;
        all.push_back(Area::History);
        return openTogether(all);
    }
    // bulkAdd of history rows of the area's records.
    virtual void bulkAddHistory(Area /*area*/, const QStringList &fields,
                                const std::function<bool(QVariantList &)> &next) {
        bulkAdd(Area::History, fields, next);
    }
};

// How a store is opened.
struct StoreOptions {
    // How long a write waits for another workstation's lock before failing as Busy.
    int busyTimeoutMs = 15000;
};

// The store of the data directory under root, kept as one database file per area.
std::unique_ptr<Store> OpenFileStore(const HostRoot &root, const StoreOptions &options = {});
// Told true when a write of this program's main thread starts waiting for another
// workstation's lock, and false when the wait is over, so that the window can show it waits.
void WatchLockWaits(std::function<void(bool waiting)> watcher);

// The one text order of every key: case never separates keys; accents order with their base
// letter but still separate keys in equality.
int CompareKeys(const QString &a, const QString &b);
// A text as keys compare it first: upper-cased, accents removed.
QString FoldForKey(const QString &text);
// Pattern test with the *, ?, # and [ wildcard convention; both sides as given.
bool MatchesPattern(const QString &text, const QString &pattern);

} // namespace votrana
