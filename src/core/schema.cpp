#include "schema.h"
#include "store_internal.h"

#include <stdexcept>

namespace votrana {
namespace {

using T = FieldDef::Type;

std::vector<FieldDef> textFields(const QStringList &names, T type = T::Text) {
    std::vector<FieldDef> out;
    for (const auto &n : names)
        out.push_back({n, type});
    return out;
}

TableDef voters() {
    TableDef t{QStringLiteral("cadcli.MDB"), QStringLiteral("cad_inq"), {}, {}};
    t.fields = textFields({"CODIGO", "NOMELID", "NOME", "ENDERECO", "bairro", "cep", "CIDEST",
                           "fones", "sexo2", "estciv2", "datanasc", "prof", "ENDPROF", "natural",
                           "zona", "secao", "distrito", "titulo", "rg", "cpfcgc", "prox", "email",
                           "filiacao"});
    t.fields.push_back({"data0", T::Date});
    t.fields.push_back({"voto", T::Integer});
    for (const auto &m : {"OBS", "OBS2", "OBS3"})
        t.fields.push_back({m, T::Memo});
    t.indexes = {{"codigo", {"CODIGO"}},  {"nome", {"NOME"}},     {"nomelid", {"NOMELID"}},
                 {"x1", {"NOME"}},        {"x2", {"zona"}},       {"x3", {"secao"}},
                 {"x4", {"distrito"}},    {"x5", {"zona", "secao", "distrito"}},
                 {"x6", {"titulo"}},      {"x7", {"cpfcgc"}},     {"x8", {"rg"}},
                 {"x9", {"NOMELID"}},     {"x10", {"ENDERECO"}},  {"x11", {"bairro"}},
                 {"x12", {"cep"}},        {"x13", {"CIDEST"}},    {"x14", {"fones"}},
                 {"x15", {"sexo2"}},      {"x16", {"estciv2"}},   {"x17", {"datanasc"}},
                 {"x18", {"filiacao"}},   {"x19", {"prof"}},      {"x20", {"ENDPROF"}},
                 {"x21", {"natural"}},    {"x22", {"prox"}}};
    return t;
}

TableDef settings() {
    TableDef t{QStringLiteral("system.MDB"), QStringLiteral("system"), {}, {}};
    t.fields = {{"simp", T::Integer},   {"som", T::Integer},  {"lista", T::Integer},
                {"agendatmp", T::Memo}, {"cromometro", T::Integer}, {"nvenda", T::Text},
                {"s1", T::Text},        {"s2", T::Text},      {"s3", T::Text},
                {"s4", T::Text},        {"cidade", T::Text},  {"perf", T::Real},
                {"zona", T::Memo},      {"obs_inq", T::Memo}, {"obs_rep", T::Memo},
                {"obs_fia", T::Memo},   {"deta6", T::Text},   {"deta7", T::Text},
                {"obs", T::Memo},       {"tabela", T::Memo},  {"semana", T::Real},
                {"trecibo", T::Memo},   {"valorch", T::Real}};
    for (const auto &s : SettingDefaults())
        t.fields.push_back({s.field, T::Memo});
    return t;
}

TableDef accounts() {
    TableDef t{QStringLiteral("contas.MDB"), QStringLiteral("contas"), {}, {}};
    t.fields = {{"codcont", T::Integer}, {"tipo", T::Text},     {"datapag1", T::Date},
                {"datapag2", T::Date},   {"tc", T::Text},       {"fp", T::Text},
                {"obs", T::Text},        {"desc", T::Text},     {"valor", T::Real},
                {"posicao", T::Text},    {"origem", T::Text},   {"dest", T::Text},
                {"extras", T::Real},     {"obs2", T::Memo},     {"X1", T::Real},
                {"X2", T::Real},         {"X3", T::Real},       {"X4", T::Real},
                {"endereco", T::Text},   {"seg", T::Text},      {"codvend", T::Integer}};
    t.indexes = {{"Vcontas", {"datapag1"}},
                 {"Vcontas2", {"codcont"}},
                 {"Vcontas3", {"datapag2"}},
                 {"vcontas5", {"desc"}}};
    return t;
}

TableDef agenda(bool backup) {
    TableDef t{backup ? QStringLiteral("agendabk.MDB") : QStringLiteral("agenda.MDB"),
               QStringLiteral("agenda"), {}, {}};
    t.fields = {{"data2", T::Text}, {"medico", T::Text}, {"agend", T::Memo}, {"pes", T::Memo}};
    if (backup) {
        t.fields.push_back({"gravacao", T::Text});
        t.fields.push_back({"data", T::Text});
        t.indexes = {{"vagenda", {"medico", "data2"}},
                     {"vagenda2", {"data2"}},
                     {"vagenda3", {"gravacao"}}};
    } else {
        t.fields.push_back({"agend2", T::Text});
        t.fields.push_back({"agend3", T::Text});
        t.indexes = {{"vagenda", {"medico", "data2"}}, {"vagenda2", {"data2"}}};
    }
    return t;
}

TableDef printer(const QString &file) {
    TableDef t{file, QStringLiteral("printer"), {}, {}};
    for (int i = 1; i <= 21; ++i)
        t.fields.push_back({QStringLiteral("t%1").arg(i), T::Text});
    t.fields.push_back({"tmemo1", T::Memo});
    t.fields.push_back({"tmemo2", T::Memo});
    t.indexes = {{"t16", {"t16"}}};
    return t;
}

std::vector<TableDef> build() {
    std::vector<TableDef> all;
    all.push_back(settings());
    all.push_back(voters());
    all.push_back(accounts());
    all.push_back({QStringLiteral("context.MDB"), QStringLiteral("context"),
                   {{"codcont", T::Integer}, {"texto", T::Memo}},
                   {{"Vcontext", {"codcont"}}, {"Vcontext2", {"texto"}}}});
    all.push_back({QStringLiteral("contipo.MDB"), QStringLiteral("contipo"),
                   {{"tc", T::Text}, {"desc", T::Text}},
                   {{"Contipo", {"tc"}}}});
    all.push_back(agenda(false));
    all.push_back(agenda(true));
    all.push_back({QStringLiteral("padtxt.MDB"), QStringLiteral("padtxt"),
                   {{"nome", T::Text}, {"texto", T::Memo}},
                   {{"ptnome", {"nome"}}}});
    all.push_back({QStringLiteral("cep.mdb"), QStringLiteral("cep"),
                   textFields({"cep", "endereco", "bairro", "cidade", "uf"}),
                   {{"cep", {"cep"}}, {QStringLiteral("endereço"), {"endereco"}}}});
    all.push_back(printer(QStringLiteral("printer.MDB")));
    all.push_back(printer(QStringLiteral("printer2.mdb")));
    return all;
}

QString q(const QString &s) { return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

} // namespace

const std::vector<TableDef> &AllTables() {
    static const std::vector<TableDef> all = build();
    return all;
}

const TableDef &TableDefFor(const QString &file) {
    for (const auto &t : AllTables())
        if (t.file.compare(file, Qt::CaseInsensitive) == 0)
            return t;
    throw std::out_of_range(file.toStdString());
}

QStringList CreateStatements(const TableDef &def) {
    QStringList cols{q(QLatin1String(kRowidColumn)) + QStringLiteral(" INTEGER PRIMARY KEY")};
    for (const auto &f : def.fields) {
        QString type;
        switch (f.type) {
        case T::Text:
            type = QStringLiteral("TEXT COLLATE ") + QLatin1String(kCollation);
            break;
        case T::Memo:
            type = QStringLiteral("MEMO COLLATE ") + QLatin1String(kCollation);
            break;
        case T::Integer:
            type = QStringLiteral("INTEGER");
            break;
        case T::Real:
            type = QStringLiteral("REAL");
            break;
        case T::Date:
            type = QStringLiteral("DATE");
            break;
        }
        cols << q(f.name) + u' ' + type;
    }
    QStringList out{QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                        .arg(q(def.table), cols.join(QStringLiteral(", ")))};
    for (const auto &ix : def.indexes) {
        QStringList c;
        for (const auto &col : ix.columns)
            c << q(col);
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(q(QLatin1String(kIndexPrefix) + ix.name), q(def.table), c.join(QStringLiteral(", ")));
    }
    return out;
}

QStringList StateCodes() {
    return QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC "
                          "SE SP TO")
        .split(u' ');
}

const std::vector<SettingDefault> &SettingDefaults() {
    static const std::vector<SettingDefault> all = [] {
        std::vector<SettingDefault> v = {
            {"suporte_fone", "(11) 4000-1234"},
            {"suporte_email", "suporte@votrana.com.br"},
            {"suporte_web", "www.votrana.com.br"},
            {"url_contato", "https://www.votrana.com.br/contato"},
            {"url_fundos", "https://www.votrana.com.br/downloads/telas"},
            {"url_aulas", "https://www.votrana.com.br/downloads/aulas"},
            {"url_impressora", "https://www.votrana.com.br/downloads/impressora"},
            {"url_mapa", "https://www.google.com"},
            {"cmd_arj", "/usr/bin/arj"},
            {"cmd_processador", "soffice --writer"},
            {"cmd_editor", "xdg-open"},
            {"cmd_discador", ""},
            {"cmd_calculadora", "gnome-calculator"},
            {"cmd_aulas", ""},
        };
        QString urls;
        for (const auto &uf : StateCodes())
            urls += uf + QStringLiteral("=https://www.votrana.com.br/downloads/cep/cep_") +
                    uf.toLower() + QStringLiteral(".zip\r\n");
        v.push_back({"url_cep", urls});
        return v;
    }();
    return all;
}

} // namespace votrana
