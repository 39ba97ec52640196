#pragma once
// The password form at entry: frameless, its own drawn background, one password box.

#include "appstate.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace votrana {

class Senha : public QWidget {
    Q_OBJECT
  public:
    explicit Senha(AppState &s, QWidget *parent = nullptr);

    QLabel *LabelTitulo = nullptr; // "Segurança "
    QLabel *LabelSenha = nullptr;  // "Senha:"
    QLineEdit *SenhaA = nullptr;
    int failures() const { return m_failures; }

  signals:
    // The password opened the program; the main window shows next.
    void accepted();

  protected:
    void paintEvent(QPaintEvent *) override;
    void closeEvent(QCloseEvent *) override;

  private:
    void SenhaA_KeyPress();

    AppState &m_app;
    int m_failures = 0;
    bool m_accepted = false;
};

} // namespace votrana
