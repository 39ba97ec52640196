/*
 * Prepares a run before any working screen. It makes new files private, lays out or enters the
 * data directory, then reads the trace, help texts, candidate lines and network path. It refuses a
 * 640-pixel-wide screen, then loads the settings and opens the voter, account, agenda and text
 * areas. Any exception there becomes a message and a false return. The Check helpers open each
 * area, set its indexes and accept a table with no records. The message builders produce the texts
 * the user sees.
 */
#include "startup.h"
#include "fields.h"
#include "install.h"
#include "logging.h"
#include "officestore.h"
#include "registry.h"
#include "restore.h"
#include "schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace votrana {
namespace {

// Throws a StoreError of kind Missing naming the first absent field and the table, so start-up
// stops with its failure message.
void requireFields(const Table &t, std::initializer_list<QString> fields) {
    for (const QString &f : fields)
        if (!t.hasField(f))
            throw StoreError(QStringLiteral("Campo %1 não existe em %2").arg(f, t.name()),
                             StoreError::Missing);
}

// An empty table is a valid state (the last voter may have been deleted); only a table that
// holds records must reach its first one. No count: counting a million voters costs a scan.
void firstIfAny(Table &t) {
    try {
        t.moveFirst();
    } catch (const StoreError &e) {
        // Any other store error, such as a missing file, still stops start-up.
        if (e.kind() != StoreError::NoCurrent)
            throw;
    }
}

} // namespace

// Opens the accounts, account notes and account types areas and sets each of their indexes in
// turn. Any error raised here propagates to StartUp's try block.
void CheckAccountAreas(Store &store) {
    auto contas = store.open(Area::Accounts);
    contas->setIndex(AccountIndex::ByPaidDate);
    contas->setIndex(AccountIndex::ByCode);
    contas->setIndex(AccountIndex::ByDueDate);
    requireFields(*contas, {AccountField::Obs2, AccountField::CodVend, AccountField::Tc,
                            AccountField::X2, AccountField::Endereco});
    contas->setIndex(QString());
    firstIfAny(*contas);

    auto context = store.open(Area::AccountNotes);
    context->setIndex(AccountNoteIndex::ByText);
    context->setIndex(AccountNoteIndex::ByCode);

    auto contipo = store.open(Area::AccountTypes);
    contipo->setIndex(AccountTypeIndex::ByType);
    firstIfAny(*contipo);
}

// Both agenda tables, the current one and the versions one, get the same two indexes. After that,
// the alarm check hook runs only when the window layer has set it.
void CheckAgendaAreas(AppState &s) {
    for (Area area : {Area::Agenda, Area::AgendaVersions}) {
        auto t = s.services.store.open(area);
        t->setIndex(AgendaIndex::ByOwnerDay);
        t->setIndex(AgendaIndex::ByDay);
    }
    if (s.agendaOpened)
        s.agendaOpened(s);
}

void CheckTextArea(Store &store) {
    auto t = store.open(Area::Texts);
    t->setIndex(TextIndex::ByName);
    firstIfAny(*t);
}

void ResetPrintTable(AppState &s) {
    s.services.store.resetReport();
}

