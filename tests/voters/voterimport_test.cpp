// A voter list brought in from CSV, XLSX and ODS made here, classified against the registry,
// written in one transaction (a killed import leaves the registry as it was), and the export of
// a selection read back by the import.
#include "fields.h"
#include "history.h"
#include "sheetfiles.h"
#include "sheetfixtures.h"
#include "sheetwriter.h"
#include "voterexport.h"
#include "voterhistory.h"
#include "voterimport.h"
#include "votertesting.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace votrana::test {
namespace {

using votrana::testing::Cp1252Csv;
using votrana::testing::OdsContent;
using votrana::testing::WriteBytes;
using votrana::testing::WriteZip;

// A CPF whose check digits hold, from nine digits.
QString Cpf(const QString &nine) {
    // Tries each two-digit suffix from 00 to 99 after the nine digits and returns the first full
    // eleven-digit string that CpfCheckDigitsHold accepts, unformatted.
    for (int last = 0; last < 100; ++last) {
        const QString cpf = nine + QStringLiteral("%1").arg(last, 2, 10, QLatin1Char('0'));
        if (CpfCheckDigitsHold(cpf))
            return cpf;
    }
    // Empty only when no suffix passes; every caller here passes nine digits, for which a suffix
    // is expected to be found.
    return {};
}

// Runs the raw eleven digits through ReadCpf to get the dotted and dashed form, the shape the
// NumberCells test expects for a CPF, such as 529.982.247-25.
QString CpfFormatted(const QString &nine) {
    return ReadCpf(Cpf(nine)).formatted();
}

// Nine columns; every generated row below holds nine cells in this order, so each cell lands under
// its header.
const QStringList kHeaders = {"Nome", "CPF",    "Celular", "Data de Nascimento",       "Bairro",
                              "CEP",  "E-mail", "Cidade",  QStringLiteral("Profissão")};

// Thirty rows as a campaign's spreadsheet holds them; the registry holds two of these people.
QList<QStringList> ThirtyRows() {
    // The header row is file row 1, so the twenty named people are file rows 2 to 21 and the
    // hand-made rows start at 22, the numbers used by the flagged list of the format test.
    QList<QStringList> rows{kHeaders};
    const char *names[] = {
        "Ana Beatriz Lima", "Bruno Costa",    "Carla Dias",   "Diego Farias",   "Elaine Gomes",
        "Fábio Henrique",   "Gisele Ibrahim", "Hélio Jardim", "Iara Kato",      "João da Conceição",
        "Karina Lopes",     "Lúcia Moura",    "Márcio Nunes", "Natália Orsi",   "Otávio Prates",
        "Paula Queiroz",    "Quirino Rocha",  "Renata Sá",    "Sérgio Tavares", "Tânia Uchôa"};
    // Person i gets the CPF of the digits 1234567 plus i as two digits (i = 3 gives 123456703 and
    // its check digits), the mobile (11) 9 followed by 7000 + i and -0000, and a birth day of i +
    // 1 in May 1985. The lowercase "centro" must come back as the settings' "Centro", and "São
    // Paulo" as "SÃO PAULO".
    for (int i = 0; i < 20; ++i)
        rows << QStringList{
            QString::fromUtf8(names[i]),
            CpfFormatted(QStringLiteral("1234567%1").arg(i, 2, 10, QLatin1Char('0'))),
            QStringLiteral("(11) 9%1-0000").arg(7000 + i),
            QStringLiteral("%1/05/1985").arg(i + 1, 2, 10, QLatin1Char('0')),
            QStringLiteral("centro"),
            QStringLiteral("01310-100"),
            QStringLiteral("pessoa%1@exemplo.com.br").arg(i),
            QStringLiteral("São Paulo"),
            QStringLiteral("Professora")};
    // 22: a CPF with a wrong check digit.
    QString wrong = Cpf(QStringLiteral("987654321"));
    // Index 10 is the last check digit of the unformatted CPF; adding one modulo 10 always changes
    // it (9 becomes 0), so the check can no longer hold.
    wrong[10] = QChar(u'0' + (wrong[10].digitValue() + 1) % 10);
    // This cell is kept as written, and the expected flag reason quotes it back through
    // rows[21][1].
    rows << QStringList{"Vera Xavier", wrong, "11 98888-1111", "02/02/1970", "", "", "", "", ""};
    // 23: a mobile without its ninth digit; 24: a birth date as a spreadsheet serial.
    rows << QStringList{"Wagner Yamada", "", "11 8765-4321", "10/10/1975", "", "", "", "", ""};
    // A bare number in the birth column; the format test expects this row's voter to end up born
    // 01/01/1990 in every format.
    rows << QStringList{"Xênia Zanetti", "", "", "32874", "", "", "", "", ""};
    // 25 and 26: two spellings of one person.
    rows << QStringList{QStringLiteral("Luís Sousa"), "", "", "01/03/1980", "", "", "", "", ""};
    // The same birth in ISO form, and a name that differs from row 25 only in spelling, so row 26
    // is flagged as having the name and birth of row 25 and counted as a duplicate.
    rows << QStringList{"LUIZ DE SOUZA", "", "", "1980-03-01", "", "", "", "", ""};
    // 27: the CPF of a voter already registered; 28: the name and birth of another.
    rows << QStringList{"Maria Aparecida Santos",
                        CpfFormatted("111444777"),
                        "",
                        "",
                        "",
                        "",
                        "maria@exemplo.com.br",
                        "",
                        ""};
    // Matches voter 2 of Prepared by name, accent aside, and by birth, so it is flagged against
    // that record and not imported.
    rows << QStringList{
        QStringLiteral("Antonio Carlos Pereira"), "", "", "15/08/1960", "", "", "", "", ""};
    // 29: a day that does not exist; 30: no e-mail shape; 31: no name.
    rows << QStringList{"Yara Abreu", "", "", "31/02/1980", "", "", "", "", ""};
    rows << QStringList{"Zeca Bento", "", "", "", "", "", "zeca@", "", ""};
    // A row holding only a phone; it is rejected as a row without a name.
    rows << QStringList{"", "", "11 97777-2222", "", "", "", "", "", ""};
    return rows;
}

// A started installation holding two voters, with the neighbourhood list of the settings.
AppState &Prepared(TempInstall &inst) {
    // Codes 1 and 2 are taken here, so rows imported afterwards receive 3, 4 and so on, as the
    // typed-boxes test expects.
    AppState &s = inst.startedSession();
    AddVoters(s, {{{VoterField::Codigo, "1"},
                   {VoterField::Nome, QStringLiteral("MARIA APARECIDA DOS SANTOS")},
                   {VoterField::CpfCgc, CpfFormatted("111444777")}},
                  {{VoterField::Codigo, "2"},
                   {VoterField::Nome, QStringLiteral("ANTÔNIO CARLOS PEREIRA")},
                   {VoterField::DataNasc, "15/08/1960"}}});
    // The neighbourhood list is stored as CRLF-separated entries; imported neighbourhoods matching
    // an entry regardless of case take the entry's spelling, others are kept in capitals.
    s.services.settings.write(SettingField::Zona,
                              QStringLiteral("Centro\r\nVila Mariana\r\nMooca"));
    return s;
}

// The options most tests use: the first row is the header, the mapping is proposed from that
// header row, and phones without an area code receive 11, so "3333-4444" becomes "(11) 3333-4444".
ImportOptions OptionsFor(VoterImport &import) {
    ImportOptions o;
    o.hasHeader = true;
    o.mapping = ProposeMapping(import.headers(0, true, 0));
    o.defaultDdd = QStringLiteral("11");
    return o;
}

// Every voter in code order as the registry holds it, the day of the store left out.
std::vector<Voter> Voters(AppState &s) {
    // Reads through the Codigo index; an area with no record returns an empty list at once, before
    // any move is made.
    std::vector<Voter> out;
    auto cursor = s.services.store.open(Area::Voters);
    cursor->setIndex(VoterIndex::Codigo);
    if (cursor->recordCount() == 0)
        return out;
    for (cursor->moveFirst(); cursor->hasCurrent(); cursor->moveNext()) {
        Voter v = Voter::read(*cursor);
        // Clearing the store day lets lists taken from separate installations compare equal.
        v.data0 = QDate();
        out.push_back(v);
    }
    return out;
}

// Each test starts from its own temporary installation holding the two voters of Prepared; s
// points into inst, so it is valid only while the fixture lives unless a test points it elsewhere.
class ImportTest : public ::testing::Test {
  protected:
    void SetUp() override { s = &Prepared(inst); }
    ImportOptions optionsFor(VoterImport &import) { return OptionsFor(import); }
    std::vector<Voter> voters() { return Voters(*s); }

