/*
 * Keeps one table of list fields, each with a stable id, a shown caption and the folded header
 * words that name it, and answers every lookup from that table. Caption and id come from a linear
 * walk, field by id likewise, and field by header through a hash built once, on first use, from
 * all the header words. FoldHeader turns a column heading into the form those words are written
 * in, so both sides must be folded the same way. The export side is separate: ExportHeaders gives
 * thirty headings and ExportCells thirty cells of one voter, with the vote written as a word and
 * the record date as dd/mm/yyyy.
 */
#include "voterlistfields.h"

#include "store.h"

#include <QHash>

namespace votrana {
namespace {

// One row of the table: id is what a remembered mapping stores, caption is what the mapping list
// shows, and headers are the spellings that select this field when a column heading is read.
struct FieldDef {
    ListField field;
    const char *id;
    const char *caption;
    // Header words already folded (FoldHeader) that name the field.
    std::initializer_list<const char *> headers;
};

// The order here is the order ListFields offers, with None first, and def falls back to this first
// row. The None row's words ("codigo", "ultima alteracao") make the Código and Última alteração
// columns of a re-read export import nothing. A word listed under two rows goes into the hash
// twice, and the later row wins because QHash::insert replaces.
const FieldDef kFields[] = {
    {ListField::None, "", "(não importar)", {"codigo", "cod", "id", "ultima alteracao"}},
    {ListField::Nome, "nome", "Nome", {"nome", "nome completo", "eleitor", "nome do eleitor"}},
    {ListField::Cpf, "cpf", "CPF", {"cpf", "cpf cnpj", "cpfcgc", "cpf cgc", "n cpf"}},
    {ListField::Endereco,
     "endereco",
     "Endereço",
     {"endereco", "logradouro", "rua", "end", "endereco completo"}},
    {ListField::Numero, "numero", "Número", {"numero", "n", "no", "num", "nro"}},
    {ListField::Complemento, "complemento", "Complemento", {"complemento", "compl", "comp"}},
    {ListField::Bairro, "bairro", "Bairro", {"bairro"}},
    {ListField::Cep, "cep", "CEP", {"cep", "c e p", "codigo postal"}},
    {ListField::Cidade, "cidade", "Cidade", {"cidade", "municipio"}},
    {ListField::Uf, "uf", "UF", {"uf", "estado", "est"}},
    {ListField::CidadeUf,
     "cidadeuf",
     "Cidade/UF",
     {"cidade uf", "cidest", "cid est", "cidade estado"}},
    {ListField::Fones,
     "fones",
     "Telefone",
     {"telefone", "telefones", "celular", "celulares", "fone", "fones", "whatsapp", "whats", "zap",
      "tel", "telefone celular", "telefone fixo", "telefone residencial"}},
    {ListField::Email, "email", "E-mail", {"e mail", "email", "correio eletronico"}},
    {ListField::Nascimento,
     "nascimento",
     "Data de nascimento",
     {"nascimento", "data de nascimento", "data nascimento", "dt nascimento", "data nasc",
      "datanasc", "dt nasc", "aniversario", "data de nasc"}},
    {ListField::Sexo, "sexo", "Sexo", {"sexo", "genero", "sexo2"}},
    {ListField::EstadoCivil, "estadocivil", "Estado civil", {"estado civil", "estciv2"}},
    {ListField::Zona, "zona", "Zona", {"zona", "zona eleitoral"}},
    {ListField::Secao, "secao", "Seção", {"secao", "secao eleitoral"}},
    {ListField::Distrito, "distrito", "Distrito", {"distrito"}},
    {ListField::TituloEleitor,
     "titulo",
     "Título de eleitor",
     {"titulo", "titulo de eleitor", "titulo eleitoral", "titulo eleitor"}},
    {ListField::LocalVotacao,
     "localvotacao",
     "Local de votação",
     {"local de votacao", "local votacao", "local voto", "local de voto", "endprof"}},
    {ListField::Lideranca, "lideranca", "Liderança", {"lideranca", "lider", "nomelid"}},
    {ListField::Profissao, "profissao", "Profissão", {"profissao", "ocupacao", "prof"}},
    {ListField::Natural, "natural", "Natural", {"natural", "naturalidade"}},
    {ListField::Rg, "rg", "RG", {"rg", "identidade", "carteira de identidade"}},
    {ListField::ProximoContato,
     "prox",
     "Próximo contato",
     {"proximo contato", "data proximo contato", "prox"}},
    {ListField::DataFicha, "dataficha", "Data da ficha", {"data da ficha", "data ficha"}},
    {ListField::Filiacao, "filiacao", "Filiação", {"filiacao", "parentesco"}},
    {ListField::Voto, "voto", "Voto", {"voto"}},
    {ListField::Obs,
     "obs",
     "Observações",
     {"observacoes", "observacao", "obs", "anotacoes", "notas"}},
    {ListField::Obs2, "obs2", "Observações 2", {"observacoes 2", "obs2", "obs 2"}},
    {ListField::Obs3, "obs3", "Observações 3", {"observacoes 3", "obs3", "obs 3"}},
    {ListField::BaseLegal, "baselegal", "Base legal", {"base legal", "baselegal"}},
    {ListField::DataConsentimento,
     "datacons",
     "Data do consentimento",
     {"data do consentimento", "data consentimento", "datacons"}},
};

// A linear walk over the table. An enum value not in it yields the None row, so its caption is
// "(não importar)" and its id is empty.
const FieldDef &def(ListField field) {
    for (const FieldDef &d : kFields)
        if (d.field == field)
            return d;
    return kFields[0];
}

// "dd/mm/yyyy" without the date formatter, which a million rows would feel.
QString DayText(const QDate &d) {
    // Years outside 1 to 9999 do not fit four digits, so they give an empty cell, just as an
    // invalid date does.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return {};
    // Ten characters plus a terminator. fromLatin1 is given the length 10, so the terminator is
    // not what ends the read.
    char text[11];
    const int y = d.year(), m = d.month(), day = d.day();
    // Day and month are zero-padded by tens and units: day 5 gives '0' and '5'.
    text[0] = char('0' + day / 10);
    text[1] = char('0' + day % 10);
    text[2] = '/';
    text[3] = char('0' + m / 10);
    text[4] = char('0' + m % 10);
    text[5] = '/';
    // Each year digit comes from division and remainder. Year 987 gives 987/1000=0, 987/100%10=9,
    // 987/10%10=8 and 987%10=7, so it is written as "0987".
    text[6] = char('0' + y / 1000);
    text[7] = char('0' + y / 100 % 10);
    text[8] = char('0' + y / 10 % 10);
    text[9] = char('0' + y % 10);
    text[10] = 0;
    return QString::fromLatin1(text, 10);
}

} // namespace

const QList<ListField> &ListFields() {
    // Built once, on the first call, in table order; the returned reference stays valid for the
    // rest of the program.
    static const QList<ListField> all = [] {
        QList<ListField> out;
        for (const FieldDef &d : kFields)
            out << d.field;
        return out;
    }();
    return all;
}

QString ListFieldCaption(ListField field) {
    // Captions hold accented letters, so they are read as UTF-8.
    return QString::fromUtf8(def(field).caption);
}

QString ListFieldId(ListField field) {
    // Ids in the table are plain ASCII and are read as Latin-1.
    return QString::fromLatin1(def(field).id);
}

ListField ListFieldFromId(const QString &id) {
    // An unknown id gives None; the empty id matches the None row itself.
    for (const FieldDef &d : kFields)
        if (id == QLatin1String(d.id))
            return d.field;
    return ListField::None;
}

QString FoldHeader(const QString &header) {
    // The ordinal signs of "Nº" and "1ª" read as the letters they stand for.
    QString plain = header;
    // U+00BA and U+00AA become o and a before folding, so "Nº" folds to "no", which the table
    // lists under Numero.
    plain.replace(QChar(0x00BA), u'o').replace(QChar(0x00AA), u'a');
    const QString folded = FoldForKey(plain).toLower();
    QString out;
    out.reserve(folded.size());
    // Every character that is not a letter or digit becomes a blank, and simplified() collapses
    // runs of blanks and trims the ends. "E-mail" becomes "e mail" and "Cidade/UF" becomes "cidade
    // uf", both of which the table lists.
    for (QChar c : folded)
        out += c.isLetterOrNumber() ? c : QChar(u' ');
    return out.simplified();
}

ListField FieldForHeader(const QString &header) {
    // The header words are stored exactly as written, so a word added to the table must already be
    // in folded form, or no heading will ever match it.
    static const QHash<QString, ListField> byHeader = [] {
        QHash<QString, ListField> h;
        for (const FieldDef &d : kFields)
            for (const char *words : d.headers)
                h.insert(QString::fromLatin1(words), d.field);
        return h;
    }();
    // A heading that folds to an empty string or to an unlisted word gives None.
    return byHeader.value(FoldHeader(header), ListField::None);
}

const QStringList &ExportHeaders() {
    static const QStringList headers = {QStringLiteral("Código"),
                                        QStringLiteral("Liderança"),
                                        QStringLiteral("Nome"),
                                        QStringLiteral("Endereço"),
                                        QStringLiteral("Bairro"),
                                        QStringLiteral("CEP"),
                                        QStringLiteral("Cidade/UF"),
                                        QStringLiteral("Fones"),
                                        QStringLiteral("Sexo"),
                                        QStringLiteral("Estado civil"),
                                        QStringLiteral("Data de nascimento"),
                                        QStringLiteral("Profissão"),
                                        QStringLiteral("Local de votação"),
                                        QStringLiteral("Natural"),
                                        QStringLiteral("Zona"),
                                        QStringLiteral("Seção"),
                                        QStringLiteral("Distrito"),
                                        QStringLiteral("Data da ficha"),
                                        QStringLiteral("RG"),
                                        QStringLiteral("CPF"),
                                        QStringLiteral("Próximo contato"),
                                        QStringLiteral("E-mail"),
                                        QStringLiteral("Filiação"),
                                        QStringLiteral("Voto"),
                                        QStringLiteral("Observações"),
                                        QStringLiteral("Observações 2"),
                                        QStringLiteral("Observações 3"),
                                        QStringLiteral("Base legal"),
                                        QStringLiteral("Data do consentimento"),
                                        QStringLiteral("Última alteração")};
    return headers;
}

QStringList ExportCells(const Voter &v) {
    // Thirty cells, as many as ExportHeaders has headings. The vote goes out as VoteWord's word,
    // and the last cell is data0 written by DayText, which is empty when that date is not valid.
    return {v.codigo,  v.nomelid, v.nome,  v.endereco,  v.bairro,   v.cep,
            v.cidest,  v.fones,   v.sexo2, v.estciv2,   v.datanasc, v.prof,
            v.endprof, v.natural, v.zona,  v.secao,     v.distrito, v.titulo,
            v.rg,      v.cpfcgc,  v.prox,  v.email,     v.filiacao, VoteWord(v.voto),
            v.obs,     v.obs2,    v.obs3,  v.baselegal, v.datacons, DayText(v.data0)};
}

QString VoteWord(int vote) {
    // Only 0 and 1 have their own words; every other value, 2 included, is written as "Não se
    // sabe".
    switch (vote) {
    case 0:
        return QStringLiteral("Voto Certo");
    case 1:
        return QStringLiteral("Quase Certo");
    default:
        return QStringLiteral("Não se sabe");
    }
}

int VoteFromWord(const QString &text) {
    // The text is folded like a heading, so case, accents and punctuation do not matter: "NÃO SE
    // SABE" folds to "nao se sabe" and "Voto Certo!" to "voto certo".
    const QString f = FoldHeader(text);
    if (f.isEmpty() || f == QLatin1String("2") || f == QLatin1String("nao se sabe"))
        return f.isEmpty() ? -1 : 2;
    if (f == QLatin1String("0") || f == QLatin1String("voto certo") || f == QLatin1String("certo"))
        return 0;
    if (f == QLatin1String("1") || f == QLatin1String("quase certo") ||
        f == QLatin1String("voto quase certo"))
        return 1;
    // Anything else, such as "3" or "talvez", gives -1, the same as an empty cell.
    return -1;
}

} // namespace votrana
