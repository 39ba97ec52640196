#pragma once
// The standard-times screen Padro2: the template of new day pages, edited freely or generated,
// stored whenever the screen is left.

#include "services.h"
#include "workscreen.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace votrana {

class Padro2 : public WorkScreen {
    Q_OBJECT
  public:
    Padro2(Services &s, const Look &look, QWidget *parent = nullptr);

    QLabel *Label50[2] = {nullptr, nullptr};
    QPlainTextEdit *Text1 = nullptr;
    QPushButton *agendd = nullptr, *Command1 = nullptr;

  public slots:
    void generate();
    void storeAndLeave();

    bool saveUnsaved() override;

  protected:
    void closeEvent(QCloseEvent *e) override;

  private:
    Services &m_services;
    bool m_stored = false;
};

} // namespace votrana