    TempInstall inst;
    AppState *s = nullptr;
};

// ExportCells ends with the store day; dropping it leaves the cells that are expected to match
// across registries and formats.
QStringList Texts(const Voter &v) {
    QStringList t = ExportCells(v);
    t.removeLast(); // the day of the store
    return t;
}

// What one format's import produced, gathered so the three formats can be compared after the loop.
struct Outcome {
    ImportCounts counts;
    QList<QPair<qint64, QString>> flagged;
    QList<QStringList> voters;
    QStringList reportRows;
};

// Headers differing in case, accents or wording map to one field; "Código" and a header no field
// knows map to None.
TEST(ImportMapping, HeadersNameTheirFieldsWhateverTheirSpelling) {
    const struct {
        const char *header;
        ListField field;
    } cases[] = {{"NOME", ListField::Nome},
                 {"Logradouro", ListField::Endereco},
                 {"Endereço", ListField::Endereco},
                 {"Nº", ListField::Numero},
                 {"WhatsApp", ListField::Fones},
                 {"Fone", ListField::Fones},
                 {"e-mail", ListField::Email},
                 {"Data de nascimento", ListField::Nascimento},
                 {"Seção", ListField::Secao},
                 {"Título", ListField::TituloEleitor},
                 {"Local de votação", ListField::LocalVotacao},
                 {"LIDERANÇA", ListField::Lideranca},
                 {"Profissão", ListField::Profissao},
                 {"Observações", ListField::Obs},
                 {"Código", ListField::None},
                 {"Cor preferida", ListField::None}};
    // The header text is passed as raw UTF-8 bytes, so it is printed that way when a case fails.
    for (const auto &c : cases)
        EXPECT_EQ(FieldForHeader(QString::fromUtf8(c.header)), c.field) << c.header;
    // Every export header reads back as its own field; a field named twice keeps the first.
    for (const QString &h : ExportHeaders())
        EXPECT_TRUE(FieldForHeader(h) != ListField::None || h == QStringLiteral("Código") ||
                    h == QStringLiteral("Última alteração"))
            << h.toStdString();
    // The second "nome" drops to None because Nome is already taken, yet "Fone" and "Celular" both
    // map to Fones, so a repeated field is not dropped in every case.
    EXPECT_EQ(ProposeMapping({"Nome", "Apelido", "nome", "Fone", "Celular"}),
              (QList<ListField>{ListField::Nome, ListField::None, ListField::None, ListField::Fones,
                                ListField::Fones}));
}

// A mapping is stored under the installation root and keyed by the header row without regard to
// case. A second ImportMappings on the same root recalls it, while a header row with fewer columns
// recalls nothing.
TEST(ImportMapping, IsRememberedByTheHeadersOfTheFile) {
    QTemporaryDir dir;
    ImportMappings mappings{HostRoot(dir.path())};
    const QStringList headers{"Nome", "Coluna X", "Fone"};
    EXPECT_FALSE(mappings.recall(headers));
    const QList<ListField> chosen{ListField::Nome, ListField::Profissao, ListField::None};
    ASSERT_TRUE(mappings.remember(headers, chosen));
    EXPECT_EQ(ImportMappings{HostRoot(dir.path())}.recall({"NOME", "coluna x", "fone"}), chosen);
    EXPECT_FALSE(mappings.recall({"Nome", "Fone"}));
}

TEST_F(ImportTest, RowsReadAsTheRegistrysRulesReadTypedBoxes) {
    QTemporaryDir dir;
    const QList<QStringList> rows = {
        {"Nome", "Endereço", "Número", "Bairro", "CEP", "Fone", "Sexo", "Estado civil", "Título",
         "Zona"},
        {QStringLiteral("josé d'ávila"), "Rua das Flores", "12", QStringLiteral("vila MARIANA"),
         "01310100", "(11) 8765-4321 / 3333-4444", "f", "c", "1234 5678 9012", "0012"},
        {"ana", "", "", "Jardim Novo", "01310-100", "", "", "", "", ""}};
    // The file is written in the Windows code page so accented names such as "josé d'ávila" pass
    // through that decoding.
    const QString path = WriteBytes(dir, "lista.csv", Cp1252Csv(rows));
    VoterImport import(s->services);
    ASSERT_TRUE(import.open(path)) << import.error().toStdString();
    ImportOptions o = optionsFor(import);
    // With unmappedToNotes set, columns left unmapped are written into the notes as "Header:
    // value" lines.
    o.unmappedToNotes = true;
    // Index 9 is the tenth header, Zona; unmapping it sends "0012" to the notes with its leading
    // zeros.
    o.mapping[9] = ListField::None; // Zona goes to the notes as "Zona: 0012"
    ASSERT_EQ(import.write(o, {}).status, ImportResult::Done) << import.error().toStdString();
    const Voter jose = FindVoter(*s, VoterField::Nome, QStringLiteral("JOSÉ D'ÁVILA"));
    // Street and number join as "street, number" in capitals.
    EXPECT_EQ(jose.endereco, QStringLiteral("RUA DAS FLORES, 12"));
    // "vila MARIANA" matches the settings entry regardless of case and takes that entry's
    // spelling.
    EXPECT_EQ(jose.bairro, QStringLiteral("Vila Mariana")); // the settings' own entry
    EXPECT_EQ(jose.cep, QStringLiteral("01310-100"));
    // The eight-digit mobile 8765-4321 gains its ninth digit 9 and the default area code; the
    // landline 3333-4444 gains only the area code, and the " / " separator is kept.
    EXPECT_EQ(jose.fones, QStringLiteral("(11) 98765-4321 / (11) 3333-4444"));
    // Single letters expand into the registry's words: "f" becomes Feminino and "c" becomes
    // Casado(a).
    EXPECT_EQ(jose.sexo2, QStringLiteral("Feminino"));
    EXPECT_EQ(jose.estciv2, QStringLiteral("Casado(a)"));
    EXPECT_EQ(jose.obs, QStringLiteral("Zona: 0012\r\nTítulo de eleitor: 1234 5678 9012"));
    EXPECT_EQ(jose.codigo, QStringLiteral("3"));
    // An empty city takes the city stored in the settings.
    EXPECT_EQ(jose.cidest, s->services.settings.copy().cidade);
    EXPECT_EQ(jose.titulo, QStringLiteral("13/12/2026")); // the card's date: the day of import
    const Voter ana = FindVoter(*s, VoterField::Nome, QStringLiteral("ANA"));
    EXPECT_EQ(ana.bairro, QStringLiteral("JARDIM NOVO")); // not in the list: kept, in capitals
    EXPECT_EQ(ana.codigo, QStringLiteral("4"));
}

// The CPF cell's displayed text is "5,30E+10", which has lost digits, so an eleven-digit CPF can
// only come from the office:value attribute. The CEP number 1310100 has lost its leading zero. The
// birth is a date cell on a leap day.
TEST_F(ImportTest, NumberCellsKeepEveryDigit) {
    // A workbook whose CPF, CEP and phone are number cells, one of them in exponent form.
    QTemporaryDir dir;
    const QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>
<table:table table:name="Planilha1">
<table:table-row><table:table-cell office:value-type="string"><text:p>Nome</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>CPF</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>CEP</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Fone</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Nascimento</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Ana</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="5.2998224725E10"><text:p>5,30E+10</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="1310100"><text:p>1310100</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="11987654321"><text:p>11987654321</text:p></table:table-cell><table:table-cell office:value-type="date" office:date-value="1980-02-29"><text:p>29/02/1980</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document-content>)";
    // The ODS here is a zip holding only the mimetype entry and content.xml.
    const QString path = WriteZip(
        dir, "l.ods",
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
    VoterImport import(s->services);
    ASSERT_TRUE(import.open(path)) << import.error().toStdString();
    const ImportResult result = import.write(optionsFor(import), {});
    ASSERT_EQ(result.status, ImportResult::Done) << result.error.toStdString();
    ASSERT_EQ(result.added, 1);
    const Voter ana = FindVoter(*s, VoterField::Nome, QStringLiteral("ANA"));
    // All eleven digits of 5.2998224725E10 are kept and formatted.
    EXPECT_EQ(ana.cpfcgc, QStringLiteral("529.982.247-25"));
    // The seven-digit number gets its leading zero back and the dash before the last three digits.
    EXPECT_EQ(ana.cep, QStringLiteral("01310-100"));
    EXPECT_EQ(ana.fones, QStringLiteral("(11) 98765-4321"));
    EXPECT_EQ(ana.datanasc, QStringLiteral("29/02/1980"));
}

TEST_F(ImportTest, AnEmptyStreetIsFilledFromThePostalCodeBase) {
    {
        auto cep = s->services.store.open(Area::PostalCodes);
        Transaction tx(*cep);
        cep->addNew();
        cep->setValue(CepField::Cep, QStringLiteral("13010-050"));
        cep->setValue(CepField::Endereco, QStringLiteral("R BARAO DE JAGUARA"));
        cep->setValue(CepField::Bairro, QStringLiteral("CENTRO"));
        cep->setValue(CepField::Cidade, QStringLiteral("CAMPINAS"));
        cep->setValue(CepField::Uf, QStringLiteral("SP"));
        cep->update();
        tx.commit();
    }
    QTemporaryDir dir;
    // Rita's CEP has no dash yet must match 13010-050 in the base; Rosa's 13010-051 differs in the
    // last digit and is absent from the base.
    const QString path = WriteBytes(
        dir, "l.csv",
        Cp1252Csv(
            {{"Nome", "CEP", "Numero"}, {"Rita", "13010050", "100"}, {"Rosa", "13010-051", ""}}));
    VoterImport import(s->services);
    ASSERT_TRUE(import.open(path));
    ASSERT_EQ(import.write(optionsFor(import), {}).status, ImportResult::Done);
    const Voter rita = FindVoter(*s, VoterField::Nome, QStringLiteral("RITA"));
    EXPECT_EQ(rita.endereco, QStringLiteral("R BARAO DE JAGUARA, 100"));
    EXPECT_EQ(rita.bairro, QStringLiteral("CENTRO"));
    // City and state from the base join as "CITY - UF".
    EXPECT_EQ(rita.cidest, QStringLiteral("CAMPINAS - SP"));
    const Voter rosa = FindVoter(*s, VoterField::Nome, QStringLiteral("ROSA"));
    EXPECT_EQ(rosa.endereco, QString()); // a CEP the base lacks fills nothing
}

// The same thirty rows go through CSV, XLSX and ODS, the ODS holding dates as serial numbers, and
// the test checks that every format yields the same flags, counts, report and registry.
TEST_F(ImportTest, TheSameListInEveryFormatImportsTheSame) {
    const QList<QStringList> rows = ThirtyRows();
    QTemporaryDir dir;
    QStringList paths;
    // Each file has the same base name in its own subdirectory, so the paths differ only by
    // format.
    QDir(dir.path()).mkpath("csv");
    paths << WriteBytes(dir, "csv/lista.csv", Cp1252Csv(rows));
    QDir(dir.path()).mkpath("xlsx");
    XlsxWriter xlsx;
    ASSERT_TRUE(xlsx.open(dir.filePath("xlsx/lista.xlsx"), "Planilha1"));
    for (const auto &row : rows)
        ASSERT_TRUE(xlsx.writeRow(row));
    ASSERT_TRUE(xlsx.finish());
    paths << dir.filePath("xlsx/lista.xlsx");
    QDir(dir.path()).mkpath("ods");
    paths << WriteZip(dir, "ods/lista.ods",
                      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"content.xml", OdsContent(rows, {.serialNumbers = true})}});

    // File row and reason for every flagged row, in file order; rows[21] is file row 22, and its
    // CPF cell is quoted as written.
    const QList<QPair<qint64, QString>> expectedFlagged = {
        {22, QStringLiteral("CPF com dígito verificador errado: \"%1\"").arg(rows[21][1])},
        {26, QStringLiteral("Mesmo nome e nascimento da linha 25")},
        {28, QStringLiteral("Mesmo nome e nascimento da ficha 2")},
        {29, QStringLiteral("Data inexistente: \"31/02/1980\"")},
        {30, EmailProblem("zeca@")},
        {31, QStringLiteral("Linha sem nome")}};

    // The installations are kept in a vector so the registry s points to stays alive; the checks
    // after the loop read from the last one.
    std::vector<Outcome> outcomes;
    std::vector<std::unique_ptr<TempInstall>> installs;
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Each format goes into a registry of its own, laid out the same.
        installs.push_back(std::make_unique<TempInstall>());
        // s now points to this format's installation, not to the fixture's own.
        s = &Prepared(*installs.back());
        VoterImport import(s->services);
        ASSERT_TRUE(import.open(path)) << import.error().toStdString();
        const ImportOptions o = optionsFor(import);
        // The dry run classifies the rows without writing; its counts are then compared with what
        // the write reports.
        const DryRun dry = import.simulate(o);
        ASSERT_EQ(dry.status, DryRun::Done) << dry.error.toStdString();
        Outcome out;
        out.counts = dry.counts;
        for (const FlaggedRow &f : dry.flagged)
            out.flagged << qMakePair(f.fileRow, f.reason);
        EXPECT_EQ(out.flagged, expectedFlagged);
        // Of 30 rows: 23 new people (20 named, plus rows 23, 24 and 25), 1 matched by CPF (row
        // 27), 2 duplicates (rows 26 and 28) and 4 rejected (rows 22, 29, 30 and 31), 30 in all.
        EXPECT_EQ(dry.counts.rows, 30);
        EXPECT_EQ(dry.counts.fresh, 23);
        EXPECT_EQ(dry.counts.samePerson, 1);
        EXPECT_EQ(dry.counts.duplicates, 2);
        EXPECT_EQ(dry.counts.rejected, 4);

        const ImportResult result = import.write(o, {});
        ASSERT_EQ(result.status, ImportResult::Done) << result.error.toStdString();
        // added equals the fresh count, filled the same-person count, and notImported the 2
        // duplicates plus the 4 rejected, 6.
        EXPECT_EQ(result.added, 23);
        EXPECT_EQ(result.filled, 1);
        EXPECT_EQ(result.notImported, 6);
        EXPECT_EQ(result.reportPath, VoterImport::ReportPathFor(path));
        QString error;
        // The report's header starts with Linha, Motivo and Nome, and each following row holds one
        // flagged row's line and reason in the dry run's order.
        auto report = OpenSheet(result.reportPath, &error);
        ASSERT_TRUE(report) << error.toStdString();
        SheetRow row;
        ASSERT_TRUE(report->next(row));
        EXPECT_EQ(row.texts().mid(0, 3), (QStringList{"Linha", "Motivo", "Nome"}));
        while (report->next(row))
            out.reportRows << row.texts().mid(0, 2).join(u'|');
        QStringList expectedReport;
        for (const auto &[line, reason] : expectedFlagged)
            expectedReport << QString::number(line) + u'|' + reason;
        EXPECT_EQ(out.reportRows, expectedReport);
        for (const Voter &v : voters())
            out.voters << Texts(v);
        outcomes.push_back(out);
    }
    // An early failed ASSERT leaves the loop, so the count of outcomes is checked before the
    // registries are compared with the first.
    ASSERT_EQ(outcomes.size(), 3u);
    for (const Outcome &o : outcomes)
        EXPECT_EQ(o.voters, outcomes[0].voters);

    // What the rows became, read from the last registry.
    const Voter maria = FindVoter(*s, VoterField::Codigo, "1");
    // Row 27 matched voter 1 by CPF: its e-mail went into the empty field while the stored name
    // stayed.
    EXPECT_EQ(maria.email, QStringLiteral("maria@exemplo.com.br"));      // an empty field filled
    EXPECT_EQ(maria.nome, QStringLiteral("MARIA APARECIDA DOS SANTOS")); // a filled one kept
    // Row 23's "11 8765-4321" gains the ninth digit.
    EXPECT_EQ(FindVoter(*s, VoterField::Nome, "WAGNER YAMADA").fones,
              QStringLiteral("(11) 98765-4321"));
    // The serial number in row 24 is read as a date in every format.
    EXPECT_EQ(FindVoter(*s, VoterField::Nome, QStringLiteral("XÊNIA ZANETTI")).datanasc,
              QStringLiteral("01/01/1990"));
    const Voter joao = FindVoter(*s, VoterField::Nome, QStringLiteral("JOÃO DA CONCEIÇÃO"));
    // "centro" takes the settings' spelling; the city is written in capitals.
    EXPECT_EQ(joao.bairro, QStringLiteral("Centro"));
    EXPECT_EQ(joao.cidest, QStringLiteral("SÃO PAULO"));
    // The two voters of Prepared plus the 23 added.
    EXPECT_EQ(VoterCount(*s), 25);
}

