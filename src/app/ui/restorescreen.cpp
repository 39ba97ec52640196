/*
 * Lists the backups found in the sback2 folder and an optional pen-drive folder, checks them and
 * restores the selected one. Checking and restoring run on a single QThread held in m_worker.
 * Progress from that thread is posted back to the window, and one m_cancelled flag both asks the
 * work to stop and tells close and destruction to wait. While work runs, setIdle(false) disables
 * every control except Cancelar. A completed restore, or one whose outcome says so, ends the run.
 */
#include "restorescreen.h"
#include "exitbackup.h"
#include "gates.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QPointer>
#include <QThread>

namespace votrana {

namespace {

// ColCount is the number of columns; it sizes the table and bounds the cell loop in refresh().
enum Column { ColName, ColKind, ColDate, ColSize, ColState, ColCount };

QLabel *label(QWidget *parent, const QString &text, const QRect &at) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

// The object name lets a button be found by name with findChild.
QPushButton *button(QWidget *parent, const QString &text, const char *name, const QRect &at) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(text);
    b->setGeometry(at);
    return b;
}

} // namespace

RestoreScreen::RestoreScreen(AppState &s, QWidget *parent)
    : WorkScreen(s.look, QStringLiteral("Restaurar cópia de segurança"), parent), m_app(s) {
    setObjectName(QStringLiteral("RestoreScreen"));
    resize(900, 600);
    auto *title = label(this, QStringLiteral("Restaurar cópia de segurança"), {20, 10, 600, 30});
    title->setStyleSheet(QStringLiteral(
        "color: white; background: transparent; font-size: 16pt; font-weight: bold;"));

    lista = new QTableWidget(0, ColCount, this);
    lista->setObjectName(QStringLiteral("listaCopias"));
    lista->setAccessibleName(QStringLiteral("Cópias de segurança encontradas"));
    lista->setGeometry(20, 50, 860, 250);
    lista->setHorizontalHeaderLabels({QStringLiteral("Cópia"), QStringLiteral("Tipo"),
                                      QStringLiteral("Data"), QStringLiteral("Tamanho"),
                                      QStringLiteral("Situação")});
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->verticalHeader()->hide();
    // The state takes what the other columns leave, so the list never scrolls sideways.
    lista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lista->horizontalHeader()->setSectionResizeMode(ColState, QHeaderView::Stretch);
    lista->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    pasta = button(this, QStringLiteral("Pasta do pendrive..."), "pasta", {20, 310, 180, 30});
    pastaEscolhida =
        label(this, QStringLiteral("(nenhuma pasta de pendrive escolhida)"), {210, 310, 470, 30});
    pastaEscolhida->setObjectName(QStringLiteral("pastaEscolhida"));
    pastaEscolhida->setAccessibleName(QStringLiteral("Pasta do pendrive escolhida"));
    verificar = button(this, QStringLiteral("Verificar cópias"), "verificar", {700, 310, 180, 30});

    // The ticks stand on a light panel, where their boxes show whether ticked or not.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("painelPartes"));
    panel->setAccessibleName(QStringLiteral("Partes a restaurar"));
    panel->setGeometry(20, 348, 860, 134);
    MakeLightPanel(panel);
    auto *heading = new QLabel(QStringLiteral("Partes a restaurar:"), panel);
    heading->setGeometry(10, 4, 300, 22);
    int row = 0;
    for (const RestorePartInfo &p : RestoreParts()) {
        auto *box = new QCheckBox(p.caption, panel);
        box->setAccessibleName(p.caption);
        box->setChecked(true);
        // Parts are laid out in two columns of 24-pixel rows. The fourth part (row 3), for
        // example, goes to x 450, y 52.
        box->setGeometry(20 + (row % 2) * 430, 28 + (row / 2) * 24, 420, 22);
        // partes maps each part to its box, and restoreChosen builds its choice from this map.
        partes[p.part] = box;
        ++row;
    }
    senhas = new QCheckBox(QStringLiteral("Restaurar também as senhas do sistema"), panel);
    senhas->setObjectName(QStringLiteral("senhas"));
    senhas->setAccessibleName(senhas->text());
    senhas->setGeometry(20, 104, 420, 22);

    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setAccessibleName(QStringLiteral("Andamento"));
    progresso->setGeometry(20, 490, 860, 22);
    // A range of 0 to 1 at value 0 shows an empty bar until the first progress report arrives.
    progresso->setRange(0, 1);
    progresso->setValue(0);
    situacao = label(this, QString(), {20, 514, 860, 24});
    situacao->setObjectName(QStringLiteral("situacao"));
    situacao->setAccessibleName(QStringLiteral("Situação"));

    restaurar =
        button(this, QStringLiteral("Restaurar a cópia marcada"), "restaurar", {20, 548, 260, 34});
    cancelar = button(this, QStringLiteral("Cancelar"), "cancelar", {300, 548, 160, 34});
    sair = button(this, QStringLiteral("Sair"), "sair", {720, 548, 160, 34});

    connect(pasta, &QPushButton::clicked, this, &RestoreScreen::chooseFolder);
    connect(verificar, &QPushButton::clicked, this, &RestoreScreen::checkAll);
    connect(restaurar, &QPushButton::clicked, this, &RestoreScreen::restoreChosen);
    connect(cancelar, &QPushButton::clicked, this, &RestoreScreen::cancel);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    setIdle(true);
    // Fills the list straight away from the sback2 folder, since no pen-drive folder has been
    // chosen yet.
    refresh();
}

