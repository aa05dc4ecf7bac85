// The app's loading indicator for pages and panels that wait: the logo turning
// inside a soft pulsing halo, with an optional caption (at most three lines).
// It stays invisible for its delay, so quick loads show nothing, then fades in.
// With reduced motion the logo stands still, no halo is drawn and it appears
// without a fade.
//
// Object names: "app_logo_busy", the caption under the caller's caption key.
#pragma once

#include "core/clock.h"

#include <QWidget>

#include <memory>

class QGraphicsOpacityEffect;

namespace zk {

class ClampedLabel;
class ImageRotationWidget;
class KitAnimation;
class OneShotTimer;

struct AppLogoBusyArgs {
    QString caption;  // "" for none
    QString captionKey = QStringLiteral("app_logo_busy_caption");
    qint64 delayMs = 200;  // 0 or less: shown at once
    TimeSource time;
};

class AppLogoBusy : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxSize = 72;
    static constexpr int kLogoSize = 48;
    static constexpr qint64 kHaloMs = 1600;
    static constexpr qint64 kFadeMs = 200;

    explicit AppLogoBusy(AppLogoBusyArgs args = {}, QWidget* parent = nullptr);
    ~AppLogoBusy() override;

    // The delay has passed.
    bool isShown() const { return m_shown; }
    // 0 before shown, 1 once faded in.
    double opacity() const;
    bool haloRunning() const;
    // The halo's value, 0 to 1 (0 while it is stopped).
    double haloValue() const;
    ImageRotationWidget* logo() const { return m_logo; }
    ClampedLabel* caption() const { return m_caption; }

private:
    class Halo;
    void show_();
    void sync();

    TimeSource m_time;
    QWidget* m_content = nullptr;
    Halo* m_halo = nullptr;
    ImageRotationWidget* m_logo = nullptr;
    ClampedLabel* m_caption = nullptr;
    QGraphicsOpacityEffect* m_fadeEffect = nullptr;
    std::unique_ptr<KitAnimation> m_haloAnim;
    std::unique_ptr<KitAnimation> m_fade;
    std::unique_ptr<OneShotTimer> m_delay;
    bool m_shown = false;
    bool m_reduced = false;
};

// A small indeterminate spinner for buttons and rows: an 18-point arc of
// stroke 2 in the skin colour, turning while shown.
class AppInlineSpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 18;
    static constexpr qint64 kTurnMs = 1000;

    explicit AppInlineSpinner(TimeSource time = {}, QWidget* parent = nullptr);
    ~AppInlineSpinner() override;
    void setColor(const QColor& color);
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QColor m_color;
    std::unique_ptr<KitAnimation> m_turn;
};

// An inline spinner centred in a row named key, 12 points above and below:
// what a list shows while it reloads or fetches a further page.
QWidget* appSpinnerRow(const QString& key, QWidget* parent = nullptr);

}  // namespace zk
