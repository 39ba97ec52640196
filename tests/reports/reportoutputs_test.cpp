// What the outputs leave: label rows three to a row, listing and general blocks in the report
// working table, the e-mail list file; and the orders the pass walks.
#include "reportlayout.h"
#include "reportstesting.h"
#include "reporttemplate.h"

#include <QFile>

#include <algorithm>

namespace votrana::test {
namespace {

using namespace VoterField;

// Fills the address, neighbourhood, city and CEP, so that each voter yields a full label.
Fields addressed(const QString &code, const QString &name, const QString &address) {
    return VoterRow(
        code, name,
        {{Endereco, address}, {Bairro, "Centro"}, {CidEst, "Campinas/SP"}, {Cep, "13000-000"}});
}

// Five voters, three labels to a row. Caio's address is only spaces, so he gets no label and takes
// no slot. Ana, Bia and Davi fill row one in the t1, t6 and t11 groups, and Edu starts row two
// alone.
TEST_F(ReportsTest, FourAddressedVotersGiveTwoLabelRows) {
    AddVoters(*s, {addressed("1", "Ana", "Rua A, 1"), addressed("2", "Bia", "Rua B, 2"),
                   VoterRow("3", "Caio", {{Endereco, "   "}}), addressed("4", "Davi", "Rua D, 4"),
                   addressed("5", "Edu", "Rua E, 5")});
    ReportCriteria c;
    ASSERT_EQ(run(ReportKind::Labels, c).status, ReportOutcome::Done);
    const auto rows = printerRows();
    ASSERT_EQ(rows.size(), 2u);
    // Caio has no address: he advances nothing, so Davi takes the third label.
    EXPECT_EQ(rows[0].at("t1"), "Ana");
    EXPECT_EQ(rows[0].at("t6"), "Bia");
    EXPECT_EQ(rows[0].at("t11"), "Davi");
    EXPECT_EQ(rows[0].at("t2"), "Rua A, 1");
    EXPECT_EQ(rows[0].at("t3"), "Centro");
    EXPECT_EQ(rows[0].at("t4"), "Campinas/SP");
    // The CEP field is printed with its "CEP .: " caption in front.
    EXPECT_EQ(rows[0].at("t5"), "CEP .: 13000-000");
    EXPECT_EQ(rows[1].at("t1"), "Edu");
    // The unused slots of a partial row are absent from the row, not present as empty strings.
    EXPECT_EQ(rows[1].count("t6"), 0u);
    EXPECT_EQ(rows[1].count("t11"), 0u);
}

// An address of up to 27 characters fits on one line, with the neighbourhood below it. At 28 or
// more, the first 28 characters end with "-". The second line then carries at most 50 more
// characters, followed by "-" and the neighbourhood: of 60 "d"s, 50 are printed.
TEST(LabelFieldsTest, LongAddressesSplitAtTwentyEightCharacters) {
    struct Case {
        QString address, line1, line2;
    } cases[] = {
        {QString(27, u'a'), QString(27, u'a'), "Centro"},
        {QString(28, u'b'), QString(28, u'b') + "-", " -Centro"},
        {QString(28, u'c') + QString(60, u'd'), QString(28, u'c') + "-",
         " " + QString(50, u'd') + "-Centro"},
    };
    for (const Case &k : cases) {
        Voter r;
        r.endereco = k.address;
        r.bairro = "Centro";
        // Slot 2 writes the name to t6 and the address lines to t7 and t8; the t1 and t11 groups
        // are the other slots.
        const ReportRow row = LabelFields(r, "Ana", 2);
        EXPECT_EQ(row.value("t7"), k.line1);
        EXPECT_EQ(row.value("t8"), k.line2);
        EXPECT_EQ(row.value("t6"), "Ana");
    }
}

// A voter with every printed field filled, an 80-character name, and padded values, so that
// cutting and trimming show up in the blocks.
Voter sample() {
    Voter r;
    r.codigo = "77";
    r.nomelid = " Lider ";
    r.nome = QString(80, u'N');
    r.endereco = "Rua A, 1 ";
    r.bairro = "Centro";
    r.cep = "13000-000";
    r.cidest = "Campinas/SP";
    r.fones = "1234";
    r.sexo2 = "Masculino";
    r.estciv2 = "Casado(a)";
    r.datanasc = "1/2/1970";
    r.prof = "Professor";
    r.endprof = "Escola";
    r.natural = "Campinas";
    r.zona = "1";
    r.secao = "2";
    r.distrito = "3";
    r.titulo = "01/01/2020";
    r.rg = "RG1";
    r.cpfcgc = "CPF1";
    r.prox = "xx";
    r.email = "a@b.c";
    r.filiacao = "Pai";
    r.obs = "obs";
    r.obs2 = "pedidos";
    r.obs3 = "familia";
    return r;
}

// Each listing block is checked whole. The summary in t21 is cut to 250 of its 310 characters, and
// the name to 70 characters. The leader name is trimmed and the sex is reduced to its first
// letter. "Local votação" shows endprof, and "Data Inclusão" shows titulo.
TEST(ListingAndGeneral, BlocksCarryEveryFieldInItsLine) {
    const Voter r = sample();
    const QString summary = "Filtros : " + QString(300, u'x');
    const ReportRow listing = ListingRow(r, r.nome, summary);
    EXPECT_EQ(listing.value("t15"), ".");
    EXPECT_EQ(listing.value("t21").size(), 250);
    EXPECT_EQ(
        listing.value("tmemo1"),
        " Nome: " + QString(70, u'N') +
            " |  Tel : 1234 Liderança : Lider\r\n"
            " Endereço: Rua A, 1 |   Bairro : Centro |  CEP : 13000-000\r\n"
            " CidEst : Campinas/SP |  Sexo : M | Est Civil : Casado(a) | Filiação : Pai\r\n"
            " Data Nasc : 1/2/1970 |  Profissão : Professor | Natural : Campinas | email : "
            "a@b.c\r\n"
            " Local votação : Escola | Zona : 1 | Seção : 2 | Distrito : 3\r\n"
            " Data Inclusão : 01/01/2020 | RG : RG1 | CPF : CPF1 |   Data Prox Contato : xx\r\n");

    const ReportRow general = GeneralRow(r, r.nome, summary);
    EXPECT_EQ(general.value("t7"), "Nome     :" + QString(80, u'N'));
    EXPECT_EQ(general.value("t1"), "Zona  :1");
    EXPECT_EQ(general.value("t20"), ".");
    EXPECT_EQ(general.value("tmemo2"), ".");
    const QStringList lines = general.value("tmemo1").split("\r\n");
    EXPECT_EQ(lines[0], "Liderança   :    Lider          Código  77");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[9], "Data Nasc:   01/02/1970");
    EXPECT_EQ(lines[15], "Prox.Cont:   xx");
    EXPECT_EQ(lines[17], "____ Observações  " + QString(69, u'_'));
    EXPECT_EQ(lines[18], "obs");
    EXPECT_EQ(lines[24], "familia");
    EXPECT_EQ(lines.size(), 27); // the last line break leaves an empty tail
}

// The relative found on Obs3's second line replaces Bia's name in the listing memo, in capitals
// and with a star. The summary t21 holds only "Filtros : ".
TEST_F(ReportsTest, RelativeNameReachesTheListing) {
    AddVoters(*s, {VoterRow("1", "Bia", {{Endereco, "Rua"}, {Obs3, "x\r\nJoão 25/12/1950"}})});
    ReportCriteria c;
    c.birthdayFrom = "25/12/2000";
    ASSERT_EQ(run(ReportKind::Listing, c).status, ReportOutcome::Done);
    const auto rows = printerRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].at("tmemo1").startsWith(" Nome: JOÃO * |"))
        << rows[0].at("tmemo1").toStdString();
    EXPECT_EQ(rows[0].at("t21"), "Filtros : ");
}

