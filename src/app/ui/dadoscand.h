#pragma once
// The candidate data form: the four lines of cand.txt.

#include "appstate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>

namespace votrana {

class DadosCand : public QWidget {
    Q_OBJECT
  public:
    explicit DadosCand(AppState &s, QWidget *parent = nullptr);

    std::array<QLineEdit *, 4> Text2{};
    std::array<QLabel *, 4> Label1{};
    QPushButton *Command1 = nullptr; // "Confirmar Alteração dos Dados"

  public slots:
    void confirmar();

  private:
    AppState &m_app;
};

} // namespace votrana