// The worker's code refers to this window, so the destructor asks it to stop and blocks until the
// thread ends.
RestoreScreen::~RestoreScreen() {
    if (m_worker) {
        m_cancelled = true;
        m_worker->wait();
    }
}

void RestoreScreen::closeEvent(QCloseEvent *e) {
    // A restore past its checks finishes; the window waits for it rather than leave it.
    if (m_worker) {
        m_cancelled = true;
        situacao->setText(QStringLiteral("Aguarde: terminando a operação em andamento..."));
        e->ignore();
        return;
    }
    WorkScreen::closeEvent(e);
}

void RestoreScreen::setPenDriveFolder(const QString &folder) {
    m_penDrive = folder;
    pastaEscolhida->setText(
        folder.isEmpty() ? QStringLiteral("(nenhuma pasta de pendrive escolhida)") : folder);
    refresh();
}

void RestoreScreen::chooseFolder() {
    // The chooser opens on the pen drive mounted first, where the copy usually is.
    QString start = m_penDrive;
    // Without a chosen folder, the dialog opens on the first removable mount point, or on the host
    // root when none is mounted.
    if (start.isEmpty())
        start = RemovableMountPoints().value(0, m_app.services.root.root());
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta do pendrive"), start);
    if (!folder.isEmpty())
        setPenDriveFolder(folder);
}

void RestoreScreen::refresh() {
    // Rebuilds every row from scratch. Each row starts as "Não verificada", so earlier check
    // results are dropped when the folder changes.
    m_entries = ListBackups(m_app.services.root, m_penDrive);
    lista->setRowCount(int(m_entries.size()));
    for (int r = 0; r < int(m_entries.size()); ++r) {
        const BackupEntry &e = m_entries[size_t(r)];
        const QStringList cells{QFileInfo(e.path).fileName(), BackupKindCaption(e.kind),
                                e.when.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                                SizeCaption(e.size), QStringLiteral("Não verificada")};
        for (int c = 0; c < ColCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c == ColName)
                item->setToolTip(e.path);
            lista->setItem(r, c, item);
        }
    }
    if (!m_entries.empty())
        lista->selectRow(0);
    situacao->setText(m_entries.empty()
                          ? QStringLiteral("Nenhuma cópia encontrada na pasta sback2 nem na pasta "
                                           "do pendrive.")
                          : QStringLiteral("%1 cópia(s) encontrada(s).").arg(m_entries.size()));
}

void RestoreScreen::setRowState(int row, const BackupCheck &check) {
    QString text;
    switch (check.state) {
    case BackupCheck::Whole:
        text = QStringLiteral("Íntegra");
        break;
    case BackupCheck::Damaged:
        text = QStringLiteral("Danificada: ") + check.problem;
        break;
    case BackupCheck::Cancelled:
        text = QStringLiteral("Não verificada");
        break;
    }
    // The item can be missing if the list was rebuilt with fewer rows; the state is then simply
    // not shown.
    if (QTableWidgetItem *item = lista->item(row, ColState)) {
        item->setText(text);
        item->setToolTip(text);
    }
}

