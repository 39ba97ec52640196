#include "exitbackup.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>
#include <pwd.h>

namespace votrana {
namespace {

const QString kPenDriveFailed = QStringLiteral(
    "Erro ao acessar o Drive , veja no windows explorer a letra do seu pendrive !!! ");

QString userName() {
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QString ArchiveName(const QDate &day) {
    return QStringLiteral("SB") + day.toString(QStringLiteral("yyMMdd"));
}

QStringList DatabaseFiles(const HostRoot &root) {
    QStringList out;
    const QFileInfoList entries =
        QDir(root.dataDir()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : entries)
        if (fi.fileName().endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive))
            out << fi.absoluteFilePath();
    out.sort();
    return out;
}

Command ArchiverCommand(const Session &s) {
    QString arj = s.setting(QStringLiteral("cmd_arj")).trimmed();
    if (arj.isEmpty())
        arj = QStringLiteral("/usr/bin/arj");
    Command c = CommandFromSetting(arj);
    c.arguments << QStringLiteral("a")
                << s.root.backupDir() + u'/' + ArchiveName(s.clock.today());
    c.arguments << DatabaseFiles(s.root);
    c.workingDirectory = s.root.dataDir();
    return c;
}

void CloseAllTables(Session &s) {
    for (auto *t : {&s.system, &s.voters, &s.contas, &s.context, &s.contipo, &s.agenda,
                    &s.agendaBackup, &s.padtxt, &s.cep, &s.printer}) {
        try {
            if (*t)
                (*t)->close();
        } catch (...) {
        }
        t->reset();
    }
}

void ExitAndBackup(Session &s) {
    try {
        s.system->moveFirst();
        s.system->edit();
        s.system->setValue(QStringLiteral("simp"), s.settings.simp);
        s.system->setValue(QStringLiteral("lista"), s.settings.lista);
        s.system->setValue(QStringLiteral("valorch"), 0);
        s.system->update();
    } catch (...) {
    }
    if (s.dialogs.okCancel(QStringLiteral("Deseja efetuar cópia extra de segurança na data de Hoje !!!"))) {
        const Command archiver = ArchiverCommand(s);
        CloseAllTables(s);
        QDir().mkpath(s.root.backupDir());
        s.shell.start(archiver);
    }
    s.end();
}

QStringList RemovableMountPoints() {
    const QString user = userName();
    const QStringList roots = {QStringLiteral("/media/") + user + u'/',
                               QStringLiteral("/run/media/") + user + u'/'};
    QStringList out;
    // QStorageInfo lists volumes in the order of the mount table, which is mount order.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString p = v.rootPath();
        for (const QString &r : roots)
            if (p.startsWith(r) && p.size() > r.size() && !out.contains(p))
                out << p;
    }
    return out;
}

std::vector<PenDrive> PenDrives(const QStringList &mountPoints) {
    std::vector<PenDrive> out;
    char16_t letter = u'D';
    for (const QString &m : mountPoints) {
        if (letter > u'Z')
            break;
        out.push_back({QChar(letter++), m});
    }
    return out;
}

void PenDriveCopy(Session &s, const QStringList &mountPoints) {
    const std::vector<PenDrive> drives = PenDrives(mountPoints);
    QString prompt = QStringLiteral("Informe qual o drive ou letra do seu Pendrive !!!");
    prompt += QStringLiteral("\r\n");
    if (drives.empty())
        prompt += QStringLiteral("\r\n(nenhum pendrive conectado)");
    for (const PenDrive &d : drives)
        prompt += QStringLiteral("\r\n") + d.letter + QStringLiteral("  =  ") + d.mountPoint;
    const QString answer = s.dialogs.input(prompt).trimmed().toUpper();

    // Only a letter of the list leads anywhere: the answer never becomes part of a path.
    const PenDrive *chosen = nullptr;
    if (answer.size() == 1)
        for (const PenDrive &d : drives)
            if (d.letter == answer[0])
                chosen = &d;
    if (!chosen) {
        s.dialogs.message(kPenDriveFailed);
        return;
    }
    const QString target = chosen->mountPoint + QStringLiteral("/cadcli.mdb");
    const QString tmp = target + QStringLiteral(".novo");
    try {
        QFile::remove(tmp);
        if (s.voters && s.voters->isOpen())
            s.voters->database().backupTo(tmp);
        else
            Database::open(s.root.data(QStringLiteral("cadcli.MDB")))->backupTo(tmp);
        // The older copy goes only once the new one is whole.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw StoreError(QStringLiteral("cópia anterior presa"));
        if (!QFile::rename(tmp, target))
            throw StoreError(QStringLiteral("renomear"));
    } catch (const std::exception &) {
        QFile::remove(tmp);
        s.dialogs.message(kPenDriveFailed);
        return;
    }
    s.dialogs.message(QStringLiteral("Cópia Efetuada com sucesso !!!"));
}

} // namespace votrana
