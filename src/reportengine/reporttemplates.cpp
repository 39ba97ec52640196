/*
 * Lists the template files shipped for each directory, reads their shipped text from the Qt
 * resource tree, and writes it to disk. InstallReportTemplates copies each missing template into
 * its directory and collects the names that fail, leaving existing files alone.
 * PutBackShippedReportTemplate overwrites one template with its shipped text after saving the
 * current file aside. Both write through QSaveFile, so a write that fails partway never replaces
 * the target.
 */
#include "reporttemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

// Warnings about templates that could not be written go to this category and can be filtered by
// its name.
Q_LOGGING_CATEGORY(lcReportInstall, "votrana.report.install")

namespace votrana {

QStringList DataDirReportTemplates() {
    return {QStringLiteral("malad.rpt"),  QStringLiteral("relres.rpt"),
            QStringLiteral("reltot.rpt"), QStringLiteral("contas.rpt"),
            QStringLiteral("mail.rpt"),   QStringLiteral("estat.rpt")};
}

QStringList NorbelDirReportTemplates() {
    return {QStringLiteral("contipo.rpt"), QStringLiteral("recibo.rpt")};
}

QString ShippedReportTemplate(const QString &name) {
    // The shipped text sits in the resource tree under the template's file name. An unknown name
    // fails to open and gives an empty string.
    QFile file(QStringLiteral(":/votrana/report-templates/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

static bool InstallOne(const QString &dir, const QString &name) {
    const QString path = QDir(dir).filePath(name);
    // An existing file counts as installed even when its text differs, so a template the user
    // edited is kept.
    if (QFile::exists(path))
        return true;
    const QByteArray text = ShippedReportTemplate(name).toUtf8();
    QSaveFile file(path);
    // Empty text covers an unknown name. The chain stops at the first step that fails, and an
    // uncommitted QSaveFile leaves the target path untouched.
    if (text.isEmpty() || !QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly) ||
        file.write(text) != text.size() || !file.commit()) {
        qCWarning(lcReportInstall) << "template not written:" << path << file.errorString();
        return false;
    }
    return true;
}

QStringList InstallReportTemplates(const QString &dataDir, const QString &norbelDir) {
    QStringList failed;
    for (const QString &name : DataDirReportTemplates())
        if (!InstallOne(dataDir, name))
            failed << name;
    for (const QString &name : NorbelDirReportTemplates())
        if (!InstallOne(norbelDir, name))
            failed << name;
    // Failed names from both lists, in list order; empty when every file exists or was written.
    return failed;
}

bool PutBackShippedReportTemplate(const QString &path, const QString &asideName, QString *error) {
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // A name with no shipped text fails before anything on disk is touched.
    const QByteArray shipped = ShippedReportTemplate(info.fileName()).toUtf8();
    if (shipped.isEmpty())
        return failed(
            QStringLiteral("O sistema não traz um modelo chamado %1.").arg(info.fileName()));
    // The broken file is copied aside before anything is replaced, so the user's edits are never
    // lost; the replacement itself is one atomic rename.
    if (info.exists()) {
        QFile broken(path);
        if (!broken.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("Não foi possível ler o arquivo %1.")
                              .arg(QDir::toNativeSeparators(path)));
        const QByteArray bytes = broken.readAll();
        // The copy goes into the template's own folder under asideName. A file already there under
        // that name is replaced on commit.
        QSaveFile aside(info.dir().filePath(asideName));
        if (!aside.open(QIODevice::WriteOnly) || aside.write(bytes) != bytes.size() ||
            !aside.commit())
            return failed(QStringLiteral("Não foi possível gravar %1 na pasta %2 (a pasta não "
                                         "permite gravação ou o disco está cheio).")
                              .arg(asideName, folder));
    }
    // Reached only when the copy aside succeeded or there was no file to keep.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(shipped) != shipped.size() || !file.commit())
        return failed(QStringLiteral("Não foi possível gravar %1 na pasta %2 (a pasta não permite "
                                     "gravação ou o disco está cheio).")
                          .arg(info.fileName(), folder));
    return true;
}

} // namespace votrana
