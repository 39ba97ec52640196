#pragma once
// "Restaurar cópia de segurança": the backups listed with their date, size and state, checked
// and restored on a thread of their own while the window keeps painting.

#include "restore.h"
#include "workscreen.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <atomic>
#include <map>
#include <memory>

class QThread;

namespace votrana {

class RestoreScreen : public WorkScreen {
    Q_OBJECT
  public:
    RestoreScreen(AppState &s, QWidget *parent = nullptr);
    ~RestoreScreen() override;

    QTableWidget *lista = nullptr;
    QPushButton *pasta = nullptr;     // "Pasta do pendrive..."
    QLabel *pastaEscolhida = nullptr; // the folder chosen
    QPushButton *verificar = nullptr; // "Verificar cópias"
    std::map<RestorePart, QCheckBox *> partes;
    QCheckBox *senhas = nullptr;
    QProgressBar *progresso = nullptr;
    QLabel *situacao = nullptr;
    QPushButton *restaurar = nullptr;
    QPushButton *cancelar = nullptr;
    QPushButton *sair = nullptr;

    // Lists again the backups of the backup folder and of the chosen pen-drive folder.
    void setPenDriveFolder(const QString &folder);
    void refresh();
    bool busy() const { return m_worker != nullptr; }
    const std::vector<BackupEntry> &entries() const { return m_entries; }

  public slots:
    void chooseFolder();
    void checkAll();
    void restoreChosen();
    void cancel();

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    // Runs work on a thread of its own; done runs on the window's thread after.
    void runInBackground(std::function<void()> work, std::function<void()> done);
    void showProgress(const QString &what, int done, int total);
    void setRowState(int row, const BackupCheck &check);
    void setIdle(bool idle);
    RestoreProgress progressForWindow();

    AppState &m_app;
    QString m_penDrive;
    std::vector<BackupEntry> m_entries;
    QThread *m_worker = nullptr;
    std::atomic<bool> m_cancelled{false};
};

// Opens the screen behind the alterations password: asked when it is set.
void OpenRestoreScreen(AppState &s, QWidget *mainWindow);

} // namespace votrana
