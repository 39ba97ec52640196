/*
 * Gathers the main window's start-up state into a MainLoad: the help and lessons switches, an
 * incoming postal-code base, and the record count of the postal codes. When the postal-code base
 * is installed, it also rebuilds the Zona setting from its neighbourhoods if that setting is too
 * short. The other functions act on the main window's commands: the caption, cycling through
 * background images, turning lessons on and off or starting them, turning help on, and formatting
 * the clock. Switches and the background number are written back through the host root, so they
 * hold at the next start.
 */
#include "mainload.h"
#include "fields.h"
#include "launchers.h"
#include "logging.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace votrana {
namespace {

const QString kNl = QStringLiteral("\r\n");

// Only space characters are removed, never CR or LF. For a joined list such as "A\r\nB\r\n", the
// trailing loop stops at the final LF, so only leading spaces of the first name go.
QString trimBlanks(const QString &text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

void rebuildZonaIfShort(AppState &s, Table &cep, MainLoad &out) {
    // A Zona text of at least kZonaRebuildBelow characters is kept as it is.
    if (s.settings.text(SettingField::Zona).size() >= kZonaRebuildBelow)
        return;
    const QString list = NeighbourhoodList(cep);
    s.settings.write(SettingField::Zona, list);
    // Tells the caller that the setting was rewritten.
    out.zonaRebuilt = true;
}

} // namespace

QString MainWindowCaption(const AppState &s) {
    return kMainCaption + QStringLiteral("   -   ") + s.settings.text(SettingField::SuporteWeb) +
           QStringLiteral("   Fone ") + s.settings.text(SettingField::SuporteFone);
}

bool TakeInCepBase(AppState &s) {
    const QString incoming = s.services.root.atRoot(QStringLiteral("cep.mdb"));
    // With no cep.mdb at the root, nothing is shown and the base in use stays.
    if (!QFileInfo::exists(incoming))
        return false;
    s.services.dialogs.message(QStringLiteral(
        "O Banco do CEP sera iniciado , clique OK e  aguarde alguns minutos até concluir."));
    // A base that is not a postal-code base must not replace the one in use.
    Store::PostalImport result = Store::PostalImport::NotPostalCodes;
    // A throwing import is logged and returns false, and cep.mdb stays in place for the next
    // start.
    if (!RunStep(lcStore, "take in the postal-code base",
                 [&] { result = s.services.store.takeInPostalCodes(incoming); }))
        return false;
    if (result == Store::PostalImport::NotPostalCodes) {
        // Set aside, so the next start does not announce the same unusable file again.
        const QString aside = incoming + QStringLiteral(".invalido");
        // Any earlier rejected file is removed first; QFile::rename does not overwrite an existing
        // target.
        QFile::remove(aside);
        QFile::rename(incoming, aside);
        s.services.dialogs.message(
            QStringLiteral("O arquivo cep.mdb não contém uma base de CEP válida e não foi "
                           "instalado; ele foi renomeado para cep.mdb.invalido."),
            MsgIcon::Warning);
        return false;
    }
    // The file has been taken in, so it is removed and the next start does not import it again.
    QFile::remove(incoming);
    return true;
}

QString NeighbourhoodList(Table &cep) {
    QStringList list;
    QSet<QString> seen;
    cep.setIndex(QString()); // table order
    const ColumnHandle bairro = cep.column(CepField::Bairro);
    cep.moveFirst();
    // Null values are skipped. Each distinct name is kept once, at its first appearance, and
    // reading stops after kMaxNeighbourhoods names.
    while (!cep.eof() && list.size() < kMaxNeighbourhoods) {
        const QVariant stored = cep.value(bairro);
        if (stored.isValid()) {
            const QString v = Table::textOf(stored);
            if (!seen.contains(v)) {
                seen.insert(v);
                list << v;
            }
        }
        cep.moveNext();
    }
    // The distinct values compare by character code; 5000 bubble passes fully sort any list of
    // at most 1000 entries, and so does this.
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
    QString joined;
    // Empty names are left out; every kept name ends in CR LF, and two more CR LF pairs close the
    // list.
    for (const QString &v : list)
        if (!v.isEmpty())
            joined += v + kNl;
    return trimBlanks(joined) + kNl + kNl;
}

MainLoad LoadMainWindow(AppState &s) {
    MainLoad out;
    s.selection.clear();

    // Help is on only when the switch reads exactly 1.
    out.helpOn = ReadSwitch(s.services.root, QStringLiteral("ajuda.mdb")) == 1;
    s.look.helpOn = out.helpOn;

    // A missing lessons switch is taken as off, and written so, rather than failing the load.
    out.helpsFileWasMissing = !QFileInfo::exists(s.services.root.data(QStringLiteral("helps.mdb")));
    // The file's existence is checked before it is read. A missing file counts as off, and
    // WriteSwitch then writes 0 for it.
    out.lessonsOn =
        !out.helpsFileWasMissing && ReadSwitch(s.services.root, QStringLiteral("helps.mdb")) == 1;
    WriteSwitch(s.services.root, QStringLiteral("helps.mdb"), out.lessonsOn ? 1 : 0);

    // A failing take-in is logged and the load goes on. A base that was taken in hides the
    // postal-code banner.
    try {
        if (TakeInCepBase(s))
            out.cepBannerVisible = false;
    } catch (const std::exception &e) {
        LogFailure(lcApp, __func__, e);
    }
    try {
        auto cep = s.services.store.open(Area::PostalCodes);
        out.cepRecords = cep->recordCount();
        // More than kCepInstalledAbove records counts as installed. Only StoreError is caught
        // here; other exceptions leave LoadMainWindow.
        if (out.cepRecords > kCepInstalledAbove) {
            out.cepBannerVisible = false;
            rebuildZonaIfShort(s, *cep, out);
        }
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    return out;
}

QString NoMoreBackgroundsText(const AppState &s) {
    return QStringLiteral("Seu sistema só possui esta(s) tela(s) , para baixar da internet outras "
                          "telas de fundo , ") +
           kNl +
           QStringLiteral("clique em OK e em  executar , após o baixar da internet coloque o texto "
                          "\\brumaldo na pasta de destino da instalação. ") +
           kNl +
           QStringLiteral(" Lembramos que o Sr(a) pode criar sua própria tela e gravar com o nome  "
                          "base2.bmp , ") +
           kNl +
           QStringLiteral(" ou com o número seguinte (base3.bmp, base4.bmp ...) na pasta brumaldo. "
                          "Dúvidas : ") +
           s.settings.text(SettingField::SuporteEmail) + kNl +
           QStringLiteral("  A tela de fundo será retirada. ");
}

void NextBackground(AppState &s) {
    // The next number is looked for in the data directory, then at the root. If neither has it,
    // the user is offered a download and the screen falls back to preto.bmp as number 0, so the
    // next call tries base1.bmp.
    int n = s.look.backgroundNumber + 1;
    const QString name = QStringLiteral("base%1.bmp").arg(n);
    QString path;
    if (QFileInfo::exists(s.services.root.data(name))) {
        path = s.services.root.data(name);
    } else if (QFileInfo::exists(s.services.root.atRoot(name))) {
        path = s.services.root.atRoot(name);
    } else {
        if (s.services.dialogs.okCancel(NoMoreBackgroundsText(s)))
            OpenWebAddress(s.services, QUrl(s.settings.text(SettingField::UrlFundos)));
        n = 0;
        path = s.services.root.data(QStringLiteral("preto.bmp"));
    }
    s.look.backgroundNumber = n;
    s.look.backgroundPath = path;
    s.look.backgroundChosen = true;
    // The chosen number is written, so the same background comes back at the next start.
    WriteBackgroundNumber(s.services.root, n);
}

bool ToggleLessons(AppState &s, bool shownNow) {
    // The lessons switch becomes the opposite of what is shown now, and the new state is returned.
    const bool on = !shownNow;
    WriteSwitch(s.services.root, QStringLiteral("helps.mdb"), on ? 1 : 0);
    return on;
}

void StartLessons(AppState &s) {
    const Command c = CommandFromSetting(s.settings.text(SettingField::CmdAulas));
    // An empty command or a start that fails falls through to the download offer.
    if (!c.program.isEmpty() && s.services.shell.start(c))
        return;
    const bool ok = s.services.dialogs.okCancel(
        QStringLiteral(
            "Seu sistema de aulas e treinamento de todo o sistema ainda não foi instalado.") +
        kNl + kNl +
        QStringLiteral(
            "Clique no botão OK e no botão executar/abrir aplicação para efetuar um download "
            "da internet das aulas e proceder com a instalação."));
    if (!ok)
        return;
    OpenWebAddress(s.services, QUrl(s.settings.text(SettingField::UrlAulas)));
    // The program ends only after the user accepted and the download address was opened.
    s.end();
}

void SwitchHelpOn(AppState &s) {
    s.look.helpOn = true;
    WriteSwitch(s.services.root, QStringLiteral("ajuda.mdb"), 1);
}

QString ClockTime(const QTime &t) {
    // A 12-hour clock with am or pm; 14:05:09 becomes "02:05:09 pm".
    return t.toString(QStringLiteral("hh:mm:ss ap"));
}
QString ClockDate(const QDate &d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace votrana
