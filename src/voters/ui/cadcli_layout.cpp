// Where every control of the registry screen stands: two columns of boxes with their labels, the
// notes panels and the lists beside them, the action row and the status line with its arrows.
#include "cadcli.h"
#include "picturebutton.h"
#include "voterrecord.h"

#include <QAbstractItemView>
#include <QFontDatabase>

namespace votrana {
namespace {

// Each row's top is kTop plus row times kRow, so row 10 stands at 46 + 10 * 25 = 296; a 22-pixel
// box in a 25-pixel row leaves 3 pixels between rows.
constexpr int kTop = 46, kRow = 25, kBoxHeight = 22;
// The left labels span 8 to 111 and their boxes start at 114, so a full-width left box ends at 114
// + 366 = 480, the edge the neighbourhood list and the CEP buttons line up with below.
constexpr int kLeftLabelX = 8, kLeftLabelW = 104, kLeftBoxX = 114, kLeftBoxW = 366;
// The right column ends short of the window's edge to leave the help arrow room beside it.
constexpr int kRightLabelX = 492, kRightLabelW = 168, kRightBoxX = 662, kRightBoxW = 308;
// The help arrow is a square as tall as a box, so when it rests beside a box it covers exactly
// that box's row.
constexpr int kPointerSize = kBoxHeight;

// Rows of the two columns: box numbers, -1 for the leader list.
constexpr int kLeftColumn[] = {BoxCode,   BoxName,  BoxAddress, BoxDistrictName, BoxCep,  BoxCity,
                               BoxPhones, BoxEmail, BoxSex,     BoxMarital,      BoxBirth};
// Both columns hold 11 rows, which the placing loop in buildBoxes relies on. The -1 at the top of
// the right column is the leader list's place: no box is put there, and Combo4 takes the rectangle
// instead.
constexpr int kRightColumn[] = {-1,      BoxProfession, BoxPollingPlace, BoxBirthplace,
                                BoxZone, BoxSection,    BoxDistrict,     BoxCardDate,
                                BoxId,   BoxCpf,        BoxNextContact};

// White bold text on a transparent background, so the labels read over the dark picture behind the
// form.
const char *kLabelStyle = "color: white; background: transparent; font-weight: bold;";
// Option and check marks drawn light, so that the unselected ones show on the dark picture.
const char *kMarkStyle =
    "QRadioButton, QCheckBox { color: white; background: transparent; font-weight: bold; }"
    "QRadioButton::indicator, QCheckBox::indicator { width: 12px; height: 12px; border: 2px solid "
    "white;"
    " background: #1a2438; }"
    "QRadioButton::indicator { border-radius: 8px; }"
    "QRadioButton::indicator:checked, QCheckBox::indicator:checked { background: #ffd24a; }";
// Set on the window itself, this sheet reaches every line edit and list the window holds, the ones
// inside PanelBase too.
const char *kBoxStyle = "QLineEdit, QComboBox { background: #fbfbf4; color: #101010; "
                        "border: 1px solid #7a8aa0; border-radius: 2px; padding: 0 3px; "
                        "selection-background-color: #2a5db0; }";

// The leader and results lists pad names into columns, which line up only in a fixed pitch.
void setFixedPitch(QComboBox *list) {
    const QFont fixed = FixedPitchFont();
    list->setFont(fixed);
    list->view()->setFont(fixed);
    list->lineEdit()->setFont(fixed); // the form's style sheet keeps it from following the list
}

// The label is owned by its parent. Vertical centring is always added, so a caller only chooses
// left or right.
QLabel *label(QWidget *parent, const QString &text, const QRect &r, Qt::Alignment align) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setStyleSheet(QLatin1String(kLabelStyle));
    return l;
}

} // namespace