// Idle enables every control except Cancelar; busy disables all of them and enables only Cancelar.
void RestoreScreen::setIdle(bool idle) {
    for (QWidget *w :
         std::initializer_list<QWidget *>{lista, pasta, verificar, restaurar, sair, senhas})
        w->setEnabled(idle);
    for (auto &[part, box] : partes)
        box->setEnabled(idle);
    cancelar->setEnabled(!idle);
}

void RestoreScreen::showProgress(const QString &what, int done, int total) {
    // A total of 0 is treated as 1 and done is clamped to it. For example, done 3 of total 0 shows
    // range 0 to 1 at value 1, a full bar.
    progresso->setRange(0, std::max(total, 1));
    progresso->setValue(std::min(done, std::max(total, 1)));
    situacao->setText(what);
}

// The tell callback runs on the worker thread, so it posts showProgress to this window's thread.
// The QPointer drops the call if the window is gone by then. The cancelled callback reads the
// atomic flag directly.
RestoreProgress RestoreScreen::progressForWindow() {
    QPointer<RestoreScreen> self(this);
    return {[self](const QString &what, int done, int total) {
                QMetaObject::invokeMethod(
                    self,
                    [self, what, done, total] {
                        if (self)
                            self->showProgress(what, done, total);
                    },
                    Qt::QueuedConnection);
            },
            [this] { return m_cancelled.load(); }};
}

void RestoreScreen::runInBackground(std::function<void()> work, std::function<void()> done) {
    // The flag is cleared first, so a cancel left from earlier work does not stop the new work at
    // once.
    m_cancelled = false;
    setIdle(false);
    m_worker = QThread::create(std::move(work));
    // The finished handler runs on this window's thread. It clears m_worker before calling done,
    // so done, closeEvent and the guards see the window as idle.
    connect(m_worker, &QThread::finished, this, [this, done = std::move(done)] {
        m_worker->deleteLater();
        m_worker = nullptr;
        setIdle(true);
        done();
    });
    m_worker->start();
}

void RestoreScreen::cancel() {
    // Only requests the stop; the work ends at its next check of the flag, and the finished
    // handler restores the controls.
    m_cancelled = true;
    situacao->setText(QStringLiteral("Cancelando..."));
}

void RestoreScreen::checkAll() {
    // Does nothing with an empty list or while other work runs.
    if (m_entries.empty() || m_worker)
        return;
    const RestoreContext context = MakeRestoreContext(m_app);
    // The worker gets its own copy of the entries, so a refresh on the window's thread cannot
    // change what it reads.
    const std::vector<BackupEntry> entries = m_entries;
    auto results = std::make_shared<std::vector<BackupCheck>>();
    const RestoreProgress inner = progressForWindow();
    runInBackground(
        [context, entries, results, inner, this] {
            for (size_t i = 0; i < entries.size(); ++i) {
                // On cancel the loop stops, so results holds only the backups checked so far, in
                // list order. Later rows keep "Não verificada".
                if (m_cancelled)
                    break;
                const QString name = QFileInfo(entries[i].path).fileName();
                // Each backup's inner steps are reported as that backup's file name plus the step
                // text, at position i of the list. The third of five backups, for example, shows 2
                // of 5 whatever its own step counts are.
                RestoreProgress p{[&](const QString &what, int, int) {
                                      inner.tell(QStringLiteral("%1: %2").arg(name, what), int(i),
                                                 int(entries.size()));
                                  },
                                  inner.cancelled};
                results->push_back(CheckBackup(context, entries[i], p));
            }
        },
        [this, results] {
            int whole = 0;
            for (size_t i = 0; i < results->size(); ++i) {
                // Result i belongs to row i, because results follow the order of the entries and
                // the list is not rebuilt while work runs.
                setRowState(int(i), (*results)[i]);
                whole += (*results)[i].state == BackupCheck::Whole;
            }
            progresso->setValue(progresso->maximum());
            situacao->setText(m_cancelled ? QStringLiteral("Verificação cancelada.")
                                          : QStringLiteral("Verificação concluída: %1 de %2 "
                                                           "cópia(s) íntegra(s).")
                                                .arg(whole)
                                                .arg(m_entries.size()));
        });
}

