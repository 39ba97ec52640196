#include "voterrecord.h"
#include "fields.h"
#include "logging.h"
#include "textfile.h"

namespace votrana {
namespace {

struct BoxDef {
    const QString *field; // null for the leader list, which is no box of the record
    const char *caption;
};

// Box number -> field and label caption, exactly as the screen draws them.
const BoxDef kBoxes[kVoterBoxes] = {
    {&VoterField::Codigo, "Código     :     "},   {nullptr, "Liderança Política :"},
    {&VoterField::Nome, "Nome       :"},           {&VoterField::Endereco, "  Endereço:"},
    {&VoterField::Bairro, "Bairro      :"},        {&VoterField::Cep, "C E P :"},
    {&VoterField::CidEst, "Cid Est      :"},       {&VoterField::Fones, "Fones      :"},
    {&VoterField::Sexo, "Sexo       :"},          {&VoterField::EstCiv, "Estado Civil :"},
    {&VoterField::DataNasc, "Data Nasc :"},        {&VoterField::Prof, "Profissão :"},
    {&VoterField::EndProf, "Local Voto :"},        {&VoterField::Natural, "     Natural :"},
    {&VoterField::Zona, "Zona :"},                 {&VoterField::Secao, "Seção :"},
    {&VoterField::Distrito, "Distrito :"},         {&VoterField::Titulo, "Data Ficha :"},
    {&VoterField::Rg, "         RG :"},            {&VoterField::CpfCgc, "CPF :"},
    {&VoterField::Prox, "Data Proxímo Contato :"}, {&VoterField::Email, " E-mail :"},
};

QString textOf(const Table &t, const QString &field) { return t.text(field); }

} // namespace

QString BoxField(int box) {
    return box >= 0 && box < kVoterBoxes && kBoxes[box].field ? *kBoxes[box].field : QString();
}

QString BoxCaption(int box) {
    return box >= 0 && box < kVoterBoxes ? QString::fromUtf8(kBoxes[box].caption) : QString();
}

QString BoxAccessibleName(int box) {
    QString s = BoxCaption(box);
    s.remove(u':');
    return s.trimmed();
}

VoterRecord VoterRecord::read(const Table &t) {
    VoterRecord r;
    r.codigo = textOf(t, VoterField::Codigo);
    r.nomelid = textOf(t, VoterField::NomeLid);
    r.nome = textOf(t, VoterField::Nome);
    r.endereco = textOf(t, VoterField::Endereco);
    r.bairro = textOf(t, VoterField::Bairro);
    r.cep = textOf(t, VoterField::Cep);
    r.cidest = textOf(t, VoterField::CidEst);
    r.fones = textOf(t, VoterField::Fones);
    r.sexo2 = textOf(t, VoterField::Sexo);
    r.estciv2 = textOf(t, VoterField::EstCiv);
    r.datanasc = textOf(t, VoterField::DataNasc);
    r.prof = textOf(t, VoterField::Prof);
    r.endprof = textOf(t, VoterField::EndProf);
    r.natural = textOf(t, VoterField::Natural);
    r.zona = textOf(t, VoterField::Zona);
    r.secao = textOf(t, VoterField::Secao);
    r.distrito = textOf(t, VoterField::Distrito);
    r.titulo = textOf(t, VoterField::Titulo);
    r.rg = textOf(t, VoterField::Rg);
    r.cpfcgc = textOf(t, VoterField::CpfCgc);
    r.prox = textOf(t, VoterField::Prox);
    r.email = textOf(t, VoterField::Email);
    r.filiacao = textOf(t, VoterField::Filiacao);
    r.data0 = t.value(VoterField::Data0).toDate();
    const QVariant v = t.value(VoterField::Voto);
    r.voto = v.isValid() ? int(v.toLongLong()) : 2;
    if (r.voto < 0 || r.voto > 2)
        r.voto = 2;
    r.obs = textOf(t, VoterField::Obs);
    r.obs2 = textOf(t, VoterField::Obs2);
    r.obs3 = textOf(t, VoterField::Obs3);
    return r;
}

QString VoterRecord::boxValue(int box) const {
    const QString *values[kVoterBoxes] = {&codigo, &nomelid, &nome,     &endereco, &bairro,  &cep,
                                          &cidest, &fones,   &sexo2,    &estciv2,   &datanasc, &prof,
                                          &endprof, &natural, &zona,    &secao,     &distrito, &titulo,
                                          &rg,     &cpfcgc,  &prox,     &email};
    return box >= 0 && box < kVoterBoxes ? *values[box] : QString();
}

QDate DateFromText(const QString &text) {
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

bool IsValidDateText(const QString &text) { return DateFromText(text).isValid(); }

QString AgeText(const QDate &birth, const QDate &today) {
    // Days lived, counted from the store's date origin, read back as a year: an approximation
    // that turns over about a month early and wraps at 100, which the reports rely on.
    const qint64 d = birth.daysTo(today);
    const int year = QDate(1899, 12, 30).addDays(d + 30).year();
    const int two = ((year % 100) + 100) % 100;
    if (two == 0)
        return QString();
    return QStringLiteral("%1").arg(two, 2, 10, QLatin1Char('0'));
}

QString BirthDateWithAge(const QString &datanasc, const QDate &today) {
    const QString first = datanasc.left(10);
    const QDate birth = DateFromText(first);
    if (!birth.isValid())
        return datanasc;
    const QString age = AgeText(birth, today);
    if (age.isEmpty())
        return first;
    return first + QStringLiteral("    ") + age + QStringLiteral("  Anos");
}

QString MaritalStatusWord(const QString &estciv2) {
    switch (estciv2.isEmpty() ? 0 : estciv2.at(0).unicode()) {
    case 'S':
        return QStringLiteral("Solteiro(a)");
    case 'D':
        return QStringLiteral("Divorciado(a)");
    case 'C':
        return QStringLiteral("Casado(a)");
    case 'V':
        return QStringLiteral("Viuvo(a)");
    default:
        return QString();
    }
}

QString LeaderDisplay(const QString &nomelid) {
    return nomelid == QStringLiteral("S") ? QStringLiteral("SIM") : nomelid;
}

QString ShowVoterRecord(const Table &voters, VoterScreen &screen, const QDate &today) {
    const VoterRecord r = VoterRecord::read(voters);
    screen.setBox(BoxCode, r.codigo);
    screen.setLeader(LeaderDisplay(r.nomelid));
    for (int b = BoxName; b < kVoterBoxes; ++b)
        screen.setBox(b, r.boxValue(b));
    screen.setBox(BoxMarital, MaritalStatusWord(r.estciv2));
    screen.setBox(BoxBirth, BirthDateWithAge(r.datanasc, today));
    screen.setRelation(r.filiacao);
    screen.setNotes(0, r.obs);
    screen.setNotes(1, r.obs2);
    screen.setNotes(2, r.obs3);
    screen.setVote(r.voto);
    return r.nome;
}

qint64 CodeValue(const QString &code) {
    qint64 v = 0;
    int digits = 0;
    for (QChar c : QStringView(code).trimmed()) {
        if (!c.isDigit() || c.unicode() > 127 || digits == 18)
            break;
        v = v * 10 + (c.unicode() - '0');
        ++digits;
    }
    return v;
}

QString NextVoterCode(Table &voters) {
    voters.setIndex(QString());
    const qint64 count = voters.recordCount();
    qint64 best = 0;
    if (count > 0) {
        voters.moveLast();
        for (qint64 n = 0; n < 100 && voters.hasCurrent();) {
            best = std::max(best, CodeValue(voters.text(VoterField::Codigo)));
            voters.movePrevious();
            if (++n >= count)
                break;
        }
    }
    // The best recent code may already be carried by an older record: move on to a free one.
    qint64 code = best + 1;
    voters.setIndex(VoterIndex::Codigo);
    for (;;) {
        voters.seek(QStringLiteral("="), QString::number(code));
        if (voters.noMatch())
            break;
        ++code;
    }
    voters.setIndex(QString());
    return QString::number(code);
}

void WriteScreenIntoRecord(Table &voters, const VoterScreen &screen, const QDate &today,
                           bool altering, const std::function<void()> &failed) {
    auto put = [&](const QString &field, const QVariant &value) {
        try {
            voters.setValue(field, value);
        } catch (const StoreError &e) {
            LogFailure(lcStore, "voter field", e);
            failed();
        }
    };
    QString leader = screen.leader().left(kLeaderWidth).toUpper();
    if (altering)
        leader = leader.trimmed();
    put(VoterField::NomeLid, leader);
    for (int b = BoxName; b <= BoxEmail; ++b) {
        const QString text = screen.box(b);
        if (b == BoxBirth) {
            put(BoxField(b), IsValidDateText(text.left(10)) ? text.left(10) : QString());
        } else if (b == BoxNextContact) {
            if (IsValidDateText(text))
                put(BoxField(b), text);
        } else {
            put(BoxField(b), text);
        }
    }
    put(VoterField::Filiacao, screen.relation());
    put(VoterField::Data0, today);
    put(VoterField::Voto, screen.vote());
    // The panels give their lines ended by LF; notes are stored with CR LF as imported ones are,
    // which is what the relatives' birthday search and the printouts read.
    put(VoterField::Obs, CrLfLines(screen.notes(0)));
    put(VoterField::Obs2, CrLfLines(screen.notes(1)));
    put(VoterField::Obs3, CrLfLines(screen.notes(2)));
}

} // namespace votrana
