#pragma once
// The reports screen "Relatórios e Mala Direta": the selection controls, the order, the
// progress counter and the four outputs; the pass itself is ReportPass.

#include "reportpass.h"
#include "workscreen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <functional>

namespace votrana {

class PictureButton;

class Etiquet2 : public WorkScreen {
    Q_OBJECT
  public:
    Etiquet2(Services &services, const VoterSelection &selection, const Look &look,
             QWidget *parent = nullptr);

    // What the controls ask for, as the pass reads them.
    ReportCriteria criteria() const;
    // RunReport(kind): the pass, then the print preview of its rows.
    void runReport(ReportKind kind);
    // The selection written to a file the user chooses (CSV, XLSX or vCards), with its count told.
    void exportSelection();
    // Asks the file to export to; the screen's own dialog unless a test puts another.
    std::function<QString()> chooseExportFile;
    // Refills the leadership list with counts, keeping the typed text.
    void refreshLeaders();

    std::array<QLineEdit *, 2> Text6{}, Text7{}, Text9{};
    std::array<QLineEdit *, 8> Text2{};
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check4 = nullptr;
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr;
    QComboBox *ComboBase = nullptr; // the legal basis
    std::array<QRadioButton *, 4> Option2{};
    QButtonGroup *voteGroup = nullptr;
    QLabel *Label5 = nullptr, *Label2 = nullptr;
    QLineEdit *Text20 = nullptr;
    std::array<PictureButton *, 4> Picture7{};
    PictureButton *exportButton = nullptr;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void build();
    void buildDates();
    void buildBoxes();
    void buildChoices();
    void buildOutputs();
    void prepare();
    void showPrintout(ReportKind kind);
    void setBusy(bool busy);
    // Runs a selection pass with the counter and the box that stops it.
    ReportOutcome runPass(const std::function<ReportOutcome(const ReportProgress &)> &pass);

    Services &m_services;
    const VoterSelection &m_selection;
    ReportPass m_pass;
    std::shared_ptr<Table> m_voters; // the leadership list's own cursor
    bool m_running = false;
};

} // namespace votrana
