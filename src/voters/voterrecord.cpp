#include "voterrecord.h"

namespace votrana {
namespace {

struct BoxDef {
    const char *field;
    const char *caption;
};

// Box number -> field and label caption, exactly as the screen draws them.
constexpr BoxDef kBoxes[kVoterBoxes] = {
    {"CODIGO", "Código     :     "},   {"", "Liderança Política :"},
    {"NOME", "Nome       :"},           {"ENDERECO", "  Endereço:"},
    {"bairro", "Bairro      :"},        {"cep", "C E P :"},
    {"CIDEST", "Cid Est      :"},       {"fones", "Fones      :"},
    {"sexo2", "Sexo       :"},          {"estciv2", "Estado Civil :"},
    {"datanasc", "Data Nasc :"},        {"prof", "Profissão :"},
    {"ENDPROF", "Local Voto :"},        {"natural", "     Natural :"},
    {"zona", "Zona :"},                 {"secao", "Seção :"},
    {"distrito", "Distrito :"},         {"titulo", "Data Ficha :"},
    {"rg", "         RG :"},            {"cpfcgc", "CPF :"},
    {"prox", "Data Proxímo Contato :"}, {"email", " E-mail :"},
};

QString textOf(const Table &t, const char *field) { return t.text(QLatin1String(field)); }

} // namespace

QString BoxField(int box) {
    return box >= 0 && box < kVoterBoxes ? QLatin1String(kBoxes[box].field) : QString();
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
    r.codigo = textOf(t, "CODIGO");
    r.nomelid = textOf(t, "NOMELID");
    r.nome = textOf(t, "NOME");
    r.endereco = textOf(t, "ENDERECO");
    r.bairro = textOf(t, "bairro");
    r.cep = textOf(t, "cep");
    r.cidest = textOf(t, "CIDEST");
    r.fones = textOf(t, "fones");
    r.sexo2 = textOf(t, "sexo2");
    r.estciv2 = textOf(t, "estciv2");
    r.datanasc = textOf(t, "datanasc");
    r.prof = textOf(t, "prof");
    r.endprof = textOf(t, "ENDPROF");
    r.natural = textOf(t, "natural");
    r.zona = textOf(t, "zona");
    r.secao = textOf(t, "secao");
    r.distrito = textOf(t, "distrito");
    r.titulo = textOf(t, "titulo");
    r.rg = textOf(t, "rg");
    r.cpfcgc = textOf(t, "cpfcgc");
    r.prox = textOf(t, "prox");
    r.email = textOf(t, "email");
    r.filiacao = textOf(t, "filiacao");
    r.data0 = t.value(QStringLiteral("data0")).toDate();
    const QVariant v = t.value(QStringLiteral("voto"));
    r.voto = v.isValid() ? int(v.toLongLong()) : 2;
    if (r.voto < 0 || r.voto > 2)
        r.voto = 2;
    r.obs = textOf(t, "OBS");
    r.obs2 = textOf(t, "OBS2");
    r.obs3 = textOf(t, "OBS3");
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
            best = std::max(best, CodeValue(voters.text(QStringLiteral("CODIGO"))));
            voters.movePrevious();
            if (++n >= count)
                break;
        }
    }
    // The best recent code may already be carried by an older record: move on to a free one.
    qint64 code = best + 1;
    voters.setIndex(QStringLiteral("codigo"));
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
        } catch (const StoreError &) {
            failed();
        }
    };
    QString leader = screen.leader().left(kLeaderWidth).toUpper();
    if (altering)
        leader = leader.trimmed();
    put(QStringLiteral("NOMELID"), leader);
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
    put(QStringLiteral("filiacao"), screen.relation());
    put(QStringLiteral("data0"), today);
    put(QStringLiteral("voto"), screen.vote());
    put(QStringLiteral("OBS"), screen.notes(0));
    put(QStringLiteral("OBS2"), screen.notes(1));
    put(QStringLiteral("OBS3"), screen.notes(2));
}

} // namespace votrana
