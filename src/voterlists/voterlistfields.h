#pragma once
// What a column of a voter list holds: the voter fields a spreadsheet may name, the headers an
// export writes for them, and the header words a list arriving from elsewhere uses for them.

#include "voter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace votrana {

// The field a column of a list brings in. Street, number and complement join into the
// address, city and state into "Cidade - UF"; the elector's card number has no field of its
// own and goes into the notes.
enum class ListField {
    None,
    Nome,
    Cpf,
    Endereco,
    Numero,
    Complemento,
    Bairro,
    Cep,
    Cidade,
    Uf,
    CidadeUf,
    Fones,
    Email,
    Nascimento,
    Sexo,
    EstadoCivil,
    Zona,
    Secao,
    Distrito,
    TituloEleitor,
    LocalVotacao,
    Lideranca,
    Profissao,
    Natural,
    Rg,
    ProximoContato,
    DataFicha,
    Filiacao,
    Voto,
    Obs,
    Obs2,
    Obs3,
    BaseLegal,
    DataConsentimento,
};

// Every field in the order the mapping lists offer them, None first.
const QList<ListField> &ListFields();
// The caption a mapping list shows ("Nome", "Telefone", "(não importar)").
QString ListFieldCaption(ListField field);
// A stable name for a remembered mapping ("nome", "cpf"); None is "".
QString ListFieldId(ListField field);
ListField ListFieldFromId(const QString &id);

// A header as mappings compare it: accents and case ignored, every sign a blank, blanks single.
QString FoldHeader(const QString &header);
// The field a header names ("Data de nascimento", "WhatsApp", "Logradouro"); None when it names
// none the registry keeps.
ListField FieldForHeader(const QString &header);

// The columns an export writes: one per field of the voter, headed in Portuguese, dates as
// dd/mm/yyyy; each header read back by FieldForHeader names its own field.
const QStringList &ExportHeaders();
QStringList ExportCells(const Voter &voter);

// The expected vote as the list writes it and reads it back.
QString VoteWord(int vote);
// 0, 1 or 2 from a word or digit; -1 when it is none of them.
int VoteFromWord(const QString &text);

} // namespace votrana
