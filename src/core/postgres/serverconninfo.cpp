// What an office writes in servidor.txt, turned into the connection string the store uses.
#include "pgconnection.h"
#include "pgstore.h"

#include <libpq-fe.h>

#include <QStringList>
#include <memory>
#include <vector>

namespace votrana {
namespace {

struct Option {
    QString keyword;
    QString value;
};

// The options libpq reads from a connection string or URI, as written (no service expanded).
std::vector<Option> parsed(const QString &text) {
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.toUtf8().constData(), &error);
    if (!options) {
        const QString reason =
            error ? QString::fromUtf8(error).trimmed() : QStringLiteral("sem memória");
        PQfreemem(error);
        throw StoreError(
            QStringLiteral("O arquivo servidor.txt não é uma conexão válida: %1").arg(reason),
            StoreError::Other);
    }
    std::vector<Option> out;
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            out.push_back({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(options);
    return out;
}

QString valueOf(const std::vector<Option> &options, const char *keyword) {
    for (const Option &o : options)
        if (o.keyword == QLatin1String(keyword))
            return o.value;
    return {};
}

bool has(const std::vector<Option> &options, const char *keyword) {
    for (const Option &o : options)
        if (o.keyword == QLatin1String(keyword))
            return true;
    return false;
}

// The options once libpq has filled in what a service of pg_service.conf and the environment
// give; libpq does that only on the way to connecting, so a connection is started and dropped
// before it reaches the server.
std::vector<Option> expanded(const std::vector<Option> &options) {
    std::vector<QByteArray> keys, values;
    for (const Option &o : options) {
        keys.push_back(o.keyword.toUtf8());
        values.push_back(o.value.toUtf8());
    }
    std::vector<const char *> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    const std::unique_ptr<PGconn, void (*)(PGconn *)> conn(
        PQconnectStartParams(k.data(), v.data(), 0), PQfinish);
    std::vector<Option> out;
    if (!conn)
        return out;
    PQconninfoOption *info = PQconninfo(conn.get());
    if (!info)
        return out;
    for (const PQconninfoOption *o = info; o->keyword; ++o)
        if (o->val)
            out.push_back({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(info);
    return out;
}

// Whether every server the options name is reached on this machine: a Unix socket folder (or
// libpq's default socket) or the loopback addresses.
bool onThisMachine(const std::vector<Option> &options) {
    const QString addresses = valueOf(options, "hostaddr");
    const QString hosts = addresses.isEmpty() ? valueOf(options, "host") : addresses;
    for (const QString &entry : hosts.split(u',')) {
        const QString h = entry.trimmed();
        if (h.isEmpty() || h.startsWith(u'/') || h.startsWith(u'@'))
            continue;
        if (h.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
            h == QStringLiteral("127.0.0.1") || h == QStringLiteral("::1"))
            continue;
        return false;
    }
    return true;
}

// A value as a connection string holds it, quoted.
QString quotedValue(const QString &value) {
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\"));
    v.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

} // namespace

QString WithConnectTimeout(const QString &conninfo) {
    std::vector<Option> options = parsed(conninfo);
    // A service of pg_service.conf may set its own wait, and so may the environment.
    const bool set = has(options, "connect_timeout") ||
                     qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT") ||
                     ((has(options, "service") || qEnvironmentVariableIsSet("PGSERVICE")) &&
                      has(expanded(options), "connect_timeout"));
    if (!set)
        options.push_back(
            {QStringLiteral("connect_timeout"), QString::number(kConnectTimeoutSeconds)});
    QStringList out;
    for (const Option &o : options)
        out << o.keyword + u'=' + quotedValue(o.value);
    return out.join(u' ');
}

QString ServerConnectionString(const QString &text) {
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        const QString l = line.trimmed();
        if (!l.isEmpty() && !l.startsWith(u'#'))
            lines << l;
    }
    QString given = lines.join(u' ');
    if (given.isEmpty())
        throw StoreError(QStringLiteral("O arquivo servidor.txt está vazio: escreva nele a conexão "
                                        "com o servidor (por exemplo service=votrana) ou apague-o "
                                        "para usar os arquivos desta pasta"),
                         StoreError::Other);
    // A bare word names a service of pg_service.conf.
    const bool uri = given.startsWith(QStringLiteral("postgresql://")) ||
                     given.startsWith(QStringLiteral("postgres://"));
    if (!uri && !given.contains(u'='))
        given = QStringLiteral("service=") + quotedValue(given);
    std::vector<Option> options = parsed(given);
    if (has(options, "password"))
        throw StoreError(
            QStringLiteral("O arquivo servidor.txt contém uma senha, e a senha não pode ficar "
                           "nele: retire-a e escreva-a no arquivo ~/.pgpass (ou no "
                           "pg_service.conf) de cada estação"),
            StoreError::Other);
    // Across the network the server must prove who it is, unless the office said otherwise;
    // libpq's own default ("prefer") neither encrypts for sure nor checks the server.
    if (!has(options, "sslmode")) {
        const bool named = has(options, "host") || has(options, "hostaddr");
        const std::vector<Option> effective = named ? options : expanded(options);
        const QString mode = valueOf(effective, "sslmode");
        const bool setElsewhere = !named && !mode.isEmpty() && mode != QStringLiteral("prefer");
        if (!onThisMachine(effective) && !setElsewhere)
            options.push_back({QStringLiteral("sslmode"), QStringLiteral("verify-full")});
    }
    QStringList out;
    for (const Option &o : options)
        out << o.keyword + u'=' + quotedValue(o.value);
    return out.join(u' ');
}

} // namespace votrana