// Row 2 would be skipped as a duplicate of voter 2; passing it in the second argument of write
// imports it anyway.
TEST_F(ImportTest, ATickedDuplicateIsImportedAndLeavesTheReport) {
    QTemporaryDir dir;
    const QString path =
        WriteBytes(dir, "l.csv",
                   Cp1252Csv({{"Nome", "Nascimento"},
                              {QStringLiteral("Antônio Carlos Pereira"), "15/08/1960"},
                              {"Beto", "01/01/2001"}}));
    VoterImport import(s->services);
    ASSERT_TRUE(import.open(path));
    const ImportOptions o = optionsFor(import);
    const ImportResult result = import.write(o, {2});
    ASSERT_EQ(result.status, ImportResult::Done);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.notImported, 0);
    // With nothing left out, no report path is returned and no report file is written.
    EXPECT_EQ(result.reportPath, QString());
    EXPECT_FALSE(QFile::exists(VoterImport::ReportPathFor(path)));
    EXPECT_EQ(VoterCount(*s), 4);
}

// The progress callback returns false once done reaches 1000 of 2000 rows; the cancelled write
// must leave just the two prepared voters and no report, so every added row is undone.
TEST_F(ImportTest, CancelOrAnotherWorkstationsLockLeavesTheRegistryAsItWas) {
    QList<QStringList> rows{{"Nome"}};
    for (int i = 0; i < 2000; ++i)
        rows << QStringList{QStringLiteral("PESSOA %1").arg(i)};
    QTemporaryDir dir;
    const QString path = WriteBytes(dir, "l.csv", Cp1252Csv(rows));
    VoterImport import(s->services);
    ASSERT_TRUE(import.open(path));
    const ImportOptions o = optionsFor(import);
    qint64 told = 0;
    const ImportResult cancelled = import.write(o, {}, [&](qint64 done, qint64, qint64) {
        told = done;
        return done < 1000;
    });
    EXPECT_EQ(cancelled.status, ImportResult::Cancelled);
    EXPECT_GE(told, 1000);
    EXPECT_EQ(VoterCount(*s), 2);
    EXPECT_FALSE(QFile::exists(VoterImport::ReportPathFor(path)));

    // Another workstation writing: nothing is imported, and the user is told why.
    auto holder = s->services.store.open(Area::Voters);
    Transaction held(*holder);
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingShell shell;
    // A second session on the same root with kShortLockWait, so its wait for the held lock ends
    // quickly and the test does not hang.
    AppState second(inst.root(), dialogs, clock, shell, kShortLockWait);
    second.settings.load();
    VoterImport blocked(second.services);
    ASSERT_TRUE(blocked.open(path));
    const ImportResult busy = blocked.write(o, {});
    EXPECT_EQ(busy.status, ImportResult::Busy);
    EXPECT_TRUE(busy.error.startsWith(QStringLiteral("Outra estação está gravando")));
    // Releases the held transaction so the fixture can tear the installation down.
    held.rollback();
}

