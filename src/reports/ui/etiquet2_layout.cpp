// Where the controls of the reports screen stand: the date ranges and the vote type on the left,
// the field filters in the middle, the selection, order and progress on the right, the outputs
// along the bottom.
#include "etiquet2.h"
#include "picturebutton.h"
#include "reportscreen.h"

#include <QAbstractItemView>
#include <QFontDatabase>

namespace votrana {
namespace {

// kRow is the vertical step from one row to the next and kBoxH the height of each box and caption,
// leaving 4 pixels between rows.
constexpr int kRow = 26, kBoxH = 22;
const char *kLabelStyle = "color: white; background: transparent; font-weight: bold;";
// Applied to the whole screen in build, so every line edit, list, radio and check box below takes
// it; labels get kLabelStyle one by one.
const char *kScreenStyle =
    "QLineEdit, QComboBox { background: #fbfbf4; color: #101010; border: 1px solid #7a8aa0;"
    " border-radius: 2px; padding: 0 3px; selection-background-color: #2a5db0; }"
    "QRadioButton, QCheckBox { color: white; background: transparent; font-weight: bold; }"
    "QRadioButton::indicator, QCheckBox::indicator { width: 12px; height: 12px; border: 2px solid "
    "white;"
    " background: #1a2438; }"
    "QRadioButton::indicator { border-radius: 8px; }"
    "QRadioButton::indicator:checked, QCheckBox::indicator:checked { background: #ffd24a; }";

QLabel *label(QWidget *parent, const QString &text, const QRect &r,
              Qt::Alignment align = Qt::AlignLeft) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    // The caller's horizontal alignment is always combined with vertical centring.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setStyleSheet(QLatin1String(kLabelStyle));
    return l;
}

QLineEdit *box(QWidget *parent, const QString &name, const QRect &r) {
    auto *e = new QLineEdit(parent);
    e->setGeometry(r);
    // A box has no caption of its own; its accessible name carries the caption drawn beside it.
    e->setAccessibleName(name);
    return e;
}

QComboBox *list(QWidget *parent, const QString &name, const QRect &r) {
    auto *c = new QComboBox(parent);
    // Editable with NoInsert: the typed text stays in the edit field for criteria() to read, but
    // Enter adds no item to the list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(r);
    c->setAccessibleName(name);
    // The name goes on the line edit too, since the focus sits there while typing.
    c->lineEdit()->setAccessibleName(name);
    return c;
}

// A caption's accessible name: its text without the colon and padding.
QString plain(const QString &caption) {
    // For example "Bairro      :" becomes "Bairro" and "Data Final  :" becomes "Data Final".
    QString t = caption.trimmed();
    if (t.endsWith(u':'))
        t.chop(1);
    return t.trimmed();
}

} // namespace

void Etiquet2::build() {
    // The fixed width is what the right edge of 1004 in buildChoices and buildOutputs is measured
    // against.
    setFixedSize(1010, 620);
    setStyleSheet(QLatin1String(kScreenStyle));
    buildDates();
    buildBoxes();
    buildChoices();
    buildOutputs();
}

void Etiquet2::buildDates() {
    struct Range {
        const char *title;
        std::array<QLineEdit *, 2> *boxes;
    };
    // Each range gives its title and the pair it fills: Text6 birthday, Text7 next contact, Text9
    // inclusion, the pairs criteria() reads as these ranges.
    const Range ranges[] = {{"Data de Aniversário", &Text6},
                            {"Data Próximo Contato com o Eleitor.", &Text7},
                            {"Data de inclusão da Ficha", &Text9}};
    // y runs down the left column through all three ranges and then the vote type.
    int y = 16;
    for (const Range &r : ranges) {
        const QString title = QString::fromUtf8(r.title);
        label(this, title, QRect(20, y, 290, kBoxH));
        y += kRow;
        const QString captions[] = {QStringLiteral("Data Inicial :"),
                                    QStringLiteral("Data Final  :")};
        // Each box is named by title and caption together, for example "Data de Aniversário Data
        // Inicial".
        for (int i = 0; i < 2; ++i, y += kRow) {
            label(this, captions[i], QRect(30, y, 110, kBoxH));
            (*r.boxes)[size_t(i)] =
                box(this, plain(title) + u' ' + plain(captions[i]), QRect(140, y, 110, kBoxH));
            (*r.boxes)[size_t(i)]->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        }
        // Only the birthday range has the relatives box, and it takes a row of its own.
        if (r.boxes == &Text6) {
            Check1 = new QCheckBox(QStringLiteral("Incluir Nomes Familiares"), this);
            Check1->setGeometry(30, y, 260, kBoxH);
            Check1->setAccessibleName(Check1->text());
            Check1->setChecked(true);
            y += kRow;
        }
        // 8 more pixels set each range apart from the next.
        y += 8;
    }
    label(this, QStringLiteral("Tipo de Voto :"), QRect(20, y, 200, kBoxH));
    y += kRow;
    voteGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i, y += 24) {
        // The first three captions come from VoteCaption; the fourth is " sem seleção". The group
        // ids 0 to 3 are the values criteria() reads as the vote.
        const QString caption =
            i < 3 ? VoteCaption(i, VoteWording::Selection) : QStringLiteral(" sem seleção");
        Option2[size_t(i)] = new QRadioButton(caption, this);
        Option2[size_t(i)]->setGeometry(30, y, 200, 22);
        Option2[size_t(i)]->setAccessibleName(caption.trimmed());
        voteGroup->addButton(Option2[size_t(i)], i);
    }
    // " sem seleção", id 3, starts checked: the same value criteria() gives when no button is
    // checked.
    Option2[3]->setChecked(true);
}

