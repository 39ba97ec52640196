// Working screens and the main window were drawn for a 1024×768 desktop; on a larger one they are
// shown larger as one piece, every place, size and letter by the same factor.
#include "picturebutton.h"
#include "workscreen.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace votrana {
namespace {

const char *const kScaleProperty = "votranaScale";
const char *const kScaledProperty = "votranaScaled";
// Marks a style sheet whose letter sizes were scaled already.
const QString kSheetMark = QStringLiteral("/*votrana-escala*/");

int ScaledLength(int v, double f) {
    return int(std::lround(v * f));
}

QRect ScaledRect(const QRect &r, double f) {
    // Edges scale, not sizes, so that controls that touched still touch.
    const int left = ScaledLength(r.left(), f), top = ScaledLength(r.top(), f);
    return QRect(left, top, ScaledLength(r.left() + r.width(), f) - left,
                 ScaledLength(r.top() + r.height(), f) - top);
}

QFont ScaledFont(QFont font, double f) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * f);
    else if (font.pixelSize() > 0)
        font.setPixelSize(ScaledLength(font.pixelSize(), f));
    return font;
}

QString ScaledSheet(const QString &sheet, double f) {
    static const QRegularExpression size(QStringLiteral("font-size\\s*:\\s*([0-9.]+)\\s*(pt|px)"));
    QString out;
    qsizetype from = 0;
    for (auto it = size.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += sheet.mid(from, m.capturedStart() - from);
        out += QStringLiteral("font-size: %1%2")
                   .arg(m.captured(1).toDouble() * f, 0, 'f', 1)
                   .arg(m.captured(2));
        from = m.capturedEnd();
    }
    return out + sheet.mid(from) + kSheetMark;
}

void ScaleSheet(QWidget *w, double f) {
    const QString sheet = w->styleSheet();
    if (!sheet.isEmpty() && !sheet.contains(kSheetMark))
        w->setStyleSheet(ScaledSheet(sheet, f));
}

// The parts of Qt's own compound controls (a list's scroll bars, a combo's line) are placed by
// their control; only what the screens place themselves is scaled.
bool PartOfACompound(const QWidget *w) {
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QTabWidget *>(p) ||
            qobject_cast<const QTabBar *>(p) || qobject_cast<const QMenuBar *>(p) ||
            qobject_cast<const QToolBar *>(p) || qobject_cast<const QCalendarWidget *>(p))
            return true;
    return false;
}

bool PlacedByLayout(const QWidget *w) {
    const QWidget *parent = w->parentWidget();
    return parent && parent->layout();
}

// Gives the widget the letter size it had times the factor, unless it already follows its
// parent there.
void ScaleFontFrom(QWidget *w, const QFont &drawn, double f) {
    const QFont target = ScaledFont(drawn, f);
    if (std::abs(w->font().pointSizeF() - target.pointSizeF()) > 0.01 ||
        w->font().pixelSize() != target.pixelSize()) {
        QFont font = w->font();
        if (target.pointSizeF() > 0)
            font.setPointSizeF(target.pointSizeF());
        else
            font.setPixelSize(target.pixelSize());
        w->setFont(font);
    }
}

