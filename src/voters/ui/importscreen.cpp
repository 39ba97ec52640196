/*
 * Takes a voter list file through four steps: open it, preview its first rows with a field chosen
 * per column, run a dry run, then write the rows, with the file work done by the VoterImport
 * member. openFile loads the file and guesses whether the first row holds headers. showPreview
 * rebuilds the table and the column mapping, and any mapping or option change clears m_dryCurrent,
 * so Importar stays disabled until a fresh successful simulate. simulate and import block on the
 * GUI thread; tellProgress repaints, pumps events and polls cancellation through their callbacks,
 * alongside a modal progress box. setRunning is where buttons are enabled from m_running, the
 * loaded file, the headers and the dry run state, and a close during a run only sets flags so the
 * run closes the window once it returns.
 */
#include "importscreen.h"

#include "logging.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QProgressDialog>

namespace votrana {
namespace {

// Data rows shown in the preview; callers fetch one more so that dropping a header row still
// leaves 20.
constexpr int kPreviewRows = 20;
const QString kNoFile = QStringLiteral("Escolha primeiro o arquivo a importar.");

// Word shown in the Situação column of the flagged table; a value outside the four cases gives an
// empty string.
QString ClassWord(ImportClass kind) {
    switch (kind) {
    case ImportClass::New:
        return QStringLiteral("Novo");
    case ImportClass::SamePerson:
        return QStringLiteral("Mesma pessoa");
    case ImportClass::ProbableDuplicate:
        return QStringLiteral("Provável duplicado");
    case ImportClass::Rejected:
        return QStringLiteral("Rejeitado");
    }
    return {};
}

// Groups digits the Brazilian way, so 12345 becomes "12.345".
QString Thousands(qint64 n) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

} // namespace

// Extrapolates linearly from the share done so far; it needs some progress and at least one second
// elapsed, otherwise it only says the time is still being calculated.
QString TimeLeftText(qint64 elapsedMs, qint64 done, qint64 total) {
    if (done <= 0 || total <= 0 || elapsedMs < 1000)
        return QStringLiteral("calculando o tempo restante");
    // Example: 30000 ms elapsed with done 250 of total 1000 gives 30000 * 750 / 250 / 1000 = 90
    // seconds left.
    const double left = double(elapsedMs) * double(total - done) / double(done) / 1000.0;
    if (left < 60)
        return QStringLiteral("falta menos de 1 min");
    // Rounds to the nearest minute by adding 0.5 before truncating: 90 s gives 1.5 + 0.5 = 2 min,
    // 89 s gives 1; since left is at least 60 here, minutes is at least 1.
    const qint64 minutes = qint64(left / 60.0 + 0.5);
    if (minutes < 60)
        return QStringLiteral("faltam cerca de %1 min").arg(minutes);
    // Example: 125 minutes reads "faltam cerca de 2 h 5 min".
    return QStringLiteral("faltam cerca de %1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

ImportScreen::ImportScreen(Services &services, const Look &look, QWidget *parent)
    : WorkScreen(look, QStringLiteral("Importar Eleitores"), parent), m_services(services),
      m_import(services) {
    setObjectName(QStringLiteral("ImportScreen"));
    setFixedSize(1010, 620);
    // The default chooser is the native open dialog filtered to spreadsheets and text lists; a
    // cancelled dialog returns an empty path, which the browse handler ignores.
    chooseFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Importar Eleitores"), QString(),
            QStringLiteral("Planilhas e listas (*.csv *.txt *.xlsx *.ods);;Todos os arquivos (*)"));
    };
    // build must come first because setRunning touches every widget pointer; with no file open,
    // setRunning(false) leaves Simular and Importar disabled.
    build();
    setRunning(false);
}

ImportScreen::~ImportScreen() = default;

void ImportScreen::build() {
    auto label = [this](const QString &text, const QRect &at) {
        auto *l = new QLabel(text, this);
        l->setGeometry(at);
        // Every label is made a light panel, so the caller only gives text and geometry.
        MakeLightPanel(l);
        return l;
    };
    auto button = [this](const QString &text, const QRect &at) {
        auto *b = new QPushButton(text, this);
        b->setGeometry(at);
        // The accessible name drops the mnemonic marker, so "&Procurar..." is read as
        // "Procurar...".
        b->setAccessibleName(QString(text).remove(u'&'));
        return b;
    };
    label(QStringLiteral(" Arquivo :"), QRect(10, 10, 80, 26));
    pathBox = new QLineEdit(this);
    pathBox->setGeometry(95, 10, 640, 26);
    pathBox->setAccessibleName(QStringLiteral("Arquivo"));
    browseButton = button(QStringLiteral("&Procurar..."), QRect(745, 10, 120, 26));
    auto *openButton = button(QStringLiteral("&Abrir"), QRect(875, 10, 120, 26));

    label(QStringLiteral(" Planilha :"), QRect(10, 44, 80, 26));
    sheetList = new QComboBox(this);
    sheetList->setGeometry(95, 44, 220, 26);
    sheetList->setAccessibleName(QStringLiteral("Planilha"));
    headerCheck = new QCheckBox(QStringLiteral("A 1ª linha tem os nomes das colunas"), this);
    headerCheck->setGeometry(325, 44, 255, 26);
    headerCheck->setChecked(true);
    MakeLightPanel(headerCheck);
    label(QStringLiteral(" DDD padrão :"), QRect(590, 44, 95, 26));
    dddBox = new QLineEdit(this);
    dddBox->setGeometry(690, 44, 40, 26);
    // Two characters: the area code added to phones that come without one.
    dddBox->setMaxLength(2);
    dddBox->setAccessibleName(QStringLiteral("DDD padrão"));
    dddBox->setToolTip(QStringLiteral("DDD dado aos telefones que vierem sem DDD"));
    notesCheck = new QCheckBox(QStringLiteral("Outras colunas em \"Observações\""), this);
    notesCheck->setGeometry(740, 44, 260, 26);
    notesCheck->setToolTip(QStringLiteral("As colunas sem campo vão para as Observações como "
                                          "linhas \"Coluna: valor\""));
    MakeLightPanel(notesCheck);

    preview = new QTableWidget(this);
    preview->setGeometry(10, 78, 990, 250);
    preview->setAccessibleName(QStringLiteral("Primeiras linhas do arquivo"));
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview->verticalHeader()->setDefaultSectionSize(24);

    simulateButton = button(QStringLiteral("&Simular"), QRect(10, 336, 120, 30));
    importButton = button(QStringLiteral("&Importar"), QRect(140, 336, 120, 30));
    cancelButton = button(QStringLiteral("&Cancelar"), QRect(270, 336, 120, 30));
    progressBar = new QProgressBar(this);
    progressBar->setGeometry(400, 336, 300, 30);
    // Progress is kept in thousandths; tellProgress, simulate, import and the progress box all use
    // this 0..1000 scale.
    progressBar->setRange(0, 1000);
    progressBar->setAccessibleName(QStringLiteral("Progresso"));
    progressText = label(QString(), QRect(710, 336, 290, 30));
    progressText->setAccessibleName(QStringLiteral("Linhas e tempo restante"));

    countsText = label(QString(), QRect(10, 374, 990, 26));
    countsText->setAccessibleName(QStringLiteral("Resultado da simulação"));
    // Column 0 holds the tick box and, in its UserRole data, the file row that chosenDuplicates
    // collects.
    flaggedTable = new QTableWidget(0, 5, this);
    flaggedTable->setGeometry(10, 404, 990, 170);
    flaggedTable->setAccessibleName(QStringLiteral("Linhas que não serão importadas"));
    flaggedTable->setHorizontalHeaderLabels({QStringLiteral("Importar"), QStringLiteral("Linha"),
                                             QStringLiteral("Situação"), QStringLiteral("Motivo"),
                                             QStringLiteral("Nome")});
    flaggedTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flaggedTable->verticalHeader()->hide();
    flaggedTable->setColumnWidth(0, 70);
    flaggedTable->setColumnWidth(1, 60);
    flaggedTable->setColumnWidth(2, 130);
    flaggedTable->setColumnWidth(3, 420);
    flaggedTable->horizontalHeader()->setStretchLastSection(true);
    exitButton = button(QStringLiteral("Sai&r"), QRect(880, 582, 120, 30));

    connect(browseButton, &QPushButton::clicked, this, [this] {
        const QString path = chooseFile ? chooseFile() : QString();
        if (!path.isEmpty()) {
            // The box shows native separators; the Abrir handler converts them back before
            // opening.
            pathBox->setText(QDir::toNativeSeparators(path));
            openFile(path);
        }
    });
    connect(openButton, &QPushButton::clicked, this,
            [this] { openFile(QDir::fromNativeSeparators(pathBox->text().trimmed())); });
    // Enter in the path box acts as a click on Abrir.
    connect(pathBox, &QLineEdit::returnPressed, openButton, &QPushButton::click);
    // Sheet and header changes alter the columns, so they rebuild the preview and mapping; the
    // notes box and the area code only make the dry run stale.
    connect(sheetList, &QComboBox::activated, this, [this] { showPreview(); });
    connect(headerCheck, &QCheckBox::toggled, this, [this] { showPreview(); });
    connect(notesCheck, &QCheckBox::toggled, this, [this] { mappingChanged(); });
    connect(dddBox, &QLineEdit::textEdited, this, [this] { mappingChanged(); });
    connect(simulateButton, &QPushButton::clicked, this, &ImportScreen::simulate);
    connect(importButton, &QPushButton::clicked, this, &ImportScreen::import);
    // Cancelling only sets a flag; the running step sees it at its next tellProgress call.
    connect(cancelButton, &QPushButton::clicked, this, [this] { m_cancel = true; });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
}

bool ImportScreen::openFile(const QString &path) {
    // Nothing may be reopened while a run is on the stack.
    if (m_running)
        return false;
    // The preview, sheets and dry run are cleared before the path is checked, so a failed open
    // leaves no results from the previous file on screen.
    preview->clear();
    preview->setRowCount(0);
    preview->setColumnCount(0);
    sheetList->clear();
    m_dry = DryRun();
    m_dryCurrent = false;
    showDryRun();
    if (path.isEmpty()) {
        m_services.dialogs.message(kNoFile);
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        m_services.dialogs.message(
            QStringLiteral("Arquivo não encontrado:\r\n%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!m_import.open(path)) {
        m_services.dialogs.message(m_import.error(), MsgIcon::Warning);
        // Refreshes the buttons against the now empty headers after a failed open.
        setRunning(false);
        return false;
    }
    sheetList->addItems(m_import.sheetNames());
    // The sheet list is only usable when the file has more than one sheet.
    sheetList->setEnabled(m_import.sheetNames().size() > 1);
    const QList<SheetRow> first = m_import.firstRows(0, kPreviewRows + 1);
    // The guess looks at the first sheet; setChecked emits toggled only when the state changes, so
    // the explicit showPreview below covers the unchanged case as well.
    headerCheck->setChecked(LooksLikeHeader(first));
    showPreview();
    return true;
}

void ImportScreen::showPreview() {
    // With no file open there is nothing to preview.
    if (m_import.path().isEmpty())
        return;
    // An empty sheet list reports index -1, which is taken as the first sheet.
    const int sheet = std::max(0, sheetList->currentIndex());
    const bool hasHeader = headerCheck->isChecked();
    QList<SheetRow> rows = m_import.firstRows(sheet, kPreviewRows + 1);
    // A read error is only reported when no rows came back; partial rows are still shown.
    if (!m_import.error().isEmpty() && rows.isEmpty()) {
        m_services.dialogs.message(m_import.error(), MsgIcon::Warning);
        return;
    }
    if (rows.isEmpty())
        m_services.dialogs.message(QStringLiteral("A planilha escolhida não tem nenhuma linha."));
    // The widest of the fetched rows sets how many columns the headers are asked for; the table
    // then follows the count of m_headers.
    int columns = 0;
    for (const SheetRow &r : rows)
        columns = std::max(columns, int(r.cells.size()));
    m_headers = m_import.headers(sheet, hasHeader, columns);
    columns = int(m_headers.size());
    // The header row has already given its names and is not a data row.
    if (hasHeader && !rows.isEmpty())
        rows.removeFirst();

    // A mapping chosen before for these headers comes back; otherwise the headers propose one.
    m_mapping = hasHeader ? ProposeMapping(m_headers) : QList<ListField>(columns, ListField::None);
    if (hasHeader) {
        if (const auto remembered = ImportMappings(m_services.root).recall(m_headers))
            m_mapping = *remembered;
    }
    // Pads or cuts a proposed or remembered mapping to the column count, so m_mapping[c] is valid
    // for every column below.
    m_mapping.resize(columns, ListField::None);

    preview->clear();
    preview->setColumnCount(columns);
    // Row 0 holds the field combos, labelled "Campo"; data rows start at row 1 and are labelled
    // with their row numbers in the file.
    preview->setRowCount(int(rows.size()) + 1);
    preview->setHorizontalHeaderLabels(m_headers);
    QStringList rowLabels{QStringLiteral("Campo")};
    for (const SheetRow &r : rows)
        rowLabels << QString::number(r.number);
    preview->setVerticalHeaderLabels(rowLabels);
    for (int c = 0; c < columns; ++c) {
        auto *combo = new QComboBox(preview);
        combo->setAccessibleName(QStringLiteral("Campo da coluna %1").arg(m_headers[c]));
        for (ListField f : ListFields())
            combo->addItem(ListFieldCaption(f), int(f));
        // A field missing from ListFields gives index -1, which leaves the combo with no
        // selection.
        combo->setCurrentIndex(int(ListFields().indexOf(m_mapping[c])));
        // activated fires only on a user choice, so setting the index above does not write back;
        // each combo writes its own column c.
        connect(combo, &QComboBox::activated, this, [this, c, combo] {
            m_mapping[c] = ListField(combo->currentData().toInt());
            mappingChanged();
        });
        preview->setCellWidget(0, c, combo);
        preview->setColumnWidth(c, 150);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].cells.size() && c < columns; ++c)
            preview->setItem(r + 1, c, new QTableWidgetItem(rows[r].cells[c].text));
    // A freshly built mapping has not been simulated yet.
    mappingChanged();
}

void ImportScreen::mappingChanged() {
    // Any change to the options on screen makes the shown dry run stale; setRunning then disables
    // Importar.
    m_dryCurrent = false;
    setRunning(false);
}

// Read at the start of both simulate and import from the same controls; m_dryCurrent ensures the
// write uses the options the dry run was made with.
ImportOptions ImportScreen::options() const {
    ImportOptions o;
    o.sheet = std::max(0, sheetList->currentIndex());
    o.hasHeader = headerCheck->isChecked();
    o.mapping = m_mapping;
    o.unmappedToNotes = notesCheck->isChecked();
    o.defaultDdd = dddBox->text().trimmed();
    return o;
}

bool ImportScreen::tellProgress(qint64 rows, qint64 done, qint64 total) {
    // Multiplying before dividing keeps qint64 precision: done 250 of total 1000 sets the bar to
    // 250; an unknown total shows 0.
    progressBar->setValue(total > 0 ? int(1000 * done / total) : 0);
    // The window paints and takes its clicks a few times a second; between them the rows go on.
    if (!m_painted.isValid() || m_painted.elapsed() >= 100) {
        const QString text =
            QStringLiteral(" %1 linhas — %2")
                .arg(Thousands(rows), TimeLeftText(m_clock.elapsed(), done, total));
        progressText->setText(text);
        if (m_box) {
            // The label is rebuilt from the caption stored on the box, so the progress line
            // replaces the previous one instead of piling up.
            m_box->setLabelText(m_box->property("caption").toString() + u'\n' + text.trimmed());
            m_box->setValue(progressBar->value());
        }
        // This is what lets the Cancelar clicks and a close event reach their handlers while the
        // run is still on the stack.
        QApplication::processEvents();
        m_painted.restart();
    }
    // Returning false asks the runner to stop, whether the screen's button or the box's button was
    // used.
    return !m_cancel && !(m_box && m_box->wasCanceled());
}

std::unique_ptr<QProgressDialog> ImportScreen::progressBox(const QString &caption) {
    // While the rows go on, the box holds every other window still (a registry window closed or
    // opened again under a running import would take this screen with it); its button cancels.
    auto box =
        std::make_unique<QProgressDialog>(caption, QStringLiteral("Cancelar"), 0, 1000, this);
    // Stored so tellProgress can rebuild the label from the caption each time.
    box->setProperty("caption", caption);
    box->setWindowTitle(QStringLiteral("Aguarde"));
    box->setWindowModality(Qt::ApplicationModal);
    // A run shorter than 800 ms never shows the box.
    box->setMinimumDuration(800);
    // With auto close and reset off, reaching 1000 neither hides nor resets the box; it goes away
    // only when m_box is reset.
    box->setAutoClose(false);
    box->setAutoReset(false);
    box->setValue(0);
    return box;
}

void ImportScreen::setRunning(bool running) {
    m_running = running;
    // Simular needs both an open file and headers built by showPreview.
    const bool open = !m_import.path().isEmpty() && !m_headers.isEmpty();
    for (QWidget *w :
         std::initializer_list<QWidget *>{pathBox, browseButton, sheetList, headerCheck, notesCheck,
                                          dddBox, preview, flaggedTable, exitButton})
        w->setEnabled(!running);
    // Overrides the loop above: the sheet list also needs more than one sheet.
    sheetList->setEnabled(!running && sheetList->count() > 1);
    simulateButton->setEnabled(!running && open);
    // Importar needs a finished dry run made with the mapping now on screen.
    importButton->setEnabled(!running && open && m_dryCurrent && m_dry.status == DryRun::Done);
    cancelButton->setEnabled(running);
    if (!running && !m_dryCurrent)
        importButton->setToolTip(QStringLiteral("Clique em Simular antes de importar."));
}

void ImportScreen::simulate() {
    if (m_running)
        return;
    if (m_import.path().isEmpty()) {
        m_services.dialogs.message(kNoFile);
        return;
    }
    // A run without a column mapped to Nome is refused before anything is read.
    if (!m_mapping.contains(ListField::Nome)) {
        m_services.dialogs.message(
            QStringLiteral("Escolha qual coluna traz o Nome do eleitor antes de simular."));
        return;
    }
    m_cancel = false;
    setRunning(true);
    m_clock.start();
    m_painted.invalidate(); // the first rows already paint
    progressText->setText(QStringLiteral(" Simulando..."));
    m_box = progressBox(QStringLiteral("Simulando a importação..."));
    // Blocks until the dry run ends; progress and cancellation go through the callback.
    m_dry = m_import.simulate(options(), [this](qint64 rows, qint64 done, qint64 total) {
        return tellProgress(rows, done, total);
    });
    // The modal box is destroyed before any message or close, so it holds no window still
    // afterwards.
    m_box.reset();
    // Only a finished run counts; a cancelled or failed one leaves Importar disabled.
    m_dryCurrent = m_dry.status == DryRun::Done;
    if (m_dryCurrent)
        ImportMappings(m_services.root).remember(m_headers, m_mapping);
    progressBar->setValue(m_dryCurrent ? 1000 : 0);
    progressText->setText(m_dry.status == DryRun::Done
                              ? QStringLiteral(" %1 linhas lidas").arg(Thousands(m_dry.counts.rows))
                          : m_dry.status == DryRun::Cancelled
                              ? QStringLiteral(" Simulação cancelada")
                              : QStringLiteral(" Simulação interrompida"));
    showDryRun();
    setRunning(false);
    if (m_dry.status == DryRun::Failed)
        m_services.dialogs.message(m_dry.error, MsgIcon::Warning);
    // A close asked during the run is done here, after setRunning(false), so closeEvent now passes
    // it on.
    if (m_closeAfterRun)
        close();
}

void ImportScreen::showDryRun() {
    flaggedTable->setRowCount(0);
    // Only a finished dry run has counts and flagged rows to show; anything else leaves both
    // empty.
    if (m_dry.status != DryRun::Done) {
        countsText->clear();
        return;
    }
    const ImportCounts &c = m_dry.counts;
    countsText->setText(
        QStringLiteral(" Novos: %1     Mesma pessoa (completa campos vazios): %2     "
                       "Prováveis duplicados: %3     Rejeitados: %4")
            .arg(Thousands(c.fresh), Thousands(c.samePerson), Thousands(c.duplicates),
                 Thousands(c.rejected)) +
        (c.duplicates + c.rejected > m_dry.flagged.size()
             ? QStringLiteral("     (a tabela mostra as primeiras %1)")
                   .arg(Thousands(m_dry.flagged.size()))
             : QString()));
    flaggedTable->setRowCount(int(m_dry.flagged.size()));
    for (int r = 0; r < m_dry.flagged.size(); ++r) {
        const FlaggedRow &f = m_dry.flagged[r];
        auto *tick = new QTableWidgetItem;
        // Only probable duplicates get a box; rejected rows are listed without one and can never
        // be chosen.
        if (f.kind == ImportClass::ProbableDuplicate) {
            tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            tick->setCheckState(Qt::Unchecked); // by default a doubt is not imported
        } else {
            tick->setFlags(Qt::ItemIsEnabled);
        }
        tick->setData(Qt::UserRole, f.fileRow);
        flaggedTable->setItem(r, 0, tick);
        flaggedTable->setItem(r, 1, new QTableWidgetItem(QString::number(f.fileRow)));
        flaggedTable->setItem(r, 2, new QTableWidgetItem(ClassWord(f.kind)));
        flaggedTable->setItem(r, 3, new QTableWidgetItem(f.reason));
        flaggedTable->setItem(r, 4, new QTableWidgetItem(f.name));
    }
}

// Collects the file rows of ticked probable duplicates, which the write then takes despite the
// doubt.
QSet<qint64> ImportScreen::chosenDuplicates() const {
    QSet<qint64> chosen;
    for (int r = 0; r < flaggedTable->rowCount(); ++r) {
        const QTableWidgetItem *tick = flaggedTable->item(r, 0);
        // The checkable flag test keeps rejected rows out even though they carry a file row too.
        if (tick && (tick->flags() & Qt::ItemIsUserCheckable) && tick->checkState() == Qt::Checked)
            chosen.insert(tick->data(Qt::UserRole).toLongLong());
    }
    return chosen;
}

void ImportScreen::import() {
    if (m_running)
        return;
    // Both checks are needed: a stale dry run and one that did not finish each block the write.
    if (!m_dryCurrent || m_dry.status != DryRun::Done) {
        m_services.dialogs.message(QStringLiteral("Clique em Simular antes de importar."));
        return;
    }
    // Read before setRunning disables the table, from the ticks on the current dry run.
    const QSet<qint64> chosen = chosenDuplicates();
    m_cancel = false;
    setRunning(true);
    m_clock.start();
    m_painted.invalidate(); // the first rows already paint
    progressBar->setValue(0);
    progressText->setText(QStringLiteral(" Importando..."));
    m_box = progressBox(QStringLiteral("Importando as fichas..."));
    const ImportResult result =
        m_import.write(options(), chosen, [this](qint64 rows, qint64 done, qint64 total) {
            return tellProgress(rows, done, total);
        });
    m_box.reset();
    m_dryCurrent = false; // the registry changed: a new import starts from a new dry run
    setRunning(false);
    switch (result.status) {
    case ImportResult::Done: {
        progressBar->setValue(1000);
        progressText->setText(QStringLiteral(" Importação concluída"));
        QString text = QStringLiteral("Importação concluída.\r\n\r\n%1 fichas incluídas\r\n%2 "
                                      "fichas completadas (mesma pessoa)")
                           .arg(Thousands(result.added), Thousands(result.filled));
        // A report path means the list of skipped rows was written; without one, the error says
        // why it could not be saved.
        if (!result.reportPath.isEmpty())
            text += QStringLiteral("\r\n\r\n%1 linhas não foram importadas; a lista delas, com o "
                                   "motivo, está em\r\n%2")
                        .arg(Thousands(result.notImported),
                             QDir::toNativeSeparators(result.reportPath));
        else if (result.notImported > 0)
            text += QStringLiteral("\r\n\r\n%1 linhas não foram importadas, mas a lista delas "
                                   "não pôde ser gravada: %2")
                        .arg(Thousands(result.notImported), result.error);
        m_services.dialogs.message(text, MsgIcon::Information);
        break;
    }
    case ImportResult::Cancelled:
        progressBar->setValue(0);
        progressText->setText(QStringLiteral(" Importação cancelada"));
        m_services.dialogs.message(
            QStringLiteral("Importação cancelada; o cadastro ficou como estava."));
        break;
    // A busy or failed write is shown the same way: nothing was written and the error is reported.
    case ImportResult::Busy:
    case ImportResult::Failed:
        progressBar->setValue(0);
        progressText->setText(QStringLiteral(" Nada foi importado"));
        m_services.dialogs.message(result.error, MsgIcon::Warning);
        break;
    }
    // A close asked during the write is done once the controls are back.
    if (m_closeAfterRun)
        close();
}

void ImportScreen::closeEvent(QCloseEvent *event) {
    // A run in progress is under this window's frames: it is cancelled, and the window closes
    // when it has rolled back.
    if (m_running) {
        // The flags make the run stop at its next progress call and then close the window itself.
        m_cancel = true;
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    WorkScreen::closeEvent(event);
}

} // namespace votrana
