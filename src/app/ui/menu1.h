#pragma once
// The splash screen: background, the doubled title, the support links and "Iniciar o Sistema".

#include "appstate.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace votrana {

class PictureButton;

class Menu1 : public QWidget {
    Q_OBJECT
  public:
    explicit Menu1(AppState &s, QWidget *parent = nullptr);

    QLabel *Label50[2] = {nullptr, nullptr};
    PictureButton *Picture3 = nullptr; // "Iniciar o Sistema"
    PictureButton *linkEmail = nullptr;
    PictureButton *linkWeb = nullptr;
    QPushButton *Command1 = nullptr; // hidden cancel button: Escape starts the system

  signals:
    // Emitted once the splash has done its part; true when the password form must show.
    void startRequested(bool passwordNeeded);

  public slots:
    void iniciar();

  protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void closeEvent(QCloseEvent *) override;

  private:
    AppState &m_app;
    QPixmap m_background;
    bool m_started = false;
};

} // namespace votrana