void RestoreScreen::restoreChosen() {
    if (m_worker)
        return;
    // A missing or out-of-range selection stops here with a prompt.
    const int row = lista->currentRow();
    if (row < 0 || row >= int(m_entries.size())) {
        m_app.services.dialogs.message(QStringLiteral("Escolha na lista a cópia a restaurar."));
        return;
    }
    RestoreChoice choice;
    QStringList captions;
    // Collects the ticked parts together with their captions for the confirmation text; at least
    // one part must be ticked.
    for (const auto &[part, box] : partes)
        if (box->isChecked()) {
            choice.parts.insert(part);
            captions << QStringLiteral("   - ") + box->text();
        }
    choice.passwords = senhas->isChecked();
    if (choice.parts.empty()) {
        m_app.services.dialogs.message(
            QStringLiteral("Marque ao menos uma parte dos dados para restaurar."));
        return;
    }
    // A copy of the entry is kept, since the worker captures it by value.
    const BackupEntry entry = m_entries[size_t(row)];
    const QString question =
        QStringLiteral("Os dados atuais de:\r\n%1\r\nserão substituídos pelos da cópia %2 de "
                       "%3.%4\r\nAntes, uma cópia dos dados atuais será feita na pasta sback2.\r\n"
                       "Todas as outras estações devem estar fora do sistema.\r\n\r\nConfirma a "
                       "restauração ?")
            .arg(captions.join(QStringLiteral("\r\n")), QFileInfo(entry.path).fileName(),
                 entry.when.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                 choice.passwords ? QStringLiteral("\r\nAs senhas do sistema também voltarão "
                                                   "às da cópia.")
                                  : QString());
    // Nothing is started unless the user confirms.
    if (!m_app.services.dialogs.okCancel(question, MsgIcon::Question, true))
        return;
    const RestoreContext context = MakeRestoreContext(m_app);
    auto outcome = std::make_shared<RestoreOutcome>();
    const RestoreProgress p = progressForWindow();
    runInBackground([context, entry, choice, p,
                     outcome] { *outcome = RestoreBackup(context, entry, choice, p); },
                    [this, outcome] {
                        // The final state and message come from the outcome the worker stored in
                        // the shared object.
                        progresso->setValue(outcome->restored ? progresso->maximum() : 0);
                        situacao->setText(outcome->restored
                                              ? QStringLiteral("Cópia restaurada.")
                                              : QStringLiteral("Nada foi restaurado."));
                        m_app.services.dialogs.message(outcome->message, outcome->restored
                                                                             ? MsgIcon::Information
                                                                             : MsgIcon::Warning);
                        // The run's open tables still point at the replaced files: it ends
                        // without writing through them again.
                        if (outcome->restored || outcome->mustEnd)
                            m_app.end();
                    });
}

// When the alterations password (s1) is set, it must be typed and pass CheckPassword first. An
// open restore screen that is a direct child is then deleted, its destructor waiting for any
// running work, so only one exists. The new screen deletes itself when closed.
void OpenRestoreScreen(AppState &s, QWidget *mainWindow) {
    if (!s.settings.copy().s1.isEmpty()) {
        const QString typed = NormalizePassword(s.services.dialogs.inputSecret(
            QStringLiteral("Favor digitar senha para Acesso a digitação !!!")));
        if (!CheckPassword(s.gates, Slot::Alterations, typed)) {
            s.services.dialogs.message(QStringLiteral("Senha incorreta !!!"));
            return;
        }
    }
    delete mainWindow->findChild<RestoreScreen *>(QString(), Qt::FindDirectChildrenOnly);
    auto *screen = new RestoreScreen(s, mainWindow);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setWindowFlag(Qt::Window);
    screen->placeAtWorkPosition();
    screen->show();
    screen->raise();
    screen->activateWindow();
}

} // namespace votrana
