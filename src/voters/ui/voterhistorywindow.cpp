/*
 * Shows a voter's history lines in a six-column list and can hand the chosen line back for its
 * earlier value to be restored. setLines stores the lines and adds one list row per line, in the
 * same order. Because of this, a row's top-level index is also its index into m_lines, and both
 * chosenChanged and the restore button rely on that. The restore button is enabled only while the
 * current row maps to a line whose canRestore is set. A click passes that line to the callback
 * given through setRestore, if one was given.
 */
#include "voterhistorywindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace votrana {

// The title is used twice, as the window title and as the caption above the list. Restore starts
// disabled until a current row points at a restorable line.
VoterHistoryWindow::VoterHistoryWindow(const QString &title, QWidget *parent) : QDialog(parent) {
    setWindowTitle(title);
    setAccessibleName(QStringLiteral("Histórico"));
    resize(900, 460);
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(title, this);
    layout->addWidget(caption);
    m_list = new QTreeWidget(this);
    m_list->setAccessibleName(QStringLiteral("Alterações da ficha"));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Operação"),
                             QStringLiteral("Campo"), QStringLiteral("Antes"),
                             QStringLiteral("Depois"), QStringLiteral("Por")});
    layout->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    m_restore = new QPushButton(QStringLiteral("&Restaurar valor anterior"), this);
    m_restore->setAccessibleName(QStringLiteral("Restaurar valor anterior"));
    m_restore->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setAccessibleName(QStringLiteral("Fechar"));
    buttons->addStretch();
    buttons->addWidget(m_restore);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Every change of the current row checks again whether restore may be used.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { chosenChanged(); });
    connect(m_restore, &QPushButton::clicked, this, [this] {
        // The click checks the same conditions as chosenChanged, so a click that arrives while no
        // restorable line is current, or with no callback set, does nothing.
        const int at = m_list->indexOfTopLevelItem(m_list->currentItem());
        if (at >= 0 && size_t(at) < m_lines.size() && m_lines[size_t(at)].canRestore && m_onRestore)
            m_onRestore(m_lines[size_t(at)]);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// The lines are replaced as a whole, and row i of the list shows m_lines[i]; the index lookups in
// this class depend on that.
void VoterHistoryWindow::setLines(std::vector<VoterHistoryLine> lines) {
    m_lines = std::move(lines);
    m_list->clear();
    for (const VoterHistoryLine &l : m_lines)
        m_list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{l.when, l.operation, l.label, l.before, l.after, l.who}));
    // With no lines the list shows a single placeholder row. Its index 0 is not below
    // m_lines.size() of 0, so restore stays disabled for it.
    if (m_lines.empty())
        m_list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{QString(), QStringLiteral("Nenhuma alteração registrada")}));
    // Column widths are fitted after all rows are added, so each column fits its longest text.
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
    // Clearing the list can leave no current row or a different one, so the button's state is
    // computed again.
    chosenChanged();
}

// indexOfTopLevelItem gives -1 when there is no current item, and the at >= 0 test then disables
// the button.
void VoterHistoryWindow::chosenChanged() {
    const int at = m_list->indexOfTopLevelItem(m_list->currentItem());
    m_restore->setEnabled(at >= 0 && size_t(at) < m_lines.size() && m_lines[size_t(at)].canRestore);
}

} // namespace votrana