void ScaleOne(QWidget *w, double f) {
    if (w->property(kScaledProperty).toBool() || PartOfACompound(w))
        return;
    w->setProperty(kScaledProperty, true);
    if (!PlacedByLayout(w)) {
        const bool fixed = w->minimumSize() == w->maximumSize();
        const QRect g = ScaledRect(w->geometry(), f);
        if (fixed)
            w->setFixedSize(g.size());
        w->setGeometry(g);
    }
    ScaleSheet(w, f);
    // A grid's columns and rows were given in drawn pixels too.
    if (auto *table = qobject_cast<QTableView *>(w)) {
        for (QHeaderView *h : {table->horizontalHeader(), table->verticalHeader()}) {
            // A new default resizes every section, so each one's drawn size is read first.
            QList<int> sizes;
            for (int i = 0; i < h->count(); ++i)
                sizes << h->sectionSize(i);
            h->setDefaultSectionSize(ScaledLength(h->defaultSectionSize(), f));
            for (int i = 0; i < h->count(); ++i)
                h->resizeSection(i, ScaledLength(sizes[i], f));
        }
    }
    if (auto *b = qobject_cast<PictureButton *>(w)) {
        b->setCaptionFont(ScaledFont(b->captionFont(), f));
        if (!b->picture().isNull())
            b->setPicture(b->picture().scaled(b->picture().size() * f, Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
    }
}

// Keeps the factor on what the screen builds and restyles as it runs.
class Scaler : public QObject {
  public:
    Scaler(QWidget *window, double f) : QObject(window), m_window(window), m_f(f) {}

    void watch(QWidget *w) {
        w->installEventFilter(this);
        for (QObject *child : w->children())
            if (auto *cw = qobject_cast<QWidget *>(child); cw && !cw->isWindow())
                watch(cw);
    }

  protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        auto *w = static_cast<QWidget *>(o);
        switch (e->type()) {
        case QEvent::ChildAdded:
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(e)->child());
                child && !child->isWindow())
                child->installEventFilter(this);
            break;
        case QEvent::Show:
            // A panel built after the screen was scaled, with its children.
            // A screen opened from this window is a window of its own, scaled by itself.
            if (w != m_window && w->window() == m_window &&
                !w->property(kScaledProperty).toBool()) {
                QList<QWidget *> built{w};
                for (QWidget *d : w->findChildren<QWidget *>())
                    if (!d->isWindow())
                        built << d;
                for (QWidget *d : built) {
                    if (d->property(kScaledProperty).toBool() || PartOfACompound(d) ||
                        d->window() != m_window)
                        continue;
                    // A letter size of its own was named in drawn points; one equal to the
                    // parent's was taken from the parent, which is scaled already.
                    const QWidget *parent = d->parentWidget();
                    if (d->testAttribute(Qt::WA_SetFont) && parent &&
                        d->font().pointSizeF() != parent->font().pointSizeF())
                        ScaleFontFrom(d, d->font(), m_f);
                    ScaleOne(d, m_f);
                    watch(d);
                }
            }
            break;
        case QEvent::StyleChange:
            if (w->property(kScaledProperty).toBool() && w->window() == m_window)
                ScaleSheet(w, m_f);
            break;
        default:
            break;
        }
        return false;
    }

  private:
    QPointer<QWidget> m_window;
    double m_f;
};

} // namespace

double ScreenScaleFor(const QSize &available) {
    if (available.isEmpty())
        return 1;
    const double f = std::min(double(available.width()) / kDesignDesktop.width(),
                              double(available.height()) / kDesignDesktop.height());
    return std::max(1.0, f);
}

double ScreenScale(const QWidget *w) {
    const QScreen *screen = w ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? ScreenScaleFor(screen->availableGeometry().size()) : 1;
}

void ScaleAsOnePiece(QWidget *window, double f) {
    if (f <= 0 || std::abs(f - 1) < 0.01 || window->property(kScaleProperty).isValid())
        return;
    window->setProperty(kScaleProperty, f);
    window->setProperty(kScaledProperty, true);
    const QSize size(ScaledLength(window->width(), f), ScaledLength(window->height(), f));
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
    // Children are scaled from the outside in, each from its own drawn box and letters.
    QList<QWidget *> drawn;
    QList<QFont> fonts;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && !PartOfACompound(w) &&
            !w->property(kScaledProperty).toBool()) {
            drawn << w;
            fonts << w->font();
        }
    ScaleFontFrom(window, window->font(), f);
    ScaleSheet(window, f);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        ScaleFontFrom(drawn[i], fonts[i], f);
        ScaleOne(drawn[i], f);
    }
    auto *scaler = new Scaler(window, f);
    scaler->watch(window);
}

double WindowScale(const QWidget *w) {
    const QWidget *window = w ? w->window() : nullptr;
    const QVariant f = window ? window->property(kScaleProperty) : QVariant();
    return f.isValid() ? f.toDouble() : 1.0;
}

int Scaled(const QWidget *w, int drawn) {
    return ScaledLength(drawn, WindowScale(w));
}

QPoint Scaled(const QWidget *w, const QPoint &drawn) {
    return QPoint(Scaled(w, drawn.x()), Scaled(w, drawn.y()));
}

QRect Scaled(const QWidget *w, const QRect &drawn) {
    return ScaledRect(drawn, WindowScale(w));
}

} // namespace votrana
