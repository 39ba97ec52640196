#include "startup.h"
#include "install.h"
#include "schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace votrana {
namespace {

std::shared_ptr<Table> openTable(Session &s, const QString &file, const QString &table) {
    return std::make_shared<Table>(Database::open(s.root.data(file)), table);
}

void requireFields(const Table &t, std::initializer_list<const char *> fields) {
    for (const char *f : fields)
        if (!t.hasField(QLatin1String(f)))
            throw StoreError(QStringLiteral("Campo %1 não existe em %2").arg(QLatin1String(f), t.name()));
}

// An empty table is a valid state (the last voter may have been deleted); only a table that
// holds records must reach its first one. No count: counting a million voters costs a scan,
// and the registry reopens its table before every consult.
void firstIfAny(Table &t) {
    try {
        t.moveFirst();
    } catch (const StoreError &) {
        if (!(t.eof() && t.bof())) // not the empty table: a real failure
            throw;
    }
}

int readInt(const Table &t, const char *field) {
    if (t.isNull(QLatin1String(field)))
        throw StoreError(QStringLiteral("Campo %1 nulo").arg(QLatin1String(field)));
    return int(t.number(QLatin1String(field)));
}

void readSettings(Session &s) {
    s.system = openTable(s, QStringLiteral("system.MDB"), QStringLiteral("system"));
    Table &t = *s.system;
    t.moveFirst();
    SettingsCopy c;
    c.simp = readInt(t, "simp");
    c.som = readInt(t, "som");
    c.lista = readInt(t, "lista");
    c.agendatmp = t.text("agendatmp");
    c.cromometro = readInt(t, "cromometro");
    c.nvenda = t.text("nvenda");
    c.s1 = t.text("s1");
    c.s2 = t.text("s2");
    c.s3 = t.text("s3");
    c.s4 = t.text("s4");
    c.cidade = t.text("cidade");
    if (t.isNull("perf"))
        throw StoreError(QStringLiteral("Campo perf nulo"));
    c.perf = t.number("perf");
    s.settings = c;
}

} // namespace

void OpenVoterTable(Session &s) {
    if (s.voters)
        s.voters->close();
    auto t = openTable(s, QStringLiteral("cadcli.MDB"), QStringLiteral("cad_inq"));
    t->setIndex(QStringLiteral("codigo"));
    t->setIndex(QStringLiteral("nome"));
    firstIfAny(*t);
    requireFields(*t, {"data0", "CODIGO"});
    s.voters = t;
}

void OpenAccountTables(Session &s) {
    auto contas = openTable(s, QStringLiteral("contas.MDB"), QStringLiteral("contas"));
    contas->setIndex(QStringLiteral("Vcontas3"));
    contas->setIndex(QStringLiteral("Vcontas2"));
    contas->setIndex(QStringLiteral("Vcontas"));
    requireFields(*contas, {"obs2", "codvend", "tc", "X2", "endereco"});
    contas->setIndex(QString());
    if (contas->recordCount() > 0) {
        contas->moveFirst();
        contas->moveNext();
    }
    contas->setIndex(QStringLiteral("Vcontas"));
    s.contas = contas;

    auto context = openTable(s, QStringLiteral("context.MDB"), QStringLiteral("context"));
    context->setIndex(QStringLiteral("Vcontext2"));
    context->setIndex(QStringLiteral("Vcontext"));
    s.context = context;

    auto contipo = openTable(s, QStringLiteral("contipo.MDB"), QStringLiteral("contipo"));
    contipo->setIndex(QStringLiteral("Contipo"));
    firstIfAny(*contipo);
    s.contipo = contipo;
}

void OpenAgendaTables(Session &s) {
    auto a = openTable(s, QStringLiteral("agenda.MDB"), QStringLiteral("agenda"));
    a->setIndex(QStringLiteral("vagenda"));
    a->setIndex(QStringLiteral("vagenda2"));
    auto b = openTable(s, QStringLiteral("agendabk.MDB"), QStringLiteral("agenda"));
    b->setIndex(QStringLiteral("vagenda"));
    b->setIndex(QStringLiteral("vagenda2"));
    s.agenda = a;
    s.agendaBackup = b;
    if (s.agendaOpened)
        s.agendaOpened(s);
}

void OpenTextTable(Session &s) {
    auto t = openTable(s, QStringLiteral("padtxt.MDB"), QStringLiteral("padtxt"));
    t->setIndex(QStringLiteral("ptnome"));
    firstIfAny(*t);
    s.padtxt = t;
}

void ResetPrintTable(Session &s) {
    const QString target = s.root.data(QStringLiteral("printer.MDB"));
    try {
        if (s.printer)
            s.printer->close();
        s.printer.reset();
    } catch (...) {
    }
    try {
        const QString tmp = target + QStringLiteral(".novo");
        QFile::remove(tmp);
        if (QFile::copy(s.root.data(QStringLiteral("printer2.mdb")), tmp)) {
            QFile::remove(target);
            QFile::rename(tmp, target);
        }
    } catch (...) {
    }
    try {
        s.printer = openTable(s, QStringLiteral("printer.MDB"), QStringLiteral("printer"));
    } catch (const StoreError &) {
        return;
    }
    try {
        s.printer->moveFirst();
        while (!s.printer->eof()) {
            s.printer->remove();
            s.printer->moveNext();
        }
    } catch (const StoreError &) {
    }
}

