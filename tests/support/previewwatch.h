#pragma once
// Watches for print previews while a screen runs a printout: each one is counted, handed to an
// optional action (which may trigger "Salvar PDF") and closed, so that a test never waits on it.
// File dialogs that come up meanwhile are answered with saveAs.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace votrana::test {

class PreviewWatch {
  public:
    PreviewWatch() {
        // Two timers: a timer does not fire again while its own slot waits in a nested dialog.
        QObject::connect(&m_previews, &QTimer::timeout, [this] { onPreviews(); });
        QObject::connect(&m_files, &QTimer::timeout, [this] { onFiles(); });
        m_previews.start(30);
        m_files.start(30);
    }
    // Triggers the preview's "Salvar PDF" once, before closing it.
    void savePdfAs(const QString &path) { saveAs = path; }

    int previews = 0;
    QString saveAs;

  private:
    void onPreviews() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (!dialog || !dialog->isVisible() || dialog == m_busy)
                continue;
            // A preview is the dialog that offers "Salvar PDF".
            QAction *savePdf = nullptr;
            for (QAction *action : dialog->findChildren<QAction *>())
                if (action->text() == QStringLiteral("Salvar PDF"))
                    savePdf = action;
            if (!savePdf)
                continue;
            ++previews;
            m_busy = dialog;
            if (!saveAs.isEmpty())
                savePdf->trigger();
            m_busy = nullptr;
            dialog->reject();
        }
    }
    void onFiles() {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible()) {
                dialog->selectFile(saveAs);
                static_cast<QDialog *>(dialog)->accept();
            }
    }

    QTimer m_previews, m_files;
    QDialog *m_busy = nullptr;
};

} // namespace votrana::test