// Every box must exist before place runs, because place sets their geometry and makes each one its
// label's buddy; the later build steps and helpTarget read the geometry made here.
void cadcli::buildBoxes() {
    setStyleSheet(QLatin1String(kBoxStyle));
    // All 22 boxes report to eventFilter, which is how Enter, the arrows, Esc, leaving a box and
    // double clicks reach the entry rules.
    for (int i = 0; i < kVoterBoxes; ++i) {
        Text2[size_t(i)] = new QLineEdit(this);
        Text2[size_t(i)]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        Text2[size_t(i)]->setAccessibleName(BoxAccessibleName(i));
        Text2[size_t(i)]->installEventFilter(this);
    }
    Text2[BoxCode]->setMaxLength(7);
    Text2[BoxLeader]->hide(); // the leader's companion: only the consult uses it

    // Returns the rectangle the row's box occupies. For the -1 row it shows the leader's caption,
    // stores no label in Label1 and places no box, so Label1[BoxLeader] stays null. Labels
    // starting at kLeftLabelX are left aligned; right-column labels are right aligned, against
    // their boxes.
    auto place = [&](int box, int x, int labelW, int boxX, int boxW, int row) {
        const int y = kTop + row * kRow;
        const Qt::Alignment align = x == kLeftLabelX ? Qt::AlignLeft : Qt::AlignRight;
        QLabel *l = label(this, box < 0 ? BoxCaption(BoxLeader) : BoxCaption(box),
                          QRect(x, y, labelW, kBoxHeight), align);
        if (box < 0)
            return QRect(boxX, y, boxW, kBoxHeight);
        Label1[size_t(box)] = l;
        Text2[size_t(box)]->setGeometry(boxX, y, boxW, kBoxHeight);
        // The buddy lets the label's mnemonic put the focus in its box.
        l->setBuddy(Text2[size_t(box)]);
        return Text2[size_t(box)]->geometry();
    };
    for (int r = 0; r < 11; ++r) {
        place(kLeftColumn[r], kLeftLabelX, kLeftLabelW, kLeftBoxX, kLeftBoxW, r);
        const QRect g =
            place(kRightColumn[r], kRightLabelX, kRightLabelW, kRightBoxX, kRightBoxW, r);
        // Row 0 of the right column: the leader list takes that row's box place, x 662, y 46, 308
        // wide, in the entry order where box 1 would be.
        if (kRightColumn[r] < 0) {
            Combo4 = new QComboBox(this);
            Combo4->setEditable(true);
            // NoInsert keeps Enter from adding the typed text to the list as a new leader;
            // eventFilter also takes Enter itself to move to the name.
            Combo4->setInsertPolicy(QComboBox::NoInsert);
            Combo4->setGeometry(g);
            Combo4->setAccessibleName(QStringLiteral("Liderança Política"));
            setFixedPitch(Combo4);
            Combo4->installEventFilter(this);
            // The filter tells the list from its line edit: presses on the edit move the help
            // tour, and presses on the list itself open it.
            Combo4->lineEdit()->installEventFilter(this);
        }
    }
    // setFixedWidth keeps each box's position and only narrows it. The CEP box becomes 114 to 233,
    // which the CEP buttons below are placed from.
    Text2[BoxCode]->setFixedWidth(90);
    Text2[BoxSex]->setFixedWidth(150);
    Text2[BoxMarital]->setFixedWidth(150);
    Text2[BoxCep]->setFixedWidth(120);

    // The neighbourhood list rests beside "Bairro" and widens over it while it has the focus.
    const QRect bairro = Text2[BoxDistrictName]->geometry();
    // The wide rectangle is taken before the box is narrowed, so it keeps the full 366 pixels. The
    // box then shrinks to 236 (114 to 349), and the resting list sits at 114 + 366 - 124 = 356,
    // ending at 480 with 6 pixels between.
    Text2[BoxDistrictName]->setFixedWidth(kLeftBoxW - 130);
    m_bairroRest = QRect(kLeftBoxX + kLeftBoxW - 124, bairro.y(), 124, kBoxHeight);
    m_bairroWide = bairro;
    Combo2 = new QComboBox(this);
    Combo2->setGeometry(m_bairroRest);
    Combo2->setAccessibleName(QStringLiteral("Bairros"));
    Combo2->installEventFilter(this);

    // Read after the CEP box was narrowed: Picture15 starts at 233 + 6 = 239 and ends at 358, and
    // Picture40 starts at 233 + 132 = 365 and ends at 478, inside the left column's 480.
    const QRect cep = Text2[BoxCep]->geometry();
    Picture15 = new PictureButton(QStringLiteral("CEP pela rua ?"), this);
    Picture15->setGeometry(cep.right() + 6, cep.y() - 1, 120, kBoxHeight + 2);
    Picture40 = new PictureButton(QStringLiteral("Instalar CEP"), this);
    Picture40->setGeometry(cep.right() + 132, cep.y() - 1, 114, kBoxHeight + 2);

    // The street lookup's list opens over the address area.
    Combo9 = new QComboBox(this);
    Combo9->setEditable(true);
    Combo9->setInsertPolicy(QComboBox::NoInsert);
    // Read-only, so the street list can be chosen from but not typed in.
    Combo9->lineEdit()->setReadOnly(true);
    Combo9->setGeometry(Text2[BoxAddress]->geometry());
    Combo9->setAccessibleName(QStringLiteral("Endereços encontrados"));
    Combo9->installEventFilter(this);
    // Hidden until showAddressList fills it; eventFilter hides it again when it loses the focus
    // while closed.
    Combo9->hide();

    // The row after the 11 placed rows: 46 + 11 * 25 = 321.
    const int lastRow = kTop + 11 * kRow;
    label(this, QStringLiteral("Tem filiação como :"), QRect(kLeftLabelX, lastRow, 150, kBoxHeight),
          Qt::AlignLeft);
    Combo3 = new QComboBox(this);
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->setGeometry(kLeftBoxX + 50, lastRow, 200, kBoxHeight);
    Combo3->setAccessibleName(QStringLiteral("Tem filiação como"));

    // The group's ids are the option indexes 0 to 2. The options stand at x 552, 702 and 852, so
    // the last ends at 996.
    voteGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        const QString caption = VoteCaption(i, VoteWording::Registry);
        Option2[size_t(i)] = new QRadioButton(caption, this);
        Option2[size_t(i)]->setGeometry(kRightLabelX + 60 + i * 150, lastRow, 145, kBoxHeight);
        Option2[size_t(i)]->setStyleSheet(QLatin1String(kMarkStyle));
        Option2[size_t(i)]->setAccessibleName(caption.trimmed());
        voteGroup->addButton(Option2[size_t(i)], i);
    }

    // Hidden unlock box, coloured like the background.
    // It lies on the status line's left end, where it covers no list or box when it opens.
    Tsen = MakeHiddenPasswordBox(this, QRect(124, 587, 160, kBoxHeight));
}

