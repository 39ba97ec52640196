#pragma once
// The accounts screen "Controle de Contas", one screen in two kinds (receivable, payable): the
// consult by date range with its search text and status, the grid with sub-totals and totals,
// the settings panel and the entry panel.

#include "accountconsult.h"
#include "accountentry.h"
#include "accountsedit.h"
#include "accountsgrid.h"
#include "accounttypes.h"
#include "rowsource.h"
#include "workscreen.h"

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace votrana {

class PictureButton;
class ReportTemplate;
struct Gates;
struct Services;

// Today's grid font is wider than the one the twips widths of the grids were made for.
inline int GridPixels(int twips) {
    return twips / 12;
}

class Conta : public WorkScreen {
    Q_OBJECT
  public:
    Conta(Services &services, Gates &gates, const Look &look, bool receivable,
          QWidget *parent = nullptr);

    bool receivable() const { return m_receivable; }
    // Writes the kind caption and the header of column 8.
    void setKind(bool receivable);
    AccountsGridModel &grid() { return m_model; }

    AccountTypes &types() { return m_types; }

    void consult();
    void openEntry();
    void storeEntry();
    void closePanels();
    void toggleSettings();
    void toggleTypes();
    void printListing();
    void printTypes();
    void deleteCurrent();
    void receipt();
    void addType();

    // Shows a printout; the window layer's preview unless a test puts its own.
    using Previewer =
        std::function<bool(const ReportTemplate &, const QList<ReportRow> &, const QString &title)>;
    Previewer previewer;

    QPushButton *Label2 = nullptr; // the kind caption; a click switches the kind
    std::array<QRadioButton *, 3> Option1{};
    std::array<QLineEdit *, 2> text1{};
    QLineEdit *Text2 = nullptr;
    QListWidget *List1 = nullptr;
    QTableView *Grid1 = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    PictureButton *Consultar = nullptr, *IncluirConta = nullptr, *Configuracao = nullptr,
                  *Saida = nullptr, *Calc = nullptr, *Imprimir = nullptr, *Recibo = nullptr,
                  *TipoContas = nullptr, *Excluir = nullptr;
    // The hidden box that takes the accounts password; what is typed cannot be read.
    QLineEdit *Tsen = nullptr;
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
    // Account types panel.
    QFrame *TC = nullptr;
    QTableView *Grid2 = nullptr;
    QPushButton *Command8 = nullptr, *Command7 = nullptr, *Command6 = nullptr;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void layOut();
    void layOutSettings();
    void layOutEntry();
    void applyWeekdayWidth();
    // Widens the amount, fines and description columns to the widest text of the rows given.
    void widenToFit(int firstRow, int lastRow);
    void showTotal(QLabel *label, const QString &text);
    void rangeBoxLeft(int box);
    bool entryKey(QObject *watched, int key);
    void layOutTypes();
    void layOutEditing();
    bool gridKey(QKeyEvent *event);
    bool typesKey(QKeyEvent *event);
    void showPasswordBox();
    void passwordEntered();
    void print(const QString &templateName, const QList<ReportRow> &rows, const QString &title);
    ConsultCriteria criteria() const;
    QLineEdit *dateBox(const QString &name);

    Services &m_services;
    Gates &m_gates;
    AccountsGridModel m_model;
    AccountsEditor m_editor;
    AccountTypes m_types;
    AccountConsult m_consult;
    std::optional<Cents> m_total; // the status line's total, as the listing prints it
    AccountEntry m_entry;
    bool m_receivable = true;
};

} // namespace votrana
