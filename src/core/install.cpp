// Lays out a complete data directory on a new machine. Nothing that exists is overwritten:
// a campaign office's data is never put at risk by running the setup again.
#include "install.h"
#include "fields.h"
#include "helptexts.h"
#include "reporttemplates.h"
#include "schema.h"
#include "store.h"
#include "textfile.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <sys/stat.h>

namespace votrana {
namespace {

// The settings record's starting texts: ObsInq gets this one, ObsRep the family lines, AgendaTmp
// the half-hour slots.
const char *kObsTemplate = "Esporte que gosta : \r\nTime de futebol : \r\nReligião : \r\n"
                           "Redes sociais : \r\n";
const char *kFamilyTemplate = "Nome :                              Data Nasc :   /  /    \r\n"
                              "Nome :                              Data Nasc :   /  /    \r\n"
                              "Nome :                              Data Nasc :   /  /    \r\n";
const char *kAgendaTemplate =
    "08:00 - \r\n08:30 - \r\n09:00 - \r\n09:30 - \r\n10:00 - \r\n10:30 - \r\n11:00 - \r\n"
    "11:30 - \r\n12:00 - \r\n14:00 - \r\n14:30 - \r\n15:00 - \r\n15:30 - \r\n16:00 - \r\n"
    "16:30 - \r\n17:00 - \r\n17:30 - \r\n18:00 - \r\n";
// The letters' placeholder codes: one per voter field; the first fifteen keep their old numbers.
const char *kPlaceholders =
    "i01 = NOME\r\ni02 = ENDERECO\r\ni03 = bairro\r\ni04 = cep\r\ni05 = CIDEST\r\n"
    "i06 = fones\r\ni07 = email\r\ni08 = NOMELID\r\ni09 = datanasc\r\ni10 = prof\r\n"
    "i11 = zona\r\ni12 = secao\r\ni13 = ENDPROF\r\ni14 = cpfcgc\r\ni15 = rg\r\n"
    "i16 = distrito\r\ni17 = natural\r\ni18 = titulo\r\ni19 = prox\r\ni20 = filiacao\r\n"
    "i21 = CODIGO\r\ni22 = estciv2\r\ni23 = sexo2\r\n";

} // namespace

// Adds to the process umask and never removes bits from it. Others always lose all access. Group
// keeps access only when the data directory carries the setgid bit. When run() calls this before
// creating the folder, stat fails and group access is masked too.
void KeepNewFilesPrivate(const HostRoot &root) {
    struct stat folder {};
    const bool sharedWithGroup =
        ::stat(QFile::encodeName(root.dataDir()).constData(), &folder) == 0 &&
        (folder.st_mode & S_ISGID) != 0;
    // umask can only be read by setting it, so it is set to 0 and then restored with the extra
    // bits.
    const mode_t current = ::umask(0);
    ::umask(current | (sharedWithGroup ? S_IRWXO : (S_IRWXG | S_IRWXO)));
}

namespace {

class Installer {
  public:
    Installer(const HostRoot &root, const QString &program) : m_root(root), m_program(program) {}

    QStringList run() {
        // Runs first so every folder and file made below gets the narrowed permissions.
        KeepNewFilesPrivate(m_root);
        QDir().mkpath(m_root.dataDir());
        QDir().mkpath(m_root.secondDir());
        QDir().mkpath(m_root.backupDir());
        const auto store = OpenFileStore(m_root);
        // One create call per table definition; see database for what counts as created.
        for (const auto &def : AllTables())
            database(*store, def);
        text(QStringLiteral("cand.txt"), QStringLiteral("\r\n\r\n\r\n\r\n"));
        text(QStringLiteral("rede.txt"), QStringLiteral("c:\r\n"));
        text(QStringLiteral("tela.mdb"), QStringLiteral("1\r\n"));
        text(QStringLiteral("ajuda.mdb"), QStringLiteral("1\r\n"));
        text(QStringLiteral("helps.mdb"), QStringLiteral("0\r\n"));
        text(QStringLiteral("dados5.mdb"), DefaultHelpFile());
        templates();
        picture(QStringLiteral("preto.bmp"), background(QColor(0, 0, 0), QColor(0, 0, 0), 0));
        picture(QStringLiteral("base1.bmp"), background(QColor(16, 42, 92), QColor(4, 12, 36), 1));
        picture(QStringLiteral("base2.bmp"), background(QColor(18, 84, 60), QColor(4, 28, 22), 2));
        picture(QStringLiteral("base3.bmp"), background(QColor(104, 24, 40), QColor(30, 6, 14), 3));
        for (int i = 1; i <= 4; ++i)
            picture(QStringLiteral("seta%1.bmp").arg(i), pointerFrame(i));
        file(m_root.data(QStringLiteral("bigben.wav")), chime());
        file(m_root.data(QStringLiteral("votrana.desktop")), EncodeText(desktopEntry()));
        return m_created;
    }

