/*
 * Builds the spec for each toast or banner card and hands it to insert(), the one path that
 * replaces the current card. A toast goes there directly. A banner goes through runBanner(), which
 * shows it or, when it has a budget and the state forbids showing, parks it in hold(); the
 * listeners set up there bring it back to runBanner(). A lock that arrives while the card is up
 * sends the banner round the same path again. The request and its budget are shared by these
 * rounds, so the waiting time is not renewed.
 */
#include "widgets/ui/overlay/snackbar_presenter.h"

#include "core/registry.h"
#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/overlay/snackbar_card.h"

#include <QGuiApplication>

namespace zk {

// How long a held banner may wait; expires once, or is cancelled without running
// its callback.
struct SnackbarPresenter::HoldBudget {
    bool expired = false;
    QTimer timer;
    std::function<void()> onExpire;

    // The countdown starts with the banner() call and runs on while a card is up. With 120000 ms,
    // a banner locked again 50 s after the call has 70 s left to wait.
    explicit HoldBudget(int ms) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            expired = true;
            // Runs a copy: the callback may release the last owner of this budget, which destroys
            // the stored onExpire while it is still running.
            if (auto cb = onExpire) cb();
        });
        timer.start(ms);
    }
    void cancel() {
        expired = true;
        timer.stop();
    }
};

// One banner() call: what to show and its budget, shared by every attempt.
struct SnackbarPresenter::BannerRequest {
    QString message;
    QString title;
    BannerOptions options;
    std::shared_ptr<HoldBudget> budget;
    // holdWhile counts only with a budget.
    const Rx<bool>* holdWhile() const { return budget ? options.holdWhile : nullptr; }
};

// One showing attempt.
struct SnackbarPresenter::Attempt {
    // Set when a lock took the card down, so that onGone leaves the budget running for the next
    // attempt.
    bool superseded = false;
    QPointer<SnackbarCard> card;
    QMetaObject::Connection lockConnection;
};

// The one banner waiting, with the connections that can wake it. Callbacks hold it weakly and
// compare it with m_held, so an entry that was dropped or replaced cannot act.
struct SnackbarPresenter::HeldBanner {
    std::shared_ptr<BannerRequest> request;
    QList<QMetaObject::Connection> connections;
};

// The warning orange 0xFFFF7800 comes to about 0.35, so its text is white.
QColor foregroundOn(const QColor& card) {
    return theme_colors::luminance(card.rgba()) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

ToastLook toastLookOf(int kindValue) {
    ToastLook look;
    switch (kindValue) {
        case -3:
            look = {QStringLiteral("warning"), SnackIcon::warning, QColor::fromRgba(0xFFFF7800), 2, {}};
            break;
        case -2:
            look = {QStringLiteral("error"), SnackIcon::error, QColor::fromRgba(0xFF780000), 3, {}};
            break;
        case -1:
            look = {QStringLiteral("failed"), SnackIcon::dangerous, QColor::fromRgba(0xFF780000), 3, {}};
            break;
        case 1:
            look = {QStringLiteral("successful"), SnackIcon::checkCircle, QColor::fromRgba(0xFF007800), 2, {}};
            break;
        default:
            look = {QStringLiteral("prompt"), SnackIcon::info, presentThemeColor().primary(), 2, {}};
            break;
    }
    look.foreground = foregroundOn(look.cardColor);
    return look;
}

SnackbarPresenter::SnackbarPresenter(OverlayHost* host, const Rx<bool>* foreground, std::function<bool()> themed,
                                     QObject* parent)
    : QObject(parent), m_host(host), m_themed(std::move(themed)) {
    // No state yet counts as in front; then the window is in front exactly while active.
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    m_appForeground = std::make_unique<Rx<bool>>(state == Qt::ApplicationActive || state == Qt::ApplicationInactive);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) { m_appForeground->set(s == Qt::ApplicationActive); });
    }
    m_foreground = foreground ? foreground : m_appForeground.get();
}

SnackbarPresenter::~SnackbarPresenter() { dropHeld(); }

// Toasts do not wait: blank text, a missing skin or a gone host drops them for good. A toast that
// is shown replaces a banner on screen but leaves a held one waiting.
void SnackbarPresenter::toast(const QString& text, int kindValue) {
    if (text.trimmed().isEmpty()) return;
    if (m_themed && !m_themed()) return;
    if (!m_host) return;
    const ToastLook look = toastLookOf(kindValue);
    SnackbarCardSpec spec;
    spec.cardColor = look.cardColor;
    spec.foreground = look.foreground;
    spec.icon = look.icon;
    spec.title = zk::tr(look.headingKey);
    spec.message = text;
    spec.durationMs = look.seconds * 1000;
    insert(std::move(spec));
}

SnackbarCard* SnackbarPresenter::insert(SnackbarCardSpec spec) {
    OverlayHost* host = m_host;
    if (!host || !host->central()) return nullptr;
    // A banner pushed out by a newer card does not return: its attempt is not superseded, so
    // onGone cancels the budget.
    if (m_current) m_current->dismiss();
    auto* card = new SnackbarCard(host->central(), std::move(spec), m_timeScale, m_animations);
    host->addCard(card);
    connect(host, &OverlayHost::resized, card, &SnackbarCard::relayout);
    connect(host, &OverlayHost::cardRoomMoved, card, &SnackbarCard::relayout);
    m_current = card;
    card->setUp();
    return card;
}

