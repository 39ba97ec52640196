#include "cadcli.h"

namespace votrana {

cadcli::cadcli(Session &s, QWidget *parent) : QWidget(parent), m_s(s) {
    setWindowTitle(QStringLiteral("Cadastro de Eleitores"));
}

} // namespace votrana
