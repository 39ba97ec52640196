#pragma once
// The registry screen "Cadastro de Eleitores": the window hands its texts to the registry's logic
// (VoterRegistry) as values, shows what it answers, and applies the entry rules as the user types.

#include "helptour.h"
#include "registry.h"
#include "services.h"
#include "workscreen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

namespace votrana {

class PictureButton;

class cadcli : public WorkScreen {
    Q_OBJECT
  public:
    cadcli(const RegistryLinks &links, Look &look, QWidget *parent = nullptr);
    ~cadcli() override;

    VoterRegistry &registry() { return *m_registry; }
    HelpTour &tour() { return m_tour; }
    // The box or panel a help step points at, in window coordinates.
    QPoint helpTarget(const HelpStep &step) const;
    // Ends a glide in progress at its target at once.
    void finishGlide();

    // The texts on screen as values, and a form shown on the controls (a control whose text is
    // unchanged is left as it is, its cursor and undo history too).
    VoterForm form() const;
    void setForm(const VoterForm &form);
    // Shows what an action of the registry answered: the controls first, then the messages, the
    // unlock box and the focus.
    void showConsult(const VoterConsult &result);

    void focusBox(int i);
    void addResults(const QStringList &entries); // the caption stays as it reads
    void setResultsText(const QString &text);
    void showAddressList(const QStringList &entries, const QString &text); // Combo9, focused
    void showUnlockBox(); // Tsen: visible, empty, focused
    // "Histórico" of the voter on screen; the window stays open while the registry is used.
    void showHistory();

    // Boxes and lists.
    std::array<QLineEdit *, 22> Text2{};
    std::array<QLabel *, 22> Label1{};
    QComboBox *Combo4 = nullptr; // leader, with counts
    QComboBox *Combo3 = nullptr; // relationship
    QComboBox *Combo2 = nullptr; // neighbourhood list
    QComboBox *Combo1 = nullptr; // consult results
    QComboBox *Combo9 = nullptr; // street lookup results
    std::array<QRadioButton *, 3> Option2{};
    QButtonGroup *voteGroup = nullptr;
    std::array<QPlainTextEdit *, 3> Text3{};
    std::array<PictureButton *, 3> Picture4{}; // notes tabs
    std::array<QFrame *, 3> Picture1{};        // their colour strips
    PictureButton *PictureBase = nullptr;      // the tab of the legal basis and consent
    QWidget *PanelBase = nullptr;
    QComboBox *ComboBase = nullptr;           // the legal basis, from the fixed list
    QLineEdit *TextConsent = nullptr;         // the day of consent
    PictureButton *PictureDados = nullptr;    // the voter's data written out for them
    PictureButton *PictureEliminar = nullptr; // the voter erased everywhere
    QFrame *Shape3 = nullptr;                 // frame around the notes
    QLabel *Instru = nullptr;
    QLineEdit *Tsen = nullptr;

    // Buttons.
    std::array<PictureButton *, 4> Picture3{}; // Consultar, Incluir, Alterar, Excluir
    PictureButton *Picture23 = nullptr;        // Limpar
    PictureButton *Picture2 = nullptr;         // Saida
    std::array<PictureButton *, 4> Picture9{}; // first, previous, next, last
    PictureButton *Picture3d = nullptr;        // notes search
    PictureButton *Picture3mapa = nullptr;     // map
    PictureButton *PictureHistorico = nullptr; // the history of the voter on screen
    PictureButton *Picture15 = nullptr;        // street -> CEP
    PictureButton *Picture40 = nullptr;        // postal-code installer
    QPushButton *LIMPAR = nullptr;             // "&Limpar", Esc
    QPushButton *SAIDA_CLI = nullptr;          // "&Saida"

    // Help tour.
    PictureButton *PictureAjuda = nullptr;
    QCheckBox *Check1Ajuda = nullptr;
    HelpPointer *mouse = nullptr;
    QPlainTextEdit *TextAjuda = nullptr;
    QFrame *ShapeAjuda = nullptr;

    int visiblePanel() const { return m_panel; }

  public slots:
    void showPanel(int i);
    void showHelpStep();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *) override;

  private:
    void buildBoxes();
    void buildNotes();
    void buildActions();
    void buildHelp();
    void wire();
    void loadScreen();

    // Entry rules (cadcli_entry.cpp).
    bool boxKey(int i, QKeyEvent *e);
    void enterInBox(int i);
    void helpAtBox(int i, bool enter); // a click on box i, or Enter in it, moves the tour
    void moveTo(int target);
    void boxEdited(int i);
    void boxLeft(int i);
    void boxDoubleClicked(int i);
    void widenNeighbourhoods(bool wide);
    void leaderFocused();
    bool opensOnPress(QComboBox *list, QEvent *event);
    bool pressReleaseOnOpenedList(QObject *watched, QEvent *event);
    void resultsFocused(bool in);
    void unlockEntered();
    void setLeaderList(const QStringList &entries); // Combo4's entries, the typed text kept

    // "Incluir" and "Alterar": the screen as a voter, what the registry answers shown.
    void includeVoter();
    void alterVoter();
    QString box(int i) const { return Text2[size_t(i)]->text(); }

    // Help (cadcli_help.cpp).
    void glideTo(const QPoint &target);
    void hideHelpPointer();
    void helpClicked();
    void helpToggled(bool on);
    void animateArrow();

    Services &m_services;
    Look &m_look;
    std::unique_ptr<VoterRegistry> m_registry;
    HelpTour m_tour;
    QString m_title;
    int m_panel = 0;
    bool m_settingResultsText = false;
    QRect m_bairroRest, m_bairroWide;
    QTimer m_arrowTimer;
    bool m_firstTick = true;
    bool m_built = false; // events reach the filter while the controls are still being made
    // When a press opened a list, and which: the release of that press is no choice.
    QElapsedTimer m_pressOpened;
    QComboBox *m_pressOpenedList = nullptr;
};

} // namespace votrana
