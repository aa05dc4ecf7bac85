// One toast or banner card at the top of the window, under the pages' top bar
// and beside an open drawer: slides down from under the bar's lower edge and
// fades in, dismisses itself after its duration or on a click, and slides out
// again. While it slides the card is cut at that edge, never laid over the bar.
// Object names: "snackbar_card" (this), "snackbar_title", "snackbar_message",
// "snackbar_scroll" (only with content).
#pragma once

#include "core/snackbar_util.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QPainter;

namespace zk {

struct SnackbarCardSpec {
    QColor cardColor;
    QColor foreground;
    SnackIcon icon = SnackIcon::info;
    QString title;
    QString message;
    int durationMs = 2000;
    std::function<void()> onTap;
    std::optional<QColor> borderColor;
    std::optional<QColor> shadowColor;
    QString tag;
    std::function<QWidget*()> content;
    // Runs once when the card has left the screen (or was removed).
    std::function<void()> onGone;
};

class SnackbarCard : public QWidget {
    Q_OBJECT
    // Where the whole card's top lies in the parent; what of it is above the
    // room's top is cut off (the slide animates this).
    Q_PROPERTY(int slide READ slide WRITE setSlide)
public:
    // timeScale multiplies the animation and the display time (tests shorten
    // them); without animate the card appears and goes at once.
    SnackbarCard(QWidget* parent, SnackbarCardSpec spec, double timeScale, bool animate = true);
    ~SnackbarCard() override;

    const SnackbarCardSpec& spec() const { return m_spec; }
    const QString& tag() const { return m_spec.tag; }
    int durationMs() const { return m_spec.durationMs; }
    bool isDismissing() const { return m_dismissing; }

    // Starts the entrance and the display timer.
    void setUp();
    // Slides out and deletes the card (once).
    void dismiss();
    // Places the card at the top of its parent, clear of the top bar and of an open drawer.
    void relayout();
    int slide() const { return m_slide; }
    // The whole card's height, of which only the part below the top bar shows while it slides.
    int fullHeight() const { return m_full.height(); }

Q_SIGNALS:
    void dismissStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The slide's own setter: only the card's animations move it.
    void setSlide(int y);
    // The part of the parent the card lies in.
    QRect room() const;
    int restingY() const;
    // Where a card wholly hidden above the room's top lies.
    int hiddenY() const;
    // The card's geometry for m_slide: cut at the room's top, the body moved up inside it.
    void place();
    int cardHeight(int width) const;
    int scaled(int ms) const;

    SnackbarCardSpec m_spec;
    double m_timeScale;
    bool m_animate;
    // Holds the whole card; the card shows the part of it below the room's top.
    QWidget* m_body = nullptr;
    QWidget* m_frame = nullptr;
    QSize m_full;
    int m_left = 0;
    int m_roomTop = 0;
    int m_slide = 0;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPointer<QAbstractAnimation> m_anim;
    QTimer m_timer;
    bool m_dismissing = false;
    bool m_hasContent = false;
    // The shadow drawn for the last size, frame and colour.
    QImage m_shadow;
    QRectF m_shadowFrame;
    QRgb m_shadowColor = 0;
};

namespace snackbar_card_detail {
// The card's shadow around frame (the card's surface, in the card's
// coordinates) as antialiased paths: the look the card copies from a picture.
void paintShadowLayers(QPainter& p, const QRectF& frame, QColor color);
}  // namespace snackbar_card_detail

}  // namespace zk
