#pragma once
// A picture with its caption that acts as one button: it takes the keyboard focus, presses
// with Space or Enter, and its caption turns red under the mouse and white elsewhere.

#include <QAbstractButton>
#include <QPixmap>

namespace votrana {

class PictureButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit PictureButton(const QString &caption, QWidget *parent = nullptr);
    void setPicture(const QPixmap &pixmap) {
        m_pixmap = pixmap;
        update();
    }
    const QPixmap &picture() const { return m_pixmap; }
    void setCaptionFont(const QFont &f) {
        m_font = f;
        update();
    }
    const QFont &captionFont() const { return m_font; }
    void setHighlighted(bool on);
    bool highlighted() const { return m_hot; }
    void setFrameColor(const QColor &c) {
        m_frame = c;
        update();
    }
    QSize sizeHint() const override;

  signals:
    void hovered();

  protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;

  private:
    QPixmap m_pixmap;
    QFont m_font;
    QColor m_frame;
    bool m_hot = false;
};

} // namespace votrana
