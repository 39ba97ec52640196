#pragma once
// The statistics screen "Estatistica e Levantamentos do Sistema": one criterion among eleven,
// the vote type, the result table in a fixed-pitch box, the chart and its printout.

#include "statschart.h"
#include "statswalk.h"
#include "workscreen.h"

#include <QTimer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace votrana {

class PictureButton;
class StatsChartView;
struct Services;

class Pesquisa : public WorkScreen {
    Q_OBJECT
  public:
    Pesquisa(Services &services, const Look &look, QWidget *parent = nullptr);

    Statistics &statistics() { return m_stats; }
    const StatsChartState &chartState() const { return m_chartState; }
    // The box whose click waits for the one-shot timer; 0 when none waits.
    int pendingBox() const { return m_timer.isActive() ? m_pendingBox : 0; }

    std::array<QCheckBox *, 12> Check1{}; // index 0 unused
    std::array<QRadioButton *, 4> Option2{};
    QLabel *Label1_2 = nullptr;
    QLabel *TipoVoto = nullptr;
    QPlainTextEdit *Text2_3 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *Combo1 = nullptr;
    QCheckBox *Check5 = nullptr;
    PictureButton *Picture5 = nullptr; // Consultar
    PictureButton *Picture4 = nullptr; // Gráfico
    PictureButton *Picture6 = nullptr; // Imprimir
    PictureButton *Picture7 = nullptr; // Saida
    StatsChartView *chart = nullptr;

  private:
    void layOut();
    void criterionClicked(int box);
    void oneOfMany();
    void consult();
    void toggleChart();
    void print();
    int voteChoice() const;

    Services &m_services;
    Statistics m_stats;
    StatsChartState m_chartState;
    QTimer m_timer;
    int m_pendingBox = 0;
    bool m_leavingOne = false; // the timer's own unticking is no user's choice
    bool m_busy = false;
};

} // namespace votrana
