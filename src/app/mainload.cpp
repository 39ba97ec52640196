#include "mainload.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace votrana {
namespace {

const QString kNl = QStringLiteral("\r\n");

QString trimBlanks(const QString &text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

void rebuildZonaIfShort(Session &s, MainLoad &out) {
    s.system->moveFirst();
    if (s.system->text(QStringLiteral("zona")).size() >= kZonaRebuildBelow)
        return;
    const QString list = NeighbourhoodList(*s.cep);
    s.writeSetting(QStringLiteral("zona"), list);
    out.zonaRebuilt = true;
}

} // namespace

QString MainWindowCaption(const Session &s) {
    return kMainCaption + QStringLiteral("   -   ") + s.setting(QStringLiteral("suporte_web")) +
           QStringLiteral("   Fone ") + s.setting(QStringLiteral("suporte_fone"));
}

bool TakeInCepBase(Session &s) {
    const QString incoming = s.root.atRoot(QStringLiteral("cep.mdb"));
    if (!QFileInfo::exists(incoming))
        return false;
    s.dialogs.message(QStringLiteral(
        "O Banco do CEP sera iniciado , clique OK e  aguarde alguns minutos até concluir."));
    const QString target = s.root.data(QStringLiteral("cep.mdb"));
    const QString tmp = target + QStringLiteral(".novo");
    QFile::remove(tmp);
    if (!QFile::copy(incoming, tmp))
        return false;
    // A file that is not a postal-code base must not replace the one in use.
    try {
        if (!Database::open(tmp)->hasTable(QStringLiteral("cep")))
            throw StoreError(QStringLiteral("sem tabela cep"));
    } catch (const StoreError &) {
        QFile::remove(tmp);
        // Set aside, so the next start does not announce the same unusable file again.
        const QString aside = incoming + QStringLiteral(".invalido");
        QFile::remove(aside);
        QFile::rename(incoming, aside);
        s.dialogs.message(QStringLiteral("O arquivo cep.mdb não contém uma base de CEP válida e não foi "
                                         "instalado; ele foi renomeado para cep.mdb.invalido."),
                          MsgIcon::Warning);
        return false;
    }
    if (s.cep)
        s.cep->close();
    s.cep.reset();
    QFile::remove(target);
    if (!QFile::rename(tmp, target))
        return false;
    QFile::remove(incoming);
    return true;
}

QString NeighbourhoodList(Table &cep) {
    QStringList list;
    QSet<QString> seen;
    cep.setIndex(QString()); // table order
    cep.moveFirst();
    while (!cep.eof() && list.size() < kMaxNeighbourhoods) {
        if (!cep.isNull(QStringLiteral("bairro"))) {
            const QString v = cep.text(QStringLiteral("bairro"));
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
    for (const QString &v : list)
        if (!v.isEmpty())
            joined += v + kNl;
    return trimBlanks(joined) + kNl + kNl;
}

MainLoad LoadMainWindow(Session &s) {
    MainLoad out;
    QFile::remove(s.root.data(QStringLiteral("pesquisa.txt")));

    out.helpOn = ReadSwitch(s.root, QStringLiteral("ajuda.mdb")) == 1;
    s.helpOn = out.helpOn;

    // A missing lessons switch is taken as off, and written so, rather than failing the load.
    out.helpsFileWasMissing = !QFileInfo::exists(s.root.data(QStringLiteral("helps.mdb")));
    out.lessonsOn = !out.helpsFileWasMissing && ReadSwitch(s.root, QStringLiteral("helps.mdb")) == 1;
    WriteSwitch(s.root, QStringLiteral("helps.mdb"), out.lessonsOn ? 1 : 0);

    try {
        if (TakeInCepBase(s))
            out.cepBannerVisible = false;
    } catch (...) {
    }
    try {
        s.cep = std::make_shared<Table>(Database::open(s.root.data(QStringLiteral("cep.mdb"))),
                                        QStringLiteral("cep"));
        out.cepRecords = s.cep->recordCount();
        if (out.cepRecords > kCepInstalledAbove) {
            out.cepBannerVisible = false;
            rebuildZonaIfShort(s, out);
        }
    } catch (const StoreError &) {
    }
    return out;
}

QString NoMoreBackgroundsText(const Session &s) {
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
           s.setting(QStringLiteral("suporte_email")) + kNl +
           QStringLiteral("  A tela de fundo será retirada. ");
}

void NextBackground(Session &s) {
    int n = s.backgroundNumber + 1;
    const QString name = QStringLiteral("base%1.bmp").arg(n);
    QString path;
    if (QFileInfo::exists(s.root.data(name))) {
        path = s.root.data(name);
    } else if (QFileInfo::exists(s.root.atRoot(name))) {
        path = s.root.atRoot(name);
    } else {
        if (s.dialogs.okCancel(NoMoreBackgroundsText(s)))
            s.shell.openUrl(QUrl(s.setting(QStringLiteral("url_fundos"))));
        n = 0;
        path = s.root.data(QStringLiteral("preto.bmp"));
    }
    s.backgroundNumber = n;
    s.backgroundPath = path;
    s.backgroundChosen = true;
    WriteBackgroundNumber(s.root, n);
}

bool ToggleLessons(Session &s, bool shownNow) {
    const bool on = !shownNow;
    WriteSwitch(s.root, QStringLiteral("helps.mdb"), on ? 1 : 0);
    return on;
}

void StartLessons(Session &s) {
    const Command c = CommandFromSetting(s.setting(QStringLiteral("cmd_aulas")));
    if (!c.program.isEmpty() && s.shell.start(c))
        return;
    const bool ok = s.dialogs.okCancel(
        QStringLiteral("Seu sistema de aulas e treinamento de todo o sistema ainda não foi instalado.") +
        kNl + kNl +
        QStringLiteral("Clique no botão OK e no botão executar/abrir aplicação para efetuar um download "
                       "da internet das aulas e proceder com a instalação."));
    if (!ok)
        return;
    s.shell.openUrl(QUrl(s.setting(QStringLiteral("url_aulas"))));
    s.end();
}

void SwitchHelpOn(Session &s) {
    s.helpOn = true;
    WriteSwitch(s.root, QStringLiteral("ajuda.mdb"), 1);
}

QString ClockTime(const QTime &t) { return t.toString(QStringLiteral("hh:mm:ss ap")); }
QString ClockDate(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace votrana