TEST_F(ImportTest, AKilledImportLeavesTheRegistryAsItWas) {
    QList<QStringList> rows{{"Nome", "Fone"}};
    // Person i gets the phone (11) 9 followed by 1000 + i mod 9000, a dash and i mod 10000 in four
    // digits; i = 7 gives "(11) 91007-0007".
    for (int i = 0; i < 5000; ++i)
        rows << QStringList{QStringLiteral("PESSOA NUMERO %1").arg(i),
                            QStringLiteral("(11) 9%1-%2")
                                .arg(1000 + i % 9000)
                                .arg(i % 10000, 4, 10, QLatin1Char('0'))};
    QTemporaryDir dir;
    const QString path = WriteBytes(dir, "l.csv", Cp1252Csv(rows));
    const qint64 before = VoterCount(*s);
    // The database file's path is taken before the fork so the parent checks the file the child
    // wrote into.
    const QString file = inst.data(QStringLiteral("cadcli.MDB"));

    // The child runs the import in its own process so it can die by SIGKILL while the test process
    // lives on to inspect the files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A session of its own, as another run of the program would open the files.
        ScriptedDialogs dialogs;
        FixedClock clock;
        RecordingShell shell;
        AppState run(inst.root(), dialogs, clock, shell);
        run.settings.load();
        VoterImport import(run.services);
        // Exit code 3 means the file could not be opened, 4 that the import finished; either shows
        // in the assertion message as an exit status and not a signal.
        if (!import.open(path))
            _exit(3);
        ImportOptions o;
        o.mapping = ProposeMapping({"Nome", "Fone"});
        import.write(o, {}, [](qint64 done, qint64, qint64) {
            // Once 3000 of the 5000 rows are done the process kills itself mid-write, with no
            // chance to roll back or close files.
            if (done >= 3000)
                raise(SIGKILL); // as a power cut or a killed program: no cleanup at all
        return true;
    });
    _exit(4); // the import ended before it could be killed
}
int status = 0;
ASSERT_EQ(waitpid(child, &status, 0), child);
ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
EXPECT_EQ(WTERMSIG(status), SIGKILL);
// Three checks: the store count, the file's integrity check, and a raw count of the table read
// straight from the file, all must show the registry as it was before the child ran.
EXPECT_EQ(VoterCount(*s), before);
EXPECT_EQ(IntegrityCheck(file), QStringLiteral("ok"));
EXPECT_EQ(RawValue(file, QStringLiteral("SELECT COUNT(*) FROM cad_inq")), QString::number(before));
} // namespace