void SnackbarPresenter::banner(const QString& message, const QString& title, BannerOptions options) {
    auto request = std::make_shared<BannerRequest>();
    request->message = message;
    request->title = title;
    request->options = std::move(options);
    if (request->options.holdUntilForegroundMs) {
        request->budget = std::make_shared<HoldBudget>(m_holdBudgetMs);
    }
    runBanner(request);
}

// Serves the first showing and each return from hold() alike. Without a budget the foreground is
// not checked and the banner goes straight to the host.
void SnackbarPresenter::runBanner(const std::shared_ptr<BannerRequest>& request) {
    const Rx<bool>* holdWhile = request->holdWhile();
    if (request->budget) {
        if (request->budget->expired) return;
        if (!canShow(holdWhile)) {
            hold(request);
            return;
        }
    }
    OverlayHost* host = m_host;
    if (!host || !host->central()) {
        if (request->budget) request->budget->cancel();
        return;
    }
    auto attempt = std::make_shared<Attempt>();
    if (holdWhile) {
        // The stored callback keeps the attempt, the request and so the budget alive while the
        // card is up. onGone has to disconnect it to let them go.
        attempt->lockConnection =
            holdWhile->changes(this, [this, attempt, request](const bool&) { onLock(attempt, request); });
    }
    const ThemeColor& tc = presentThemeColor();
    SnackbarCardSpec spec;
    spec.cardColor = tc.isDark() ? QColor::fromRgba(0xFF2C2C2C) : QColor(Qt::white);
    spec.foreground = tc.primary();
    spec.borderColor = tc.divider();
    spec.shadowColor = tc.shadow();
    spec.icon = request->options.icon;
    spec.title = request->title;
    spec.message = request->message;
    spec.durationMs = request->options.durationMs;
    spec.onTap = request->options.onTap;
    spec.tag = request->options.tag;
    spec.content = request->options.content;
    std::weak_ptr<HoldBudget> budget = request->budget;
    spec.onGone = [attempt, budget] {
        QObject::disconnect(attempt->lockConnection);
        if (attempt->superseded) return;
        if (auto b = budget.lock()) b->cancel();
    };
    attempt->card = insert(std::move(spec));
}

void SnackbarPresenter::onLock(const std::shared_ptr<Attempt>& attempt,
                               const std::shared_ptr<BannerRequest>& request) {
    const Rx<bool>* holdWhile = request->holdWhile();
    if (!holdWhile || !holdWhile->get()) return;
    QObject::disconnect(attempt->lockConnection);
    if (!attempt->card || attempt->card != m_current || attempt->card->isDismissing()) return;
    // Taken down by the lock: keep the budget and wait again.
    attempt->superseded = true;
    // superseded has to be set before this call, since onGone reads it. Otherwise the budget could
    // be cancelled and runBanner() would refuse the banner.
    attempt->card->dismiss();
    // With the flag still true this ends in hold(), or does nothing if the budget has run out
    // meanwhile.
    runBanner(request);
}

bool SnackbarPresenter::canShow(const Rx<bool>* holdWhile) const {
    return m_foreground->get() && !(holdWhile && holdWhile->get());
}

void SnackbarPresenter::hold(const std::shared_ptr<BannerRequest>& request) {
    // Keeps the old entry past dropHeld() so that its budget can be cancelled below. The
    // comparison there spares a budget the new request shares, which must keep running.
    std::shared_ptr<HeldBanner> previous = m_held;
    dropHeld();
    // Only the newest held banner survives.
    if (previous && previous->request->budget != request->budget && previous->request->budget) {
        previous->request->budget->cancel();
    }
    auto held = std::make_shared<HeldBanner>();
    held->request = request;
    std::weak_ptr<HeldBanner> weak = held;
    request->budget->onExpire = [this, weak] {
        if (auto h = weak.lock(); h && h == m_held) dropHeld();
    };
    m_held = held;
    const Rx<bool>* holdWhile = request->holdWhile();
    auto listener = [this, weak, holdWhile] {
        auto h = weak.lock();
        if (!h || h != m_held || !canShow(holdWhile)) return;
        // Several changes in one turn give one attempt, made once they still hold.
        QTimer::singleShot(0, this, [this, weak, holdWhile] {
            // Checked again because the banner may have been replaced, or the state may have
            // changed back, before the event loop got here.
            auto again = weak.lock();
            if (!again || again != m_held || !canShow(holdWhile)) return;
            std::shared_ptr<BannerRequest> req = again->request;
            // Disconnects the listeners first, so that a further change cannot start the same
            // banner twice.
            dropHeld();
            runBanner(req);
        });
    };
    held->connections.append(QObject::connect(m_foreground->notifier(), &RxNotifier::changed, this, listener));
    if (holdWhile) {
        held->connections.append(QObject::connect(holdWhile->notifier(), &RxNotifier::changed, this, listener));
    }
}

// Leaves the budget alone: callers that give the banner up cancel it, while the listener needs it
// running for the next attempt.
void SnackbarPresenter::dropHeld() {
    if (!m_held) return;
    for (const auto& c : m_held->connections) QObject::disconnect(c);
    m_held.reset();
}

void SnackbarPresenter::dismissTag(const QString& tag) {
    if (m_held && m_held->request->options.tag == tag) {
        std::shared_ptr<BannerRequest> req = m_held->request;
        dropHeld();
        if (req->budget) req->budget->cancel();
    }
    // Not an else branch: a held banner and the current card can carry the same tag, and both must
    // go.
    if (m_current && m_current->tag() == tag) m_current->dismiss();
}

}  // namespace zk
