// The main window's menu bar and the settings menu, and what each item opens.
#include "dadoscand.h"
#include "exitbackup.h"
#include "gates.h"
#include "placeholder.h"
#include "redeform.h"
#include "restorescreen.h"
#include "twork.h"

namespace votrana {

namespace {

// Makes an action owned by parent and gives it an object name, so findChild can reach it by name;
// a & in the caption marks its Alt shortcut letter.
QAction *item(QObject *parent, const QString &caption, const char *name) {
    auto *a = new QAction(caption, parent);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

// Needs menu to exist already, since it starts as nullptr and is used without a check.
void TWork::buildMenus() {
    menu->setObjectName(QStringLiteral("menu"));
    menu->setAccessibleName(QStringLiteral("Menu principal"));
    // The captions carry their own blank padding; the bar adds little so that all fit the width.
    menu->setStyleSheet(
        QStringLiteral("QMenuBar { background: #0b1a3a; color: white; font-size: 8pt; "
                       "border-bottom: 1px solid #c9a227; }"
                       "QMenuBar::item { padding: 4px 0px; background: transparent; }"
                       "QMenuBar::item:selected { background: #c9a227; color: #0b1a3a; }"
                       "QMenu { background: #f4f4f4; color: black; }"
                       "QMenu::item:selected { background: #c9a227; color: #0b1a3a; }"));
    // These six go straight on the bar rather than in a drop-down, so a click on the bar item
    // triggers it at once.
    clientes = item(this, QStringLiteral("   &CADASTRO DE ELEITORES   "), "clientes");
    relat = item(this, QStringLiteral("  &RELATÓRIOS  "), "relat");
    AGENDA = item(this, QStringLiteral("  &AGENDA DO CANDIDATO  "), "AGENDA");
    CTAFG = item(this, QStringLiteral("   CON&TAS A PAGAR   "), "CTAFG");
    CONTAS = item(this, QStringLiteral("   CON&TAS A RECEBER   "), "CONTAS");
    est = item(this, QStringLiteral("   &ESTATÍSTICA   "), "est");
    for (QAction *a : {clientes, relat, AGENDA, CTAFG, CONTAS, est})
        menu->addAction(a);

    // The settings drop-down is made and owned by the bar itself; only its items are actions made
    // here.
    configuracoes = menu->addMenu(QStringLiteral(" CONFIGURAÇÕES DO SISTEMA  "));
    configuracoes->setObjectName(QStringLiteral("configuracoes"));
    editcli = item(this, QStringLiteral("Padrões das Fichas do Sistema"), "editcli");
    dimob = item(this, QStringLiteral("Dados do Candidato"), "dimob");
    cr = item(this, QStringLiteral("Configuração da Rede"), "cr");
    wewww = item(this, QStringLiteral("Padrão de horários da Agenda"), "wewww");
    cd = item(this, QStringLiteral("Cópia em Pendrive - Backup"), "cd");
    sdfsdffff = item(this, QStringLiteral("Ativar Ajuda Interativa"), "sdfsdffff");
    sdfsdf = item(this, QStringLiteral("Trocar Tela de Fundo"), "sdfsdf");
    ssdf = item(this, QStringLiteral("Mostrar botão Aulas e Tela de Fundo"), "ssdf");
    ssdf->setCheckable(true);
    troca1 = item(this, QStringLiteral("&Troca senha de Acesso"), "troca1");
    troca3 = item(this, QStringLiteral("&Troca senha de Alterações"), "troca3");
    troca2 = item(this, QStringLiteral("&Troca senha de Contas"), "troca2");
    for (QAction *a : {editcli, dimob, cr, wewww, cd})
        configuracoes->addAction(a);
    // Restore is kept only in this local, so its handler is wired here instead of with the others
    // below.
    QAction *restaurar = item(this, QStringLiteral("Restaurar cópia de segurança"), "restaurar");
    configuracoes->addAction(restaurar);
    connect(restaurar, &QAction::triggered, this, [this] { OpenRestoreScreen(m_app, this); });
    configuracoes->addSeparator();
    for (QAction *a : {sdfsdffff, sdfsdf, ssdf})
        configuracoes->addAction(a);
    configuracoes->addSeparator();
    for (QAction *a : {troca1, troca3, troca2})
        configuracoes->addAction(a);

    // Several handlers reset gates before opening: alterationsUnlocked goes false so protected
    // changes ask their password again, and accountsLocked goes true before either accounts
    // screen.
    connect(clientes, &QAction::triggered, this, &TWork::openRegistry);
    connect(relat, &QAction::triggered, this, &TWork::openReports);
    connect(AGENDA, &QAction::triggered, this, [this] {
        m_app.gates.alterationsUnlocked = false;
        openAgenda();
    });
    // Payables pass false, which makes openAccounts delete any open accounts screen and load it
    // afresh.
    connect(CTAFG, &QAction::triggered, this, [this] {
        m_app.gates.accountsLocked = true;
        openAccounts(false);
    });
    // Receivables reset both gates and keep an open accounts screen as it was left.
    connect(CONTAS, &QAction::triggered, this, [this] {
        m_app.gates.alterationsUnlocked = false;
        m_app.gates.accountsLocked = true;
        openAccounts(true);
    });
    connect(est, &QAction::triggered, this, &TWork::openStatistics);
    connect(editcli, &QAction::triggered, this, [this] {
        m_app.gates.alterationsUnlocked = false;
        openTexts();
    });
    connect(dimob, &QAction::triggered, this, &TWork::openCandidateForm);
    connect(cr, &QAction::triggered, this, [this] {
        m_app.gates.alterationsUnlocked = false;
        openNetworkForm();
    });
    connect(wewww, &QAction::triggered, this, &TWork::openAgendaTemplate);
    // mountPoints is called at each click, so the copy sees the mount points present at that
    // moment.
    connect(cd, &QAction::triggered, this, [this] { PenDriveCopy(m_app, mountPoints()); });
    connect(sdfsdffff, &QAction::triggered, this, &TWork::switchHelpOn);
    connect(sdfsdf, &QAction::triggered, this, &TWork::nextBackground);
    // The check mark follows the switch as toggleLessons sets it, not the click itself.
    connect(ssdf, &QAction::triggered, this, [this] { toggleLessons(); });
    // The numbers follow kSlots: 0 access, 1 alterations, 2 accounts, so troca3 maps to 1 and
    // troca2 to 2 despite their names.
    connect(troca1, &QAction::triggered, this, [this] { changePassword(0); });
    connect(troca3, &QAction::triggered, this, [this] { changePassword(1); });
    connect(troca2, &QAction::triggered, this, [this] { changePassword(2); });
}

// The caption is shown as it stands, with its blank padding and any & marker.
void TWork::notYetAvailable(QAction *item) {
    ShowNotYetAvailable(m_app.services.dialogs, item->text());
}

void TWork::changePassword(int slot) {
    // slot indexes this array directly; the three handlers above pass only 0, 1 or 2.
    static constexpr Slot kSlots[] = {Slot::Access, Slot::Alterations, Slot::Accounts};
    ChangePassword(m_app.gates, kSlots[slot]);
}

// A form closed earlier has already deleted itself through WA_DeleteOnClose, so the QPointer is
// null and delete does nothing; a form still open is destroyed, so every opening builds a fresh
// one and at most one exists.
void TWork::openCandidateForm() {
    delete m_dadosCand;
    m_dadosCand = new DadosCand(m_app, this);
    m_dadosCand->setAttribute(Qt::WA_DeleteOnClose);
    m_dadosCand->show();
    m_dadosCand->raise();
    m_dadosCand->activateWindow();
}

// Works as the candidate form does: any open one is destroyed, then a fresh one is built, shown
// and brought to the front.
void TWork::openNetworkForm() {
    delete m_confRede;
    m_confRede = new ConfRede(m_app, this);
    m_confRede->setAttribute(Qt::WA_DeleteOnClose);
    m_confRede->show();
    m_confRede->raise();
    m_confRede->activateWindow();
}

} // namespace votrana