// The tab row is at y 348 and the frame below it spans y 374 to 519. The three note editors share
// one rectangle; which one shows is left to showPanel.
void cadcli::buildNotes() {
    constexpr int top = 348;
    const QColor colours[3] = {QColor(0, 0, 0), QColor(0, 64, 0), QColor(0, 64, 64)};
    const char *tabs[] = {"Observações", "Pedidos", "Familiares"};
    Shape3 = new QFrame(this);
    Shape3->setGeometry(6, top + 26, 488, 146);
    for (int i = 0; i < 3; ++i) {
        Picture4[size_t(i)] = new PictureButton(QString::fromUtf8(tabs[i]), this);
        // Tabs stand every 128 pixels from x 8 (8, 136, 264), each followed at +112 by its
        // 10-pixel colour strip.
        Picture4[size_t(i)]->setGeometry(8 + i * 128, top, 112, 26);
        Picture1[size_t(i)] = new QFrame(this);
        Picture1[size_t(i)]->setGeometry(8 + i * 128 + 112, top + 4, 10, 20);
        Picture1[size_t(i)]->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid #c0c0c0;").arg(colours[i].name()));
        Text3[size_t(i)] = new QPlainTextEdit(this);
        Text3[size_t(i)]->setGeometry(12, top + 32, 476, 134);
        Text3[size_t(i)]->setAccessibleName(QString::fromUtf8(tabs[i]));
        Text3[size_t(i)]->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background: %1; color: white; "
                           "border: none; font-size: 10pt; }")
                .arg(colours[i].name()));
        // The index is captured by value, so each tab keeps its own panel number after the loop
        // ends.
        connect(Picture4[size_t(i)], &QAbstractButton::clicked, this, [this, i] { showPanel(i); });
    }
    // The legal basis and the day of consent share the notes' place, behind a fourth tab.
    // Narrow, so that the help pointer resting over the notes' frame finds its place free.
    PictureBase = new PictureButton(QStringLiteral("LGPD"), this);
    PictureBase->setAccessibleName(QStringLiteral("Base legal e consentimento"));
    // The fourth tab slot would start at 8 + 3 * 128 = 392; this tab starts 4 pixels earlier at
    // 388 and is only 50 wide, so it ends at 437.
    PictureBase->setGeometry(8 + 3 * 128 - 4, top, 50, 26);
    connect(PictureBase, &QAbstractButton::clicked, this, [this] { showPanel(kNotesPanels); });
    PanelBase = new QWidget(this);
    // Same rectangle as the note editors, so the panel takes their place when its tab is chosen.
    PanelBase->setGeometry(12, top + 32, 476, 134);
    label(PanelBase, QStringLiteral("Base legal :"), QRect(8, 14, 180, kBoxHeight), Qt::AlignLeft);
    ComboBase = new QComboBox(PanelBase);
    // The empty first entry lets a voter have no legal basis chosen.
    ComboBase->addItem(QString());
    ComboBase->addItems(LegalBases());
    ComboBase->setGeometry(190, 14, 276, kBoxHeight + 2);
    ComboBase->setAccessibleName(QStringLiteral("Base legal"));
    label(PanelBase, QStringLiteral("Data do consentimento :"), QRect(8, 50, 180, kBoxHeight),
          Qt::AlignLeft);
    TextConsent = new QLineEdit(PanelBase);
    TextConsent->setGeometry(190, 50, 110, kBoxHeight);
    // Ten characters hold exactly a date written dd/mm/aaaa.
    TextConsent->setMaxLength(10);
    TextConsent->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    TextConsent->setAccessibleName(QStringLiteral("Data do consentimento"));
    label(PanelBase,
          QStringLiteral("O voto esperado e a filiação são dados sensíveis: só o consentimento, "
                         "uma obrigação legal ou o exercício de direitos os sustentam."),
          QRect(8, 72, 296, 60), Qt::AlignLeft)
        ->setWordWrap(true);
    PictureDados = new PictureButton(QStringLiteral("Dados do titular"), PanelBase);
    PictureDados->setAccessibleName(QStringLiteral("Dados do titular"));
    PictureDados->setGeometry(310, 46, 156, 30);
    PictureEliminar = new PictureButton(QStringLiteral("Eliminar titular"), PanelBase);
    PictureEliminar->setAccessibleName(QStringLiteral("Eliminar titular"));
    PictureEliminar->setGeometry(310, 86, 156, 30);
    PanelBase->hide();

    // side is 662 - 160 = 502, so the results list runs from 502 to 1000. resultsFocused widens it
    // left to the first note editor and brings it back to Picture3d's x, which is this same 502.
    constexpr int side = kRightBoxX - 160;
    Combo1 = new QComboBox(this);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->lineEdit()->setReadOnly(true);
    Combo1->setGeometry(side, top, 1000 - side, 24);
    Combo1->setAccessibleName(QStringLiteral("Opções de pesquisa"));
    // Up to 20 results show before the popup scrolls.
    Combo1->setMaxVisibleItems(20);
    setFixedPitch(Combo1);
    Combo1->installEventFilter(this);
    Combo1->lineEdit()->installEventFilter(this);

    Picture3d = new PictureButton(QStringLiteral("Consultar\npela Obs."), this);
    Picture3d->setAccessibleName(QStringLiteral("Consultar pela Obs."));
    // Four buttons share the row under the list: the notes consult, the map, the history and
    // the lists in and out (placed beside the history by the window).
    constexpr int rowW = 118, rowStep = 126;
    // The row buttons stand at 502, 628 and 754, each 118 wide, at y 380; the fourth slot, at 880,
    // is left for the window to fill.
    Picture3d->setGeometry(side, top + 32, rowW, 44);
    Picture3mapa = new PictureButton(QStringLiteral("Ver endereço\nno mapa"), this);
    Picture3mapa->setAccessibleName(QStringLiteral("Ver endereço no mapa"));
    Picture3mapa->setGeometry(side + rowStep, top + 32, rowW, 44);
    PictureHistorico = new PictureButton(QStringLiteral("Histórico"), this);
    PictureHistorico->setAccessibleName(QStringLiteral("Histórico"));
    PictureHistorico->setGeometry(side + 2 * rowStep, top + 32, rowW, 44);
}

