/*
 * Builds the texts and lists the reports screen shows besides the pass: the neighbourhood items
 * split from a settings text, the fixed filiação list, the caption with the count of codes
 * selected before, and the help shown when no consult found anything. Each function stands alone,
 * with no state shared between them.
 */
#include "reportscreen.h"
#include "fields.h"
#include "services.h"

#include <QFile>

namespace votrana {

QStringList NeighbourhoodItems(const QString &text) {
    QStringList items;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r') {
            items << piece;
            piece.clear();
            // Each \r is taken as the start of a \r\n pair, so the character right after it is
            // never added to a piece.
            ++i; // the line feed after it
        } else {
            piece += text.at(i);
        }
    }
    // A last piece of blanks only is dropped, so text ending in \r\n adds no empty item; empty
    // pieces between two line ends are still kept.
    if (!piece.trimmed().isEmpty())
        items << piece;
    return items;
}

QStringList FiliacaoItems() {
    return {QStringLiteral("Pai"), QStringLiteral("Mãe"), QStringLiteral("Tio"),
            QStringLiteral("Tia")};
}

QString SelectionCaption(qint64 count) {
    const QString caption = QStringLiteral(" Fichas Selecionadas Anteriormente.");
    // A negative count gives the caption alone, as the layout shows it before prepare; a count of
    // 12 gives "12" followed by the caption.
    return count < 0 ? caption : QString::number(count) + u' ' + caption;
}

QString SelectionHelpMessage() {
    return QStringList{
        QStringLiteral("Para este tipo de Seleção é preciso primeiro fazer uma pesquisa no "
                       "cadastro de Clientes."),
        QStringLiteral(
            "1) Primeiro vá ao cadastro de Clientes e ao campo que deseja pesquisar a informação,"),
        QStringLiteral("2) Digite [ e a informação que quer consultar, exemplo: [ana "),
        QStringLiteral(
            "3) Clique no botão de consultar e todas as fichas que tem a palavra digitada serão "
            "selecionadas para esta impressão.")}
        .join(QStringLiteral("\r\n"));
}

} // namespace votrana
