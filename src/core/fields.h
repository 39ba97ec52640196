#pragma once
// Field and index names of every area, written once; callers use these, never the texts.

#include <QString>

namespace votrana {

#define VT_NAME(id, text) inline const QString id = QStringLiteral(text);

// The voter registry (cad_inq).
namespace VoterField {
VT_NAME(Codigo, "CODIGO")
VT_NAME(NomeLid, "NOMELID")
VT_NAME(Nome, "NOME")
VT_NAME(Endereco, "ENDERECO")
VT_NAME(Bairro, "bairro")
VT_NAME(Cep, "cep")
VT_NAME(CidEst, "CIDEST")
VT_NAME(Fones, "fones")
VT_NAME(Sexo, "sexo2")
VT_NAME(EstCiv, "estciv2")
VT_NAME(DataNasc, "datanasc")
VT_NAME(Prof, "prof")
VT_NAME(EndProf, "ENDPROF")
VT_NAME(Natural, "natural")
VT_NAME(Zona, "zona")
VT_NAME(Secao, "secao")
VT_NAME(Distrito, "distrito")
VT_NAME(Titulo, "titulo")
VT_NAME(Rg, "rg")
VT_NAME(CpfCgc, "cpfcgc")
VT_NAME(Prox, "prox")
VT_NAME(Email, "email")
VT_NAME(Filiacao, "filiacao")
VT_NAME(Data0, "data0")
VT_NAME(Voto, "voto")
VT_NAME(Obs, "OBS")
VT_NAME(Obs2, "OBS2")
VT_NAME(Obs3, "OBS3")
VT_NAME(BaseLegal, "baselegal")  // the legal basis of keeping the voter's data
VT_NAME(DataConsent, "datacons") // the day the voter consented, dd/mm/yyyy
} // namespace VoterField

namespace VoterIndex {
VT_NAME(Codigo, "codigo")
VT_NAME(Nome, "nome")
VT_NAME(NomeLid, "nomelid")
// The numbered indexes x1 … x22, one per field the consults and reports order by.
inline QString X(int n) {
    return QStringLiteral("x%1").arg(n);
}
} // namespace VoterIndex

// The settings record (system).
namespace SettingField {
VT_NAME(Simp, "simp")
VT_NAME(Som, "som")
VT_NAME(Lista, "lista")
VT_NAME(AgendaTmp, "agendatmp")
VT_NAME(Cromometro, "cromometro")
VT_NAME(NVenda, "nvenda")
VT_NAME(S1, "s1")
VT_NAME(S2, "s2")
VT_NAME(S3, "s3")
VT_NAME(S4, "s4")
VT_NAME(Cidade, "cidade")
VT_NAME(Perf, "perf")
VT_NAME(Zona, "zona")
VT_NAME(ObsInq, "obs_inq")
VT_NAME(ObsRep, "obs_rep")
VT_NAME(ObsFia, "obs_fia")
VT_NAME(Deta6, "deta6")
VT_NAME(Deta7, "deta7")
VT_NAME(Obs, "obs")
VT_NAME(Tabela, "tabela")
VT_NAME(Semana, "semana")
VT_NAME(TRecibo, "trecibo")
VT_NAME(ValorCh, "valorch")
// This installation's own settings.
VT_NAME(SuporteFone, "suporte_fone")
VT_NAME(SuporteEmail, "suporte_email")
VT_NAME(SuporteWeb, "suporte_web")
VT_NAME(UrlContato, "url_contato")
VT_NAME(UrlFundos, "url_fundos")
VT_NAME(UrlAulas, "url_aulas")
VT_NAME(UrlImpressora, "url_impressora")
VT_NAME(UrlMapa, "url_mapa")
VT_NAME(CmdArj, "cmd_arj")
VT_NAME(CmdProcessador, "cmd_processador")
VT_NAME(CmdEditor, "cmd_editor")
VT_NAME(CmdDiscador, "cmd_discador")
VT_NAME(CmdCalculadora, "cmd_calculadora")
VT_NAME(CmdAulas, "cmd_aulas")
VT_NAME(UrlCep, "url_cep")
} // namespace SettingField

// Accounts (contas), their notes (context) and types (contipo).
namespace AccountField {
VT_NAME(CodCont, "codcont")
VT_NAME(Tipo, "tipo")
VT_NAME(DataPag1, "datapag1")
VT_NAME(DataPag2, "datapag2")
VT_NAME(Tc, "tc")
VT_NAME(Fp, "fp")
VT_NAME(Obs, "obs")
VT_NAME(Desc, "desc")
VT_NAME(Valor, "valor")
VT_NAME(Posicao, "posicao")
VT_NAME(Origem, "origem")
VT_NAME(Dest, "dest")
VT_NAME(Extras, "extras")
VT_NAME(Obs2, "obs2")
VT_NAME(X1, "X1")
VT_NAME(X2, "X2")
VT_NAME(X3, "X3")
VT_NAME(X4, "X4")
VT_NAME(Endereco, "endereco")
VT_NAME(Seg, "seg")
VT_NAME(CodVend, "codvend")
} // namespace AccountField
namespace AccountIndex {
VT_NAME(ByDueDate, "Vcontas")
VT_NAME(ByCode, "Vcontas2")
VT_NAME(ByPaidDate, "Vcontas3")
VT_NAME(ByDescription, "vcontas5")
} // namespace AccountIndex
namespace AccountNoteField {
VT_NAME(CodCont, "codcont")
VT_NAME(Texto, "texto")
} // namespace AccountNoteField
namespace AccountNoteIndex {
VT_NAME(ByCode, "Vcontext")
VT_NAME(ByText, "Vcontext2")
} // namespace AccountNoteIndex
namespace AccountTypeField {
VT_NAME(Tc, "tc")
VT_NAME(Desc, "desc")
} // namespace AccountTypeField
namespace AccountTypeIndex {
VT_NAME(ByType, "Contipo")
} // namespace AccountTypeIndex

// The agenda and its versions.
namespace AgendaField {
VT_NAME(Data2, "data2")
VT_NAME(Medico, "medico")
VT_NAME(Agend, "agend")
VT_NAME(Pes, "pes")
VT_NAME(Agend2, "agend2")
VT_NAME(Agend3, "agend3")
VT_NAME(Gravacao, "gravacao")
VT_NAME(Data, "data")
} // namespace AgendaField
namespace AgendaIndex {
VT_NAME(ByOwnerDay, "vagenda")
VT_NAME(ByDay, "vagenda2")
VT_NAME(ByStamp, "vagenda3")
} // namespace AgendaIndex

// Standard texts (padtxt).
namespace TextField {
VT_NAME(Nome, "nome")
VT_NAME(Texto, "texto")
} // namespace TextField
namespace TextIndex {
VT_NAME(ByName, "ptnome")
} // namespace TextIndex

// Postal codes (cep).
namespace CepField {
VT_NAME(Cep, "cep")
VT_NAME(Endereco, "endereco")
VT_NAME(Bairro, "bairro")
VT_NAME(Cidade, "cidade")
VT_NAME(Uf, "uf")
} // namespace CepField
namespace CepIndex {
VT_NAME(ByCep, "cep")
VT_NAME(ByStreet, "endereço")
} // namespace CepIndex

// The report working table (printer): t1 … t21, two memos.
namespace ReportField {
inline QString T(int n) {
    return QStringLiteral("t%1").arg(n);
}
VT_NAME(Memo1, "tmemo1")
VT_NAME(Memo2, "tmemo2")
} // namespace ReportField
namespace ReportIndex {
VT_NAME(ByT16, "t16")
} // namespace ReportIndex

// The history of changes (historico): one row per insert, alteration or deletion.
namespace HistoryField {
VT_NAME(Quando, "quando")     // ISO date and time of the change
VT_NAME(Estacao, "estacao")   // the workstation's host name
VT_NAME(Usuario, "usuario")   // the operating-system user
VT_NAME(Area, "area")         // the changed record's table
VT_NAME(Codigo, "codigo")     // the changed record's code
VT_NAME(Operacao, "operacao") // HistoryOperation
VT_NAME(Antes, "antes")       // the changed fields before, as a JSON object
VT_NAME(Depois, "depois")     // the changed fields after, as a JSON object
} // namespace HistoryField
namespace HistoryIndex {
VT_NAME(ByRecord, "registro")
} // namespace HistoryIndex

#undef VT_NAME

} // namespace votrana
