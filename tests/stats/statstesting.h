#pragma once
// A started installation and a quick way to put voters into cad_inq for the statistics.

#include "fakes.h"
#include "fields.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace votrana::test {

// The three voters of the worked example: two men, one woman, added in that order.
inline void AddWorkedExample(AppState &s) {
    AddVoters(s, {{{VoterField::Nome, QStringLiteral("ANA")},
                   {VoterField::Sexo, QStringLiteral("Masculino")},
                   {VoterField::Voto, 0}},
                  {{VoterField::Nome, QStringLiteral("BIA")},
                   {VoterField::Sexo, QStringLiteral("Feminino")},
                   {VoterField::Voto, 1}},
                  {{VoterField::Nome, QStringLiteral("CAIO")},
                   {VoterField::Sexo, QStringLiteral("Masculino")},
                   {VoterField::Voto, 2}}});
}

inline QString WorkedExampleText() {
    return QStringLiteral("\r\n") + QString(79, u'_') +
           QStringLiteral("\r\n\r\n"
                          "          Levantamento Estatistico por Sexo\r\n\r\n"
                          "    Feminino                                      - 1     33,33 %\r\n"
                          "    Masculino                                     - 2     66,67 %\r\n"
                          "\r\n\r\n\r\n"
                          "   Total de  3 Fichas  e    2 linhas");
}

inline QList<bool> Ticked(std::initializer_list<int> boxes) {
    QList<bool> t(12, false);
    for (int b : boxes)
        t[b] = true;
    return t;
}

} // namespace votrana::test