// Starts from the built-in phone and e-mail defaults. A non-empty stored value replaces each one
// separately, so a stored e-mail with an empty stored phone yields the default phone with the
// stored e-mail.
QString SupportContactLine(const HostRoot &root) {
    QString phone, email;
    for (const auto &d : SettingDefaults()) {
        if (d.field == SettingField::SuporteFone)
            phone = d.value;
        if (d.field == SettingField::SuporteEmail)
            email = d.value;
    }
    try {
        auto store = OpenOfficeStore(root);
        auto t = store->open(Area::Settings);
        t->moveFirst();
        if (!t->text(SettingField::SuporteFone).isEmpty())
            phone = t->text(SettingField::SuporteFone);
        if (!t->text(SettingField::SuporteEmail).isEmpty())
            email = t->text(SettingField::SuporteEmail);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    return QStringLiteral("Suporte : fone %1  -  e-mail %2").arg(phone, email);
}

// Builds the instructions for raising the screen resolution. Lines are joined with CRLF, and the
// support line goes last after a blank line.
QString ScreenMessage(const QString &supportLine) {
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("A resolução do seu monitor é de 640 x 480 e a mínima para este programa "
                          "é de 800 x 600.") +
           nl + nl +
           QStringLiteral(
               "Talvez o seu computador não esteja configurado corretamente, favor seguir os "
               "passos para aumentar sua resolução : ") +
           nl + QStringLiteral("1) Clique 2 vezes no ícone    Meu Computador, ") + nl +
           QStringLiteral("2) Clique 2 vezes no ícone    Painel de Controle") + nl +
           QStringLiteral("3) Clique 2 vezes no ícone    Vídeo (é a ultima descendo") + nl +
           QStringLiteral(
               "4) Clique 1 vezes no Texto    Configurações (é a ultima em cima a esquerda)") +
           nl +
           QStringLiteral(
               "5) Aparecerá a sua resolução de 640 por 480 pixels, pegue a barra acima desse "
               "texto e a desloque para a direita até aparecer 800 por 600 pixels") +
           nl +
           QStringLiteral(
               "6) Clique no botão OK (em baixo) para confirmar a troca de Tela, para voltar a "
               "configuração anterior (caso necessário) é só seguir estes passos !!! ") +
           nl + nl + supportLine;
}

QString StartUpFailureMessage(const QString &networkPath, const QString &code) {
    const QString nl = QStringLiteral("\r\n");
    QString m = QStringLiteral("Algo de errado aconteceu !!!");
    // This compares the exact text, so any path other than "c:" (even "C:") adds the paragraph
    // about a wrongly typed network path.
    if (networkPath != QStringLiteral("c:"))
        m += nl + nl +
             QStringLiteral(
                 "Se o Sr(a) colocou o caminho da rede agora ele possivelmente está incorreto,") +
             nl + QStringLiteral(" veja se o arquivo de caminho de rede está correto ") + nl +
             QStringLiteral(" (dentro da pasta brumaldo o arquivo de nome rede.txt)");
    // The paragraphs about closing other programs and restarting are always added, and the start
    // code closes the message.
    m += nl + QStringLiteral("Se os programas abaixo estiverem ligados ou ativos feche-os ") + nl +
         QStringLiteral(" - Crystal Reports  Relatórios ") + nl +
         QStringLiteral(" - Graphics Server Graficos") + nl + nl +
         QStringLiteral("Feche todos os programa para que o sistema possa iniciar corretamente.") +
         nl + nl +
         QStringLiteral("Se ainda não funcionar desligue seu computador e ligue novamente.") + nl +
         nl + QStringLiteral(" Codigo do erro : ") + code;
    return m;
}

QString ServerFailureMessage(const QString &reason) {
    return reason + QStringLiteral("\r\n\r\nO programa não foi iniciado. Verifique a rede e o "
                                   "arquivo servidor.txt da pasta brumaldo.");
}

// Each side is scaled and rounded separately. For example, 1366x768 at ratio 1.25 gives 1707.5 and
// 960, which round to 1708x960.
QSize DevicePixelSize(const QSize &logical, qreal pixelRatio) {
    return QSize(qRound(logical.width() * pixelRatio), qRound(logical.height() * pixelRatio));
}

bool StartUp(AppState &s, int screenWidth, int /*screenHeight*/) {
    // Everything written from here on (copies, lists, printouts) is as private as the data.
    KeepNewFilesPrivate(s.services.root);
    // A first start on a new account lays the data directory out as the installation does;
    // a directory that is there but damaged still stops below with its message.
    if (!QFileInfo::exists(s.services.root.dataDir()))
        InstallDataDirectory(s.services.root, QCoreApplication::instance()
                                                  ? QCoreApplication::applicationFilePath()
                                                  : QString());
    // Before any database opens: a restore stopped halfway is finished, and this program says
    // it is in.
    if (!EnterDataDirectory(s))
        return false;
    // Templates of a newer release reach existing data directories; edited ones are kept.
    if (QFileInfo::exists(s.services.root.dataDir()))
        InstallMissingReportTemplates(s.services.root);
    // Steps 1 and 2: a trace or help file that cannot be read or written does not stop the run.
    StartTrace(s.services.root);
    s.look.helpOn = true;
    s.look.help = LoadHelpTexts(s.services.root);
    // startCode records how far start-up got. Nothing inside the try below changes it, so any
    // failure there reports M03.
    s.startCode = QStringLiteral("M01");
    s.candidate = ReadCandidateData(s.services.root);
    s.networkPath = ReadNetworkPath(s.services.root);
    s.startCode = QStringLiteral("M02");
    s.startCode = QStringLiteral("M03");
    AppendTrace(s.services.root, QStringLiteral("acesso M03"));
    qCInfo(lcApp) << "records kept in" << s.services.store.where();

    // Only a width of exactly 640 stops the run, and the height is not checked.
    if (screenWidth == 640) {
        s.services.dialogs.message(ScreenMessage(SupportContactLine(s.services.root)));
        return false;
    }

    // Each trace line is written before its step, so the last line in the trace names the area
    // being opened when a run stopped.
    try {
        AppendTrace(s.services.root, QStringLiteral("acesso M04"));
        AppendTrace(s.services.root, QStringLiteral("acesso M05"));
        s.settings.load();
        AppendTrace(s.services.root, QStringLiteral("acesso M06 cli"));
        OpenVoterArea(s.services.store);
        AppendTrace(s.services.root, QStringLiteral("acesso M07 cont"));
        CheckAccountAreas(s.services.store);
        AppendTrace(s.services.root, QStringLiteral("acesso M08 agend"));
        CheckAgendaAreas(s);
        AppendTrace(s.services.root, QStringLiteral("acesso M09 padroes"));
        CheckTextArea(s.services.store);
        AppendTrace(s.services.root, QStringLiteral("acesso M10  seg"));
    } catch (const std::exception &e) {
        // Catches any std::exception from loading the settings or opening the areas, logs it, and
        // shows the failure message with the network path hint.
        LogFailure(lcApp, "start-up", e);
        s.services.dialogs.message(StartUpFailureMessage(s.networkPath, s.startCode),
                                   MsgIcon::None);
        return false;
    }
    return true;
}

} // namespace votrana