void cadcli::buildActions() {
    // Six buttons of 150 with gaps of 14 start at x 20. The loop's step also runs after the
    // fourth, so x is 20 + 4 * 164 = 676 for Limpar, and Saida follows at 840, ending at 989.
    constexpr int top = 528, w = 150, h = 46, gap = 14;
    const char *captions[] = {"Consultar", "Incluir", "Alterar", "Excluir"};
    QFont big = font();
    big.setPointSize(12);
    big.setBold(true);
    int x = 20;
    for (int i = 0; i < 4; ++i, x += w + gap) {
        Picture3[size_t(i)] = new PictureButton(QString::fromUtf8(captions[i]), this);
        Picture3[size_t(i)]->setGeometry(x, top, w, h);
        Picture3[size_t(i)]->setCaptionFont(big);
    }
    Picture23 = new PictureButton(QStringLiteral("Limpar"), this);
    Picture23->setGeometry(x, top, w, h);
    Picture23->setCaptionFont(big);
    x += w + gap;
    Picture2 = new PictureButton(QStringLiteral("Saida"), this);
    Picture2->setGeometry(x, top, w, h);
    Picture2->setCaptionFont(big);

    // Status line between the four arrows.
    const char *arrows[] = {"|<", "<", ">", ">|"};
    const char *names[] = {"Primeira ficha", "Ficha anterior", "Próxima ficha", "Última ficha"};
    for (int i = 0; i < 4; ++i) {
        Picture9[size_t(i)] = new PictureButton(QLatin1String(arrows[i]), this);
        Picture9[size_t(i)]->setAccessibleName(QString::fromUtf8(names[i]));
        // The first two arrows stand at x 20 and 66, the last two at 902 and 948, the last ending
        // at 989. That frames Instru, which spans 120 to 889.
        const int ax = i < 2 ? 20 + i * 46 : 1010 - 20 - (4 - i) * 46 + 4;
        Picture9[size_t(i)]->setGeometry(ax, 584, 42, 28);
    }
    Instru = new QLabel(this);
    Instru->setGeometry(120, 584, 770, 28);
    Instru->setAlignment(Qt::AlignCenter);
    Instru->setStyleSheet(QLatin1String(kLabelStyle));
    Instru->setAccessibleName(QStringLiteral("Situação do arquivo"));

    // Keyboard shortcuts only: outside the visible area.
    LIMPAR = new QPushButton(QStringLiteral("&Limpar"), this);
    // Placed off screen but still shown, so Alt+L and Alt+S work; eventFilter also calls
    // LIMPAR->click() for Esc.
    LIMPAR->setGeometry(-300, -300, 80, 24);
    LIMPAR->setAccessibleName(QStringLiteral("Limpar"));
    SAIDA_CLI = new QPushButton(QStringLiteral("&Saida"), this);
    SAIDA_CLI->setGeometry(-300, -260, 80, 24);
    SAIDA_CLI->setAccessibleName(QStringLiteral("Saida"));
}

