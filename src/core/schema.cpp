/*
 * Builds, once per run, the fixed description of every stored area: for each a TableDef giving the
 * area, its file name, its table name, its typed fields in order and its named indexes over those
 * fields. build assembles eleven definitions for AllTables; ServerTables copies them and appends
 * the history definition, so only the server list holds twelve, and AreaDef looks areas up there.
 * The settings definition takes one memo field per entry of SettingDefaults, so adding a default
 * also adds a column. RecordedAreas names the five areas IsRecorded accepts.
 */
#include "schema.h"
#include "fields.h"

#include <algorithm>
#include <stdexcept>

namespace votrana {
namespace {

using T = FieldDef::Type;

using namespace VoterField;

// Voters: twenty-three text fields in the order listed, then a date, an integer, three memo fields
// and two more text fields; the position in the fields vector is the field's order in the table.
TableDef voters() {
    TableDef t{Area::Voters, QStringLiteral("cadcli.MDB"), QStringLiteral("cad_inq"), {}, {}};
    for (const QString &f :
         {Codigo,   NomeLid, Nome,     Endereco, Bairro,  Cep,     CidEst,  Fones,
          Sexo,     EstCiv,  DataNasc, Prof,     EndProf, Natural, Zona,    Secao,
          Distrito, Titulo,  Rg,       CpfCgc,   Prox,    Email,   Filiacao})
        t.fields.push_back({f, T::Text});
    t.fields.push_back({Data0, T::Date});
    t.fields.push_back({Voto, T::Integer});
    for (const QString &m : {Obs, Obs2, Obs3})
        t.fields.push_back({m, T::Memo});
    t.fields.push_back({BaseLegal, T::Text});
    t.fields.push_back({DataConsent, T::Text});
    // Each index lists its fields in key order, so x5 orders by Zona, then Secao within a zone,
    // then Distrito; Email, the date, the integer, the memos and the last two text fields are in
    // no index.
    t.indexes = {{VoterIndex::Codigo, {Codigo}},
                 {VoterIndex::Nome, {Nome}},
                 {VoterIndex::NomeLid, {NomeLid}},
                 {"x1", {Nome}},
                 {"x2", {Zona}},
                 {"x3", {Secao}},
                 {"x4", {Distrito}},
                 {"x5", {Zona, Secao, Distrito}},
                 {"x6", {Titulo}},
                 {"x7", {CpfCgc}},
                 {"x8", {Rg}},
                 {"x9", {NomeLid}},
                 {"x10", {Endereco}},
                 {"x11", {Bairro}},
                 {"x12", {Cep}},
                 {"x13", {CidEst}},
                 {"x14", {Fones}},
                 {"x15", {Sexo}},
                 {"x16", {EstCiv}},
                 {"x17", {DataNasc}},
                 {"x18", {Filiacao}},
                 {"x19", {Prof}},
                 {"x20", {EndProf}},
                 {"x21", {Natural}},
                 {"x22", {Prox}}};
    return t;
}

// Settings has no indexes: twenty-three fixed fields, then the memo fields taken from
// SettingDefaults.
TableDef settings() {
    using namespace SettingField;
    TableDef t{Area::Settings, QStringLiteral("system.MDB"), QStringLiteral("system"), {}, {}};
    // Zona and Obs are qualified because VoterField is also open in this file, and the bare names
    // would be ambiguous between the two namespaces.
    t.fields = {{Simp, T::Integer},
                {Som, T::Integer},
                {Lista, T::Integer},
                {AgendaTmp, T::Memo},
                {Cromometro, T::Integer},
                {NVenda, T::Text},
                {S1, T::Text},
                {S2, T::Text},
                {S3, T::Text},
                {S4, T::Text},
                {Cidade, T::Text},
                {Perf, T::Real},
                {SettingField::Zona, T::Memo},
                {ObsInq, T::Memo},
                {ObsRep, T::Memo},
                {ObsFia, T::Memo},
                {Deta6, T::Text},
                {Deta7, T::Text},
                {SettingField::Obs, T::Memo},
                {Tabela, T::Memo},
                {Semana, T::Real},
                {TRecibo, T::Memo},
                {ValorCh, T::Real}};
    // One memo per default, in that list's order; with fifteen defaults, UrlCep last, the table
    // ends with fifteen such columns, and a new default becomes a new column at the end.
    for (const auto &s : SettingDefaults())
        t.fields.push_back({s.field, T::Memo});
    return t;
}

TableDef accounts() {
    using namespace AccountField;
    TableDef t{Area::Accounts, QStringLiteral("contas.MDB"), QStringLiteral("contas"), {}, {}};
    // Obs, Obs2 and Endereco are qualified for the same reason as in settings: VoterField has
    // fields of those names too.
    t.fields = {{CodCont, T::Integer},
                {Tipo, T::Text},
                {DataPag1, T::Date},
                {DataPag2, T::Date},
                {Tc, T::Text},
                {Fp, T::Text},
                {AccountField::Obs, T::Text},
                {Desc, T::Text},
                {Valor, T::Real},
                {Posicao, T::Text},
                {Origem, T::Text},
                {Dest, T::Text},
                {Extras, T::Real},
                {AccountField::Obs2, T::Memo},
                {X1, T::Real},
                {X2, T::Real},
                {X3, T::Real},
                {X4, T::Real},
                {AccountField::Endereco, T::Text},
                {Seg, T::Text},
                {CodVend, T::Integer}};
    t.indexes = {{AccountIndex::ByDueDate, {DataPag1}},
                 {AccountIndex::ByCode, {CodCont}},
                 {AccountIndex::ByPaidDate, {DataPag2}},
                 {AccountIndex::ByDescription, {Desc}}};
    return t;
}

// One builder for the live agenda and its versions: both keep the table name agenda and the same
// first four fields, but each has its own area and file.
TableDef agenda(bool backup) {
    using namespace AgendaField;
    TableDef t{backup ? Area::AgendaVersions : Area::Agenda,
               backup ? QStringLiteral("agendabk.MDB") : QStringLiteral("agenda.MDB"),
               QStringLiteral("agenda"),
               {},
               {}};
    t.fields = {{Data2, T::Text}, {Medico, T::Text}, {Agend, T::Memo}, {Pes, T::Memo}};
    // Versions add a recording stamp and a Data field, and an index on the stamp; the live agenda
    // instead has Agend2 and Agend3 and only the two shared indexes, the first ordering by Medico,
    // then by Data2.
    if (backup) {
        t.fields.push_back({Gravacao, T::Text});
        t.fields.push_back({Data, T::Text});
        t.indexes = {{AgendaIndex::ByOwnerDay, {Medico, Data2}},
                     {AgendaIndex::ByDay, {Data2}},
                     {AgendaIndex::ByStamp, {Gravacao}}};
    } else {
        t.fields.push_back({Agend2, T::Text});
        t.fields.push_back({Agend3, T::Text});
        t.indexes = {{AgendaIndex::ByOwnerDay, {Medico, Data2}}, {AgendaIndex::ByDay, {Data2}}};
    }
    return t;
}

// Report and ReportTemplate share this layout and the table name printer, told apart only by area
// and file.
TableDef printer(Area area, const QString &file) {
    TableDef t{area, file, QStringLiteral("printer"), {}, {}};
    // Fields T(1) to T(21) are text, followed by the two memos; the only index is on T(16).
    for (int i = 1; i <= 21; ++i)
        t.fields.push_back({ReportField::T(i), T::Text});
    t.fields.push_back({ReportField::Memo1, T::Memo});
    t.fields.push_back({ReportField::Memo2, T::Memo});
    t.indexes = {{ReportIndex::ByT16, {ReportField::T(16)}}};
    return t;
}

// The order pushed here is the order AllTables gives, and ServerTables keeps it ahead of history.
std::vector<TableDef> build() {
    std::vector<TableDef> all;
    all.push_back(settings());
    all.push_back(voters());
    all.push_back(accounts());
    // Areas without a builder of their own are written inline in the same five parts: area, file,
    // table, fields, indexes.
    all.push_back({Area::AccountNotes,
                   QStringLiteral("context.MDB"),
                   QStringLiteral("context"),
                   {{AccountNoteField::CodCont, T::Integer}, {AccountNoteField::Texto, T::Memo}},
                   {{AccountNoteIndex::ByCode, {AccountNoteField::CodCont}},
                    {AccountNoteIndex::ByText, {AccountNoteField::Texto}}}});
    all.push_back({Area::AccountTypes,
                   QStringLiteral("contipo.MDB"),
                   QStringLiteral("contipo"),
                   {{AccountTypeField::Tc, T::Text}, {AccountTypeField::Desc, T::Text}},
                   {{AccountTypeIndex::ByType, {AccountTypeField::Tc}}}});
    all.push_back(agenda(false));
    all.push_back(agenda(true));
    all.push_back({Area::Texts,
                   QStringLiteral("padtxt.MDB"),
                   QStringLiteral("padtxt"),
                   {{TextField::Nome, T::Text}, {TextField::Texto, T::Memo}},
                   {{TextIndex::ByName, {TextField::Nome}}}});
    // Every postal-code field is text; the definition is indexed by code and by street.
    std::vector<FieldDef> cep;
    for (const QString &f :
         {CepField::Cep, CepField::Endereco, CepField::Bairro, CepField::Cidade, CepField::Uf})
        cep.push_back({f, T::Text});
    all.push_back(
        {Area::PostalCodes,
         QStringLiteral("cep.mdb"),
         QStringLiteral("cep"),
         cep,
         {{CepIndex::ByCep, {CepField::Cep}}, {CepIndex::ByStreet, {CepField::Endereco}}}});
    all.push_back(printer(Area::Report, QStringLiteral("printer.MDB")));
    all.push_back(printer(Area::ReportTemplate, QStringLiteral("printer2.mdb")));
    return all;
}

// The history's table: on a server one table of every area's rows; in the files each recorded
// area's file holds one of its own. The file name is the older layout's, where it was a file.
TableDef history() {
    using namespace HistoryField;
    // Six text fields, then the before and after states as memos; its one index orders by area,
    // then by record code within an area.
    TableDef h{Area::History, QStringLiteral("historico.MDB"), QStringLiteral("historico"), {}, {}};
    for (const QString &f :
         {Quando, Estacao, Usuario, HistoryField::Area, HistoryField::Codigo, Operacao})
        h.fields.push_back({f, T::Text});
    h.fields.push_back({Antes, T::Memo});
    h.fields.push_back({Depois, T::Memo});
    h.indexes = {{HistoryIndex::ByRecord, {HistoryField::Area, HistoryField::Codigo}}};
    return h;
}

} // namespace

// The static local is built on the first call only, so every later call returns the same vector
// and references into it stay valid for the whole run.
const std::vector<TableDef> &AllTables() {
    static const std::vector<TableDef> all = build();
    return all;
}

// A copy of AllTables with history appended last; AllTables itself never contains history.
const std::vector<TableDef> &ServerTables() {
    static const std::vector<TableDef> all = [] {
        std::vector<TableDef> v = AllTables();
        v.push_back(history());
        return v;
    }();
    return all;
}

// Searches the server list, so History is found too; the first definition with the area wins, and
// an area absent from the list throws std::out_of_range.
const TableDef &AreaDef(Area area) {
    for (const auto &t : ServerTables())
        if (t.area == area)
            return t;
    throw std::out_of_range("area");
}

const std::vector<Area> &RecordedAreas() {
    static const std::vector<Area> all = {Area::Voters, Area::Accounts, Area::AccountNotes,
                                          Area::Agenda, Area::Texts};
    return all;
}

// A linear search over the five recorded areas; every other area, History and Settings among them,
// gives false.
bool IsRecorded(Area area) {
    const auto &all = RecordedAreas();
    return std::find(all.begin(), all.end(), area) != all.end();
}

// Twenty-seven two-letter codes in alphabetical order, split from one literal on single spaces.
QStringList StateCodes() {
    return QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC "
                          "SE SP TO")
        .split(u' ');
}

