/*
 * Reads and writes the data directory's small text files, each one or a few lines ended by CR LF,
 * through ReadTextFile and WriteTextFile. Readers give empty, zero or default values when a file
 * cannot be read.
 */
#include "smallfiles.h"
#include "textfile.h"

#include <QFileInfo>

namespace votrana {

CandidateLines ReadCandidateData(const HostRoot &root) {
    CandidateLines out;
    const auto text = ReadTextFile(root.data(QStringLiteral("cand.txt")));
    if (!text)
        return out;
    // CR ends a line, LF is skipped; a last line without CR is dropped; ten lines at most.
    QString line;
    // Every CR-ended line counts toward the ten, though only the first four are kept:
    // "A\r\nB\r\nC" gives A, B and two empty lines, since C has no CR.
    int n = 0;
    for (QChar c : *text) {
        if (n >= 10)
            break;
        if (c == u'\r') {
            if (n < 4)
                out[size_t(n)] = line;
            ++n;
            line.clear();
        } else if (c != u'\n') {
            line += c;
        }
    }
    return out;
}

bool WriteCandidateData(const HostRoot &root, const CandidateLines &lines) {
    QString text;
    // Every one of the four lines is written, empty ones too, so the file always holds four lines.
    for (const auto &l : lines)
        text += l + QStringLiteral("\r\n");
    return WriteTextFile(root.data(QStringLiteral("cand.txt")), text);
}

QString ReadNetworkPath(const HostRoot &root) {
    const auto text = ReadTextFile(root.data(QStringLiteral("rede.txt")));
    if (!text)
        return QString();
    QString out = *text;
    // Line ends anywhere are removed, so a file of several lines joins into one path.
    out.remove(u'\r');
    out.remove(u'\n');
    return out;
}

bool WriteNetworkPath(const HostRoot &root, const QString &path) {
    return WriteTextFile(root.data(QStringLiteral("rede.txt")), path + QStringLiteral("\r\n"));
}

void StartTrace(const HostRoot &root) {
    WriteTextFile(root.data(QStringLiteral("acesso.txt")),
                  QStringLiteral("iniciando  acessos \r\n"));
}

void AppendTrace(const HostRoot &root, const QString &line) {
    const QString path = root.data(QStringLiteral("acesso.txt"));
    // Only the first 50000 characters are kept before the new line, so once the file passes the
    // cap each append replaces the previous last line.
    QString kept = ReadTextFile(path).value_or(QString()).left(kTraceCap);
    WriteTextFile(path, kept + line + QStringLiteral("\r\n"));
}

int ReadSwitch(const HostRoot &root, const QString &file) {
    const QString path = root.data(file);
    // Creating the file first makes a missing switch read as on.
    if (!QFileInfo::exists(path))
        WriteTextFile(path, QStringLiteral("1\r\n"));
    const auto text = ReadTextFile(path);
    if (!text || text->isEmpty())
        return 0;
    // Only the first character counts: "1\r\n" gives 1, and a non-digit gives 0.
    return text->left(1).toInt();
}

bool WriteSwitch(const HostRoot &root, const QString &file, int value) {
    return WriteTextFile(root.data(file), QString::number(value ? 1 : 0) + QStringLiteral("\r\n"));
}

int ReadBackgroundNumber(const HostRoot &root) {
    const auto text = ReadTextFile(root.data(QStringLiteral("tela.mdb")));
    if (!text)
        return 0;
    // Like Val(): the leading digits of the first two characters.
    const QString head = text->left(2).trimmed();
    int n = 0;
    for (QChar c : head) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

bool WriteBackgroundNumber(const HostRoot &root, int n) {
    return WriteTextFile(root.data(QStringLiteral("tela.mdb")),
                         QString::number(n) + QStringLiteral("\r\n"));
}

QString BackgroundPicture(const HostRoot &root, int n) {
    // Number 0 is the plain black picture; any other n names base<n>.bmp.
    return n == 0 ? root.data(QStringLiteral("preto.bmp"))
                  : root.data(QStringLiteral("base%1.bmp").arg(n));
}

} // namespace votrana