// The help button and the check mark share a row at y 430 to 436. The balloon frame spans x 502 to
// 969 at y 471, ending where the right boxes end.
void cadcli::buildHelp() {
    PictureAjuda = new PictureButton(QStringLiteral("Veja como Digitar as Fichas "), this);
    PictureAjuda->setGeometry(kRightBoxX - 160, 430, 250, 36);
    Check1Ajuda = new QCheckBox(QStringLiteral("  Ajuda Ativada"), this);
    Check1Ajuda->setGeometry(kRightBoxX + 100, 436, 160, 24);
    Check1Ajuda->setStyleSheet(QLatin1String(kMarkStyle));
    Check1Ajuda->setAccessibleName(QStringLiteral("Ajuda Ativada"));
    Check1Ajuda->setChecked(true);

    ShapeAjuda = new QFrame(this);
    ShapeAjuda->setStyleSheet(
        QStringLiteral("background: #fff8c8; border: 1px solid #806000; border-radius: 10px;"));
    ShapeAjuda->setGeometry(kRightBoxX - 160, 471, kRightBoxW + 160, 54);
    TextAjuda = new QPlainTextEdit(this);
    TextAjuda->setReadOnly(true);
    TextAjuda->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: transparent; color: #202020; border: none; }"));
    // Only sized here; showHelpStep's glide places the balloon at ShapeAjuda's position when the
    // arrow arrives.
    TextAjuda->resize(kRightBoxW + 144, 48);
    QFont helpFont = TextAjuda->font();
    helpFont.setPointSizeF(8.5);
    TextAjuda->setFont(helpFont);
    TextAjuda->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TextAjuda->setAccessibleName(QStringLiteral("Ajuda"));
    // A press in the help text goes to helpClicked through eventFilter and moves the tour one
    // step.
    TextAjuda->viewport()->installEventFilter(this);
    mouse = helpPointer(m_services.root);
    mouse->resize(kPointerSize, kPointerSize);
    mouse->setBalloon(ShapeAjuda, TextAjuda);
    mouse->setAccessibleName(QStringLiteral("Seta da ajuda"));
    // A press on the arrow also moves the tour one step.
    mouse->installEventFilter(this);
    // All three stay hidden until showHelpStep shows a step.
    for (QWidget *w : std::initializer_list<QWidget *>{ShapeAjuda, TextAjuda, mouse})
        w->hide();
}

