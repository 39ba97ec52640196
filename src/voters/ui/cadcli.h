#pragma once
// The registry screen "Cadastro de Eleitores".

#include "session.h"

#include <QWidget>

namespace votrana {

class cadcli : public QWidget {
    Q_OBJECT
public:
    explicit cadcli(Session &s, QWidget *parent = nullptr);

private:
    Session &m_s;
};

} // namespace votrana
