// Builds the controls of the agenda screen.
#include "agend.h"

#include <QFontDatabase>

namespace votrana {
namespace {

// Six rows of 32 pixels from top 84 end at 276, inside the calendar frame's 320. Seven columns of
// 40 from x 12 end at 292, inside its 304.
constexpr int kCellWidth = 40, kCellHeight = 32, kCellsTop = 84;

QPushButton *Button(const QString &caption, QWidget *parent, const QRect &g) {
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(g);
    // The accessible name drops the mnemonic "&" and the blanks, so "&Horários padrões" is read as
    // "Horários padrões".
    b->setAccessibleName(QString(caption).remove(u'&').trimmed());
    return b;
}

QFont Fixed(int points) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(points);
    return f;
}

} // namespace

void Agend::build() {
    resize(880, 640);
    for (int i = 0; i < 2; ++i) {
        Label50[i] = new QLabel(this);
        // Label 0 (black) sits 2 pixels right of and below label 1 (white). Label 1 is created
        // later and is drawn on top, so the black one shows as a shadow.
        Label50[i]->setGeometry(QRect(16 - i * 2, 10 - i * 2, 840, 30));
        QFont f = font();
        f.setPointSize(15);
        f.setBold(true);
        Label50[i]->setFont(f);
        Label50[i]->setStyleSheet(i == 0 ? QStringLiteral("color: black; background: transparent")
                                         : QStringLiteral("color: white; background: transparent"));
    }
    // The shadow has no accessible name, so the title is read only once.
    Label50[0]->setAccessibleName(QString());
    buildCalendar();
    buildButtons();

    // The page box is built after buildButtons because it takes Check1 as its arrival switch.
    // Built earlier, it would get a null switch and never stamp.
    Text1 = new AgendaPageBox(m_services.clock, this);
    Text1->setGeometry(QRect(332, 48, 536, 580));
    Text1->setFont(Fixed(10));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setAccessibleName(QStringLiteral("Agenda do dia"));
    Text1->arrivalSwitch = Check1;

    // The notes travel with the page but lie outside the visible part of the screen.
    Frame2 = new QFrame(this);
    // x = 2000 lies beyond the 880-pixel width of the screen.
    Frame2->setGeometry(QRect(2000, 48, 300, 200));
    Frame2->setAccessibleName(QStringLiteral("Notas Gerais do Dia"));
    Text2 = new QPlainTextEdit(Frame2);
    Text2->setGeometry(QRect(4, 20, 292, 176));
    // No focus, so Tab never lands in the hidden notes.
    Text2->setFocusPolicy(Qt::NoFocus);
    Text2->setAccessibleName(QStringLiteral("Notas Gerais do Dia"));

    buildManual();

    // Clearing the flag too keeps the next repaint from showing the manual again.
    connect(Text1, &AgendaPageBox::clicked, this, [this] {
        help->hide();
        m_book.manualShown = false;
    });
}