  private:
    // Each writer below checks this first, so nothing that exists is overwritten.
    bool absent(const QString &path) { return !QFileInfo::exists(path); }

    void database(Store &store, const TableDef &def) {
        std::function<void(Table &)> fill;
        // Only the settings table gets a first record; other tables are created empty.
        if (def.area == Area::Settings)
            fill = settingsRecord;
        // A table is listed only when create returns true, and its path follows inSecondDir.
        if (store.create(def.area, fill))
            m_created << (def.inSecondDir ? m_root.secondDir() : m_root.dataDir()) + u'/' +
                             def.file;
    }

    // The fixed values are set first and SettingDefaults last, so for any field in both lists the
    // default wins. update() commits the new record.
    static void settingsRecord(Table &t) {
        using namespace SettingField;
        t.addNew();
        t.setValue(Simp, 0);
        t.setValue(Som, 0);
        t.setValue(Lista, 0);
        t.setValue(Cromometro, 0);
        t.setValue(NVenda, QString());
        t.setValue(AgendaTmp, QString::fromUtf8(kAgendaTemplate));
        for (const QString &f : {S1, S2, S3, S4, Cidade, Zona, ObsFia, Deta6, Deta7, Obs, Tabela})
            t.setValue(f, QString());
        t.setValue(Perf, 1.0);
        t.setValue(ObsInq, QString::fromUtf8(kObsTemplate));
        t.setValue(ObsRep, QString::fromUtf8(kFamilyTemplate));
        t.setValue(Semana, 1.0);
        t.setValue(TRecibo, QString::fromUtf8(kPlaceholders));
        t.setValue(ValorCh, 0.0);
        for (const auto &s : SettingDefaults())
            t.setValue(s.field, s.value);
        t.update();
    }

    void text(const QString &name, const QString &content) {
        file(m_root.data(name), EncodeText(content));
    }

    // Only paths that did not exist and could be opened for writing are added to m_created.
    void file(const QString &path, const QByteArray &bytes) {
        if (!absent(path))
            return;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(bytes);
            m_created << path;
        }
    }

    void picture(const QString &name, const QImage &img) {
        const QString path = m_root.data(name);
        // The image is listed only when the path was absent and the BMP save succeeded.
        if (absent(path) && img.save(path, "BMP"))
            m_created << path;
    }

    static QImage background(const QColor &top, const QColor &bottom, int style) {
        // Style 0 returns a plain black 1020×680 image. Styles 1 to 3 get a diagonal gradient from
        // (0,0) to (300,680) plus six curved bands.
        QImage img(1020, 680, QImage::Format_RGB32);
        QPainter p(&img);
        if (style == 0) {
            img.fill(Qt::black);
            return img;
        }
        QLinearGradient g(0, 0, 300, 680);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(img.rect(), g);
        p.setRenderHint(QPainter::Antialiasing);
        // A few soft sweeping bands; quiet enough that text on top stays readable.
        for (int i = 0; i < 6; ++i) {
            QPainterPath path;
            // Each style shifts the bands 15 pixels down: for style 2 and i = 5, y = 120 + 450 +
            // 30 = 600. Pen width falls from 26 to 11, at alpha 22 of 255.
            const double y = 120 + i * 90 + style * 15;
            path.moveTo(-50, y);
            path.cubicTo(300, y - 140, 700, y + 160, 1080, y - 40);
            QColor c = top.lighter(140 + i * 8);
            c.setAlpha(22);
            p.setPen(QPen(c, 26 - i * 3));
            p.drawPath(path);
        }
        return img;
    }