void Etiquet2::buildBoxes() {
    // Captions stand from lx, lw wide and right-aligned, ending 2 pixels before the boxes start at
    // bx.
    constexpr int lx = 330, lw = 120, bx = 452, bw = 250;
    int y = 16;
    // y is captured by reference, so each call draws its caption on the current row; the plain
    // text it returns names the box beside it.
    const auto caption = [&](const QString &text) {
        label(this, text, QRect(lx, y, lw, kBoxH), Qt::AlignRight);
        return plain(text);
    };
    Combo3 = list(this, caption(QStringLiteral("Filiação :")), QRect(bx, y, bw, kBoxH));
    y += kRow;
    Combo2 = list(this, caption(QStringLiteral("Bairro      :")), QRect(bx, y, bw, kBoxH));
    y += kRow;
    // Text2[7] is the age box, placed here above the leadership list; criteria() reads index 7 as
    // the age.
    Text2[7] = box(this, caption(QStringLiteral("Idade :")), QRect(bx, y, 80, kBoxH));
    y += kRow;
    Combo1 = list(this, caption(QStringLiteral("Liderança :")), QRect(bx, y, bw, kBoxH));
    // The counts stand in a column only in a fixed pitch, and the names need the width.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Combo1->setFont(fixed); // the list's items take the box's font
    Combo1->view()->setFont(fixed);
    Combo1->lineEdit()->setFont(fixed);
    // The open list is at least as wide as 64 letters M, whatever the box's own width.
    Combo1->view()->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(64, u'M')));
    y += kRow;
    const char *captions[] = {"Sexo       :", "Estado Civil :", "Profissão :", "     Natural :",
                              "Zona :",       "Seção :",        "Distrito :"};
    // Text2[0] to [6] are sex, marital status, profession, natural, zone, section and district;
    // the first four take the full width, the others 120 pixels.
    for (int i = 0; i < 7; ++i, y += kRow)
        Text2[size_t(i)] = box(this, caption(QString::fromUtf8(captions[i])),
                               QRect(bx, y, i < 4 ? bw : 120, kBoxH));
    // A choice from the fixed list, not a typed prefix: the bases are named whole.
    ComboBase = new QComboBox(this);
    ComboBase->setGeometry(bx, y, bw, kBoxH + 2);
    ComboBase->setAccessibleName(caption(QStringLiteral("Base legal :")));
    // The empty first item, the index prepare selects, means no legal basis is chosen.
    ComboBase->addItem(QString());
    ComboBase->addItems(LegalBases());
    ComboBase->addItem(kWithoutLegalBasis);
}

void Etiquet2::buildChoices() {
    constexpr int x = 730;
    Check4 = new QCheckBox(this);
    Check4->setGeometry(x, 16, 20, kBoxH);
    // Two lines of room to the screen's edge: a count of many digits wraps instead of cutting
    // the caption.
    Label5 = captionFor(Check4, SelectionCaption(-1), QRect(x + 22, 6, 1004 - (x + 22), 40));
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label5->setStyleSheet(QLatin1String(kLabelStyle));
    // A name without a count for now; prepare sets it again with the count.
    Check4->setAccessibleName(Label5->text().trimmed());
    Check2 = new QCheckBox(this);
    Check2->setGeometry(x, 48, 20, kBoxH);
    Label2 = captionFor(Check2, QStringLiteral("Todas as fichas."), QRect(x + 22, 48, 250, kBoxH));
    Label2->setStyleSheet(QLatin1String(kLabelStyle));
    Check2->setAccessibleName(QStringLiteral("Todas as fichas."));
    label(this, QStringLiteral(" Relatório ordenado por :"), QRect(x, 92, 260, kBoxH));
    Combo4 = list(this, QStringLiteral("Relatório ordenado por"), QRect(x, 118, 250, kBoxH));
    // The counter is read only and hidden by prepare until runPass shows it.
    Text20 = box(this, QStringLiteral("Fichas examinadas"), QRect(x, 160, 140, kBoxH));
    Text20->setReadOnly(true);
    Text20->setAlignment(Qt::AlignRight);
}

void Etiquet2::buildOutputs() {
    // Four buttons 170 wide with 24 between them stand at x = 110, 304, 498 and 692; x ends at
    // 886, so the export button fills 886 to 1004, 118 wide.
    constexpr int top = 470, w = 170, h = 56, gap = 24;
    QFont big = font();
    big.setPointSize(12);
    big.setBold(true);
    const char *captions[] = {"Etiquetas", "Listagem", "Geral", "Emails"};
    int x = 110;
    for (int i = 0; i < 4; ++i, x += w + gap) {
        Picture7[size_t(i)] = new PictureButton(QString::fromUtf8(captions[i]), this);
        Picture7[size_t(i)]->setGeometry(x, top, w, h);
        Picture7[size_t(i)]->setCaptionFont(big);
        Picture7[size_t(i)]->setAccessibleName(QString::fromUtf8(captions[i]));
    }
    exportButton = new PictureButton(QStringLiteral("Exportar"), this);
    exportButton->setObjectName(QStringLiteral("exportar"));
    exportButton->setGeometry(x, top, 1004 - x, h);
    exportButton->setCaptionFont(big);
    exportButton->setAccessibleName(QStringLiteral("Exportar"));
    exportButton->setToolTip(
        QStringLiteral("Grava as fichas selecionadas em planilha (CSV ou XLSX) ou em vCard"));
    // The note stands under the buttons at top + h + 8 = 534.
    label(this,
          QStringLiteral(
              "  Etiquetas no padrão polifix ou pimaco numero 30 de  3 colunas   66,7 x 25,4 mm  "),
          QRect(110, top + h + 8, 700, kBoxH));
}

} // namespace votrana
