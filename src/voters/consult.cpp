// "Consultar": a name prefix by index seek, a prefix over another box's field, or a "[" substring
// search whose matching runs inside the store; the substring search writes the selection file
// and the consult results that the reports read.
#include "fields.h"
#include "logging.h"
#include "registry.h"
#include "textfile.h"
#include "voterrecord.h"

namespace votrana {
namespace {

constexpr int kListLimit = 3000;

// The field a consult searches for a box; the "Seção" box carries the notes search.
QString ConsultField(int box) {
    switch (box) {
    case BoxLeader:
        return VoterField::NomeLid;
    case BoxSection:
        return VoterField::Obs;
    default:
        return BoxField(box);
    }
}

QString countText(qint64 n) {
    return u' ' + QString::number(n);
}

} // namespace

QString ConsultEntry(const QString &nome, const QString &value) {
    return nome.leftJustified(kListNameWidth, u' ', true) + QStringLiteral(" | ") + value;
}

VoterQuery VoterQuery::of(const VoterForm &form) {
    VoterQuery q;
    q.boxes = form.boxes;
    q.leader = form.leader;
    q.notes = form.notes[0];
    return q;
}

void ShowOnForm(const VoterConsult &result, VoterForm &form, const QDate &today) {
    for (const auto &[box, text] : result.boxes)
        form.boxes.at(size_t(box)) = text;
    if (result.record)
        form.show(*result.record, today);
}

// Lists every record whose field contains the box's text.
void VoterRegistry::consultSubstring(int box, const QString &field, const QString &text,
                                     VoterConsult &out) {
    Table &t = voters();
    const QString raw = text.mid(1);
    const QString fragment = raw.left(100).trimmed().toUpper();
    const bool notes = box == BoxSection;
    QStringList codes;
    qint64 count = 0;
    try {
        const ColumnHandle value = t.column(field), nome = t.column(VoterField::Nome),
                           codigo = t.column(VoterField::Codigo);
        const FieldFilter filter{field, fragment, FieldFilter::Contains};
        bool on = t.nextMatching(filter, true);
        while (on) {
            ++count;
            // Past the list only the code is kept, so nothing else is read.
            if (out.entries.size() < kListLimit) {
                QString shown = t.text(value).toUpper();
                if (notes) {
                    const qsizetype at = shown.indexOf(raw.toUpper());
                    shown = shown.mid(std::max<qsizetype>(at, 0), 100);
                }
                out.entries << ConsultEntry(t.text(nome), shown);
                out.codes << t.text(codigo);
            }
            codes << t.text(codigo).toUpper();
            on = t.nextMatching(filter, false);
        }
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    out.count = count;
    m_listedEntries << out.entries;
    m_listedCodes << out.codes;
    // The results keep the first entries of the list, the selection every code.
    m_selection.replace(codes, out.entries);
    out.resultsText = countText(count) + QStringLiteral(" Fichas Selecionadas");
    if (count > kListLimit) {
        out.messages.push_back(
            {QStringLiteral("Encontradas ") + countText(count) +
             QStringLiteral(" fichas, serão mostradas ate a 3.000 aqui na tela nas "
                            "opçoes de pesquisa,\r\n\r\n mas todas as ") +
             countText(count) +
             QStringLiteral(" poderao ser impressas nos relatorios caso deseje")});
        out.resultsText = countText(count) + QStringLiteral(" Fichas Selecionadas - parcial");
    }
}

VoterConsult VoterRegistry::Consult(const VoterQuery &query) {
    VoterConsult out;
    consult(query, out);
    return out;
}

void VoterRegistry::consult(VoterQuery query, VoterConsult &out) {
    auto setBox = [&](int b, const QString &text) {
        query.boxes.at(size_t(b)) = text;
        out.boxes.emplace_back(b, text);
    };
    auto box = [&](int b) { return query.boxes.at(size_t(b)); };
    auto tell = [&](const QString &text, MsgIcon icon = MsgIcon::None) {
        out.messages.push_back({text, icon});
    };
    setBox(BoxName, box(BoxName).trimmed());
    try {
        reopenVoters();
        voters().setIndex(VoterIndex::Nome);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    Table &t = voters();
    if (query.notes.startsWith(u'['))
        setBox(BoxSection, query.notes);
    const QString &leader = query.leader;
    if (!leader.isEmpty()) {
        bool anyBox = leader.startsWith(u'[');
        for (int b = 1; b <= 20 && !anyBox; ++b)
            anyBox = !box(b).trimmed().isEmpty();
        setBox(anyBox ? BoxLeader : BoxName, leader);
    }
    int chosen = -1;
    for (int b = 1; b <= 20 && chosen < 0; ++b)
        if (b != BoxCardDate && !box(b).trimmed().isEmpty())
            chosen = b;
    if (chosen < 0) {
        tell(QStringLiteral("primiro digite alguma informação para depois clciar em consultar"));
        return;
    }
    emptyConsultResults();
    // Surrounding blanks would make the prefix test fail on every record.
    const QString text = box(chosen).trimmed().toUpper();
    setBox(chosen, text);
    const QString field = ConsultField(chosen);
    bool seekFailed = false;
    bool matched = false;
    const QString noRecord = QStringLiteral(" Não existe está Ficha !!!");
    try {
        t.moveFirst();
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    if (!t.hasCurrent()) {
        // An empty table has nothing to search: the selection file and the list stay as they are.
        tell(noRecord, MsgIcon::Warning);
        return;
    }
    try {
        if (chosen == BoxName && !text.startsWith(u'[')) {
            t.seek(QStringLiteral(">="), text);
            // The index orders accents with their base letter, so the prefix test ignores them
            // too: "JOSE" finds "JOSÉ", and "MAR" passes "MÁRCIA" on its way to "MARCOS".
            if (t.noMatch() || !FoldForKey(t.text(VoterField::Nome)).startsWith(FoldForKey(text))) {
                seekFailed = t.noMatch();
                tell(QStringLiteral(" Cadastro não encontrado !!!"));
                t.setIndex(QString());
                try {
                    t.moveFirst();
                } catch (const StoreError &e) {
                    LogFailure(lcStore, __func__, e);
                }
            } else {
                m_selection.replace({}, {});
                matched = true;
            }
        } else if (text.startsWith(u'[')) {
            consultSubstring(chosen, field, text, out);
            // The record shown is the first of the results list, by its code, not another of
            // its name; the list keeps the entries of earlier consults until the screen is
            // cleared.
            const QString first =
                out.count > 0 ? m_listedEntries.value(0).left(kListNameWidth) : QString();
            if (!first.isEmpty()) {
                seekFailed = !findByCode(m_listedCodes.value(0), out);
                if (seekFailed) {
                    QString key = first;
                    while (key.endsWith(u' '))
                        key.chop(1);
                    t.seek(QStringLiteral(">="), key);
                    seekFailed = t.noMatch();
                    if (!seekFailed) {
                        out.record = Voter::read(t);
                        m_recordOnScreen = out.record->nome;
                    }
                }
            } else {
                try {
                    t.moveLast();
                    t.moveNext();
                } catch (const StoreError &e) {
                    LogFailure(lcStore, __func__, e);
                }
            }
        } else {
            m_selection.replace({}, {});
            matched = t.hasCurrent() &&
                      t.nextMatching(FieldFilter{field, text, FieldFilter::StartsWith}, true);
        }
        if (matched) {
            const QString name = t.text(VoterField::Nome);
            const QString code = t.text(VoterField::Codigo);
            const bool byName = chosen == BoxName;
            const QString folded = FoldForKey(text);
            auto begins = [&](const QString &value) {
                return byName ? FoldForKey(value).startsWith(folded) : value.startsWith(text);
            };
            // The run of consecutive records, in name order, whose field begins with the text.
            qint64 run = 0;
            const ColumnHandle fieldColumn = t.column(field);
            while (t.hasCurrent() && begins(t.text(fieldColumn))) {
                ++run;
                t.moveNext();
            }
            out.count = run;
            out.resultsText = countText(run) + QStringLiteral(" Fichas encontradas");
            // The record shown is the one found, by its code, even when others share its name.
            seekFailed = !findByCode(code, out);
            if (seekFailed) {
                t.setIndex(VoterIndex::Nome);
                t.seek(QStringLiteral("="), name);
                seekFailed = t.noMatch();
                if (!seekFailed) {
                    out.record = Voter::read(t);
                    m_recordOnScreen = out.record->nome;
                }
            }
        }
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    if (!t.hasCurrent() || seekFailed)
        tell(noRecord, MsgIcon::Warning);
}

bool VoterRegistry::findByCode(const QString &code, VoterConsult &out) {
    if (code.isEmpty())
        return false;
    Table &t = voters();
    try {
        t.setIndex(VoterIndex::Codigo);
        t.seek(QStringLiteral("="), code);
        const bool found = !t.noMatch() && t.hasCurrent();
        t.setIndex(VoterIndex::Nome); // keeps the record, so the arrows walk by name from it
        if (found) {
            out.record = Voter::read(t);
            m_recordOnScreen = out.record->nome;
        }
        return found;
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    return false;
}

VoterConsult VoterRegistry::Choose(const QString &entry, const VoterQuery &query) {
    VoterConsult out;
    const QString code = m_listedCodes.value(int(m_listedEntries.indexOf(entry)));
    VoterQuery chosen = query;
    for (const auto &[b, text] :
         {std::pair{int(BoxCode), QString()}, std::pair{int(BoxLeader), QString()},
          std::pair{int(BoxName), entry.left(kListNameWidth)}}) {
        chosen.boxes.at(size_t(b)) = text;
        out.boxes.emplace_back(b, text);
    }
    consult(chosen, out);
    // The entry chosen is one record: shown by its code, not the first of its name.
    findByCode(code, out);
    out.focus = BoxName;
    return out;
}

VoterConsult VoterRegistry::ConsultNotes(const VoterQuery &query) {
    VoterConsult out;
    const QString answer = m_services.dialogs.input(QStringLiteral(
        "Digite um texto que deseja pesquisar e todas as fichas com esse texto serão "
        "selecionadas no campo de opções de pesquisa :\r\nExemplo , escreva 'Esporte que "
        "gosta : futebol' e todas as fichas preenchidas dessa forma serão mostradas."));
    if (answer.isEmpty())
        return out;
    VoterQuery notes = query;
    const QString typed = u'[' + answer.trimmed();
    notes.boxes.at(size_t(BoxSection)) = typed;
    out.boxes.emplace_back(int(BoxSection), typed);
    consult(notes, out);
    return out;
}

VoterConsult VoterRegistry::Navigate(int arrow) {
    VoterConsult out;
    Table &t = voters();
    bool ok = false;
    try {
        switch (arrow) {
        case 0:
            t.moveFirst();
            break;
        case 1:
            t.movePrevious();
            break;
        case 2:
            t.moveNext();
            break;
        default:
            t.moveLast();
            break;
        }
        ok = t.hasCurrent();
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    if (!ok) {
        out.messages.push_back({QStringLiteral(" Limite deste Fichario. ")});
        // Step back onto the record on screen, so the next arrow starts from it.
        try {
            if (arrow == 1)
                t.moveNext();
            else if (arrow == 2)
                t.movePrevious();
        } catch (const StoreError &e) {
            LogFailure(lcStore, __func__, e);
        }
        return out;
    }
    out.record = Voter::read(t);
    m_recordOnScreen = out.record->nome;
    return out;
}

QStringList VoterRegistry::LeaderList() {
    QStringList out;
    try {
        out = LeaderCounts(voters());
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        try {
            voters().setIndex(VoterIndex::Nome);
        } catch (const StoreError &again) {
            LogFailure(lcStore, __func__, again);
        }
    }
    return out;
}

} // namespace votrana
