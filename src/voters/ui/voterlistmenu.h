#pragma once
// The registry window's menu of lists: "Importar Eleitores" opens the import screen, "Exportar
// Consulta" writes the voters the last consult found.

#include "services.h"
#include "voterselection.h"

#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace votrana {

struct Look;
class ImportScreen;
class PictureButton;

// A button opening the menu, placed on the window.
PictureButton *AddVoterListMenu(QWidget *window, Services &services,
                                const VoterSelection &selection, const Look &look,
                                const QRect &geometry);

// Opens the import screen over the window (the one already open, when there is one).
ImportScreen *OpenImportScreen(QWidget *window, Services &services, const Look &look);

// Writes the consult's voters to path with a progress box that can stop it, and tells how it
// ended. Without a consult that found something, says so and writes nothing.
void ExportConsult(QWidget *parent, Services &services, const VoterSelection &selection,
                   const QString &path);

} // namespace votrana