// Answering "s" is shown as the proposed "S" and gives the "name;email;" form. A blank e-mail is
// left out, and Caio's relative does not replace his name. A second run answering " S" overwrites
// the file with e-mails only. Each line ends in CRLF.
TEST_F(ReportsTest, EmailListInBothFormsAndOverwritten) {
    AddVoters(*s, {VoterRow("1", "Ana Maria ", {{Email, "ana@x.com"}}),
                   VoterRow("2", "Bia", {{Email, "  "}}),
                   VoterRow("3", "Caio", {{Email, "caio@x.com"}, {Obs3, "\r\nJão 13/12/2000"}})});
    const QString file = inst.data("emails.txt");
    ReportCriteria c;
    inst.dialogs.answerInput("s");
    ASSERT_EQ(run(ReportKind::Emails, c).status, ReportOutcome::Done);
    EXPECT_EQ(inst.dialogs.shown.front().proposed, "S");
    EXPECT_EQ(inst.dialogs.shown.front().text, EmailQuestion());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Ana Maria ;ana@x.com;\r\nCaio;caio@x.com;\r\n"));
    f.close();
    ASSERT_EQ(inst.shell.started.size(), 1u);
    EXPECT_TRUE(inst.shell.started[0].arguments.contains(file));

    inst.dialogs.answerInput(" S");
    run(ReportKind::Emails, c);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ana@x.com\r\ncaio@x.com\r\n"));
}

