// The voter's address on the web map, the phone dialled and the e-mail written by double-click.
#include "launchers.h"
#include "registry.h"
#include "voterrecord.h"

#include <QUrl>
#include <QUrlQuery>

namespace votrana {
namespace {

// The street and house number: the address ends with the first character that follows the
// house number's digits; without a comma, before the first complement word.
QString streetAndNumber(const QString &address) {
    const qsizetype comma = address.indexOf(u',');
    if (comma >= 0) {
        bool digit = false;
        for (qsizetype i = comma; i < address.size(); ++i) {
            if (address.at(i).isDigit())
                digit = true;
            else if (digit)
                return address.left(i + 1);
        }
        return address;
    }
    for (const char *word : {"CASA", "APT", "APART", "BLOCO"}) {
        const qsizetype at = address.indexOf(QLatin1String(word));
        if (at >= 0)
            return address.left(at);
    }
    return address;
}

} // namespace

QString VoterRegistry::MapText(const QString &address, const QString &city) {
    QString text = streetAndNumber(address.toUpper());
    if (!city.isEmpty()) {
        text += u' ' + city;
    } else {
        const QString answer = m_services.dialogs.input(QStringLiteral(
            "sua cidade e estado ainda não foram incluidas nos padroes do sistema,\r\n\r\n "
            "digite a sua cidade e estado"));
        if (!answer.trimmed().isEmpty())
            text += u' ' + answer;
    }
    return text;
}

void VoterRegistry::OpenMapForAddress(const QString &address, const QString &city) {
    const QString text = MapText(address, city);
    QString base = m_services.settings.text(SettingField::UrlMapa).trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/maps"));
    // Every character of the address is encoded, so that "&", "#" or "+" stay inside q.
    QUrlQuery query;
    query.setQueryItems(
        {{QStringLiteral("hl"), QStringLiteral("pt-BR")},
         {QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(text))}});
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    OpenWebAddress(m_services, url);
}

void VoterRegistry::DialPhone(const QString &name, const QString &phone) {
    if (!name.trimmed().isEmpty() && !phone.trimmed().isEmpty())
        DialContact(m_services, name, phone);
}

void VoterRegistry::WriteEmail(const QString &name, const QString &email) {
    if (!name.trimmed().isEmpty() && !email.trimmed().isEmpty())
        OpenAddress(m_services, email);
}

} // namespace votrana