// Every record an import includes leaves its history row, marked as an import, in the import's
// own commit: the registry's history shows the include; a cancelled import leaves no row.
TEST_F(ImportTest, EveryIncludedRecordLeavesItsHistoryRowMarkedAsAnImport) {
    QTemporaryDir dir;
    // Counts the rows of the voter area's history, read fresh on each call.
    const auto historyRows = [&] {
        return s->services.store.openHistory(Area::Voters)->recordCount();
    };
    const qint64 rowsBefore = historyRows();

    QList<QStringList> many{{"Nome"}};
    for (int i = 0; i < 2000; ++i)
        many << QStringList{QStringLiteral("PESSOA %1").arg(i)};
    VoterImport cancelled(s->services);
    ASSERT_TRUE(cancelled.open(WriteBytes(dir, "muitos.csv", Cp1252Csv(many))));
    // Cancelled at 1000 rows, as in the cancel test; the history count must not change, so history
    // rows are rolled back with the records.
    const ImportResult stopped = cancelled.write(
        optionsFor(cancelled), {}, [](qint64 done, qint64, qint64) { return done < 1000; });
    EXPECT_EQ(stopped.status, ImportResult::Cancelled);
    EXPECT_EQ(historyRows(), rowsBefore);

    const QString path = WriteBytes(
        dir, "l.csv",
        Cp1252Csv({{"Nome", "Celular"}, {"Otília Nova", "(11) 91234-5678"}, {"Pedro Novo", ""}}));
    VoterImport import(s->services);
    ASSERT_TRUE(import.open(path));
    const ImportResult done = import.write(optionsFor(import), {});
    ASSERT_EQ(done.status, ImportResult::Done) << done.error.toStdString();
    ASSERT_EQ(done.added, 2);
    // Exactly one history row per included record, though a row can show several labelled lines
    // below.
    EXPECT_EQ(historyRows(), rowsBefore + 2);
    int seen = 0;
    for (const Voter &v : voters()) {
        // Only the two new voters, OTÍLIA NOVA and PEDRO NOVO, contain "NOV"; the two prepared
        // voters are skipped.
        if (!v.nome.contains(QStringLiteral("NOV"), Qt::CaseInsensitive))
            continue;
        ++seen;
        SCOPED_TRACE(v.nome.toStdString());
        const std::vector<VoterHistoryLine> lines = VoterHistoryLines(s->services.store, v.codigo);
        ASSERT_FALSE(lines.empty());
        QStringList shown;
        for (const VoterHistoryLine &l : lines) {
            // Every line of an imported record carries the Import operation and cannot be
            // restored.
            EXPECT_EQ(l.operation, HistoryOperation::Import);
            EXPECT_FALSE(l.canRestore);
            shown << l.label + u'=' + l.after;
        }
        // Lines appear as label=value, so the stored name shows as "Nome=" followed by the name in
        // capitals.
        EXPECT_TRUE(shown.contains(QStringLiteral("Nome=") + v.nome))
            << shown.join('|').toStdString();
        if (!v.fones.isEmpty()) {
            EXPECT_TRUE(shown.join('|').contains(v.fones)) << shown.join('|').toStdString();
        }
    }
    EXPECT_EQ(seen, 2);
}

