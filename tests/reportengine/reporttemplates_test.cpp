/*
 * Checks the shipped report templates end to end: installing them into two directories, parsing
 * each one, laying it out page by page and saving it as a PDF with sample rows. The install tests
 * check that InstallReportTemplates writes the shipped text only where a file is missing, leaves a
 * hand-edited file alone, and returns the names it could not write. The layout tests feed rows
 * through VectorRowSource into ReportLayout and count pages with PageCount. Along the way
 * PageCount collects every text item, so the tests can check that no line is lost or repeated at a
 * page break.
 */
#include "reportlayout.h"
#include "reportrenderer.h"
#include "reporttemplates.h"

#include "printers.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace votrana;

namespace {

// A file that cannot be opened reads as an empty QString, so a template that was never written
// compares unequal to its shipped text.
QString ReadAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The data directory exists beforehand with one template already in it; the norbel directory does
// not exist, so the install has to create it.
TEST(InstallReportTemplates, WritesTheMissingOnesAndKeepsEditedOnes) {
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("brumaldo"));
    const QString norbel = home.filePath(QStringLiteral("norbel"));
    ASSERT_TRUE(QDir().mkpath(data));
    // This file stands for a template the user has edited, and its content must survive the
    // install byte for byte.
    QFile edited(QDir(data).filePath(QStringLiteral("malad.rpt")));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("# meu modelo\n");
    edited.close();

    // An empty result means every template the install tried to write was written.
    EXPECT_TRUE(InstallReportTemplates(data, norbel).isEmpty());
    EXPECT_EQ(ReadAll(QDir(data).filePath(QStringLiteral("malad.rpt"))),
              QStringLiteral("# meu modelo\n"));
    // mid(1) leaves out the list's first entry, which this test treats as the edited file checked
    // above; every other data-dir template must match its shipped text.
    for (const QString &name : DataDirReportTemplates().mid(1))
        EXPECT_EQ(ReadAll(QDir(data).filePath(name)), ShippedReportTemplate(name))
            << name.toStdString();
    for (const QString &name : NorbelDirReportTemplates())
        EXPECT_EQ(ReadAll(QDir(norbel).filePath(name)), ShippedReportTemplate(name))
            << name.toStdString();
    // contipo.rpt is still a shipped template (it is parsed and printed below), yet it must not be
    // written into the data directory.
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("contipo.rpt"))));
}

// A plain file sits where the norbel directory should go, so no norbel template can be written.
// The result must equal the whole NorbelDirReportTemplates list in the same order, and it must
// hold no data-dir name.
TEST(InstallReportTemplates, TellsWhichCouldNotBeWritten) {
    QTemporaryDir home;
    const QString blocked = home.filePath(QStringLiteral("norbel"));
    QFile file(blocked); // a plain file where the directory should be
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(InstallReportTemplates(home.filePath(QStringLiteral("brumaldo")), blocked),
              NorbelDirReportTemplates());
}

// Parses a template's built-in text by name without reading the disk, so these tests do not depend
// on what is installed.
ReportTemplate Shipped(const QString &name) {
    return ReportTemplate::parse(ShippedReportTemplate(name), name);
}

// Pulls pages until nextPage returns false. The 500 cap turns a layout that never ends into a
// count of 500 instead of a hang. When texts is given, every text item from every page is appended
// in print order.
int PageCount(const ReportTemplate &tpl, const QList<ReportRow> &rows,
              QStringList *texts = nullptr) {
    VectorRowSource source(rows);
    ReportLayout layout(tpl, source);
    LayoutPage page;
    int pages = 0;
    while (layout.nextPage(page) && pages < 500) {
        ++pages;
        for (const LayoutItem &item : page.items)
            if (texts && item.kind == LayoutItem::Kind::Text)
                *texts << item.text;
    }
    return pages;
}

