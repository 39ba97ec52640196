/*
 * Installs postal-code data for the user's city. RunCepInstaller asks for a city and a state code,
 * checks the code against StateCodes, and stores "City - UF" both in the settings and in their
 * in-memory copy. It then opens the installer address that CepInstallerUrl finds for the state,
 * and ends the session through s.end().
 */
#include "cepinstaller.h"
#include "launchers.h"
#include "logging.h"
#include "schema.h"

#include <QUrl>

namespace votrana {

QString CepInstallerUrl(const Services &s, const QString &stateCode) {
    // The setting holds one "UF=address" entry per line. The first line whose code matches,
    // case-insensitively, wins. For example, " sp = abc " matches "SP" and gives "abc". Lines
    // without "=" or starting with it are ignored.
    const QStringList lines = s.settings.text(SettingField::UrlCep).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(stateCode, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

void RunCepInstaller(Services &s) {
    const QString city = s.dialogs.input(QStringLiteral("Digite o nome de sua cidade "));
    if (city.trimmed().isEmpty()) {
        s.dialogs.message(QStringLiteral("Digite o nome de sua cidade corretamente."));
        return;
    }
    const QString nl = QStringLiteral("\r\n");
    const QString uf =
        s.dialogs
            .input(QStringLiteral("Digite a sigla do seu estado ") + nl + nl +
                   QStringLiteral("Exemplo SP = São Paulo") + nl + nl + StateCodes().join(u' '))
            .trimmed()
            .toUpper();
    if (uf.isEmpty()) {
        s.dialogs.message(
            QStringLiteral("Sem o CEP correto não se pode fazer pesquisa pelo banco da dados"));
        return;
    }
    if (!StateCodes().contains(uf)) {
        s.dialogs.message(QStringLiteral("Estado não encontrado"));
        return;
    }
    s.dialogs.message(QStringLiteral("Será iniciado a instalação do CEP de sua cidade, ") + nl +
                      QStringLiteral("escolha a opção Executar e ao terminar a instalação ") + nl +
                      QStringLiteral("entre novamente no sistema."));
    // The city is stored as typed, so "Campinas" with "sp" becomes "Campinas - SP".
    const QString cidade = city + QStringLiteral(" - ") + uf;
    RunStep(lcApp, "record the city", [&] {
        s.settings.write(SettingField::Cidade, cidade);
        // The in-memory copy is updated too, so the new city is seen without rereading the
        // settings.
        s.settings.copy().cidade = cidade;
    });
    const QString url = CepInstallerUrl(s, uf);
    // With no address for the state, nothing is opened, but the city stays saved and the session
    // still ends.
    if (!url.isEmpty())
        OpenWebAddress(s, QUrl(url));
    s.end();
}

} // namespace votrana