// Each bad file must either fail to open with an error text, or open and simulate to a result that
// is not Cancelled and holds no new voter.
TEST_F(ImportTest, BadFilesAreToldNotCrashedOn) {
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"vazio.csv", ""},
                 {"binario.csv", QByteArray("\x00\x01\x02\x03PK\x00\x00", 10).repeated(100)},
                 {"so-cabecalho.csv", "Nome;CPF\r\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteBytes(dir, c.name, c.bytes);
        VoterImport import(s->services);
        if (!import.open(path)) {
            EXPECT_FALSE(import.error().isEmpty());
            continue;
        }
        const DryRun dry = import.simulate(optionsFor(import));
        EXPECT_NE(dry.status, DryRun::Cancelled);
        EXPECT_EQ(dry.counts.fresh, 0);
    }
    // A CPF with letters and a row of 500 columns are flagged rows, not failures.
    QStringList wide{"Nome", "CPF"};
    for (int i = 2; i < 500; ++i)
        wide << QStringLiteral("c%1").arg(i);
    QStringList row{"Fulano", "123.ABC.789-00"};
    for (int i = 2; i < 500; ++i)
        row << QStringLiteral("v%1").arg(i);
    const QString path = WriteBytes(dir, "largo.csv", Cp1252Csv({wide, row}));
    VoterImport import(s->services);
    ASSERT_TRUE(import.open(path));
    const DryRun dry = import.simulate(optionsFor(import));
    ASSERT_EQ(dry.status, DryRun::Done);
    ASSERT_EQ(dry.flagged.size(), 1);
    EXPECT_EQ(dry.flagged[0].reason,
              QStringLiteral("CPF com letras ou sinais: \"123.ABC.789-00\""));
    EXPECT_EQ(dry.flagged[0].cells.size(), 500);
}

