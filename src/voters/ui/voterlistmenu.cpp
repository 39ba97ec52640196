/*
 * Builds the registry window's import/export menu button and the two actions behind it.
 * AddVoterListMenu parents a QMenu to the button and pops it up under the button on click. Its
 * "Importar Eleitores" item calls OpenImportScreen, and its "Exportar Consulta" item asks for a
 * file and then calls ExportConsult. OpenImportScreen reuses an import screen already open over
 * the window before it creates one. ExportConsult runs ExportVoterCodes on the consult's codes
 * under a progress box that can cancel, then reports the outcome through services.dialogs.
 */
#include "voterlistmenu.h"

#include "exportfile.h"
#include "importscreen.h"
#include "picturebutton.h"
#include "voterexport.h"

#include <QApplication>
#include <QMenu>
#include <QProgressDialog>

namespace votrana {

ImportScreen *OpenImportScreen(QWidget *window, Services &services, const Look &look) {
    // findChild searches the window's children recursively, so an import screen already open over
    // this window is raised and activated instead of a second one being made.
    ImportScreen *screen = window->findChild<ImportScreen *>();
    if (!screen) {
        screen = new ImportScreen(services, look, window);
        // The Qt::Window flag gives the screen its own top-level window, while the window stays
        // its parent and owner.
        screen->setWindowFlag(Qt::Window, true);
        // Closing the screen deletes it, so the next call finds no child and builds a new one.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->placeAtWorkPosition();
    }
    screen->show();
    screen->raise();
    screen->activateWindow();
    return screen;
}

void ExportConsult(QWidget *parent, Services &services, const VoterSelection &selection,
                   const QString &path) {
    if (!selection.foundAny()) {
        services.dialogs.message(
            QStringLiteral("Nenhuma consulta com fichas encontradas para exportar.\r\n\r\nFaça "
                           "primeiro a consulta no cadastro; serão exportadas as fichas que ela "
                           "encontrar."));
        return;
    }
    const QStringList codes = selection.codes();
    // The set drops repeated codes, so the count in the box is of distinct records.
    const QSet<QString> chosen(codes.begin(), codes.end());
    // The bar runs from 0 to 1000, a per-mille scale that the export callback fills in.
    QProgressDialog box(QStringLiteral("Exportando %1 fichas...").arg(chosen.size()),
                        QStringLiteral("Cancelar"), 0, 1000, parent);
    box.setWindowTitle(QStringLiteral("Aguarde"));
    box.setWindowModality(Qt::ApplicationModal);
    // An export that ends within 500 ms never shows the box.
    box.setMinimumDuration(500);
    // With auto close and auto reset off, the box is not hidden or rewound when it reaches 1000.
    // The explicit reset after the export closes it.
    box.setAutoClose(false);
    box.setAutoReset(false);
    const ExportOutcome out = ExportVoterCodes(
        services.store, chosen, ExportFormatFor(path), path, [&](qint64 done, qint64 total) {
            // done and total are scaled to 0..1000, with the product taken in qint64 before the
            // division: 3 of 8 gives 1000*3/8 = 375. A total of 0 shows 0.
            box.setValue(total > 0 ? int(1000 * done / total) : 0);
            // Processing events here keeps the box painted and lets a Cancel click register while
            // the export runs on this thread. Returning false after Cancel is how the export is
            // asked to stop.
            QApplication::processEvents();
            return !box.wasCanceled();
        });
    box.reset();
    // Only a failed outcome gets the warning icon; any other outcome is shown as information.
    services.dialogs.message(ExportOutcomeMessage(out, path), out.status == ExportOutcome::Failed
                                                                  ? MsgIcon::Warning
                                                                  : MsgIcon::Information);
}

// The connected lambdas keep references to services, look and selection, so those must outlive the
// window's actions.
PictureButton *AddVoterListMenu(QWidget *window, Services &services,
                                const VoterSelection &selection, const Look &look,
                                const QRect &geometry) {
    auto *button = new PictureButton(QStringLiteral("Importar /\nExportar"), window);
    button->setObjectName(QStringLiteral("listas"));
    button->setAccessibleName(QStringLiteral("Importar / Exportar"));
    button->setGeometry(geometry);
    // The menu is a child of the button and is deleted with it.
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("listasMenu"));
    QAction *importItem = menu->addAction(QStringLiteral("Importar Eleitores"));
    importItem->setObjectName(QStringLiteral("importar"));
    QAction *exportItem = menu->addAction(QStringLiteral("Exportar Consulta"));
    exportItem->setObjectName(QStringLiteral("exportar"));
    // Pops the menu just below the button's bottom-left corner, mapped to screen coordinates.
    QObject::connect(button, &QAbstractButton::clicked, menu, [button, menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    QObject::connect(importItem, &QAction::triggered, window,
                     [window, &services, &look] { OpenImportScreen(window, services, look); });
    QObject::connect(exportItem, &QAction::triggered, window, [window, &services, &selection] {
        // Without a consult that found records, ExportConsult is called with an empty path only to
        // show its explanation, so the user is never asked for a file in that case.
        if (!selection.foundAny()) {
            ExportConsult(window, services, selection, QString());
            return;
        }
        // An empty path means the file dialog was dismissed, and nothing is exported.
        const QString path = AskExportFile(window, QStringLiteral("Exportar Consulta"),
                                           QStringLiteral("consulta.csv"));
        if (!path.isEmpty())
            ExportConsult(window, services, selection, path);
    });
    return button;
}

} // namespace votrana