// Builds lines joined by CRLF, with the hour 7 + i % 12 padded to two digits. For i = 59: 59 % 12
// = 11, and 7 + 11 = 18, giving "18:00 compromisso número 59". Hours therefore run from 07 to 18
// and repeat.
QString AgendaText(int lines) {
    QString text;
    for (int i = 1; i <= lines; ++i)
        text += QStringLiteral("%1:00 compromisso número %2\r\n")
                    .arg(7 + i % 12, 2, 10, QChar(u'0'))
                    .arg(i);
    return text;
}

// The agenda template must fit exactly 60 memo lines on one sheet and carry longer memos onto
// further sheets, repeating the heading on each.
TEST(ShippedTemplates, AgendaPageHoldsSixtyLinesAndContinuesBeyond) {
    const ReportTemplate tpl = Shipped(QStringLiteral("mail.rpt"));
    // The keys are capitalised here, "T1" and "Tmemo1", unlike the lower-case keys the other
    // templates read below.
    const ReportRow owner{{QStringLiteral("T1"), QStringLiteral("DR. FULANO   Data : 15/12/2026")}};
    ReportRow sixty = owner, long_ = owner;
    sixty.insert(QStringLiteral("Tmemo1"), AgendaText(60));
    long_.insert(QStringLiteral("Tmemo1"), AgendaText(160));
    QStringList texts;
    EXPECT_EQ(PageCount(tpl, {sixty}, &texts), 1);
    // The 59th line is checked to show that the page's last lines are printed and not clipped.
    EXPECT_TRUE(texts.contains(QStringLiteral("18:00 compromisso número 59")));
    EXPECT_TRUE(texts.contains(QStringLiteral("DR. FULANO   Data : 15/12/2026")));
    texts.clear();
    // 160 lines at 60 per page need ceil(160 / 60) = 3 sheets.
    EXPECT_EQ(PageCount(tpl, {long_}, &texts), 3);
    for (int i = 1; i <= 160; ++i) { // every line printed once, none lost at the page breaks
        const QString tail = QStringLiteral("compromisso número %1").arg(i);
        EXPECT_EQ(std::count_if(texts.cbegin(), texts.cend(),
                                [&](const QString &t) { return t.endsWith(tail); }),
                  1)
            << i;
    }
    EXPECT_EQ(texts.filter(QStringLiteral("DR. FULANO")).size(), 3); // the heading on every sheet
}