TEST_F(ImportTest, ExportedCsvAndXlsxImportAsTheSameVoters) {
    QTemporaryDir dir;
    // Nineteen columns cover most fields; the Érica row carries a note with a semicolon and a line
    // break.
    const QString source = WriteBytes(
        dir, "origem.csv",
        Cp1252Csv(
            {{"Nome", "CPF", "Fones", "Nascimento", "Bairro", "CEP", "Cidade", "UF", "E-mail",
              "Sexo", "Estado civil", QStringLiteral("Liderança"), "RG", "Zona",
              QStringLiteral("Seção"), QStringLiteral("Observações"), "Voto",
              QStringLiteral("Próximo contato"), QStringLiteral("Filiação")},
             {QStringLiteral("Érica Ângelo"), "529.982.247-25", "11 98765-4321 / 1133334444",
              "05/06/1977", "Mooca", "03101-000", QStringLiteral("São Paulo"), "SP",
              "Erica@Exemplo.com", "F", "S", "Dona Zica", "0800", "0012", "00000000000000000123",
              "mora nos fundos; portão azul\nligar à tarde", "Quase Certo", "20/01/2027", "Mãe"},
             {"Beto", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "0", "", ""}}));
    VoterImport first(s->services);
    ASSERT_TRUE(first.open(source));
    ASSERT_EQ(first.write(optionsFor(first), {}).status, ImportResult::Done);
    // Two prepared voters plus Érica and Beto, in code order: registered[0] is code 1,
    // registered[2] is Érica.
    const std::vector<Voter> registered = voters();
    ASSERT_EQ(registered.size(), 4u);

    QSet<QString> codes;
    for (const Voter &v : registered)
        codes.insert(v.codigo);
    codes.remove("1"); // exactly the selection: a voter outside it stays out
    for (const char *name : {"lista.csv", "lista.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        qint64 lastDone = 0;
        // The callback's done must never pass total, and the test expects it to end at 4 while 3
        // voters are written.
        const ExportOutcome exported = ExportVoterCodes(
            s->services.store, codes, ExportFormatFor(path), path, [&](qint64 done, qint64 total) {
                lastDone = done;
                EXPECT_LE(done, total);
                return true;
            });
        ASSERT_EQ(exported.status, ExportOutcome::Written) << exported.error.toStdString();
        EXPECT_EQ(exported.written, 3);
        EXPECT_EQ(lastDone, 4);
        EXPECT_TRUE(ExportOutcomeMessage(exported, path)
                        .startsWith(QStringLiteral("Exportação concluída: 3 fichas gravadas em")));

        // A fresh registry with the same neighbourhood list, so "Mooca" reads back with the same
        // spelling.
        TempInstall fresh;
        AppState &t = fresh.startedSession();
        t.services.settings.write(SettingField::Zona,
                                  QStringLiteral("Centro\r\nVila Mariana\r\nMooca"));
        VoterImport back(t.services);
        ASSERT_TRUE(back.open(path)) << back.error().toStdString();
        ImportOptions o;
        // Only the mapping is set here, no default area code; the exported phones already carry
        // theirs.
        o.mapping = ProposeMapping(back.headers(0, true, 0));
        const ImportResult result = back.write(o, {});
        ASSERT_EQ(result.status, ImportResult::Done) << result.error.toStdString();
        EXPECT_EQ(result.added, 3);
        std::vector<Voter> got;
        auto cursor = t.services.store.open(Area::Voters);
        cursor->setIndex(VoterIndex::Codigo);
        for (cursor->moveFirst(); cursor->hasCurrent(); cursor->moveNext())
            got.push_back(Voter::read(*cursor));
        ASSERT_EQ(got.size(), 3u);
        // registered[0] is code 1, left out of the export, so got[i] lines up with registered[i +
        // 1]; the code cell is then dropped because the new registry gives its own codes.
        for (size_t i = 0; i < got.size(); ++i) {
            QStringList want = Texts(registered[i + 1]), have = Texts(got[i]);
            want.removeFirst(); // the code is given by the registry that takes the voter
            have.removeFirst();
            EXPECT_EQ(have, want);
        }
    }
    // The CSV (written from the store's own text) and the XLSX (from each voter) hold the same
    // cells, the day of the record included.
    auto cellsOf = [](const QString &path) {
        QList<QStringList> rows;
        QString error;
        auto sheet = OpenSheet(path, &error);
        SheetRow row;
        while (sheet && sheet->next(row)) {
            QStringList texts = row.texts();
            while (texts.size() < ExportHeaders().size())
                texts << QString();
            rows << texts;
        }
        return rows;
    };
    const QList<QStringList> csvCells = cellsOf(dir.filePath("lista.csv"));
    EXPECT_EQ(csvCells, cellsOf(dir.filePath("lista.xlsx")));
    ASSERT_EQ(csvCells.size(), 4);
    // csvCells[1] is voter 2, added by AddVoters without a day; csvCells[2] is Érica, stamped on
    // import.
    EXPECT_EQ(csvCells[1].last(), QString()); // a voter put in without the day
    EXPECT_EQ(csvCells[2].last(), QStringLiteral("13/12/2026"));
    // The test expects this text in column 23 of voter 2's row.
    EXPECT_EQ(csvCells[1][23], QStringLiteral("Não se sabe"));

    // vCards: one per voter of the selection.
    const QString cards = dir.filePath("lista.vcf");
    // Only Érica's code is selected; her card carries the normalized mobile and her name in
    // capitals.
    const ExportOutcome vcf =
        ExportVoterCodes(s->services.store, {registered[2].codigo}, ExportFormat::VCard, cards);
    ASSERT_EQ(vcf.status, ExportOutcome::Written);
    EXPECT_EQ(vcf.written, 1);
    QFile f(cards);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_EQ(text.count("BEGIN:VCARD"), 1);
    EXPECT_TRUE(text.contains("TEL;TYPE=CELL:(11) 98765-4321")) << text.toStdString();
    EXPECT_TRUE(text.contains("FN:ÉRICA ÂNGELO")) << text.toStdString();
}

} // namespace votrana::test
} // namespace votrana::test