// Built once, on the first call; settings() reads it while build runs, so the defaults exist
// before the settings definition takes its columns from them.
const std::vector<SettingDefault> &SettingDefaults() {
    static const std::vector<SettingDefault> all = [] {
        std::vector<SettingDefault> v = {
            {SettingField::SuporteFone, "(11) 4000-1234"},
            {SettingField::SuporteEmail, "suporte@votrana.com.br"},
            {SettingField::SuporteWeb, "www.votrana.com.br"},
            {SettingField::UrlContato, "https://www.votrana.com.br/contato"},
            {SettingField::UrlFundos, "https://www.votrana.com.br/downloads/telas"},
            {SettingField::UrlAulas, "https://www.votrana.com.br/downloads/aulas"},
            {SettingField::UrlImpressora, "https://www.votrana.com.br/downloads/impressora"},
            {SettingField::UrlMapa, "https://www.google.com"},
            {SettingField::CmdArj, "/usr/bin/arj"},
            {SettingField::CmdProcessador, "soffice --writer"},
            {SettingField::CmdEditor, "xdg-open"},
            {SettingField::CmdDiscador, ""},
            {SettingField::CmdCalculadora, "gnome-calculator"},
            {SettingField::CmdAulas, ""},
        };
        // UrlCep's default holds one line per state code, each as code=address ended by CR LF, the
        // file name taking the code in lower case: for SP the line is SP= followed by the download
        // prefix and cep_sp.zip.
        QString urls;
        for (const auto &uf : StateCodes())
            urls += uf + QStringLiteral("=https://www.votrana.com.br/downloads/cep/cep_") +
                    uf.toLower() + QStringLiteral(".zip\r\n");
        v.push_back({SettingField::UrlCep, urls});
        return v;
    }();
    return all;
}

} // namespace votrana