QString SupportContactLine(const HostRoot &root) {
    QString phone, email;
    for (const auto &d : SettingDefaults()) {
        if (d.field == QStringLiteral("suporte_fone"))
            phone = d.value;
        if (d.field == QStringLiteral("suporte_email"))
            email = d.value;
    }
    try {
        Table t(Database::open(root.data(QStringLiteral("system.MDB"))), QStringLiteral("system"));
        t.moveFirst();
        if (!t.text("suporte_fone").isEmpty())
            phone = t.text("suporte_fone");
        if (!t.text("suporte_email").isEmpty())
            email = t.text("suporte_email");
    } catch (const StoreError &) {
    }
    return QStringLiteral("Suporte : fone %1  -  e-mail %2").arg(phone, email);
}

QString ScreenMessage(const QString &supportLine) {
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral(
               "A resolução do seu monitor é de 640 x 480 e a mínima para este programa é de 800 x 600.") +
           nl + nl +
           QStringLiteral("Talvez o seu computador não esteja configurado corretamente, favor seguir os "
                          "passos para aumentar sua resolução : ") +
           nl + QStringLiteral("1) Clique 2 vezes no ícone    Meu Computador, ") + nl +
           QStringLiteral("2) Clique 2 vezes no ícone    Painel de Controle") + nl +
           QStringLiteral("3) Clique 2 vezes no ícone    Vídeo (é a ultima descendo") + nl +
           QStringLiteral("4) Clique 1 vezes no Texto    Configurações (é a ultima em cima a esquerda)") +
           nl +
           QStringLiteral("5) Aparecerá a sua resolução de 640 por 480 pixels, pegue a barra acima desse "
                          "texto e a desloque para a direita até aparecer 800 por 600 pixels") +
           nl +
           QStringLiteral("6) Clique no botão OK (em baixo) para confirmar a troca de Tela, para voltar a "
                          "configuração anterior (caso necessário) é só seguir estes passos !!! ") +
           nl + nl + supportLine;
}

QString StartUpFailureMessage(const QString &networkPath, const QString &code) {
    const QString nl = QStringLiteral("\r\n");
    QString m = QStringLiteral("Algo de errado aconteceu !!!");
    if (networkPath != QStringLiteral("c:"))
        m += nl + nl +
             QStringLiteral("Se o Sr(a) colocou o caminho da rede agora ele possivelmente está incorreto,") +
             nl + QStringLiteral(" veja se o arquivo de caminho de rede está correto ") + nl +
             QStringLiteral(" (dentro da pasta brumaldo o arquivo de nome rede.txt)");
    m += nl + QStringLiteral("Se os programas abaixo estiverem ligados ou ativos feche-os ") + nl +
         QStringLiteral(" - Crystal Reports  Relatórios ") + nl +
         QStringLiteral(" - Graphics Server Graficos") + nl + nl +
         QStringLiteral("Feche todos os programa para que o sistema possa iniciar corretamente.") + nl +
         nl + QStringLiteral("Se ainda não funcionar desligue seu computador e ligue novamente.") + nl +
         nl + QStringLiteral(" Codigo do erro : ") + code;
    return m;
}

QSize DevicePixelSize(const QSize &logical, qreal pixelRatio) {
    return QSize(qRound(logical.width() * pixelRatio), qRound(logical.height() * pixelRatio));
}

bool StartUp(Session &s, int screenWidth, int /*screenHeight*/) {
    // A first start on a new account lays the data directory out as the installation does;
    // a directory that is there but damaged still stops below with its message.
    if (!QFileInfo::exists(s.root.dataDir()))
        InstallDataDirectory(s.root, QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                                  : QString());
    // Steps 1 and 2: a trace or help file that cannot be read or written does not stop the run.
    StartTrace(s.root);
    s.helpOn = true;
    s.help = LoadHelpTexts(s.root);
    s.startCode = QStringLiteral("M01");
    s.candidate = ReadCandidateData(s.root);
    s.networkPath = ReadNetworkPath(s.root);
    s.startCode = QStringLiteral("M02");
    s.startCode = QStringLiteral("M03");
    AppendTrace(s.root, QStringLiteral("acesso M03"));

    if (screenWidth == 640) {
        s.dialogs.message(ScreenMessage(SupportContactLine(s.root)));
        return false;
    }

    try {
        AppendTrace(s.root, QStringLiteral("acesso M04"));
        AppendTrace(s.root, QStringLiteral("acesso M05"));
        readSettings(s);
        AppendTrace(s.root, QStringLiteral("acesso M06 cli"));
        OpenVoterTable(s);
        AppendTrace(s.root, QStringLiteral("acesso M07 cont"));
        OpenAccountTables(s);
        AppendTrace(s.root, QStringLiteral("acesso M08 agend"));
        OpenAgendaTables(s);
        AppendTrace(s.root, QStringLiteral("acesso M09 padroes"));
        OpenTextTable(s);
        AppendTrace(s.root, QStringLiteral("acesso M10  seg"));
    } catch (const std::exception &) {
        s.dialogs.message(StartUpFailureMessage(s.networkPath, s.startCode), MsgIcon::None);
        return false;
    }
    return true;
}

} // namespace votrana