// Letters the file's code page cannot hold are written as a visible "?", and the user is told
// which records lost them; a text editor that cannot be started says where the list is.
TEST_F(ReportsTest, EmailListTellsWhichRecordsLostLettersAndWhereTheListIs) {
    // Record 6's letters all survive in the file, so only records 4 and 5 are reported. The editor
    // is set to fail to start, so a third dialog must give the file's path.
    AddVoters(*s, {VoterRow("1", "Ana", {{Email, "ana@x.com"}}),
                   VoterRow("4", "Łukasz Żółw", {{Email, "lukasz@x.pl"}}),
                   VoterRow("5", "Wei", {{Email, "wei@例え.jp"}}),
                   VoterRow("6", "José € Müller", {{Email, "jose@x.com"}})});
    const QString file = inst.data("emails.txt");
    ReportCriteria c;
    inst.dialogs.answerInput("S");
    inst.shell.startSucceeds = false;
    ASSERT_EQ(run(ReportKind::Emails, c).status, ReportOutcome::Done);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A lost letter must appear as "?", never as a 0x1A byte.
    EXPECT_FALSE(bytes.contains('\x1a'));
    QList<QByteArray> lines = bytes.split('\n');
    std::sort(lines.begin(), lines.end()); // the order of the pass is not the point here
    EXPECT_EQ(lines,
              QList<QByteArray>({"", "?ukasz ?\xf3?w;lukasz@x.pl;\r", "Ana;ana@x.com;\r",
                                 "Jos\xe9 \x80 M\xfcller;jose@x.com;\r", "Wei;wei@??.jp;\r"}));
    const QStringList texts = inst.dialogs.texts();
    ASSERT_EQ(texts.size(), 3) << texts.join('|').toStdString(); // question, letters, editor
    EXPECT_TRUE(texts[1].contains(QString::fromUtf8("código 4 (Łukasz Żółw)")))
        << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QString::fromUtf8("código 5 (Wei)")));
    EXPECT_FALSE(texts[1].contains(QString::fromUtf8("código 6")));
    // The trailing space keeps this check to code 1 itself.
    EXPECT_FALSE(texts[1].contains(QString::fromUtf8("código 1 ")));
    EXPECT_TRUE(texts[2].endsWith(file)) << texts[2].toStdString();
}

// Zone 2 matches nobody. The pass reports NothingSelected, emails.txt holds no bytes, and no
// editor is started.
TEST_F(ReportsTest, EmailListOfNobodyIsEmptyAndNotOpened) {
    AddVoters(*s, {VoterRow("1", "Ana", {{Email, "ana@x.com"}, {Zona, "1"}})});
    ReportCriteria c;
    c.zone = "2";
    inst.dialogs.answerInput("S");
    EXPECT_EQ(run(ReportKind::Emails, c).status, ReportOutcome::NothingSelected);
    EXPECT_EQ(QFile(inst.data("emails.txt")).size(), 0);
    EXPECT_TRUE(inst.shell.started.empty());
}

struct OrderCase {
    const char *order;
    QString field;
};

