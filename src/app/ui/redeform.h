#pragma once
// The network configuration form: shows and rewrites rede.txt, where the shared data directory
// is reached over the network.

#include "appstate.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace votrana {

class ConfRede : public QWidget {
    Q_OBJECT
  public:
    explicit ConfRede(AppState &s, QWidget *parent = nullptr);

    QLineEdit *Text1 = nullptr;
    QPushButton *Gravar = nullptr;
    QPushButton *Fechar = nullptr;

  public slots:
    void gravar();

  private:
    AppState &m_app;
};

} // namespace votrana
