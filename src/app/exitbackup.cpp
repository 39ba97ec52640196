#include "exitbackup.h"
#include "logging.h"
#include "fields.h"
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

Command ArchiverCommand(const AppState &s, const QString &folder, const QStringList &names) {
    QString arj = s.settings.text(SettingField::CmdArj).trimmed();
    if (arj.isEmpty())
        arj = QStringLiteral("/usr/bin/arj");
    Command c = CommandFromSetting(arj);
    c.arguments << QStringLiteral("a")
                << s.root.backupDir() + u'/' + ArchiveName(s.clock.today());
    c.arguments << names;
    c.workingDirectory = folder;
    return c;
}

QString ExitStagingDir(const HostRoot &root) { return root.data(QStringLiteral("copia_saida")); }

bool MakeExitArchive(AppState &s) {
    const QString staging = ExitStagingDir(s.root);
    QDir(staging).removeRecursively();
    bool ok = RunStep(lcApp, "exit archive", [&] {
        if (!QDir().mkpath(staging) || !QDir().mkpath(s.root.backupDir()))
            throw StoreError(QStringLiteral("pastas da cópia"), StoreError::Io);
        // Other workstations may keep writing: the archive holds the store's snapshots, never
        // the live files.
        const QStringList names = s.store.snapshotAll(staging);
        const Command add = ArchiverCommand(s, staging, names);
        const int added = s.shell.run(add);
        if (added != 0)
            throw std::runtime_error(("arquivador terminou com " + QString::number(added)).toStdString());
        Command test = add;
        test.arguments = QStringList{QStringLiteral("t"), add.arguments.value(1)};
        const int tested = s.shell.run(test);
        if (tested != 0)
            throw std::runtime_error(("teste do arquivo terminou com " + QString::number(tested)).toStdString());
    });
    QDir(staging).removeRecursively();
    return ok;
}

void ExitAndBackup(AppState &s) {
    RunStep(lcApp, "write the kept settings", [&] {
        auto t = s.store.open(Area::Settings);
        t->moveFirst();
        t->edit();
        t->setValue(SettingField::Simp, s.settings.copy().simp);
        t->setValue(SettingField::Lista, s.settings.copy().lista);
        t->setValue(SettingField::ValorCh, 0);
        t->update();
    });
    if (s.dialogs.okCancel(QStringLiteral("Deseja efetuar cópia extra de segurança na data de Hoje !!!"))) {
        if (!MakeExitArchive(s))
            s.dialogs.message(kArchiveFailed, MsgIcon::Warning);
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

void PenDriveCopy(AppState &s, const QStringList &mountPoints) {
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
        s.store.backup(Area::Voters, tmp);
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
