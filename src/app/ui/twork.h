#pragma once
// The main window: the menus that open every working screen, the clock, the background, the
// column of picture buttons, the banners and the interactive help overlay.

#include "appstate.h"
#include "cadcli.h"
#include "dadoscand.h"
#include "helppointer.h"
#include "mainload.h"
#include "maintour.h"
#include "redeform.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

namespace votrana {

class WorkScreen;

inline const QString kLeaveUnsavedQuestion =
    QStringLiteral("Há texto digitado que NÃO foi gravado (veja a mensagem anterior).\r\n"
                   "Sair do sistema mesmo assim e perder esse texto?");

class PictureButton;

// The client area under the menu bar; draws the current background picture.
class BackgroundArea : public QWidget {
    Q_OBJECT
  public:
    explicit BackgroundArea(QWidget *parent = nullptr) : QWidget(parent) {}
    void setPicture(const QString &path);
    const QPixmap &picture() const { return m_picture; }

  protected:
    void paintEvent(QPaintEvent *) override;

  private:
    QPixmap m_picture;
};

// The rounded balloon frame behind the help text.
class BalloonShape : public QWidget {
    Q_OBJECT
  public:
    explicit BalloonShape(QWidget *parent = nullptr) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent *) override;
};

class TWork : public QWidget {
    Q_OBJECT
  public:
    explicit TWork(AppState &s, QWidget *parent = nullptr);
    ~TWork() override;

    // Mount points offered by the pen-drive copy; tests replace them.
    std::function<QStringList()> mountPoints;
    // Milliseconds a glide of the help pointer lasts; 0 moves it at once.
    int glideMilliseconds = 450;

    QMenuBar *menu = nullptr;
    QAction *clientes = nullptr, *relat = nullptr, *AGENDA = nullptr, *CTAFG = nullptr,
            *CONTAS = nullptr, *est = nullptr, *editcli = nullptr, *dimob = nullptr, *cr = nullptr,
            *wewww = nullptr, *cd = nullptr, *sdfsdffff = nullptr, *sdfsdf = nullptr,
            *ssdf = nullptr, *troca1 = nullptr, *troca3 = nullptr, *troca2 = nullptr;
    QMenu *configuracoes = nullptr;

    BackgroundArea *client = nullptr;
    QLabel *hora = nullptr, *dat = nullptr;
    QLabel *titulo = nullptr, *subtitulo = nullptr, *contato = nullptr;
    PictureButton *Picture1 = nullptr, *Picture6 = nullptr, *Picture3 = nullptr,
                  *Picture8 = nullptr, *Picture7 = nullptr, *Picture5 = nullptr;
    PictureButton *Picture13 = nullptr, *Picture3aula = nullptr, *Picture14 = nullptr,
                  *Picture18 = nullptr, *Picture40 = nullptr;

    // Interactive help overlay.
    HelpPointer *mouse = nullptr;
    BalloonShape *ShapeAjuda = nullptr;
    QTextEdit *TextAjuda = nullptr;
    QPushButton *Movimenta_mouse_ajuda = nullptr;
    QTimer *TimerAjuda = nullptr;
    QTimer *Timer1 = nullptr;
    MainTour tour;

    const MainLoad &loaded() const { return m_load; }
    bool cepBannerShown() const { return m_cepBanner; }
    bool lessonsShown() const { return m_lessons; }
    QWidget *registryScreen() const;
    DadosCand *candidateForm() const { return m_dadosCand; }
    ConfRede *networkForm() const { return m_confRede; }
    bool glideRunning() const { return mouse->gliding(); }
    int pointerFrame() const { return mouse->frame(); }
    // Every open working screen stores what was typed on it; false when one could not (it has
    // said why). Runs before the program ends, however it ends.
    bool saveOpenScreens();

  public slots:
    void openRegistry();
    // Each subsystem's screens, opened from the menu bar and the settings menu; one file each.
    void openReports();
    void openTexts();
    void openStatistics();
    void openAgenda();
    void openAgendaTemplate();
    void openAccounts(bool receivable);
    void nextBackground();
    void switchHelpOn();
    void toggleLessons();
    void startLessons();
    void generalExit();
    void tourStep();
    void tickClock();
    // One tick of TimerAjuda: the pointer's next frame.
    void animatePointer();

  protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    void buildMenus();
    void buildClient();
    void buildHelp();
    void applyLoad();
    void setLessonsShown(bool on);
    void setCepBannerShown(bool on);
    void layoutButtonColumn();
    void applyBackground();
    // Brings a working screen up as a window of its own at the working position, in front.
    void showWorkScreen(WorkScreen *w);
    void notYetAvailable(QAction *item);
    void openCandidateForm();
    void openNetworkForm();
    void changePassword(int slot);

    // Help overlay.
    void glideTo(QPoint targetTwips, bool showBalloon, int slot);
    void showBalloon(QPoint atTwips, int slot);
    void hideBalloon();
    QPoint pointerTwips() const;

    AppState &m_app;
    MainLoad m_load;
    bool m_cepBanner = true;
    bool m_lessons = false;
    bool m_exiting = false;
    QPointer<cadcli> m_cadcli;
    QPointer<DadosCand> m_dadosCand;
    QPointer<ConfRede> m_confRede;

    QPoint m_glideTarget;
    bool m_glideShows = false;
    int m_glideSlot = 0;
};

} // namespace votrana
