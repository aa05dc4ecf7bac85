// Draws what SnackbarUtil asks for: toasts of the message kinds and banners in
// the skin's colours, at the top of the window's overlay. At most one card is the
// current one; a new card dismisses it. A banner with a hold budget waits while
// the window is in the background or its holdWhile flag is true, and is shown
// when both clear, unless its budget ran out first.
#pragma once

#include "core/rx.h"
#include "core/snackbar_util.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "widgets/ui/overlay/snackbar_card.h"

namespace zk {

class OverlayHost;
struct SnackbarCardSpec;

// The look of a toast kind.
struct ToastLook {
    QString headingKey;
    SnackIcon icon;
    QColor cardColor;
    int seconds;
    QColor foreground;
};
ToastLook toastLookOf(int kindValue);
// Black when the colour's relative luminance is above 0.5, otherwise white.
QColor foregroundOn(const QColor& card);

// The composition root registers it as the SnackbarHost.
class SnackbarPresenter : public QObject, public SnackbarHost {
    Q_OBJECT
public:
    // host: the window's overlay; foreground: the window-foreground flag (must
    // outlive the presenter; none: one that follows the application state);
    // themed: whether the skin toasts are painted in is there (none: always).
    explicit SnackbarPresenter(OverlayHost* host, const Rx<bool>* foreground = nullptr,
                               std::function<bool()> themed = {}, QObject* parent = nullptr);
    ~SnackbarPresenter() override;

    // Multiplies display times and animations (tests shorten them).
    void setTimeScale(double scale) { m_timeScale = scale; }
    // Slide and fade of the cards (on by default).
    void setAnimations(bool on) { m_animations = on; }
    // How long a held banner may wait (120 s).
    void setHoldBudgetMs(int ms) { m_holdBudgetMs = ms; }

    void toast(const QString& text, int kindValue) override;
    void banner(const QString& message, const QString& title, BannerOptions options) override;
    void dismissTag(const QString& tag) override;

    SnackbarCard* current() const { return m_current; }
    bool hasHeldBanner() const { return static_cast<bool>(m_held); }

private:
    struct HoldBudget;
    struct BannerRequest;
    struct Attempt;
    struct HeldBanner;

    SnackbarCard* insert(SnackbarCardSpec spec);
    void runBanner(const std::shared_ptr<BannerRequest>& request);
    void onLock(const std::shared_ptr<Attempt>& attempt, const std::shared_ptr<BannerRequest>& request);
    bool canShow(const Rx<bool>* holdWhile) const;
    void hold(const std::shared_ptr<BannerRequest>& request);
    void dropHeld();

    QPointer<OverlayHost> m_host;
    std::function<bool()> m_themed;
    const Rx<bool>* m_foreground = nullptr;
    std::unique_ptr<Rx<bool>> m_appForeground;
    QPointer<SnackbarCard> m_current;
    std::shared_ptr<HeldBanner> m_held;
    double m_timeScale = 1.0;
    bool m_animations = true;
    int m_holdBudgetMs = 120000;
};

}  // namespace zk