// Each shipped template must parse and save as a PDF given rows shaped like the data it prints.
// Setting REPORT_SAMPLE_DIR keeps the PDFs for inspection; otherwise they go to a temporary
// directory that is removed when the test ends.
TEST(ShippedTemplates, EveryTemplateParsesAndPrintsSampleRows) {
    const QString keep = qEnvironmentVariable("REPORT_SAMPLE_DIR");
    QTemporaryDir dir;
    // The directory named by the variable must already exist, because SaveReportPdf is given a
    // file path inside it.
    const QString out = keep.isEmpty() ? dir.path() : keep;
    const QString summary =
        QStringLiteral("Bairro: CENTRO | Zona: 12 | Liderança: MARIA DAS DORES");
    QList<ReportRow> listing, general, accounts, types, receipts;
    // Twelve rows each for the listing and for the cost types, with the row number in the name or
    // description so the printout shows their order.
    for (int i = 1; i <= 12; ++i) {
        listing << ReportRow{
            {QStringLiteral("t21"), summary},
            {QStringLiteral("tmemo1"),
             QStringLiteral(
                 " Nome: JOSÉ DA SILVA %1 |  Tel : (11) 5555-0101 Liderança : MARIA DAS DORES\r\n"
                 " Endereço: RUA DAS FLORES, 123 |   Bairro : CENTRO |  CEP : 01001-000\r\n"
                 " CidEst : SÃO PAULO SP |  Sexo : M | Est Civil : CASADO | Filiação : PARTIDO\r\n"
                 " Data Nasc : 01/02/1960 |  Profissão : PEDREIRO | Natural : SANTOS | email : "
                 "jose@example.com\r\n"
                 " Local votação : ESCOLA ESTADUAL | Zona : 12 | Seção : 0034 | Distrito : SÉ\r\n"
                 " Data Inclusão : 10/10/2026 | RG : 12.345.678-9 | CPF : 123.456.789-09 |   "
                 "Data Prox Contato : 20/12/2026\r\n")
                 .arg(i)}};
        types << ReportRow{{QStringLiteral("tc"), QString::number(i)},
                           {QStringLiteral("desc"), QStringLiteral("ALUGUEL %1").arg(i)}};
    }
    // Three voters for the general report. The third one's notes repeat 90 times against 3 for the
    // others, so only its page overflows onto a second sheet.
    for (int i = 1; i <= 3; ++i) {
        QString notes;
        for (int n = 0; n < (i == 3 ? 90 : 3); ++n)
            notes +=
                QStringLiteral("Pediu apoio para a reforma da praça do bairro, reunião marcada. ");
        // The same notes fill both the Observações and Pedidos sections (%2 appears twice), which
        // doubles the third voter's overflow.
        general << ReportRow{
            {QStringLiteral("t1"), QStringLiteral("Zona  :12")},
            {QStringLiteral("t2"), QStringLiteral("Seção :0034")},
            {QStringLiteral("t3"), QStringLiteral("Distrito :SÉ")},
            {QStringLiteral("t4"), QStringLiteral("Data Inclusão :10/10/2026")},
            {QStringLiteral("t5"), QStringLiteral("CPF :123.456.789-09")},
            {QStringLiteral("t6"), QStringLiteral("RG :12.345.678-9")},
            {QStringLiteral("t7"), QStringLiteral("Nome     :JOSÉ DA SILVA %1").arg(i)},
            {QStringLiteral("t21"), summary},
            {QStringLiteral("tmemo1"),
             QStringLiteral("Liderança   :   MARIA DAS DORES         Código  %1\r\nEndereço :   "
                            "RUA DAS FLORES, 123\r\n"
                            "Bairro   :   CENTRO\r\nCEP      :   01001-000\r\nCid.Est. :   SÃO "
                            "PAULO SP\r\n\r\n"
                            "Fones    :   (11) 5555-0101\r\n\r\n"
                            "____ Observações  "
                            "_____________________________________________________________________"
                            "\r\n%2\r\n\r\n"
                            "____ Pedidos      "
                            "_____________________________________________________________________"
                            "\r\n%2\r\n\r\n"
                            "____ Familiares   "
                            "_____________________________________________________________________"
                            "\r\nesposa e dois filhos\r\n\r\n")
                 .arg(i)
                 .arg(notes)}};
    }
    // Forty account rows, enough to run onto a second page. The day is 10 + i / 10 in integer
    // division: i = 1 to 9 gives 10, i = 10 to 19 gives 11, and i = 40 gives 14.
    for (int i = 1; i <= 40; ++i)
        accounts << ReportRow{
            {QStringLiteral("t1"), QStringLiteral("%1/05/2026 seg").arg(10 + i / 10)},
            {QStringLiteral("t2"), QStringLiteral("T  BOL  123-%1").arg(i)},
            {QStringLiteral("t3"), QStringLiteral("ALUGUEL DO COMITÊ")},
            {QStringLiteral("t4"), QStringLiteral("1.234,50")},
            {QStringLiteral("t5"), QStringLiteral("NP")},
            {QStringLiteral("t6"), QStringLiteral("CAIXA")},
            {QStringLiteral("t7"), QStringLiteral("IMOBILIÁRIA CENTRAL")},
            {QStringLiteral("t8"), QStringLiteral("01/05/2026")},
            {QStringLiteral("t9"), QStringLiteral("31/05/2026")},
            {QStringLiteral("t10"), QStringLiteral("Todas ")},
            {QStringLiteral("t11"), QString()},
            {QStringLiteral("t12"), QStringLiteral("PAGAR")},
            {QStringLiteral("t13"),
             QStringLiteral("15/12/2026                      Total Geral : 49.380,00")}};
    // Three receipts numbered 101 to 103 in t6.
    for (int i = 1; i <= 3; ++i)
        receipts << ReportRow{
            {QStringLiteral("t1"), QStringLiteral("JOÃO CANDIDATO")},
            {QStringLiteral("t2"), QStringLiteral("COMÉRCIO BOA VISTA LTDA")},
            {QStringLiteral("t3"),
             QStringLiteral("Doação para a campanha eleitoral de 2026, conforme combinado.")},
            {QStringLiteral("t4"), QStringLiteral("1.234,50")},
            {QStringLiteral("t5"), QStringLiteral("São Paulo, 15 de dezembro de 2026")},
            {QStringLiteral("t6"), QString::number(100 + i)},
            {QStringLiteral("tmemo1"),
             QStringLiteral("mil, duzentos e trinta e quatro reais e cinqüenta centavos")}};
    // A single label row filled for three columns, five fields each: column c uses t(5c-4) to
    // t(5c), so c = 2 fills t6 to t10. The street name is split across two fields, as a long
    // address would be.
    ReportRow labels;
    for (int c = 1; c <= 3; ++c) {
        labels.insert(QStringLiteral("t%1").arg(5 * c - 4),
                      QStringLiteral("MARIA APARECIDA DOS SANTOS"));
        labels.insert(QStringLiteral("t%1").arg(5 * c - 3),
                      QStringLiteral("RUA PROFESSOR ANTONIO DE SO-"));
        labels.insert(QStringLiteral("t%1").arg(5 * c - 2),
                      QStringLiteral(" UZA LIMA 1234 APTO 56 BLOCO B-JARDIM DAS ACÁCIAS"));
        labels.insert(QStringLiteral("t%1").arg(5 * c - 1), QStringLiteral("SÃO PAULO - SP"));
        labels.insert(QStringLiteral("t%1").arg(5 * c), QStringLiteral("CEP .: 01001-000"));
    }
    // 75 memo lines, beyond the 60 one agenda page holds, so the sample agenda PDF has a page
    // break in it.
    const ReportRow agenda{{QStringLiteral("T1"), QStringLiteral("DR. FULANO   Data : 15/12/2026")},
                           {QStringLiteral("Tmemo1"), AgendaText(75)}};
    QList<ReportRow> statistics;
    // Ninety statistics rows. leftJustified(49) pads each name to 49 characters so the count and
    // percentage start in the same column on every row.
    for (int i = 0; i < 90; ++i)
        statistics << ReportRow{
            {QStringLiteral("t1"), QStringLiteral("    BAIRRO %1").arg(i).leftJustified(49) +
                                       QStringLiteral(" - 12    0,12 %")},
            {QStringLiteral("t21"), QStringLiteral("Por Bairro - geral de todos")}};
    // The label row is repeated 12 times so that the labels fill more than one row of the sheet.
    const QList<std::pair<QString, QList<ReportRow>>> cases = {
        {QStringLiteral("malad.rpt"), QList<ReportRow>(12, labels)},
        {QStringLiteral("relres.rpt"), listing},
        {QStringLiteral("reltot.rpt"), general},
        {QStringLiteral("contas.rpt"), accounts},
        {QStringLiteral("mail.rpt"), {agenda}},
        {QStringLiteral("contipo.rpt"), types},
        {QStringLiteral("recibo.rpt"), receipts},
        {QStringLiteral("estat.rpt"), statistics}};
    // SCOPED_TRACE tags any failure inside the loop with the template's name.
    for (const auto &[name, rows] : cases) {
        SCOPED_TRACE(name.toStdString());
        const ReportTemplate tpl = Shipped(name);
        VectorRowSource source(rows);
        QString error;
        EXPECT_TRUE(
            SaveReportPdf(QDir(out).filePath(name + QStringLiteral(".pdf")), tpl, source, &error))
            << error.toStdString();
    }
    // The general report gives each voter a page of his own; long notes take a second one.
    EXPECT_EQ(PageCount(Shipped(QStringLiteral("reltot.rpt")), general), 4);
}

} // namespace