void Agend::buildCalendar() {
    Frame1 = new QFrame(this);
    Frame1->setGeometry(QRect(12, 48, 304, 320));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(
        QStringLiteral("#Frame1 { background: #10202c; border: 1px solid #6a8aa0; }"));
    Frame1->setAccessibleName(QStringLiteral("Agenda Geral"));
    auto *caption = new QLabel(QStringLiteral("   Agenda Geral    "), Frame1);
    caption->setGeometry(QRect(6, 2, 200, 18));
    caption->setStyleSheet(QStringLiteral("color: #c8d8e8"));

    // Index 1 is the left "<" button and index 0 the right ">" button.
    Command1[1] = Button(QStringLiteral("<"), Frame1, QRect(8, 24, 30, 28));
    Command1[0] = Button(QStringLiteral(">"), Frame1, QRect(266, 24, 30, 28));
    Command1[1]->setAccessibleName(QStringLiteral("Mês anterior"));
    Command1[0]->setAccessibleName(QStringLiteral("Próximo mês"));
    connect(Command1[1], &QPushButton::clicked, this, [this] { stepMonth(-1); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { stepMonth(1); });
    Label1 = new QLabel(Frame1);
    Label1->setGeometry(QRect(40, 24, 224, 28));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));

    // Each column is as wide as a calendar cell, so the day names sit over their columns.
    QString header = QStringLiteral("<table cellspacing=0 cellpadding=0><tr>");
    for (const char *d : {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"})
        header += QStringLiteral("<td width=%1 align=center>%2</td>")
                      .arg(kCellWidth)
                      .arg(QLatin1String(d));
    Label2 = new QLabel(header + QStringLiteral("</tr></table>"), Frame1);
    Label2->setGeometry(QRect(12, 58, 7 * kCellWidth, 20));
    Label2->setStyleSheet(QStringLiteral("color: #e0e0a0"));
    Label2->setAccessibleName(QStringLiteral("Dom Seg Ter Qua Qui Sex Sab"));

    for (int i = 1; i <= kCalendarCells; ++i) {
        // Cell 1 is row 0, column 0 (Sunday); cell 37 is row 5, column 1.
        const int row = (i - 1) / 7, col = (i - 1) % 7;
        auto *cell = new QPushButton(Frame1);
        // Each button is 2 pixels smaller than its slot, which leaves a gap between cells.
        cell->setGeometry(QRect(12 + col * kCellWidth, kCellsTop + row * kCellHeight,
                                kCellWidth - 2, kCellHeight - 2));
        cell->setFlat(true);
        // The cells need keyboard focus for the arrow-key walk in eventFilter.
        cell->setFocusPolicy(Qt::StrongFocus);
        cell->installEventFilter(this); // arrow keys walk the calendar
        connect(cell, &QPushButton::clicked, this, [this, i] { chooseDay(i); });
        Dia[size_t(i)] = cell;
    }

    Dt = new QLabel(this);
    Dt->setGeometry(QRect(12, 374, 304, 30));
    Dt->setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setPointSize(16);
    f.setBold(true);
    Dt->setFont(f);
    Dt->setStyleSheet(QStringLiteral("color: yellow; background: transparent"));

    List1 = new QListWidget(this);
    List1->setGeometry(QRect(12, 410, 304, 28));
    List1->setAccessibleName(QStringLiteral("Dono da agenda"));
    // Choosing an owner goes through act, so the boxes are copied into the book before the switch.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        act("owner", [&] {
            readBoxes();
            m_book.chooseOwner(item->text());
        });
    });
}

void Agend::buildButtons() {
    const int x = 12, w = 304;
    Command4 = Button(QStringLiteral("&Horários padrões"), this, QRect(x, 446, w, 28));
    Command3 = Button(QStringLiteral("&Imprimir Agenda"), this, QRect(x, 478, w, 28));
    Command7 = Button(QStringLiteral("Acesso a backups agenda"), this, QRect(x, 510, w, 28));
    Command8 = Button(QStringLiteral("Manual e explicações"), this, QRect(x, 542, w, 28));
    // This button is 30 pixels narrower to make room for its check box on the right.
    Command6 = Button(QStringLiteral("Hora de Chegada"), this, QRect(x, 574, w - 30, 28));
    Check1 = new QCheckBox(this);
    Check1->setGeometry(QRect(x + w - 24, 578, 22, 22));
    Check1->setAccessibleName(QStringLiteral("Hora de Chegada ligada"));
    // Esc on the screen clicks this button.
    Command2 = Button(QStringLiteral("&Sair e Gravar = Esc"), this, QRect(x, 606, w, 28));
    connect(Command4, &QPushButton::clicked, this, &Agend::addStandardTimes);
    connect(Command3, &QPushButton::clicked, this, &Agend::printPage);
    connect(Command7, &QPushButton::clicked, this, &Agend::openVersions);
    connect(Command8, &QPushButton::clicked, this, &Agend::toggleManual);
    connect(Command6, &QPushButton::clicked, this, &Agend::showArrivalInstruction);
    connect(Command2, &QPushButton::clicked, this, &Agend::saveAndLeave);
}

void Agend::buildManual() {
    help = new QFrame(this);
    // The manual panel lies over the lower part of the page box.
    help->setGeometry(QRect(340, 300, 520, 230));
    help->setObjectName(QStringLiteral("help"));
    help->setStyleSheet(
        QStringLiteral("#help { background: #fff8d0; border: 2px solid #806000; }"));
    help->setAccessibleName(QStringLiteral("Manual e explicações"));
    Text4 = new QPlainTextEdit(help);
    Text4->setGeometry(QRect(8, 8, 504, 176));
    Text4->setReadOnly(true);
    Text4->setFont(Fixed(9));
    Text4->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text4->setAccessibleName(QStringLiteral("Manual"));
    Command9 = Button(QStringLiteral("Saida do manual"), help, QRect(340, 190, 172, 30));
    connect(Command9, &QPushButton::clicked, this, [this] {
        help->hide();
        m_book.manualShown = false;
    });
    // The panel starts hidden; toggleManual or a repaint with manualShown set shows it.
    help->hide();
}

} // namespace votrana