    static QImage pointerFrame(int frame) {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(QColor(255, 255, 255));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Frames 1 to 4 shift the arrow by 0, 2, 4 or 6 pixels, and the hue 10 + 12·frame gives
        // 22, 34, 46 and 58. Point (24,33) is unshifted, so the tail stretches as the arrow moves.
        const int shift = (frame - 1) * 2;
        QPolygonF arrow;
        arrow << QPointF(4 + shift, 4 + shift) << QPointF(4 + shift, 32 + shift)
              << QPointF(12 + shift, 24 + shift) << QPointF(19 + shift, 36) << QPointF(24, 33)
              << QPointF(17 + shift, 21 + shift) << QPointF(28 + shift, 21 + shift);
        p.setBrush(QColor::fromHsv(10 + frame * 12, 230, 255));
        p.setPen(QPen(Qt::black, 2));
        p.drawPolygon(arrow);
        return img;
    }

    static QByteArray chime() {
        // Four descending bell tones, as a 16-bit mono PCM WAV.
        const int rate = 22050;
        const double notes[] = {659.25, 523.25, 587.33, 392.0};
        QByteArray pcm;
        QDataStream out(&pcm, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        for (double f : notes) {
            // int(22050 × 0.7) = 15435 samples per note, so 61740 samples or 123480 bytes in all.
            const int n = int(rate * 0.7);
            for (int i = 0; i < n; ++i) {
                const double t = double(i) / rate;
                const double env = qExp(-3.0 * t);
                // The peak is (0.6 + 0.25) × 20000 = 17000, within qint16's range. e^(-3t) decays
                // to about 0.12 by the note's end at 0.7 s.
                const double s =
                    env * (0.6 * qSin(2 * M_PI * f * t) + 0.25 * qSin(4 * M_PI * f * t));
                out << qint16(s * 20000);
            }
        }
        QByteArray wav;
        QDataStream w(&wav, QIODevice::WriteOnly);
        w.setByteOrder(QDataStream::LittleEndian);
        w.writeRawData("RIFF", 4);
        // The RIFF size counts the 36 header bytes after this field plus the data.
        w << quint32(36 + pcm.size());
        w.writeRawData("WAVEfmt ", 8);
        // fmt chunk: size 16, PCM format 1, one channel, the rate, byte rate rate×2, block align
        // 2, 16 bits per sample.
        w << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
          << quint16(2) << quint16(16);
        w.writeRawData("data", 4);
        w << quint32(pcm.size());
        wav += pcm;
        return wav;
    }

    QString desktopEntry() const {
        // The Exec path is quoted so a program path with spaces stays one argument; without a path
        // it is "votrana".
        QString exec = m_program.isEmpty() ? QStringLiteral("votrana") : m_program;
        return QStringLiteral("[Desktop Entry]\nType=Application\nName=Votrana\n"
                              "Comment=Sistema de Suporte do Candidato\nExec=\"%1\"\n"
                              "Terminal=false\nCategories=Office;\n")
            .arg(exec);
    }

  public:
    // Also called on its own by InstallMissingReportTemplates, so it makes the second folder
    // itself. It returns everything created so far, not only templates.
    QStringList templates() {
        for (const QString &rpt : DataDirReportTemplates())
            reportTemplate(m_root.data(rpt));
        QDir().mkpath(m_root.secondDir());
        for (const QString &rpt : NorbelDirReportTemplates())
            reportTemplate(m_root.secondDir() + u'/' + rpt);
        return m_created;
    }

  private:
    // Earlier installations left a stand-in text where a template belongs; it is replaced, while
    // a template the office edited is kept.
    void reportTemplate(const QString &path) {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly)) {
            // Only the first 200 bytes are read, enough to find both marker phrases.
            const QByteArray head = existing.read(200);
            existing.close();
            // A file is replaced only when it starts with the first marker and contains the
            // second; any other content is kept.
            if (!head.startsWith("# modelo de relat") || !head.contains("preparado pela instala"))
                return;
            // The file must be removed first, because file() skips any path that exists.
            QFile::remove(path);
        }
        // Also reached when the path is absent or cannot be opened; in the latter case file() sees
        // it exists and writes nothing.
        file(path, ShippedReportTemplate(QFileInfo(path).fileName()).toUtf8());
    }

    // A reference: the Installer must not outlive the caller's root, which holds for both
    // functions below, since each builds it as a temporary.
    const HostRoot &m_root;
    QString m_program;
    QStringList m_created;
};

} // namespace

QStringList InstallMissingReportTemplates(const HostRoot &root) {
    // No program path is needed, since templates() never writes the desktop entry.
    return Installer(root, QString()).templates();
}

QStringList InstallDataDirectory(const HostRoot &root, const QString &programPath) {
    return Installer(root, programPath).run();
}

} // namespace votrana
