/*
 * Maps a voter record to and from the registry screen's 22 boxes through one table of field and
 * caption per box, indexed by box number. The free functions read that table and a parallel array
 * of pointers into a Voter. VoterForm::show fills the boxes from a Voter with the display rules
 * applied, and VoterForm::voter reads them back, undoing those additions. Every array here must
 * follow the VoterBox order, since index b stands for box b in each.
 */
#include "voterrecord.h"
#include "fields.h"
#include "logging.h"
#include "storedtext.h"

namespace votrana {
namespace {

struct BoxDef {
    const QString *field; // null for the leader list, which is no box of the record
    const char *caption;
};

// Box number -> field and label caption, exactly as the screen draws them.
const BoxDef kBoxes[kVoterBoxes] = {
    {&VoterField::Codigo, "Código     :     "},
    {nullptr, "Liderança Política :"},
    {&VoterField::Nome, "Nome       :"},
    {&VoterField::Endereco, "  Endereço:"},
    {&VoterField::Bairro, "Bairro      :"},
    {&VoterField::Cep, "C E P :"},
    {&VoterField::CidEst, "Cid Est      :"},
    {&VoterField::Fones, "Fones      :"},
    {&VoterField::Sexo, "Sexo       :"},
    {&VoterField::EstCiv, "Estado Civil :"},
    {&VoterField::DataNasc, "Data Nasc :"},
    {&VoterField::Prof, "Profissão :"},
    {&VoterField::EndProf, "Local Voto :"},
    {&VoterField::Natural, "     Natural :"},
    {&VoterField::Zona, "Zona :"},
    {&VoterField::Secao, "Seção :"},
    {&VoterField::Distrito, "Distrito :"},
    {&VoterField::Titulo, "Data Ficha :"},
    {&VoterField::Rg, "         RG :"},
    {&VoterField::CpfCgc, "CPF :"},
    {&VoterField::Prox, "Data Proxímo Contato :"},
    {&VoterField::Email, " E-mail :"},
};

} // namespace

// Box 1 has a null field, so it gives an empty string, just as an out-of-range box does.
QString BoxField(int box) {
    return box >= 0 && box < kVoterBoxes && kBoxes[box].field ? *kBoxes[box].field : QString();
}

QString BoxCaption(int box) {
    return box >= 0 && box < kVoterBoxes ? QString::fromUtf8(kBoxes[box].caption) : QString();
}

// The colon is removed before trimming, so "  Endereço:" becomes "Endereço" and "C E P :" becomes
// "C E P"; inner spaces stay.
QString BoxAccessibleName(int box) {
    QString s = BoxCaption(box);
    s.remove(u':');
    return s.trimmed();
}

// Box 1 reads nomelid here, although BoxField gives no field for that box.
QString BoxValue(const Voter &v, int box) {
    const QString *values[kVoterBoxes] = {
        &v.codigo,  &v.nomelid, &v.nome,  &v.endereco, &v.bairro,   &v.cep,
        &v.cidest,  &v.fones,   &v.sexo2, &v.estciv2,  &v.datanasc, &v.prof,
        &v.endprof, &v.natural, &v.zona,  &v.secao,    &v.distrito, &v.titulo,
        &v.rg,      &v.cpfcgc,  &v.prox,  &v.email};
    return box >= 0 && box < kVoterBoxes ? *values[box] : QString();
}

// An unreadable date is returned unchanged. A readable one keeps only its first ten characters,
// and an age of zero leaves out the age part entirely.
QString BirthDateWithAge(const QString &datanasc, const QDate &today) {
    const QDate birth = BirthDate(datanasc);
    if (!birth.isValid())
        return datanasc;
    const QString first = datanasc.left(10);
    const int age = VoterAge(birth, today);
    if (age == 0)
        return first;
    return first + QStringLiteral("    ") + VoterAgeText(age) + QStringLiteral("  Anos");
}

QString LeaderDisplay(const QString &nomelid) {
    return nomelid == QStringLiteral("S") ? QStringLiteral("SIM") : nomelid;
}

// The loop starts at BoxName, so box 1 keeps whatever text it had; the leader goes to the leader
// member instead.
void VoterForm::show(const Voter &v, const QDate &today) {
    boxes[BoxCode] = v.codigo;
    leader = LeaderDisplay(v.nomelid);
    for (int b = BoxName; b < kVoterBoxes; ++b)
        boxes.at(size_t(b)) = BoxValue(v, b);
    // The loop wrote the stored marital and birth values; these two lines replace them with their
    // display forms.
    boxes[BoxMarital] = MaritalWord(v.estciv2);
    boxes[BoxBirth] = BirthDateWithAge(v.datanasc, today);
    relation = v.filiacao;
    notes = {v.obs, v.obs2, v.obs3};
    // The options are 0, 1 and 2; any other stored vote shows as the unknown one.
    vote = v.voto >= 0 && v.voto <= 2 ? v.voto : 2;
    legalBasis = v.baselegal;
    consentDate = v.datacons;
}

Voter VoterForm::voter(const QDate &today, bool altering) const {
    Voter v;
    v.codigo = boxes[BoxCode];
    v.nomelid = leader.left(kLeaderWidth).toUpper();
    if (altering)
        v.nomelid = v.nomelid.trimmed();
    QString *const texts[] = {&v.nome,    &v.endereco, &v.bairro,  &v.cep,      &v.cidest,
                              &v.fones,   &v.sexo2,    &v.estciv2, &v.datanasc, &v.prof,
                              &v.endprof, &v.natural,  &v.zona,    &v.secao,    &v.distrito,
                              &v.titulo,  &v.rg,       &v.cpfcgc,  &v.prox,     &v.email};
    // The pointer array starts at nome, so box b writes texts[b - 2]: box 2 goes to nome and box
    // 21 to email.
    for (int b = BoxName; b <= BoxEmail; ++b)
        *texts[b - BoxName] = boxes.at(size_t(b));
    // Keeping the first ten characters drops the age that show appended after the date; a date
    // that is then invalid is stored empty.
    const QString birth = v.datanasc.left(10);
    v.datanasc = IsValidDateText(birth) ? birth : QString();
    v.filiacao = relation;
    v.data0 = today;
    v.voto = vote;
    // The panels give their lines ended by LF; notes are stored with CR LF as imported ones are,
    // which is what the relatives' birthday search and the printouts read.
    v.obs = StoredText(notes[0]);
    v.obs2 = StoredText(notes[1]);
    v.obs3 = StoredText(notes[2]);
    v.baselegal = legalBasis;
    v.datacons = consentDate;
    return v;
}

} // namespace votrana
