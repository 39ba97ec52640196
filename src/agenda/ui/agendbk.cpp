/*
 * A window for browsing stored versions of an owner's agenda. The browser supplies the start and
 * end dates. A search adds the found stamps to the list, and picking a stamp shows that version's
 * page. Both steps run through RunStep under the store log.
 */
#include "agendbk.h"

#include "logging.h"
#include "storedtext.h"

#include <QFontDatabase>
#include <QShortcut>

namespace votrana {
namespace {

QLabel *Caption(const QString &text, QWidget *parent, const QRect &g) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(g);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent"));
    return l;
}

} // namespace

Agendbk::Agendbk(Services &s, const Look &look, const QString &owner, QWidget *parent)
    : WorkScreen(look, QStringLiteral("Backups da agenda"), parent), m_services(s), m_browser(s) {
    setObjectName(QStringLiteral("Agendbk"));
    resize(760, 520);
    Caption(QStringLiteral("Backups da agenda"), this, QRect(16, 8, 400, 26))
        ->setStyleSheet(QStringLiteral(
            "color: white; font-weight: bold; font-size: 14pt; background: transparent"));

    Caption(QStringLiteral("Data Inicio :"), this, QRect(16, 44, 100, 24));
    // Both date boxes start with the dates the browser proposes.
    Text2 = new QLineEdit(m_browser.initialStart(), this);
    Text2->setGeometry(QRect(116, 44, 110, 24));
    Text2->setAccessibleName(QStringLiteral("Data Inicio"));
    Caption(QStringLiteral("Data Fim :"), this, QRect(240, 44, 80, 24));
    Text3 = new QLineEdit(m_browser.initialEnd(), this);
    Text3->setGeometry(QRect(320, 44, 110, 24));
    Text3->setAccessibleName(QStringLiteral("Data Fim"));
    Caption(QStringLiteral("Médico :"), this, QRect(16, 76, 100, 24));
    // The search reads the owner from this label's text.
    Label6 = Caption(owner, this, QRect(116, 76, 300, 24));
    Label6->setAccessibleName(QStringLiteral("Médico: ") + owner);

    Command1 = new QPushButton(QStringLiteral("Pesquisa"), this);
    Command1->setGeometry(QRect(450, 44, 120, 28));
    Command1->setAccessibleName(QStringLiteral("Pesquisa"));
    Command2 = new QPushButton(QStringLiteral("Saida"), this);
    Command2->setGeometry(QRect(620, 44, 120, 28));
    Command2->setAccessibleName(QStringLiteral("Saida"));

    List1 = new QListWidget(this);
    List1->setGeometry(QRect(16, 110, 210, 396));
    List1->setAccessibleName(QStringLiteral("Gravações"));
    Text1 = new QPlainTextEdit(this);
    Text1->setGeometry(QRect(236, 110, 508, 396));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(10);
    Text1->setFont(fixed);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setAccessibleName(QStringLiteral("Texto da gravação"));

    connect(Command1, &QPushButton::clicked, this, &Agendbk::search);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // Esc clicks the exit button, which closes the window. Agend sets delete-on-close, so closing
    // also deletes it.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, Command2,
            &QPushButton::click);
    // A click and an activation (Enter or double-click) both show the stamp's page.
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { pickStamp(item->text()); });
    connect(List1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { pickStamp(item->text()); });
}

void Agendbk::search() {
    RunStep(
        lcStore, "agenda versions search",
        [&] {
            // The stamps already listed are passed in, and the search returns its list in the same
            // variable.
            QStringList stamps;
            for (int i = 0; i < List1->count(); ++i)
                stamps << List1->item(i)->text();
            // When the search refuses, focus goes back to the start date and the list is left as
            // it was.
            if (!m_browser.search(Text2->text(), Text3->text(), Label6->text(), stamps)) {
                Text2->setFocus();
                return;
            }
            // Only as many stamps as the list grew by are inserted, taken from the front and
            // placed at the top. For example, with 3 shown and 5 returned, stamps 0 and 1 go in
            // above the others.
            List1->insertItems(0, stamps.mid(0, stamps.size() - List1->count()));
        },
        &m_services.dialogs,
        QStringLiteral("Não foi possível ler os backups da agenda agora; tente novamente."));
}

void Agendbk::pickStamp(const QString &stamp) {
    RunStep(lcStore, "agenda version", [&] {
        // A stamp with no page leaves the text box as it was.
        if (const auto page = m_browser.pageOfStamp(stamp))
            Text1->setPlainText(EditorText(*page));
    });
}

} // namespace votrana
