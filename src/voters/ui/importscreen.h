#pragma once
// The screen "Importar Eleitores": a file chosen, its first rows shown with the field of each
// column, a dry run with its counts and flagged rows (probable duplicates ticked to be taken
// after all), then the import itself, with a progress bar that tells the rows and the time left.

#include "services.h"
#include "voterimport.h"
#include "workscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>

class QProgressDialog;

namespace votrana {

class ImportScreen : public WorkScreen {
    Q_OBJECT
  public:
    ImportScreen(Services &services, const Look &look, QWidget *parent = nullptr);
    ~ImportScreen() override;

    // Asks the file to import; the screen's own dialog unless a test puts another.
    std::function<QString()> chooseFile;

    // The steps the buttons take.
    bool openFile(const QString &path);
    void simulate();
    void import();
    bool running() const { return m_running; }
    ImportOptions options() const;
    const DryRun &lastDryRun() const { return m_dry; }

    QLineEdit *pathBox = nullptr;
    QPushButton *browseButton = nullptr;
    QComboBox *sheetList = nullptr;
    QCheckBox *headerCheck = nullptr;
    QCheckBox *notesCheck = nullptr;
    QLineEdit *dddBox = nullptr;
    QTableWidget *preview = nullptr;
    QPushButton *simulateButton = nullptr;
    QPushButton *importButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *exitButton = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *progressText = nullptr;
    QLabel *countsText = nullptr;
    QTableWidget *flaggedTable = nullptr;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    void build();
    void showPreview();
    void mappingChanged();
    void showDryRun();
    void setRunning(bool running);
    bool tellProgress(qint64 rows, qint64 done, qint64 total);
    QSet<qint64> chosenDuplicates() const;
    std::unique_ptr<QProgressDialog> progressBox(const QString &caption);

    Services &m_services;
    VoterImport m_import;
    QStringList m_headers;
    QList<ListField> m_mapping;
    DryRun m_dry;
    bool m_dryCurrent = false; // the dry run shown was made with the mapping on screen
    bool m_running = false;
    bool m_cancel = false;
    bool m_closeAfterRun = false;
    std::unique_ptr<QProgressDialog> m_box;
    QElapsedTimer m_clock;
    QElapsedTimer m_painted;
};

// Time left in words, from the part done after a while: "cerca de 2 min", "menos de 1 min".
QString TimeLeftText(qint64 elapsedMs, qint64 done, qint64 total);

} // namespace votrana
