#include "officestore.h"
#include "logging.h"
#include "postgres/pgstore.h"

#include <QFile>
#include <QFileInfo>

namespace votrana {

std::unique_ptr<Store> OpenOfficeStore(const HostRoot &root, const StoreOptions &options) {
    const QString path = root.data(QLatin1String(kServerFile));
    if (!QFileInfo::exists(path))
        return OpenFileStore(root, options);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()),
            StoreError::Io);
    // Written by the office's administrator in UTF-8; an editor's byte-order mark is no part of
    // the connection.
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString conninfo = ServerConnectionString(text);
    auto store = OpenServerStore(conninfo, options, root);
    qCInfo(lcStore) << "office store:" << store->where();
    return store;
}

} // namespace votrana
