// Include, alter, delete and clear: each store step on its own, so that one refused field does
// not lose the rest of what was typed.
#include "entryrules.h"
#include "fields.h"
#include "history.h"
#include "logging.h"
#include "registry.h"
#include "voterrecord.h"

#include <algorithm>
#include <optional>

namespace votrana {
namespace {

const QString kFailure = QStringLiteral("Algo de errado nesta inclusão, o campo errado não sera "
                                        "cadastrado, limpe a tela e revise essa ficha.");
const QString kAnotherWorkstationWriting =
    QStringLiteral("Outra estação está gravando no cadastro neste momento; a ficha NÃO foi "
                   "incluída. Aguarde um instante e clique em Incluir novamente.");

bool confirmed(const QString &answer) {
    return !answer.isEmpty() && (answer.at(0) == u'S' || answer.at(0) == u's');
}

// Walks the run of records whose field equals key in the index's order (letter case blind).
template <typename Visit>
void walkEqualRun(Table &t, const QString &field, const QString &key, Visit visit) {
    const ColumnHandle column = t.column(field);
    t.seek(QStringLiteral("="), key);
    while (!t.noMatch() && t.hasCurrent() && CompareKeys(t.text(column), key) == 0) {
        visit(t);
        t.moveNext();
    }
}

} // namespace

std::vector<DuplicateQuestion> FindDuplicates(Table &voters, const QString &name,
                                              const QString &cpf) {
    // A walk in name order asks, record by record, the name question and then the CPF question.
    // The same questions come from the names that can raise them: the typed name and the names
    // of the records carrying the CPF, each visited as its run in the name index.
    QStringList keys{name};
    const bool checkCpf = !cpf.trimmed().isEmpty();
    const QString nome = VoterField::Nome, cpfField = VoterField::CpfCgc;
    const ColumnHandle nomeColumn = voters.column(nome), cpfColumn = voters.column(cpfField);
    if (checkCpf) {
        voters.setIndex(VoterIndex::X(7));
        walkEqualRun(voters, cpfField, cpf, [&](Table &t) {
            if (t.text(cpfColumn) == cpf)
                keys << t.text(nomeColumn);
        });
    }
    std::sort(keys.begin(), keys.end(),
              [](const QString &a, const QString &b) { return CompareKeys(a, b) < 0; });
    keys.erase(
        std::unique(keys.begin(), keys.end(),
                    [](const QString &a, const QString &b) { return CompareKeys(a, b) == 0; }),
        keys.end());
    std::vector<DuplicateQuestion> out;
    voters.setIndex(nome);
    for (const QString &key : keys) {
        walkEqualRun(voters, nome, key, [&](Table &t) {
            DuplicateQuestion q;
            q.nome = t.text(nomeColumn);
            q.sameName = q.nome == name;
            q.sameCpf = checkCpf && t.text(cpfColumn) == cpf;
            if (q.sameName || q.sameCpf)
                out.push_back(q);
        });
    }
    return out;
}

VoterRegistry::VoterRegistry(Services &s, Gates &gates, VoterSelection &selection,
                             CurrentVoter &current)
    : m_services(s), m_gates(gates), m_selection(selection), m_current(current) {}

VoterConsult IncludedOnScreen(const SaveOutcome &outcome) {
    VoterConsult out;
    if (!outcome.code.isEmpty())
        out.boxes.emplace_back(int(BoxCode), outcome.code);
    if (outcome.status == SaveOutcome::Saved)
        out.messages.push_back(
            {QStringLiteral("Inclusão efetuada com sucesso !!!"), MsgIcon::Information});
    return out;
}

namespace {
// The start-up's checks: both indexes and the fields every voter carries.
std::shared_ptr<Table> CheckedVoterArea(std::shared_ptr<Table> t) {
    t->setIndex(VoterIndex::Codigo);
    t->setIndex(VoterIndex::Nome);
    for (const QString &f : {VoterField::Data0, VoterField::Codigo})
        if (!t->hasField(f))
            throw StoreError(QStringLiteral("Campo %1 não existe em %2").arg(f, t->name()),
                             StoreError::Missing);
    return t;
}
} // namespace

std::shared_ptr<Table> OpenVoterArea(Store &store) {
    return CheckedVoterArea(store.open(Area::Voters));
}

Table &VoterRegistry::voters() {
    if (!m_voters)
        m_voters = CheckedVoterArea(OpenRecorded(m_services.store, m_services.clock, Area::Voters));
    return *m_voters;
}

void VoterRegistry::reopenVoters() {
    if (m_voters)
        m_voters->close();
    m_voters.reset();
    voters();
}

void VoterRegistry::failed() {
    m_services.dialogs.message(kFailure);
}

Voter VoterRegistry::stamped(Voter voter) const {
    voter.data0 = today(); // the day the record was last included or altered
    return voter;
}

void VoterRegistry::seekName(const QString &name) {
    try {
        voters().setIndex(VoterIndex::Nome);
        voters().seek(QStringLiteral("="), name);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
}

QString VoterRegistry::statusLine(bool loading) {
    qint64 count = 0;
    try {
        count = voters().recordCount();
        // The count leaves the registry's cursor on the first record: the arrows and "Excluir"
        // start there, wherever the last consult or walk left it.
        if (count > 0)
            voters().moveFirst();
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    return QStringLiteral("          Arquivo com ") + QString::number(count) +
           (loading ? QStringLiteral(" Cadastros ") : QStringLiteral(" cadastros "));
}

void VoterRegistry::emptyConsultResults() {
    m_selection.forgetEntries();
}

VoterConsult VoterRegistry::LoadScreen() {
    VoterConsult out;
    emptyScreen(out);
    out.status = statusLine(true);
    return out;
}

void VoterRegistry::emptyScreen(VoterConsult &out) {
    // The empty screen is a blank voter carrying today's card date and the standard notes; the
    // leader's companion box belongs to no field, so it is emptied on its own.
    Voter blank;
    blank.titulo = today().toString(QStringLiteral("dd/MM/yyyy"));
    blank.obs = m_services.settings.text(SettingField::ObsInq);
    blank.obs2 = m_services.settings.text(SettingField::ObsFia);
    blank.obs3 = m_services.settings.text(SettingField::ObsRep);
    out.boxes.emplace_back(int(BoxLeader), QString());
    out.record = std::move(blank);
    out.clearResults = true;
    m_listedEntries.clear();
    m_listedCodes.clear();
    out.resultsText = QStringLiteral(" Opções de pesquisa :");
    emptyConsultResults();
    m_recordOnScreen.clear();
    out.focus = BoxName;
}

VoterConsult VoterRegistry::ClearVoterScreen() {
    VoterConsult out;
    try {
        voters().setIndex(VoterIndex::Nome);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    out.resetOverlays = true;
    try {
        reopenVoters();
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    emptyScreen(out);
    out.status = statusLine(false);
    return out;
}

SaveOutcome VoterRegistry::Include(const Voter &voter) {
    SaveOutcome out;
    const QString &name = voter.nome;
    if (name.trimmed().isEmpty()) {
        m_services.dialogs.message(
            QStringLiteral("Para incluir uma ficha primeiro digite o nome completo e "
                           "todos os dados do eleitor"));
        return out;
    }
    Table &t = voters();
    std::vector<DuplicateQuestion> questions;
    try {
        questions = FindDuplicates(t, name, voter.cpfcgc);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "duplicate search", e);
        failed();
    }
    out.status = SaveOutcome::Declined;
    for (const DuplicateQuestion &q : questions) {
        if (q.sameName) {
            const QString a = m_services.dialogs.input(
                QStringLiteral("AVISO - Este nome  já existe !!!\r\n\r\nIncluir assim mesmo ????"),
                QString(), QStringLiteral("Não"));
            if (!confirmed(a)) {
                m_services.dialogs.message(QStringLiteral("Ficha nao incluida"));
                return out;
            }
        }
        if (q.sameCpf) {
            const QString a = m_services.dialogs.input(
                QStringLiteral("AVISO - Este CPF  já existe em nome de \r\n") + q.nome +
                    QStringLiteral("\r\n\r\nIncluir assim mesmo ????"),
                QString(), QStringLiteral("Não"));
            if (!confirmed(a)) {
                m_services.dialogs.message(QStringLiteral("Ficha nao incluida"));
                return out;
            }
        }
    }
    out.status = SaveOutcome::Failed;
    // The code is taken and the record added under one write lock, so that two workstations
    // including at the same moment never carry the same code.
    // Without the lock nothing is stored: a code taken outside it could be taken twice.
    std::optional<Transaction> tx;
    try {
        tx.emplace(t);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "take the voters' write lock", e);
        m_services.dialogs.message(e.kind() == StoreError::Busy ? kAnotherWorkstationWriting
                                                                : kFailure);
        return out;
    }
    QString code;
    try {
        code = NextVoterCode(t);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "next voter code", e);
        failed();
    }
    if (code.isEmpty())
        return out;
    bool added = false;
    try {
        t.addNew();
        try {
            t.setValue(VoterField::Codigo, code);
        } catch (const StoreError &e) {
            LogFailure(lcStore, "new voter's code", e);
            failed();
        }
        out.code = code;
        stamped(voter).write(t, [this](const QString &) { failed(); });
        t.update();
        added = true;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "voter include", e);
        failed();
    }
    try {
        if (tx)
            tx->commit();
    } catch (const StoreError &e) {
        LogFailure(lcStore, "voter include commit", e);
        failed();
        added = false;
    }
    if (added)
        out.status = SaveOutcome::Saved;
    return out;
}

SaveOutcome VoterRegistry::Alter(const Voter &voter) {
    SaveOutcome out;
    const QString &name = voter.nome;
    if (m_recordOnScreen.isEmpty() || name.trimmed().isEmpty()) {
        m_services.dialogs.message(
            QStringLiteral("Alteração NÃO VALIDA , favor limpar a tela entrar na ficha "
                           "novamente para fazer a modificação."),
            MsgIcon::Information);
        seekName(name);
        return out;
    }
    if (gateClosed()) {
        out.status = SaveOutcome::Locked;
        return out;
    }
    const QString &code = voter.codigo;
    if (code.isEmpty()) {
        m_services.dialogs.message(
            QStringLiteral("Primeiro inclua uma ficha, para depois alterar"));
        return out;
    }
    Table &t = voters();
    bool found = false;
    try {
        t.setIndex(VoterIndex::Codigo);
        t.seek(QStringLiteral("="), code);
        found = !t.noMatch() && t.text(VoterField::Codigo) == code;
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    if (!found) {
        m_services.dialogs.message(QStringLiteral("Alteração NÃO VALIDA ."), MsgIcon::Information);
        seekName(name);
        return out;
    }
    out.code = code;
    out.status = SaveOutcome::Failed;
    // A field the table refuses is reported and the rest still stored; a record that could not
    // be edited or committed was not altered, and saying so would be false.
    try {
        t.edit();
        stamped(voter).write(t, [this](const QString &) { failed(); });
        t.update();
        out.status = SaveOutcome::Saved;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "voter alteration", e);
        failed();
    }
    if (out.status == SaveOutcome::Saved)
        m_services.dialogs.message(QStringLiteral("Alteração efetuada com sucesso !!!"),
                                   MsgIcon::Information);
    seekName(name);
    return out;
}

bool VoterRegistry::gateClosed() {
    if (AlterationsGateOpen(m_gates))
        return false;
    m_services.dialogs.message(QStringLiteral("Após este aviso digite senha para acesso !!!"));
    return true;
}

VoterConsult VoterRegistry::DeleteVoter() {
    VoterConsult out;
    if (gateClosed()) {
        out.unlockBox = true;
        return out;
    }
    Table &t = voters();
    QString name, code;
    try {
        name = t.text(VoterField::Nome);
        code = t.text(VoterField::Codigo);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    // The code tells apart voters of one name, so the user knows which one goes.
    if (!m_services.dialogs.okCancel(QStringLiteral("Ficha : ") + name +
                                         QStringLiteral("  (Código ") + code +
                                         QStringLiteral(")\r\nCerteza de Apagar está Ficha "),
                                     MsgIcon::Critical, true))
        return out;
    try {
        t.remove();
    } catch (const StoreError &e) {
        LogFailure(lcStore, "voter deletion", e);
        // Nothing was deleted: saying so would be false, and the screen keeps what it shows.
        failed();
        return out;
    }
    m_services.dialogs.message(QStringLiteral("Ficha Apagada !!!"), MsgIcon::Information);
    return ClearVoterScreen();
}

bool VoterRegistry::UnlockWith(const QString &boxText) {
    if (UnlockAlterations(m_gates, boxText))
        return true;
    m_services.dialogs.message(QStringLiteral("Senha incorreta !!!"));
    return false;
}

void VoterRegistry::LeaveScreen(const QString &address, const QString &code) {
    m_current.lastVoterAddress = address;
    m_current.code = code;
}

} // namespace votrana
