/*
 * Exercises the store's table cursors on a data directory installed fresh into a temporary folder
 * for each test: index order and seeks, adding order, reads by name or column handle, bulk loads,
 * filters, scans, transactions, locks and files committed together. Every test gets its own
 * fixture, so its folder and store start empty. open() hands out a new cursor on the voters area
 * with batches of three records, so walks and seeks must cross batch edges. Several tests open two
 * cursors on one file to check that one sees the other's commits and deletes. Errors are checked
 * by their StoreError kind, not by message text.
 */
#include "fakes.h"
#include "faultydisk.h"
#include "fields.h"
#include "hostroot.h"
#include "install.h"
#include "schema.h"
#include "store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace votrana;

namespace {

// A small table with a text key, a compound key and a date, made as the installation makes files.
class StoreTest : public ::testing::Test {
  protected:
    // Installing must come before opening, since OpenFileStore reads the files
    // InstallDataDirectory writes under the temporary folder.
    void SetUp() override {
        // The voters area carries a text key, a compound key, a number, a date and a memo; the
        // tests speak only to the store's interface, so another backend can run them as they are.
        InstallDataDirectory(HostRoot(dir.path()));
        store = OpenFileStore(HostRoot(dir.path()));
    }
    // Each call gives an independent cursor on the same file, so a test that calls it twice can
    // act through one cursor and observe through the other.
    std::shared_ptr<Table> open() {
        auto t = store->open(Area::Voters);
        t->setMaxBatch(3); // small batches so every walk crosses batch edges
        return t;
    }
    // Appends one record and stores it with update(); arguments left out are written as null
    // QVariants, which the compound-key test uses for its null keys.
    void add(Table &t, const QVariant &nome, const QVariant &zona = {},
             const QVariant &secao = {}) {
        t.addNew();
        t.setValue("nome", nome);
        t.setValue("zona", zona);
        t.setValue("secao", secao);
        t.update();
    }
    // Collects nome in the current index order; the backward walk starts at moveLast and stops at
    // bof, so for a correct index it returns the forward list reversed.
    static QStringList walk(Table &t, bool backwards = false) {
        QStringList out;
        if (backwards) {
            for (t.moveLast(); !t.bof(); t.movePrevious())
                out << t.text("nome");
        } else {
            for (t.moveFirst(); !t.eof(); t.moveNext())
                out << t.text("nome");
        }
        return out;
    }
    // Created afresh for every test together with the store opened on it in SetUp.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};

// The nome index folds letter case and puts an unaccented spelling before the accented one, upper
// case first among equal letters. The backward walk must give the exact reverse, which checks
// movePrevious across batch edges too.
TEST_F(StoreTest, IndexOrderFollowsPortugueseDirectoryRules) {
    auto t = open();
    for (const char *n :
         {"ana", "ÁLVARO", "Zé", "ALVARO", "BEATRIZ", "álvaro", "CARLOS", "ÉDSON", "EDSON"})
        add(*t, QString::fromUtf8(n));
    // The index is set after the records exist, so it must order rows already in the file.
    t->setIndex("nome");
    const QStringList expected =
        QString::fromUtf8("ALVARO ÁLVARO álvaro ana BEATRIZ CARLOS EDSON ÉDSON Zé").split(' ');
    EXPECT_EQ(walk(*t), expected);
    QStringList back = expected;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walk(*t, true), back);
}

TEST_F(StoreTest, BulkAddsIntoAFilledTableKeepItsIndexes) {
    // Each call to bulk feeds bulkAdd one name per row from the list until the callback returns
    // false to end the load.
    const auto bulk = [&](const QStringList &names) {
        qsizetype next = 0;
        store->bulkAdd(Area::Voters, {"nome"}, [&](QVariantList &row) {
            if (next == names.size())
                return false;
            row << names[next++];
            return true;
        });
    };
    bulk({"CARLOS", "ANA"});     // into the empty table: indexes built at the end
    bulk({"BEATRIZ", "ALVARO"}); // into a filled one: indexes kept and fed row by row
    auto t = open();
    t->setIndex("nome");
    EXPECT_EQ(walk(*t), QStringList({"ALVARO", "ANA", "BEATRIZ", "CARLOS"}));
    // The seek folds case, so lower-case text finds a name loaded in capitals by the second bulk
    // load.
    t->seek("=", QString("beatriz"));
    EXPECT_FALSE(t->noMatch());
    // The raw database check confirms that feeding the indexes row by row during the second load
    // left the file consistent.
    EXPECT_EQ(test::IntegrityCheck(HostRoot(dir.path()).data("cadcli.MDB")), "ok");
}

TEST_F(StoreTest, SeekEqualIgnoresCaseButNotAccents) {
    auto t = open();
    for (const char *n : {"MARIA", "JOSÉ", "PEDRO"})
        add(*t, QString::fromUtf8(n));
    t->setIndex("nome");
    t->seek("=", QString("maria"));
    ASSERT_FALSE(t->noMatch());
    EXPECT_EQ(t->text("nome"), "MARIA");
    // The unaccented spelling misses: an = seek folds case only, so accents still count.
    t->seek("=", QString("JOSE"));
    EXPECT_TRUE(t->noMatch());
    t->seek("=", QString::fromUtf8("josé"));
    EXPECT_FALSE(t->noMatch());
}

TEST_F(StoreTest, SeekGreaterOrEqualThenMoveNextWalksTheRestInOrder) {
    auto t = open();
    for (const char *n : {"E", "B", "D", "A", "C", "F", "G"})
        add(*t, n);
    t->setIndex("nome");
    // >= lands on the first key not below c, and moveNext from there walks the rest in index
    // order.
    t->seek(">=", QString("c"));
    ASSERT_FALSE(t->noMatch());
    QStringList rest;
    for (; !t->eof(); t->moveNext())
        rest << t->text("nome");
    EXPECT_EQ(rest, QStringList({"C", "D", "E", "F", "G"}));
    // CC is not stored, so >= lands on the next key in order: C sorts before CC, which sorts
    // before D.
    t->seek(">=", QString("CC"));
    EXPECT_EQ(t->text("nome"), "D");
    // H is past the last key G, so nothing qualifies and noMatch is set.
    t->seek(">=", QString("H"));
    EXPECT_TRUE(t->noMatch());
}

TEST_F(StoreTest, ClearedIndexWalksAddingOrderAlsoAfterDeletes) {
    auto t = open();
    for (const char *n : {"E", "B", "D", "A", "C"})
        add(*t, n);
    t->setIndex("nome");
    t->seek("=", QString("D"));
    // After remove the cursor keeps its place in the nome order, so moveNext reaches E, the next
    // key after the deleted D.
    t->remove();
    t->moveNext(); // continues after the deleted record
    EXPECT_EQ(t->text("nome"), "E");
    // An empty index name goes back to adding order: E, B, A, C, with D gone.
    t->setIndex("");
    EXPECT_EQ(walk(*t), QStringList({"E", "B", "A", "C"}));
    // A record added after the switch must be last in adding order, with C right before it.
    add(*t, "Z");
    t->moveLast();
    EXPECT_EQ(t->text("nome"), "Z");
    t->movePrevious();
    EXPECT_EQ(t->text("nome"), "C");
}

TEST_F(StoreTest, NullKeysSortFirstAndCompoundWalksAreComplete) {
    auto t = open();
    add(*t, "a", "2", "10");
    add(*t, "b", {}, "5");
    add(*t, "c", "1", {});
    add(*t, "d", "1", "7");
    add(*t, "e", {}, {});
    add(*t, "f", "2", "03");
    add(*t, "g", "1", "7");
    // The expected walk orders by zona, then secao, with nulls first; secao compares as text, so
    // 03 precedes 10, and d and g, equal on both parts, keep their adding order.
    t->setIndex("x5");
    EXPECT_EQ(walk(*t), QStringList({"e", "b", "c", "d", "g", "f", "a"}));
    EXPECT_EQ(walk(*t, true), QStringList({"a", "f", "g", "d", "c", "b", "e"}));
    // A seek with both parts lands on the first of the equal keys, d, not g.
    t->seek(">=", QVariantList{"1", "7"});
    EXPECT_EQ(t->text("nome"), "d");
    // A seek with fewer parts than the key matches on the prefix: among zona 2, f sorts first
    // because secao 03 precedes 10.
    t->seek(">=", QVariantList{"2"});
    EXPECT_EQ(t->text("nome"), "f");
}

TEST_F(StoreTest, ErrorsAndNoMatchOnAnEmptyTable) {
    auto t = open();
    t->setIndex("nome");
    // On an empty table moveFirst throws yet leaves both eof and bof true, while seeks report
    // noMatch instead of throwing.
    EXPECT_THROW(t->moveFirst(), StoreError);
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    t->seek("=", QString("X"));
    EXPECT_TRUE(t->noMatch());
    t->seek(">=", QString(""));
    EXPECT_TRUE(t->noMatch());
    // Without addNew or edit there is no record being written, so update and setValue both throw.
    EXPECT_THROW(t->update(), StoreError);
    EXPECT_THROW(t->setValue("nome", "x"), StoreError);
    EXPECT_EQ(t->recordCount(), 0);
    add(*t, "X");
    t->moveFirst();
    // Unknown field and index names still throw once the table has a record.
    EXPECT_THROW(t->value("semcampo"), StoreError);
    EXPECT_THROW(t->setIndex("naoexiste"), StoreError);
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(StoreTest, FieldsReadByNameWithNullsAndTypes) {
    auto t = open();
    t->addNew();
    // setValue takes field names in any letter case, as reads do.
    t->setValue("NOME", "x");
    // Numeric text is accepted for voto and reads back as the number 42; non-numeric text is
    // refused further down.
    t->setValue("Voto", "42");
    t->setValue("data0", QDate(2026, 3, 5));
    t->update();
    t->moveFirst();
    EXPECT_EQ(t->value("voto").toInt(), 42);
    EXPECT_EQ(t->value("DATA0").toDate(), QDate(2026, 3, 5));
    // text() renders a date as day/month/year with two-digit day and month.
    EXPECT_EQ(t->text("data0"), "05/03/2026");
    // A field never set is null, and text() gives empty text for it rather than throwing.
    EXPECT_TRUE(t->isNull("obs"));
    EXPECT_EQ(t->text("obs"), "");
    t->edit();
    EXPECT_THROW(t->setValue("voto", "quarenta"), StoreError);
    // A memo of 5000 non-ASCII characters must read back at its full length.
    t->setValue("obs", QString(5000, u'ç'));
    t->update();
    EXPECT_EQ(t->text("obs").size(), 5000);
    EXPECT_EQ(t->text("nome"), "x");
}

// A walk resolves its fields once; the handle reads and writes exactly what the name does, and a
// name the table lacks or a handle it never gave is refused, not read as some other field.
TEST_F(StoreTest, ColumnHandlesReadAndWriteAsNamesDo) {
    auto t = open();
    // column() resolves a name once, in any case, into a handle used by value, text, number,
    // isNull and setValue.
    const ColumnHandle nome = t->column("NoMe"), voto = t->column("voto"), obs = t->column("obs");
    t->addNew();
    // Written through a handle, the leading zero survives because nome stays text.
    t->setValue(nome, "0800");
    t->setValue(voto, 7);
    t->update();
    add(*t, "b");
    QStringList names;
    for (t->moveFirst(); !t->eof(); t->moveNext())
        names << t->text(nome);
    EXPECT_EQ(names, (QStringList{"0800", "b"}));
    t->moveFirst();
    EXPECT_EQ(t->text(nome), t->text("nome"));
    EXPECT_EQ(t->number(voto), 7);
    EXPECT_TRUE(t->isNull(obs));
    // Near misses are refused: a plural, an empty name and a trailing space each throw Missing
    // instead of matching nome or voto.
    for (const QString &missing : {QString("nomes"), QString(), QString("voto ")}) {
        try {
            t->column(missing);
            ADD_FAILURE() << missing.toStdString();
        } catch (const StoreError &e) {
            EXPECT_EQ(e.kind(), StoreError::Missing);
        }
    }
    // A default handle and one far beyond the table's fields fail on read and on write;
    // cancelUpdate ends each edit so the next round can edit again.
    for (ColumnHandle bad : {ColumnHandle{}, ColumnHandle{100000}}) {
        EXPECT_THROW(t->value(bad), StoreError);
        t->edit();
        EXPECT_THROW(t->setValue(bad, "x"), StoreError);
        t->cancelUpdate();
    }
}

// A date field holds what other programs may have written there too: only a whole calendar
// date at the start of the text reads as a date; anything else reads back as the text it is.
TEST_F(StoreTest, StoredDateTextsReadAsDatesOnlyWhenTheyAreDates) {
    const struct {
        const char *stored;
        QDate date;
    } cases[] = {
        {"2026-03-05", QDate(2026, 3, 5)},
        {"2026-03-05 10:30:00", QDate(2026, 3, 5)},
        {"2026/03/05", QDate(2026, 3, 5)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2026-02-30", QDate()},
        {"2026-13-01", QDate()},
        {"0000-01-01", QDate()},
        {"05/03/2026", QDate()},
        {"2026-3-5", QDate()},
        {"abcd-ef-gh", QDate()},
        {"2026-03-0", QDate()},
    };
    // Rows go in through raw SQL, bypassing the store's own date writing; names 00, 01 and on are
    // zero-padded to two digits so the nome index walks them in array order.
    const QString file = dir.filePath("brumaldo/cadcli.MDB");
    for (size_t i = 0; i < std::size(cases); ++i)
        test::RawSql(file, QStringLiteral("INSERT INTO cad_inq (nome, data0) VALUES ('%1', '%2')")
                               .arg(i, 2, 10, QChar(u'0'))
                               .arg(QString::fromLatin1(cases[i].stored)));
    auto t = open();
    t->setIndex("nome");
    t->moveFirst();
    for (const auto &c : cases) {
        ASSERT_FALSE(t->eof());
        SCOPED_TRACE(c.stored);
        const QVariant v = t->value("data0");
        // Whole calendar dates, even with a time after them or slashes, must come back as QDate;
        // an impossible day or month, a year zero, another order or short parts must come back as
        // the stored QString, so nothing is lost.
        if (c.date.isValid()) {
            EXPECT_EQ(v.typeId(), QMetaType::QDate);
            EXPECT_EQ(v.toDate(), c.date);
        } else {
            EXPECT_EQ(v.typeId(), QMetaType::QString);
            EXPECT_EQ(v.toString(), QString::fromLatin1(c.stored));
        }
        t->moveNext();
    }
}

// Field names read in any letter case, the same spelling many times over, and an unknown name
// still fails after known ones were learnt.
TEST_F(StoreTest, FieldNamesInAnyCaseAndNumbersOfEveryStoredKind) {
    auto t = open();
    t->addNew();
    t->setValue("nome", "x");
    t->setValue("voto", 7);
    // A number kept as text with spaces around it still reads through number() as 12.5.
    t->setValue("obs", " 12.5 ");
    t->update();
    t->moveFirst();
    // Three rounds repeat lookups of names already learnt, and the unknown name must still throw
    // each time.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(t->text("NOME"), "x");
        EXPECT_EQ(t->text("Nome"), "x");
        EXPECT_EQ(t->number("VOTO"), 7);
        EXPECT_EQ(t->number("obs"), 12.5);
        EXPECT_EQ(t->number("zona"), 0); // null
        EXPECT_THROW(t->value("nomes"), StoreError);
        // Names built afresh each time, as a report builds its field names.
        for (const char *part : {"me", "to"}) {
            // Builds nome and voto from two pieces at run time, so lookups cannot rely on the
            // identity of literal strings.
            const QString built =
                QString::fromLatin1(part[0] == 'm' ? "no" : "vo") + QString::fromLatin1(part);
            EXPECT_EQ(t->text(built), part[0] == 'm' ? "x" : "7") << built.toStdString();
        }
    }
}

TEST_F(StoreTest, TwoConnectionsSeeEachOthersCommitsAtOnce) {
    auto a = open();
    auto b = open();
    add(*a, "PRIMEIRO");
    // a's add is seen by b's recordCount at once, and b's edit is seen after a's next move, with
    // no reopening.
    EXPECT_EQ(b->recordCount(), 1);
    b->setIndex("nome");
    b->seek("=", QString("primeiro"));
    ASSERT_FALSE(b->noMatch());
    b->edit();
    b->setValue("zona", "9");
    b->update();
    a->moveFirst();
    EXPECT_EQ(a->text("zona"), "9");
}

TEST_F(StoreTest, FilteredWalkVisitsOnlyMatchesInIndexOrder) {
    auto t = open();
    for (const char *n : {"MARIANA", "ana paula", "JOSE", "DIANA", "BRUNO", "LUCIANA", "ANDRE",
                          "CONCEIÇÃO ANA", "joão anastácio", "ÁNA"})
        add(*t, QString::fromUtf8(n));
    t->setIndex("nome");
    t->moveFirst();
    // Contains matches ANA anywhere with case folded but accents kept, so the accented ÁNA is no
    // hit and ANDRE, with no ANA in it, is skipped.
    FieldFilter f{"nome", "ANA", FieldFilter::Contains};
    QStringList hits;
    // Started with true the search can accept the current record, since the first record already
    // matches; later calls with false move on first, and a false result ends the loop at eof.
    for (bool ok = t->nextMatching(f, true); ok; ok = t->nextMatching(f, false))
        hits << t->text("nome");
    EXPECT_EQ(hits,
              QString::fromUtf8("ana paula|CONCEIÇÃO ANA|DIANA|joão anastácio|LUCIANA|MARIANA")
                  .split('|'));
    EXPECT_TRUE(t->eof());
    t->moveFirst();
    // ? stands for one character, so the first record in order already matches.
    FieldFilter w{"nome", "AN?", FieldFilter::Contains};
    ASSERT_TRUE(t->nextMatching(w, true));
    EXPECT_EQ(t->text("nome"), "ana paula");
}

TEST(PatternTest, WildcardsFollowTheLikeConvention) {
    struct Case {
        const char *text, *pattern;
        bool hit;
    } cases[] = {
        {"MARIANA", "*ANA*", true}, {"MARIA", "*ANA*", false},  {"A1B", "A#B", true},
        {"AXB", "A#B", false},      {"ABC", "A?C", true},       {"ABC", "A[B-D]C", true},
        {"AEC", "A[!B-D]C", true},  {"ACC", "A[!B-D]C", false}, {"", "**", true},
        {"A[B", "*[*", true},       {"ABC", "*", true},
    };
    // # matches one digit, ? any one character, [B-D] a range and [!B-D] its complement; * matches
    // any run including none, so ** matches empty text, and the lone [ in *[* matches a literal
    // bracket.
    for (const auto &c : cases)
        EXPECT_EQ(MatchesPattern(c.text, c.pattern), c.hit) << c.text << " ~ " << c.pattern;
}

} // namespace

namespace {

TEST_F(StoreTest, FieldTextsReadOneFieldInIndexOrderWithoutMovingTheCursor) {
    auto t = open();
    for (const char *n : {"C", "A", "B"})
        add(*t, n, n == QString("B") ? QVariant() : QVariant("z"));
    t->setIndex("nome");
    t->seek("=", QString("B"));
    // fieldTexts lists one field of every record in index order, reading nulls as empty text.
    EXPECT_EQ(t->fieldTexts("nome"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(t->fieldTexts("zona"), QStringList({"z", "", "z"}));
    const FieldFilter f{"zona", "Z", FieldFilter::Contains};
    // With a filter only records whose zona contains Z are listed, so B with its null zona is left
    // out.
    EXPECT_EQ(t->fieldTexts("nome", &f), QStringList({"A", "C"}));
    // The cursor stays on the record the seek found, after all three calls.
    EXPECT_EQ(t->text("nome"), "B");
}

} // namespace

namespace {

// A walk fetches only the fields it reads; a field first read in mid-walk must still be right.
TEST_F(StoreTest, FieldFirstReadInMidWalkIsLoadedForItsBatch) {
    auto t = open();
    // Twelve records fill four batches of three; zona is ten times the number and secao the number
    // itself.
    for (int i = 0; i < 12; ++i)
        add(*t, QStringLiteral("N%1").arg(i, 2, 10, QChar('0')), QString::number(i * 10),
            QString::number(i));
    t->setIndex("nome");
    QStringList zonas;
    int i = 0;
    for (t->moveFirst(); !t->eof(); t->moveNext(), ++i) {
        EXPECT_EQ(t->text("nome"), QStringLiteral("N%1").arg(i, 2, 10, QChar('0')));
        // zona and secao are first read on the eighth record, in the middle of the third batch, so
        // that batch must fetch them then.
        if (i >= 7)
            zonas << t->text("zona") + "/" + t->text("secao");
    }
    EXPECT_EQ(zonas, QStringList({"70/7", "80/8", "90/9", "100/10", "110/11"}));
    // moveLast then movePrevious stands on N10, whose zona is 100.
    t->moveLast();
    t->movePrevious();
    t->edit(); // an edit sees every field, not only those the walk read
    EXPECT_EQ(t->text("zona"), "100");
    t->cancelUpdate();
}

} // namespace

namespace {

// Lets the cursor's next move look again for another workstation's commits.
void passFreshnessWindow() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST_F(StoreTest, WalksSeeAnotherWorkstationsAddsAndDeletesInsideTheirBatch) {
    auto walker = open();
    walker->setMaxBatch(4096); // one batch holds everything: only the commit check can help
    auto other = open();
    for (const char *n : {"ANA", "CARLOS", "EDSON", "GILDA"})
        add(*other, n);
    walker->setIndex("nome");
    walker->moveFirst();
    walker->moveNext(); // on CARLOS, the batch holds all four
    ASSERT_EQ(walker->text("nome"), "CARLOS");

    // DANIEL falls between CARLOS and EDSON and EDSON is deleted, both after the walker's batch
    // was read.
    add(*other, "DANIEL");
    other->setIndex("nome");
    other->seek("=", QString("EDSON"));
    other->remove();
    passFreshnessWindow();

    QStringList rest;
    for (walker->moveNext(); !walker->eof(); walker->moveNext())
        rest << walker->text("nome");
    // Resuming from CARLOS, the walker must show the new record and skip the deleted one.
    EXPECT_EQ(rest, QStringList({"DANIEL", "GILDA"}));
}

TEST_F(StoreTest, ARecordDeletedElsewhereIsNotLandedOn) {
    auto walker = open();
    walker->setMaxBatch(4096);
    auto other = open();
    for (const char *n : {"ANA", "BIA", "CAIO"})
        add(*other, n);
    walker->setIndex("nome");
    walker->moveFirst();
    other->setIndex("nome");
    other->seek("=", QString("BIA"));
    other->remove();
    passFreshnessWindow();
    // The walker's batch still lists BIA; moveNext must skip to CAIO, and edit must succeed on a
    // record that still exists.
    walker->moveNext();
    ASSERT_TRUE(walker->hasCurrent());
    EXPECT_EQ(walker->text("nome"), "CAIO");
    EXPECT_NO_THROW(walker->edit());
}

TEST_F(StoreTest, ScanVisitsTheFieldsOfEveryRecordInIndexOrder) {
    auto t = open();
    add(*t, QString::fromUtf8("Zé"), "2");
    add(*t, "ana", QVariant(), "7");
    add(*t, QString::fromUtf8("ÁLVARO"), "1");
    t->setIndex("nome");
    t->moveFirst();
    QStringList seen;
    // The callback gets one view per listed field, in list order; a null field arrives with a null
    // data pointer.
    t->scanUtf8({"nome", "zona"}, [&](const QByteArrayView *v) {
        seen << QString::fromUtf8(v[0]) + "/" +
                    (v[1].data() ? QString::fromUtf8(v[1]) : QString("null"));
    });
    // Records arrive in nome index order, from ÁLVARO through Zé.
    EXPECT_EQ(seen, QString::fromUtf8("ÁLVARO/1|ana/null|Zé/2").split('|'));
    EXPECT_EQ(t->text("nome"), QString::fromUtf8("ÁLVARO")); // the cursor stayed
    // A field the table lacks throws StoreError.
    EXPECT_THROW(t->scanUtf8({"nao_existe"}, [](const QByteArrayView *) {}), StoreError);
}

TEST_F(StoreTest, AddingOrderNumbersAreNeverReused) {
    auto t = open();
    add(*t, "PRIMEIRO");
    add(*t, "SEGUNDO");
    t->setIndex(QString());
    t->moveLast();
    ASSERT_EQ(t->text("nome"), "SEGUNDO");
    t->remove();
    // The new record gets a fresh adding-order number above the deleted one's, so the walk from
    // the first record still reaches it.
    add(*t, "TERCEIRO");
    // Walking in adding order from the first record must reach the one added after the delete.
    t->moveFirst();
    QStringList order;
    for (; !t->eof(); t->moveNext())
        order << t->text("nome");
    EXPECT_EQ(order, QStringList({"PRIMEIRO", "TERCEIRO"}));
    // A cursor that stood on the deleted last record moves on to the new one.
    auto u = open();
    u->setIndex(QString());
    u->moveLast();
    // u deletes the current last record, TERCEIRO; QUARTO gets a number above it, so u's moveNext
    // from the deleted place finds QUARTO.
    u->remove();
    add(*t, "QUARTO");
    u->moveNext();
    ASSERT_TRUE(u->hasCurrent());
    EXPECT_EQ(u->text("nome"), "QUARTO");
}

TEST_F(StoreTest, TransactionsRollBackOnRequestAndRefuseASecondEnd) {
    auto t = open();
    {
        Transaction tx(*t);
        add(*t, "DESFEITO");
        // Once rolled back the transaction is ended, and any second end throws.
        tx.rollback();
        EXPECT_THROW(tx.commit(), StoreError);
    }
    // The rollback undid the add.
    EXPECT_EQ(t->recordCount(), 0);
    Transaction tx(*t);
    add(*t, "FEITO");
    tx.commit();
    EXPECT_THROW(tx.commit(), StoreError);
    EXPECT_THROW(tx.rollback(), StoreError);
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(StoreTest, ALockHeldElsewhereIsReportedAsBusy) {
    auto holder = open();
    Transaction held(*holder);
    add(*holder, "OUTRA ESTAÇÃO");
    // A second store, opened with its own StoreOptions, must report Busy instead of taking the
    // lock the first store's open transaction holds.
    auto t = OpenFileStore(HostRoot(dir.path()), StoreOptions{300})->open(Area::Voters);
    t->setMaxBatch(3);
    try {
        Transaction tx(*t);
        FAIL() << "took a lock another connection holds";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Busy) << e.what();
    }
    // The holder's add was never committed, so after its rollback t counts no records.
    held.rollback();
    EXPECT_EQ(t->recordCount(), 0);
}

TEST_F(StoreTest, CursorsOpenedTogetherCommitBothFilesOrNeither) {
    const auto addDay = [](Table &t, const QString &day) {
        t.addNew();
        t.setValue(AgendaField::Data2, day);
        t.setValue(AgendaField::Medico, QStringLiteral("Candidato"));
        t.update();
    };
    const auto counts = [&] {
        return std::pair(store->open(Area::Agenda)->recordCount(),
                         store->open(Area::AgendaVersions)->recordCount());
    };
    // One cursor per area comes back in the order asked, and a transaction begun on the first
    // covers writes through the second.
    auto together = store->openTogether({Area::Agenda, Area::AgendaVersions});
    ASSERT_EQ(together.size(), 2u);
    {
        Transaction tx(*together[0]);
        addDay(*together[0], QStringLiteral("01/02/2026"));
        addDay(*together[1], QStringLiteral("01/02/2026"));
    } // not committed
    // Leaving the scope without commit drops both files' additions.
    EXPECT_EQ(counts(), std::pair(qint64(0), qint64(0)));
    {
        // The second file cannot take its part: the first keeps nothing either.
        test::FaultyDisk disk(QStringLiteral("agendabk"), test::FaultyDisk::Full);
        auto failing = store->openTogether({Area::Agenda, Area::AgendaVersions});
        try {
            Transaction tx(*failing[0]);
            addDay(*failing[0], QStringLiteral("02/02/2026"));
            addDay(*failing[1], QStringLiteral("02/02/2026"));
            tx.commit();
            ADD_FAILURE() << "committed on a full disk";
        } catch (const StoreError &e) {
            // The failure surfaces at commit as kind Full.
            EXPECT_EQ(e.kind(), StoreError::Full) << e.what();
        }
    }
    EXPECT_EQ(counts(), std::pair(qint64(0), qint64(0)));
    {
        Transaction tx(*together[0]);
        addDay(*together[0], QStringLiteral("03/02/2026"));
        addDay(*together[1], QStringLiteral("03/02/2026"));
        tx.commit();
    }
    EXPECT_EQ(counts(), std::pair(qint64(1), qint64(1)));
    // The attached file's cursor seeks through its own index.
    together[1]->setIndex(AgendaIndex::ByDay);
    together[1]->seek(QStringLiteral("="), QStringLiteral("03/02/2026"));
    EXPECT_FALSE(together[1]->noMatch());
    // A missing area is missing, and joining it does not make an empty file in its place.
    ASSERT_TRUE(QFile::remove(dir.filePath("brumaldo/contas.MDB")));
    EXPECT_THROW(store->openTogether({Area::Agenda, Area::Accounts}), StoreError);
    EXPECT_FALSE(QFile::exists(dir.filePath("brumaldo/contas.MDB")));
}

TEST_F(StoreTest, MissingAreasAndFieldsSayWhatIsMissing) {
    // With its file gone, opening the area must fail with Missing.
    QFile::remove(dir.filePath("brumaldo/contas.MDB"));
    try {
        store->open(Area::Accounts);
        FAIL();
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Missing);
    }
    auto t = open();
    try {
        // An unknown index name is reported as Missing too.
        t->setIndex("nao_existe");
        FAIL();
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Missing);
    }
}

} // namespace

namespace {

using votrana::test::OpenTableAt;
using votrana::test::RawSql;

// A table made elsewhere, without the store's own adding-order column, still walks to its end.
TEST(ForeignTableTest, WalksFollowTheFilesOwnOrderAndEnd) {
    QTemporaryDir dir;
    const QString file = dir.filePath("alheio.db");
    RawSql(file, "CREATE TABLE cep (cep TEXT, bairro TEXT)");
    RawSql(file, "INSERT INTO cep VALUES ('1', 'B'), ('2', 'A'), ('3', 'C')");
    auto t = OpenTableAt(file, "cep");
    t->setIndex(QString());
    QStringList seen;
    // The cap of ten ends a walk that never reaches eof, so a failure cannot hang the test.
    for (t->moveFirst(); !t->eof() && seen.size() < 10; t->moveNext())
        seen << t->text("cep");
    EXPECT_EQ(seen, QStringList({"1", "2", "3"}));
    // With no index, rows keep the file's order, so one step back from the last is the second row
    // inserted.
    t->moveLast();
    t->movePrevious();
    EXPECT_EQ(t->text("cep"), "2");
}

} // namespace
