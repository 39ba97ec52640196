/*
 * Builds the default letter texts from fixed tables. Each voter field gets a code made of "i" and
 * its two-digit position, the dictionary writes those pairs as "code = field" lines, and the
 * sample letter is a list of UTF-8 lines joined with CR LF.
 */
#include "defaulttexts.h"
#include "fields.h"

#include <QStringList>

namespace votrana {

QList<QPair<QString, QString>> DefaultPlaceholderEntries() {
    // The first fifteen codes keep the numbers that earlier installations gave them.
    using namespace VoterField;
    const QString *const kFields[] = {&Nome,    &Endereco, &Bairro,   &Cep,      &CidEst,  &Fones,
                                      &Email,   &NomeLid,  &DataNasc, &Prof,     &Zona,    &Secao,
                                      &EndProf, &CpfCgc,   &Rg,       &Distrito, &Natural, &Titulo,
                                      &Prox,    &Filiacao, &Codigo,   &EstCiv,   &Sexo};
    QList<QPair<QString, QString>> entries;
    int number = 1;
    // Numbering starts at 1 and is padded to two digits, so the 23 fields get i01 through i23. A
    // field's position in kFields is its code, so only appending keeps every existing code.
    for (const QString *field : kFields)
        entries.append({QStringLiteral("i%1").arg(number++, 2, 10, QLatin1Char('0')), *field});
    return entries;
}

QString DefaultPlaceholderDictionary() {
    QString text;
    for (const auto &[code, field] : DefaultPlaceholderEntries())
        text += code + QStringLiteral(" = ") + field + QStringLiteral("\r\n");
    return text;
}

QString SampleLetterText() {
    // The placeholders used are i01 to i05 and i11 to i13, all within the 23 default codes.
    static const char *const kLines[] = {
        "[i01]",
        "[i02]",
        "[i03]",
        "[i04]  [i05]",
        "",
        "Prezado(a) amigo(a) [i01],",
        "",
        "Escrevo para agradecer a atenção com que você tem acompanhado o nosso trabalho e para "
        "renovar o compromisso que assumimos com o bairro [i03] e com toda a nossa cidade.",
        "",
        "Nestes últimos meses ouvimos as famílias, os comerciantes e as lideranças de cada "
        "região. Saúde mais perto de casa, ruas iluminadas e seguras, escola de qualidade para "
        "as nossas crianças e oportunidade de trabalho para os jovens são as prioridades que "
        "vocês nos apontaram, e é por elas que seguiremos trabalhando.",
        "",
        "No dia da eleição, lembre-se de levar o seu título e um documento com foto ao seu local "
        "de votação, [i13] (zona [i11], seção [i12]).",
        "",
        // No leader placeholder here: many voters have none, and the sentence must still read.
        "Se precisar falar conosco, procure o nosso escritório de campanha ou a liderança "
        "política do seu bairro. Conto com o seu apoio e com o apoio da sua família.",
        "",
        "Um forte abraço,",
        "",
        "",
        "______________________________",
        "Candidato(a)",
    };
    QStringList lines;
    for (const char *line : kLines)
        lines.append(QString::fromUtf8(line));
    // Adjacent literals join into one line each, so every paragraph is a single line. The join
    // plus the final CR LF ends every line, the last one included.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace votrana
