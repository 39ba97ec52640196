#pragma once
// "Histórico": the history of the voter on screen, newest first, one line per changed field,
// with a button that brings a field's earlier value back.

#include "voterhistory.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;

namespace votrana {

class VoterHistoryWindow : public QDialog {
  public:
    explicit VoterHistoryWindow(const QString &title, QWidget *parent = nullptr);
    // Called with the chosen line when its earlier value is asked back.
    void setRestore(std::function<void(const VoterHistoryLine &)> restore) {
        m_onRestore = std::move(restore);
    }
    void setLines(std::vector<VoterHistoryLine> lines);
    QTreeWidget *list() const { return m_list; }
    QPushButton *restoreButton() const { return m_restore; }

  private:
    void chosenChanged();

    std::function<void(const VoterHistoryLine &)> m_onRestore;
    std::vector<VoterHistoryLine> m_lines;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_restore = nullptr;
};

} // namespace votrana
