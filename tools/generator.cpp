/*
 * Generates reproducible fake voters from fixed lists of names, places and jobs, drawn with a
 * QRandomGenerator seeded by the caller, and appends them to the voters area. GenerateVoters first
 * reads the settings record's neighbourhood list. When that list is blank it writes the generated
 * list, and a default city if none is set. It then finds the next free code and streams rows
 * through bulkAdd, whose callback fills one row per call until n rows exist. PostalCodeIn ties
 * each postal code to the neighbourhood's index in the sorted list, and CpfWithDigits completes
 * nine random digits with two check digits.
 */
#include "generator.h"
#include "fields.h"
#include "schema.h"
#include "store.h"

#include <QDate>
#include <QRandomGenerator>
#include <algorithm>

namespace votrana {
namespace {

const char *kFirst[] = {
    "ANA",       "MARIA",    "JOSÉ",    "JOÃO",    "ANTÔNIO",   "FRANCISCO", "CARLOS",    "PAULO",
    "PEDRO",     "LUCAS",    "LUIZ",    "MARCOS",  "LUÍS",      "GABRIEL",   "RAFAEL",    "DANIEL",
    "MARCELO",   "BRUNO",    "EDUARDO", "FELIPE",  "RAIMUNDO",  "RODRIGO",   "JULIANA",   "MARCIA",
    "FERNANDA",  "PATRÍCIA", "ALINE",   "SANDRA",  "CAMILA",    "AMANDA",    "BRUNA",     "JÉSSICA",
    "LETÍCIA",   "JÚLIA",    "LUCIANA", "VANESSA", "MARIANA",   "GABRIELA",  "VERA",      "VITÓRIA",
    "LARISSA",   "CLÁUDIA",  "BEATRIZ", "ÁLVARO",  "SEBASTIÃO", "CÉLIA",     "CONCEIÇÃO", "MÁRIO",
    "ROSÂNGELA", "TÂNIA"};
const char *kLast[] = {"SILVA",     "SANTOS",   "OLIVEIRA",  "SOUZA",   "RODRIGUES",  "FERREIRA",
                       "ALVES",     "PEREIRA",  "LIMA",      "GOMES",   "COSTA",      "RIBEIRO",
                       "MARTINS",   "CARVALHO", "ALMEIDA",   "LOPES",   "SOARES",     "FERNANDES",
                       "VIEIRA",    "BARBOSA",  "ROCHA",     "DIAS",    "NASCIMENTO", "ANDRADE",
                       "MOREIRA",   "NUNES",    "MARQUES",   "MACHADO", "MENDES",     "FREITAS",
                       "CARDOSO",   "RAMOS",    "GONÇALVES", "SANTANA", "TEIXEIRA",   "ARAÚJO",
                       "CONCEIÇÃO", "BRANDÃO",  "CASTRO",    "ASSUNÇÃO"};
const char *kBairros[] = {"CENTRO",
                          "VILA NOVA",
                          "JARDIM AMÉRICA",
                          "SÃO JOSÉ",
                          "BOA VISTA",
                          "SANTA CRUZ",
                          "VILA MARIANA",
                          "PARQUE INDUSTRIAL",
                          "JARDIM DAS FLORES",
                          "SANTO ANTÔNIO",
                          "CIDADE ALTA",
                          "VILA SÃO JOÃO",
                          "BELA VISTA",
                          "JARDIM PAULISTA",
                          "VILA ESPERANÇA",
                          "NOVA ESPERANÇA",
                          "CONJUNTO HABITACIONAL",
                          "PLANALTO",
                          "VILA RICA",
                          "JARDIM EUROPA"};
const char *kStreets[] = {"RUA DAS FLORES",       "RUA SÃO PAULO",     "AVENIDA BRASIL",
                          "RUA SETE DE SETEMBRO", "RUA TIRADENTES",    "AVENIDA GETÚLIO VARGAS",
                          "RUA DOM PEDRO II",     "RUA DA CONSOLAÇÃO", "RUA XV DE NOVEMBRO",
                          "AVENIDA JOÃO PESSOA",  "RUA DOS ANDRADAS",  "RUA BARÃO DO RIO BRANCO",
                          "TRAVESSA DA PAZ",      "RUA CASTRO ALVES",  "AVENIDA DAS NAÇÕES"};
const char *kProf[] = {
    "PROFESSOR(A)",  "COMERCIANTE", "MOTORISTA",  "APOSENTADO(A)", "ESTUDANTE",
    "ENFERMEIRO(A)", "PEDREIRO",    "DO LAR",     "ADVOGADO(A)",   "AGRICULTOR(A)",
    "VENDEDOR(A)",   "MÉDICO(A)",   "COSTUREIRA", "ELETRICISTA",   "SERVIDOR(A) PÚBLICO(A)"};
const char *kLeaders[] = {"JOÃO DO POSTO", "DONA CIDA",        "PASTOR MOISÉS",
                          "ZÉ DA FEIRA",   "PROFESSORA LÚCIA", "SEU BENEDITO"};
const char *kSports[] = {"FUTEBOL", "VÔLEI", "CORRIDA", "NATAÇÃO", "BOCHA", "FUTSAL"};
const char *kTeams[] = {"CORINTHIANS", "PALMEIRAS", "SÃO PAULO", "SANTOS", "FLAMENGO", "GRÊMIO"};
const char *kRequests[] = {"ILUMINAÇÃO NA RUA",         "VAGA EM CRECHE",   "CONSERTO DE BURACO",
                           "POSTO DE SAÚDE MAIS PERTO", "ÔNIBUS NO BAIRRO", "PRAÇA REFORMADA"};

const char *kPlacePrefixes[] = {"JARDIM",  "VILA",       "PARQUE",     "CONJUNTO", "RESIDENCIAL",
                                "CHÁCARA", "JARDIM SÃO", "VILA SANTA", "NÚCLEO",   "RECANTO"};
const char *kPlaceNames[] = {
    "AMÉRICA",       "PAULISTA",       "DAS FLORES", "ESPERANÇA", "BOA VISTA",  "ALEGRE",
    "DOS PINHEIROS", "DAS ACÁCIAS",    "PRIMAVERA",  "IPIRANGA",  "AURORA",     "BELA VISTA",
    "SOL NASCENTE",  "DAS PALMEIRAS",  "DO LAGO",    "IMPERIAL",  "MARAJOARA",  "CAMPO BELO",
    "ITAPUÃ",        "TROPICAL",       "DOS IPÊS",   "SERRANO",   "MONTE AZUL", "NOVO HORIZONTE",
    "SÃO LUCAS",     "SANTA RITA",     "ARACATI",    "GUARANI",   "TUPI",       "PIRATININGA",
    "CACHOEIRA",     "DAS MANGUEIRAS", "ORIENTE",    "VITÓRIA",   "MIRANTE",    "DO SOL",
    "LUZITÂNIA",     "CONCÓRDIA",      "REDENÇÃO",   "UNIÃO"};

// Several hundred neighbourhoods as a large city has: a few old ones and many combined names.
QStringList GeneratedNeighbourhoods() {
    // Yields the 20 old names, then 10 prefixes times 40 names (400 combinations);
    // removeDuplicates keeps the first copy, so combinations that repeat an old name, such as
    // JARDIM AMÉRICA, appear once.
    QStringList names;
    for (const char *b : kBairros)
        names << QString::fromUtf8(b);
    for (const char *prefix : kPlacePrefixes)
        for (const char *name : kPlaceNames)
            names << QString::fromUtf8(prefix) + u' ' + QString::fromUtf8(name);
    names.removeDuplicates();
    return names;
}

// Every neighbourhood has its own run of postal codes, eighty streets' worth, so that a large
// registry holds tens of thousands of distinct codes.
QString PostalCodeIn(QRandomGenerator &r, int neighbourhood) {
    // The prefix is 1000 + 23 × index + 0..3, so index 5 gives 01115 to 01118; the suffix is 0..19
    // × 50, padded to three digits. Each neighbourhood therefore has 4 × 20 = 80 codes, e.g.
    // "01115-950", and because 23 > 4 the ranges of neighbouring indices never overlap.
    const int prefix = 1000 + neighbourhood * 23 + int(r.bounded(4));
    return QStringLiteral("%1-%2")
        .arg(prefix, 5, 10, QChar(u'0'))
        .arg(int(r.bounded(0, 20)) * 50, 3, 10, QChar(u'0'));
}

// N is deduced from the array's type, so the index is drawn uniformly from 0..N-1; only real
// arrays, not pointers, can be passed.
template <size_t N> QString pick(QRandomGenerator &r, const char *(&list)[N]) {
    return QString::fromUtf8(list[r.bounded(quint32(N))]);
}

} // namespace

// Expects at least nine characters, each a decimal digit. Each check digit weights the preceding
// digits from count+1 down to 2, and a remainder below 2 gives 0, otherwise 11 minus the
// remainder. For 111444777 the sum is 162, and 162 % 11 = 8, giving 3; over ten digits the sum is
// 204, and 204 % 11 = 6, giving 5, so the result is "111.444.777-35".
QString CpfWithDigits(const QString &nine) {
    int d[11];
    for (int i = 0; i < 9; ++i)
        d[i] = nine.at(i).digitValue();
    auto digit = [&](int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += d[i] * (count + 1 - i);
        const int r = sum % 11;
        return r < 2 ? 0 : 11 - r;
    };
    d[9] = digit(9);
    d[10] = digit(10);
    QString s;
    // Dots follow the third and sixth digits and a dash follows the ninth, giving the 14-character
    // form.
    for (int i = 0; i < 11; ++i) {
        s += QChar(u'0' + d[i]);
        if (i == 2 || i == 5)
            s += u'.';
        if (i == 8)
            s += u'-';
    }
    return s;
}

void GenerateVoters(const HostRoot &root, qint64 n, quint32 seed) {
    // The same seed gives the same sequence of draws; the dates in the rows still depend on the
    // current day.
    QRandomGenerator rnd(seed);
    auto store = OpenFileStore(root);
    auto sysTable = store->open(Area::Settings);
    Table &sys = *sysTable;
    // The settings area is read through its record at the first position.
    sys.moveFirst();
    QStringList listed;
    // The stored list is separated by CRLF; blank and whitespace-only entries are ignored, so a
    // list of only empty lines counts as empty.
    for (const auto &b : sys.text(SettingField::Zona).split(QStringLiteral("\r\n")))
        if (!b.trimmed().isEmpty())
            listed << b.trimmed();
    // The voters' neighbourhoods always come from this generated list. Sorting fixes each name's
    // index, and with it its postal-code range.
    QStringList bairros = GeneratedNeighbourhoods();
    bairros.sort();
    // The settings are written only when the stored list has no non-blank entry; the joined list
    // ends with an empty line.
    if (listed.isEmpty()) {
        sys.edit();
        sys.setValue(SettingField::Zona,
                     bairros.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n"));
        if (sys.text(SettingField::Cidade).isEmpty())
            sys.setValue(SettingField::Cidade, QStringLiteral("SÃO PAULO - SP"));
        sys.update();
    }
    // Read again after the possible update; the fallback keeps the city non-empty even when the
    // settings were left alone.
    const QString city = sys.text(SettingField::Cidade).isEmpty() ? QStringLiteral("SÃO PAULO - SP")
                                                                  : sys.text(SettingField::Cidade);

    // One past the highest code, and at least 1: codes 7 and 12 give 13. Codes that do not parse
    // read as 0 and never raise it. The voters table opened in this block is closed before bulkAdd
    // runs.
    qint64 nextCode = 1;
    {
        auto voters = store->open(Area::Voters);
        voters->setIndex(VoterIndex::Codigo);
        for (const QString &c : voters->fieldTexts(VoterField::Codigo))
            nextCode = std::max(nextCode, c.toLongLong() + 1);
    }
    using namespace VoterField;
    // The order must match the order in which the callback appends values: 23 text values from the
    // list below, then Data0, Voto, Obs, Obs2 and Obs3, 28 in all.
    const QStringList fields = {Codigo, NomeLid,  Nome,     Endereco, Bairro, Cep,     CidEst,
                                Fones,  Sexo,     EstCiv,   DataNasc, Prof,   EndProf, Natural,
                                Zona,   Secao,    Distrito, Titulo,   Rg,     CpfCgc,  Prox,
                                Email,  Filiacao, Data0,    Voto,     Obs,    Obs2,    Obs3};
    const char *estciv[] = {"SOLTEIRO(A)", "CASADO(A)", "VIUVO(A)", "DIVORCIADO(A)"};
    const char *filiacao[] = {"", "PAI", "MÃE", "TIO", "TIA"};
    const QDate today = QDate::currentDate();
    qint64 i = 0;
    // bulkAdd calls this callback again for each row; returning false after n rows ends the run,
    // and i counts the rows made so far.
    store->bulkAdd(Area::Voters, fields, [&](QVariantList &row) {
        if (i >= n)
            return false;
        const bool female = rnd.bounded(2) == 1;
        QString first = pick(rnd, kFirst);
        const QString name = first + u' ' + pick(rnd, kLast) + u' ' + pick(rnd, kLast);
        // Between 18 × 365 and 90 × 365 − 1 days before today, roughly ages 18 to 90.
        const QDate birth = today.addDays(-qint64(rnd.bounded(18 * 365, 90 * 365)));
        QString nine;
        for (int k = 0; k < 9; ++k)
            nine += QChar(u'0' + int(rnd.bounded(10)));
        // About one voter in four gets a leader; the rest leave it empty.
        const QString leader = rnd.bounded(4) == 0 ? pick(rnd, kLeaders) : QString();
        // Older neighbourhoods are more populous: the lower half of the list is picked twice as
        // often.
        const int half = int(bairros.size()) / 2;
        // With 436 names, half is 218. One draw in three picks from indices 218 to 435, and two in
        // three from 0 to 217, so each lower name is twice as likely. max(1, half) keeps the bound
        // positive for a one-name list.
        const int place = rnd.bounded(3) == 0
                              ? half + int(rnd.bounded(quint32(bairros.size() - half)))
                              : int(rnd.bounded(quint32(std::max(1, half))));
        const QString bairro = bairros.at(place);
        const QString notes = QStringLiteral("Esporte que gosta : %1\r\nTime de futebol : %2\r\n")
                                  .arg(pick(rnd, kSports), pick(rnd, kTeams));
        // Codes follow nextCode in row order. The e-mail number is i, the position within this
        // run, and not the code.
        const QStringList values = {
            QString::number(nextCode + i),
            leader,
            name,
            QStringLiteral("%1, %2").arg(pick(rnd, kStreets)).arg(rnd.bounded(1, 2000)),
            bairro,
            PostalCodeIn(rnd, place),
            city,
            QStringLiteral("(11) 9%1-%2").arg(rnd.bounded(1000, 9999)).arg(rnd.bounded(1000, 9999)),
            female ? QStringLiteral("FEMININO") : QStringLiteral("MASCULINO"),
            QString::fromUtf8(estciv[rnd.bounded(4)]),
            birth.toString(QStringLiteral("dd/MM/yyyy")),
            pick(rnd, kProf),
            QStringLiteral("ESCOLA ESTADUAL %1").arg(pick(rnd, kLast)),
            city.section(QStringLiteral(" - "), 0, 0),
            QString::number(rnd.bounded(1, 400)),
            QString::number(rnd.bounded(1, 600)),
            QString::number(rnd.bounded(1, 5)),
            today.addDays(-qint64(rnd.bounded(0, 1500))).toString(QStringLiteral("dd/MM/yyyy")),
            QString::number(rnd.bounded(10000000, 99999999)),
            CpfWithDigits(nine),
            rnd.bounded(3) == 0
                ? today.addDays(rnd.bounded(1, 120)).toString(QStringLiteral("dd/MM/yyyy"))
                : QString(),
            rnd.bounded(3) == 0 ? first.toLower() + QStringLiteral("%1@exemplo.com.br").arg(i)
                                : QString(),
            QString::fromUtf8(filiacao[rnd.bounded(5)]),
        };
        for (const QString &v : values)
            row << v;
        // Data0 gets today's ISO date, Voto a number from 0 to 2, Obs the sport and team notes,
        // Obs2 a request for about one voter in four, and Obs3 is left empty.
        row << today.toString(Qt::ISODate) << int(rnd.bounded(3)) << notes
            << (rnd.bounded(4) == 0 ? pick(rnd, kRequests) : QString()) << QString();
        ++i;
        return true;
    });
}

} // namespace votrana
