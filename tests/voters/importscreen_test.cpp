// The import screen driven as a person does: a file opened, a column's field changed, the dry
// run, a probable duplicate ticked, the import; and the registry window's menu that opens it and
// exports the consult's voters.
#include "cadcli.h"
#include "fields.h"
#include "importscreen.h"
#include "picturebutton.h"
#include "voterlistmenu.h"
#include "votertesting.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace votrana::test {
namespace {

// Writes the bytes to a file in the temporary directory and returns its path even when writing
// failed; the failure is recorded without stopping the test.
QString WriteList(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "could not write " << path.toStdString();
    return path;
}

class ImportScreenTest : public ::testing::Test {
  protected:
    // Help is off so no tour balloon opens with the screen, and the dialog log is cleared so each
    // test sees only its own messages.
    void SetUp() override {
        s = &inst.startedSession();
        s->look.helpOn = false;
        screen = std::make_unique<ImportScreen>(s->services, s->look);
        screen->show();
        inst.dialogs.clear();
    }
    // Row 0 of the preview holds one field chooser per column; qobject_cast yields null when that
    // cell holds no combo box.
    QComboBox *fieldOf(int column) {
        return qobject_cast<QComboBox *>(screen->preview->cellWidget(0, column));
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the signal is emitted by hand for the screen to take the new field.
    void choose(QComboBox *combo, ListField field) {
        combo->setCurrentIndex(int(ListFields().indexOf(field)));
        emit combo->activated(combo->currentIndex());
    }

    TempInstall inst;
    AppState *s = nullptr;
    std::unique_ptr<ImportScreen> screen;
    QTemporaryDir dir;
};

TEST_F(ImportScreenTest, ATickedDuplicateIsImportedAfterTheDryRun) {
    const QString path = WriteList(dir, "lista.csv",
                                   "Nome;Nasc;Apelido\r\n"
                                   "Luiz de Souza;01/03/1980;Lu\r\n"
                                   "Lu\xeds Sousa;1980-03-01;Lulu\r\n"
                                   "Ana;31/02/1980;An\r\n");
    screen->chooseFile = [&] { return path; };
    QTest::mouseClick(screen->browseButton, Qt::LeftButton);
    EXPECT_EQ(screen->pathBox->text(), QDir::toNativeSeparators(path));
    ASSERT_EQ(screen->preview->columnCount(), 3);
    EXPECT_TRUE(screen->headerCheck->isChecked());
    EXPECT_EQ(screen->preview->item(1, 0)->text(), QStringLiteral("Luiz de Souza"));
    // "Nasc" names no field the headers know: the user chooses it.
    EXPECT_EQ(fieldOf(1)->currentText(), QStringLiteral("(não importar)"));
    EXPECT_FALSE(screen->importButton->isEnabled());
    choose(fieldOf(1), ListField::Nascimento);

    // A dry run stores nothing and shows no dialog. It fills the counts and the flagged table,
    // with one row per doubt or rejection.
    QTest::mouseClick(screen->simulateButton, Qt::LeftButton);
    EXPECT_EQ(inst.dialogs.shown.size(), 0u) << inst.dialogs.last().toStdString();
    EXPECT_EQ(screen->countsText->text().simplified(),
              QStringLiteral("Novos: 1 Mesma pessoa (completa campos vazios): 0 Prováveis "
                             "duplicados: 1 Rejeitados: 1"));
    ASSERT_EQ(screen->flaggedTable->rowCount(), 2);
    EXPECT_EQ(screen->flaggedTable->item(0, 3)->text(),
              QStringLiteral("Mesmo nome e nascimento da linha 2"));
    EXPECT_EQ(screen->flaggedTable->item(1, 3)->text(),
              QStringLiteral("Data inexistente: \"31/02/1980\""));
    // Only the doubt can be ticked.
    EXPECT_TRUE(screen->flaggedTable->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(screen->flaggedTable->item(1, 0)->flags() & Qt::ItemIsUserCheckable);
    screen->flaggedTable->item(0, 0)->setCheckState(Qt::Checked);

    // A changed mapping asks for a new dry run before the import.
    ASSERT_TRUE(screen->importButton->isEnabled());
    choose(fieldOf(2), ListField::Profissao);
    EXPECT_FALSE(screen->importButton->isEnabled());
    // Setting the column back to not imported still needs a fresh dry run, which rebuilds the
    // flagged table, so the tick is given again before the import.
    choose(fieldOf(2), ListField::None);
    QTest::mouseClick(screen->simulateButton, Qt::LeftButton);
    screen->flaggedTable->item(0, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(screen->importButton, Qt::LeftButton);
    ASSERT_EQ(inst.dialogs.shown.size(), 1u);
    // Two records are stored, the new line and the ticked duplicate; the rejected line is the one
    // not imported.
    EXPECT_TRUE(inst.dialogs.last().startsWith(
        QStringLiteral("Importação concluída.\r\n\r\n2 fichas incluídas")))
        << inst.dialogs.last().toStdString();
    EXPECT_TRUE(inst.dialogs.last().contains(QStringLiteral("1 linhas não foram importadas")));
    EXPECT_EQ(VoterCount(*s), 2);
    EXPECT_FALSE(screen->importButton->isEnabled()); // the next import starts from a dry run

    // The mapping is remembered for a file with the same headers.
    ImportScreen again(s->services, s->look);
    again.openFile(path);
    EXPECT_EQ(qobject_cast<QComboBox *>(again.preview->cellWidget(0, 1))->currentText(),
              QStringLiteral("Data de nascimento"));
}

// A missing path makes openFile return false with its message. An empty file shows a message and
// leaves import disabled, a dry run afterwards shows a message too, and nothing is stored.
TEST_F(ImportScreenTest, BadFilesAreToldInPortuguese) {
    const QString empty = WriteList(dir, "vazio.csv", "");
    EXPECT_FALSE(screen->openFile(dir.filePath("nao-existe.csv")));
    EXPECT_TRUE(inst.dialogs.last().startsWith(QStringLiteral("Arquivo não encontrado")));
    screen->openFile(empty);
    EXPECT_FALSE(inst.dialogs.last().isEmpty());
    EXPECT_FALSE(screen->importButton->isEnabled());
    inst.dialogs.clear();
    screen->simulate();
    EXPECT_FALSE(inst.dialogs.last().isEmpty());
    EXPECT_EQ(VoterCount(*s), 0);
}

TEST_F(ImportScreenTest, CancelStopsTheImportAndTheRegistryStaysAsItWas) {
    // Three thousand rows give the import a run long enough for the queued click to be taken while
    // rows remain.
    QByteArray rows = "Nome\r\n";
    for (int i = 0; i < 3000; ++i)
        rows += "PESSOA " + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(screen->openFile(WriteList(dir, "l.csv", rows)));
    screen->simulate();
    ASSERT_TRUE(screen->importButton->isEnabled());
    // The cancel is clicked while the rows go on, as the window takes its events.
    QTimer::singleShot(0, screen.get(), [&] { screen->cancelButton->click(); });
    screen->import();
    EXPECT_EQ(inst.dialogs.last(),
              QStringLiteral("Importação cancelada; o cadastro ficou como estava."));
    EXPECT_EQ(VoterCount(*s), 0);
}

// The first argument reads as elapsed milliseconds. Half done in 10000 ms leaves 10000 ms, under a
// minute. A quarter in 60000 ms leaves 60000 × 3 = 180000 ms, so 3 min. A quarter in 3600000 ms
// leaves 3 h. At 500 ms and 10 of 100 no estimate is given yet.
TEST(TimeLeft, IsToldInMinutesFromThePartDone) {
    EXPECT_EQ(TimeLeftText(500, 10, 100), QStringLiteral("calculando o tempo restante"));
    EXPECT_EQ(TimeLeftText(10000, 50, 100), QStringLiteral("falta menos de 1 min"));
    EXPECT_EQ(TimeLeftText(60000, 25, 100), QStringLiteral("faltam cerca de 3 min"));
    EXPECT_EQ(TimeLeftText(3600000, 25, 100), QStringLiteral("faltam cerca de 3 h 0 min"));
}

class RegistryListsTest : public RegistryTest {};

TEST_F(RegistryListsTest, TheRegistrysMenuImportsAndExportsTheConsult) {
    s->look.helpOn = false;
    cadcli window(RegistryLinks{s->services, s->gates, s->selection, s->currentVoter}, s->look);
    // The menu button and its menu are found by object name. The menu holds exactly two actions,
    // and the first opens the import screen as a child of the window.
    auto *menuButton = window.findChild<PictureButton *>(QStringLiteral("listas"));
    ASSERT_TRUE(menuButton);
    auto *menu = window.findChild<QMenu *>(QStringLiteral("listasMenu"));
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Importar Eleitores", "Exportar Consulta"}));
    menu->actions()[0]->trigger();
    auto *import = window.findChild<ImportScreen *>();
    ASSERT_TRUE(import);
    EXPECT_EQ(import->windowTitle(), QStringLiteral("Importar Eleitores"));

    // Without a consult nothing is exported; with one, exactly its voters.
    QTemporaryDir dir;
    const QString path = dir.filePath("consulta.csv");
    ExportConsult(&window, s->services, s->selection, path);
    EXPECT_TRUE(dialogs().last().startsWith(QStringLiteral("Nenhuma consulta")));
    EXPECT_FALSE(QFile::exists(path));
    AddVoters(*s, {{{VoterField::Codigo, "1"}, {VoterField::Nome, "ANA SILVA"}},
                   {{VoterField::Codigo, "2"}, {VoterField::Nome, "ANA SOUZA"}},
                   {{VoterField::Codigo, "3"}, {VoterField::Nome, "BRUNO"}}});
    import->close();
    // The import screen is closed and the screen cleared, then "[ANA" is consulted, which finds
    // both ANA records and not BRUNO; the export then writes those two.
    window.showConsult(window.registry().ClearVoterScreen());
    VoterForm form = window.form();
    form.boxes[BoxName] = QStringLiteral("[ANA"); // "[" asks for every name holding it
    window.setForm(form);
    window.showConsult(window.registry().Consult(VoterQuery::of(window.form())));
    ASSERT_TRUE(s->selection.foundAny());
    dialogs().clear();
    ExportConsult(&window, s->services, s->selection, path);
    EXPECT_TRUE(dialogs().last().startsWith(QStringLiteral("Exportação concluída: 2 fichas")))
        << dialogs().last().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("ANA SILVA"));
    EXPECT_TRUE(text.contains("ANA SOUZA"));
    EXPECT_FALSE(text.contains("BRUNO"));
}

} // namespace
} // namespace votrana::test