// The arrow goes 3 pixels right of the target, level with its top. For the name box, whose right
// edge is 479, that gives (482, 71). The leader step points at Combo4, because box 1's line edit
// is hidden. Notes aim above the frame's right end at (433, 350); the actions step and the last
// step aim at (810, 502), up and left of Saida.
QPoint cadcli::helpTarget(const HelpStep &step) const {
    QRect spot(QPoint(), QSize(kPointerSize, kPointerSize));
    switch (step.target) {
    case HelpStep::Box: {
        const QWidget *w =
            step.box == BoxLeader ? static_cast<QWidget *>(Combo4) : Text2[size_t(step.box)];
        spot.moveTo(w->geometry().right() + 3, w->geometry().top());
        break;
    }
    case HelpStep::Notes:
        spot.moveTo(Shape3->geometry().right() - 60, Shape3->geometry().top() - kPointerSize - 2);
        break;
    case HelpStep::Actions:
    case HelpStep::End:
        spot.moveTo(Picture2->geometry().left() - 30, Picture2->geometry().top() - 26);
        break;
    }
    // The arrow rests beside its box, never over a control: past whatever shares the row.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QWidget *c : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Plain widgets, frames and labels default to NoFocus, so the label column, Shape3 and
            // PanelBase never push the arrow. Only visible direct children that can take the focus
            // do, and neither the arrow itself nor the help text counts.
            if (c == mouse || c == TextAjuda || c->isHidden() || c->focusPolicy() == Qt::NoFocus ||
                !spot.intersects(c->geometry()))
                continue;
            spot.moveLeft(c->geometry().right() + 3);
            moved = true;
        }
    }
    return spot.topLeft();
}

} // namespace votrana