// Seven values per date field: three dates, an empty value and "xx"/"XX". Each voter's name equals
// its value, and each code starts with the field name. Empty and unreadable values come first;
// real dates follow by day-month-year, not as text, so 20/01/1990 precedes 05/03/1990.
TEST_F(ReportsTest, DateOrdersWalkByTheDateItself) {
    const OrderCase cases[] = {
        {"Data Nasc", DataNasc}, {"Data Inclusão Ficha", Titulo}, {"Proximo Contato", Prox}};
    const char *dates[] = {"05/03/1990", "01/12/1985", "20/01/1990", "xx", "", "02/01/1990", "XX"};
    std::vector<Fields> voters;
    for (const OrderCase &k : cases)
        for (int i = 0; i < 7; ++i)
            voters.push_back(VoterRow(QStringLiteral("%1%2").arg(k.field).arg(i),
                                      QString::fromLatin1(dates[i]),
                                      {{k.field, QString::fromLatin1(dates[i])}}));
    AddVoters(*s, voters);
    for (const OrderCase &k : cases) {
        ReportCriteria c;
        c.order = QString::fromUtf8(k.order);
        c.district = "";
        RecordingOutput out;
        run(out, c);
        QStringList got;
        for (const auto &w : out.written)
            if (w.record.codigo.startsWith(k.field))
                got << w.name;
        EXPECT_EQ(got, (QStringList{"", "xx", "XX", "01/12/1985", "02/01/1990", "20/01/1990",
                                    "05/03/1990"}))
            << k.order;
        // Every order writes all 21 voters; the order changes only their sequence.
        EXPECT_EQ(out.written.size(), voters.size());
    }
}

// There are 22 orders, each named to an index from x1 to x22. An unknown name falls back to
// "nome". Ordering by zone writes Bia (zone 1) before Ana (zone 2).
TEST_F(ReportsTest, OrdersNameTheirIndexes) {
    EXPECT_EQ(ReportOrders().size(), 22);
    EXPECT_EQ(ReportOrderIndex("Nome"), "x1");
    EXPECT_EQ(ReportOrderIndex("Zona+Seção+Distrito"), "x5");
    EXPECT_EQ(ReportOrderIndex("Proximo Contato"), "x22");
    EXPECT_EQ(ReportOrderIndex("qualquer"), "nome");
    AddVoters(*s, {VoterRow("1", "Ana", {{Zona, "2"}}), VoterRow("2", "Bia", {{Zona, "1"}})});
    ReportCriteria c;
    c.order = "Zona";
    RecordingOutput out;
    run(out, c);
    EXPECT_EQ(out.names(), (QStringList{"Bia", "Ana"}));
}

// Lays out the labels pass with the malad.rpt template. The first three names share one top, one
// label pitch apart. Davi starts the second row 25.4 mm lower, under Ana, and everything fits on
// one page.
TEST_F(ReportsTest, LabelsOfARowStandAtTheStockColumns) {
    AddVoters(*s, {addressed("1", "Ana", "Rua A"), addressed("2", "Bia", "Rua B"),
                   addressed("3", "Caio", "Rua C"), addressed("4", "Davi", "Rua D")});
    ASSERT_EQ(run(ReportKind::Labels, ReportCriteria{}).status, ReportOutcome::Done);
    const ReportTemplate tpl = ReportTemplate::load(inst.data("malad.rpt"));
    auto rows = PrinterRowSourceFactory(s->services)();
    ReportLayout layout(tpl, *rows);
    LayoutPage page;
    ASSERT_TRUE(layout.nextPage(page));
    std::map<QString, QRectF> at;
    for (const LayoutItem &item : page.items)
        at[item.text] = item.rect;
    ASSERT_TRUE(at.count("Ana") && at.count("Bia") && at.count("Caio") && at.count("Davi"));
    // Letter stock: left margin 4.8 mm, pitch 69.85 mm, rows 25.4 mm from the 12.7 mm top.
    EXPECT_NEAR(at["Bia"].left() - at["Ana"].left(), 69.85, 0.01);
    EXPECT_NEAR(at["Caio"].left() - at["Ana"].left(), 2 * 69.85, 0.01);
    EXPECT_NEAR(at["Ana"].left(), 4.8 + 3.0, 0.01);
    EXPECT_DOUBLE_EQ(at["Ana"].top(), at["Caio"].top());
    EXPECT_NEAR(at["Davi"].top() - at["Ana"].top(), 25.4, 0.01);
    EXPECT_NEAR(at["Davi"].left(), at["Ana"].left(), 0.01);
    EXPECT_FALSE(layout.nextPage(page));
}

} // namespace
} // namespace votrana::test
