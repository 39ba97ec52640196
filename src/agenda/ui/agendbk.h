#pragma once
// The versions browser Agendbk: the stamps of the saves of a date range, and the page of the
// one picked (nothing is written back).

#include "versions.h"
#include "workscreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace votrana {

class Agendbk : public WorkScreen {
    Q_OBJECT
  public:
    Agendbk(Services &s, const Look &look, const QString &owner, QWidget *parent = nullptr);

    QLineEdit *Text2 = nullptr, *Text3 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;
    QListWidget *List1 = nullptr;
    QPlainTextEdit *Text1 = nullptr;

  public slots:
    void search();
    void pickStamp(const QString &stamp);

  private:
    Services &m_services;
    VersionsBrowser m_browser;
};

} // namespace votrana
