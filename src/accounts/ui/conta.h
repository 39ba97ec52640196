#pragma once
// The accounts screen "Controle de Contas", one screen in two kinds (receivable, payable): the
// consult by date range with its search text and status, the grid with sub-totals and totals,
// the settings panel and the entry panel.

#include "accountconsult.h"
#include "accountentry.h"
#include "accountsgrid.h"
#include "workscreen.h"

#include <array>

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace votrana {

class PictureButton;
struct Services;

class Conta : public WorkScreen {
    Q_OBJECT
public:
    Conta(Services &services, const Look &look, bool receivable, QWidget *parent = nullptr);

    bool receivable() const { return m_receivable; }
    // Writes the kind caption and the header of column 8.
    void setKind(bool receivable);
    AccountsGridModel &grid() { return m_model; }

    void consult();
    void openEntry();
    void storeEntry();
    void closePanels();
    void toggleSettings();

    QPushButton *Label2 = nullptr; // the kind caption; a click switches the kind
    std::array<QRadioButton *, 3> Option1{};
    std::array<QLineEdit *, 2> text1{};
    QLineEdit *Text2 = nullptr;
    QListWidget *List1 = nullptr;
    QTableView *Grid1 = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    PictureButton *Consultar = nullptr, *IncluirConta = nullptr, *Configuracao = nullptr,
                  *Saida = nullptr, *Calc = nullptr;
    // Settings panel.
    QFrame *Conf = nullptr;
    std::array<QRadioButton *, 5> Option2{};
    QCheckBox *Check1 = nullptr, *Check4 = nullptr;
    // Entry panel.
    QFrame *Frame3D1 = nullptr;
    QLineEdit *text5 = nullptr;
    std::array<QLineEdit *, 6> Text3{};
    QCheckBox *Check2 = nullptr, *Check3 = nullptr;
    PictureButton *Picture14 = nullptr, *Picture17 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void layOutSettings();
    void layOutEntry();
    void applyWeekdayWidth();
    void rangeBoxLeft(int box);
    bool entryKey(QObject *watched, int key);
    ConsultCriteria criteria() const;
    QLineEdit *dateBox(const QString &name);

    Services &m_services;
    AccountsGridModel m_model;
    AccountConsult m_consult;
    AccountEntry m_entry;
    bool m_receivable = true;
};

} // namespace votrana
