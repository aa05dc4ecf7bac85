/*
 * Draws the lock screen for one controller and shows it as an overlay over the whole window. The
 * constructor builds a fixed title bar and an empty body area, which rebuildNow fills with new
 * widgets chosen by the request's gate. Changes in the controller or the request do not edit the
 * body in place: they go through scheduleRebuild, which gathers them into one rebuild on a later
 * event loop turn. Clicks go to the controller, whose state comes back as such changes.
 * showUnlockDialog pushes the view and waits until the controller's closeRequested finishes the
 * overlay entry.
 */
#include "features/account/screen_unlock/ui/unlock_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/account/screen_unlock/ui/gesture_widget.h"
#include "features/account/screen_unlock/ui/mixed_pass_widget.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/logo_widget.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace unlock_view_detail {

constexpr int kPadSize = 350;

constexpr int kCardMaxWidth = 440;

QLabel* plainLabel(const QString& text, const QString& name, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // QLabel guesses the format by default; plain text keeps a "<" in a translation from being
    // read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The box with an icon and a text above the entry, in the plain or danger tone.
AppNotice* notice(AppIcon glyph, const QString& text, bool danger, const QString& key) {
    AppNoticeArgs args;
    args.icon = glyph;
    args.message = text;
    args.danger = danger;
    args.valueKey = key;
    return new AppNotice(std::move(args));
}

// The entry on a card of the kit.
AppFormCard* card(QWidget* content) {
    auto* frame = new AppFormCard({content}, QMargins(24, 20, 24, 16));
    frame->setObjectName(QStringLiteral("unlock_card"));
    return frame;
}

// A column whose content keeps at most maxWidth, centred by its side margins
// (wrapped texts inside keep their height for the width they get).
class UnlockColumn : public QWidget {
public:
    UnlockColumn(int maxWidth, QMargins margins) : m_maxWidth(maxWidth), m_margins(margins) {
        m_box = new QVBoxLayout(this);
        m_box->setContentsMargins(margins);
        m_box->setSpacing(0);
    }
    QVBoxLayout* box() const { return m_box; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // With a limit of 440, a width of 1000 gives a side of 280. A width of 400 gives a
        // negative difference, so side is 0 and the margins from the constructor apply. At 460 the
        // side is 10, and a constructor margin of 16 still wins.
        const int side = std::max(0, (width() - m_maxWidth) / 2);
        m_box->setContentsMargins(std::max(m_margins.left(), side), m_margins.top(), std::max(m_margins.right(), side),
                                  m_margins.bottom());
    }

private:
    int m_maxWidth;
    QMargins m_margins;
    QVBoxLayout* m_box;
};

QScrollArea* scrolling(QWidget* content, const QString& key) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is what triggers UnlockColumn::resizeEvent.
    // Without this the column would keep its own width, and the part beyond the viewport could not
    // be reached, as the horizontal bar is off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

QPushButton* filledButton(const QString& text, const QString& name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("filled"));
    b->setMinimumWidth(160);
    return b;
}

}  // namespace unlock_view_detail

UnlockView::UnlockView(UnlockController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("unlock_view"));
    setAutoFillBackground(true);
    const ThemeColor& tc = presentThemeColor();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, tc.surface());
    setPalette(pal);

    // Built without a parent; the ViewScope at the end of the constructor receives the finished
    // content together with the controller.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Title bar: no back button; the switch only while creating.
    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    // An empty box as wide as the switch on the other side, so that the title is centred on the
    // whole bar and not just on the space beside the switch.
    auto* left = new QWidget;
    left->setFixedSize(40, 40);
    row->addWidget(left);
    m_title = unlock_view_detail::plainLabel(QString(), QStringLiteral("unlock_title"));
    m_title->setWordWrap(false);
    m_title->setAlignment(Qt::AlignCenter);
    QFont tf = m_title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.25);
    m_title->setFont(tf);
    row->addWidget(m_title, 1);
    m_switch = new QToolButton;
    m_switch->setObjectName(QStringLiteral("unlock_switch"));
    m_switch->setFixedSize(40, 40);
    m_switch->setIconSize(QSize(24, 24));
    m_switch->setAutoRaise(true);
    m_switch->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_switch);
    col->addWidget(bar);
    // Asks for the opposite of the entry now showing. The controller records it and changes
    // isGesture, and that change brings the rebuild; nothing is redrawn here.
    connect(m_switch, &QToolButton::clicked, this, [this] { m_controller.switchEntry(!m_controller.isGesture().get()); });

    auto* bodyHost = new QWidget;
    m_bodyBox = new QVBoxLayout(bodyHost);
    m_bodyBox->setContentsMargins(0, 0, 0, 0);
    col->addWidget(bodyHost, 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    // The subscriptions move to the new request at once, so its changes count from now on, while
    // the redraw waits for a later turn.
    controller.current().changes(this, [this](const auto&) {
        followRequest();
        scheduleRebuild();
    });
    controller.isGesture().changes(this, [this](const bool&) { scheduleRebuild(); });
    // bioStep and wipeButton read these two flags only while they build their buttons, so a change
    // needs a rebuild to enable or disable them.
    controller.bioRunning().changes(this, [this](const bool&) { scheduleRebuild(); });
    controller.wipeBusy().changes(this, [this](const bool&) { scheduleRebuild(); });
    // The request the controller already holds is followed and drawn here, so the view has its
    // title and body before the constructor returns.
    followRequest();
    rebuildNow();
}

UnlockView::~UnlockView() = default;

// Moves the request subscriptions to the current request. They are tied to a helper object, so
// deleting that object drops those of the former request together; otherwise a replaced request
// could go on causing rebuilds. Without a current request nothing is followed.
void UnlockView::followRequest() {
    // The QPointer is null on the first call and again after the delete, and deleting null does
    // nothing.
    delete m_requestScope.data();
    if (!m_controller.current().get()) return;
    auto* scope = new QObject(this);
    m_requestScope = scope;
    const auto& request = m_controller.current().get();
    auto again = [this](const auto&) { scheduleRebuild(); };
    request->gate().changes(scope, again);
    request->recheckBusy().changes(scope, again);
    request->recheckFailed().changes(scope, again);
    request->recheckResult().changes(scope, again);
}

// Changes arrive while an entry's own handler runs; the body is replaced on
// the next turn, never under it.
void UnlockView::scheduleRebuild() {
    // One queued rebuild covers every change made before it runs, since the body is built from the
    // state at that time.
    if (m_rebuildQueued) return;
    m_rebuildQueued = true;
    // With the view as context, the callback is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // rebuildNow clears the flag, so a direct call made while the timer was waiting leaves
        // nothing to do here.
        if (m_rebuildQueued) rebuildNow();
    });
}

// The pin and fallback gates fall through to the entry's own title, because they show that entry
// under a notice. For example, gate pin with isGesture false gives "mixed_password". A missing
// request counts as gate none.
QString UnlockView::titleKey() const {
    const auto& request = m_controller.current().get();
    const BioGate gate = request ? request->gate().get() : BioGate::none;
    if (gate == BioGate::bio) return QStringLiteral("app_lock_bio_title");
    if (gate == BioGate::recheck) return QStringLiteral("app_lock_recheck_title");
    return m_controller.isGesture().get() ? QStringLiteral("gesture_pattern") : QStringLiteral("mixed_password");
}

void UnlockView::rebuildNow() {
    // Cleared before building, so a change that arrives during the build queues another rebuild
    // instead of being lost.
    m_rebuildQueued = false;
    // Without a request the former title and body stay on screen. The builders called below rely
    // on this test, as some use the request without checking it again.
    if (!m_controller.current().get()) return;
    const auto request = m_controller.current().get();
    const ThemeColor& tc = presentThemeColor();
    const bool gesture = m_controller.isGesture().get();

    m_title->setText(zk::tr(titleKey()));
    const bool creating = request->mode() == UnlockMode::create;
    // Outside creation the switch is only disabled and stripped of its icon. Hiding it would give
    // up its 40 pixels in the layout and move the title off centre.
    m_switch->setVisible(true);
    m_switch->setEnabled(creating);
    if (creating) {
        // Icon and tooltip name the entry a click leads to, not the one on screen: the key while
        // the pad shows, the pattern while the form shows.
        m_switch->setIcon(AppIcons::icon(gesture ? AppIcon::key : AppIcon::pattern, tc.primary()));
        m_switch->setToolTip(zk::tr(gesture ? QStringLiteral("mixed_password") : QStringLiteral("gesture_pattern")));
    } else {
        m_switch->setIcon(QIcon());
        m_switch->setToolTip(QString());
    }

    QWidget* body = nullptr;
    // Only withNotice sets this again. For the other gates it stays null, and fitNotice then
    // leaves without touching the body that is on its way out.
    m_noticeScroll = nullptr;
    switch (request->gate().get()) {
        case BioGate::none:
            body = secretEntry();
            break;
        case BioGate::bio:
            body = bioStep();
            break;
        case BioGate::pin:
            body = withNotice(unlock_view_detail::notice(
                AppIcon::verifiedUser,
                zk::tr(gesture ? QStringLiteral("app_lock_bio_step2_gesture") : QStringLiteral("app_lock_bio_step2_password")),
                false, QStringLiteral("unlock_step2")));
            break;
        case BioGate::fallback:
            body = withNotice(unlock_view_detail::notice(AppIcon::warning, zk::tr(QStringLiteral("app_lock_fallback_notice")),
                                                         true, QStringLiteral("unlock_fallback")));
            break;
        case BioGate::recheck:
            body = recheckStep();
            break;
    }
    body->setObjectName(body->objectName().isEmpty() ? QStringLiteral("unlock_body") : body->objectName());
    // The old body leaves the layout at once, so the two never share the space. Its deletion waits
    // for the event loop, because rebuildNow can also be called directly, perhaps from a handler
    // of a widget inside that body.
    if (m_body) {
        m_body->hide();
        m_bodyBox->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = body;
    m_bodyBox->addWidget(body);
    body->show();  // at once, not on a later turn: the old body is gone already
    // Needed after each rebuild, since a new notice has no height limits of its own and a rebuild
    // need not resize the view.
    fitNotice();
}

// Builds the logo and the pad or form, used alone for gate none and below the notice for pin and
// fallback. The stretches above and below centre the content; in a low window they shrink to
// nothing and the scroll area takes over.
QWidget* UnlockView::secretEntry() {
    namespace d = unlock_view_detail;
    auto* column = new d::UnlockColumn(d::kCardMaxWidth, QMargins(16, 8, 16, 24));
    QVBoxLayout* col = column->box();
    col->setSpacing(20);
    col->addStretch(1);
    // The one-pixel margin keeps the circle off the widget's edge.
    auto* logo = new LogoWidget(64, 64, QMargins(1, 1, 1, 1));
    logo->setObjectName(QStringLiteral("unlock_logo"));
    col->addWidget(logo, 0, Qt::AlignHCenter);
    // The casts give both branches the common type that the conditional operator needs.
    QWidget* entry = m_controller.isGesture().get()
                         ? static_cast<QWidget*>(new GestureWidget(d::kPadSize, m_controller))
                         : static_cast<QWidget*>(new MixedPassWidget(m_controller));
    AppFormCard* frame = d::card(entry);
    if (m_controller.isGesture().get()) {
        col->addWidget(frame, 0, Qt::AlignHCenter);  // the pad has a fixed size
    } else {
        // Without an alignment flag the card fills the column, whose side margins hold it to about
        // 440 pixels.
        col->addWidget(frame);
    }
    col->addStretch(1);
    QScrollArea* scroll = d::scrolling(column, QStringLiteral("unlock_body"));
    return scroll;
}

// Puts the notice and the entry in separate scroll areas, so a long notice scrolls by itself
// instead of pushing the entry down. It also sets m_noticeScroll, through which fitNotice later
// fixes the height.
QWidget* UnlockView::withNotice(QWidget* noticeBox) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("unlock_body"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* inner = new unlock_view_detail::UnlockColumn(unlock_view_detail::kCardMaxWidth, QMargins(16, 12, 16, 0));
    inner->box()->addWidget(noticeBox);
    QScrollArea* scroll = unlock_view_detail::scrolling(inner, QStringLiteral("unlock_notice_scroll"));
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_noticeScroll = scroll;
    col->addWidget(scroll);
    // The stretch gives the entry the height that the notice leaves over.
    col->addWidget(secretEntry(), 1);
    return box;
}

// Fixes the notice's height at what its content wants, up to the limit. In a view 800 pixels high
// the limit is 320: a notice wanting 90 gets 90, one wanting 500 gets 320 and scrolls. Minimum and
// maximum get the same value, so the layout can neither squeeze nor stretch it.
void UnlockView::fitNotice() {
    if (!m_noticeScroll) return;
    QWidget* inner = m_noticeScroll->widget();
    const int wanted = inner ? inner->sizeHint().height() : 0;
    // At most 40 % of the height; the rest belongs to the entry.
    m_noticeScroll->setMaximumHeight(std::min(wanted, std::max(0, height() * 2 / 5)));
    m_noticeScroll->setMinimumHeight(std::min(wanted, std::max(0, height() * 2 / 5)));
}

void UnlockView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The limit is a share of the view's height, so it must be worked out again for each new size,
    // including the first one after the view is laid out.
    fitNotice();
}

QWidget* UnlockView::bioStep() {
    namespace d = unlock_view_detail;
    const ThemeColor& tc = presentThemeColor();
    auto* column = new d::UnlockColumn(d::kCardMaxWidth, QMargins(16, 24, 16, 24));
    QVBoxLayout* col = column->box();
    col->addStretch(1);
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("unlock_bio_block"));
    auto* blockCol = new QVBoxLayout(block);
    blockCol->setContentsMargins(0, 0, 0, 0);
    blockCol->setSpacing(0);
    auto* logo = new LogoWidget(80, 80, QMargins(1, 1, 1, 1));
    logo->setObjectName(QStringLiteral("unlock_bio_logo"));
    blockCol->addWidget(logo, 0, Qt::AlignHCenter);
    blockCol->addSpacing(24);

    QPushButton* retry = d::filledButton(zk::tr(QStringLiteral("app_lock_bio_retry")), QStringLiteral("unlock_bio_retry"));
    // Read once while building; when bioRunning changes, the rebuild makes a new button with the
    // new state.
    retry->setEnabled(!m_controller.bioRunning().get());
    UnlockController* c = &m_controller;
    // The button is also the context, so the connection ends with it when a rebuild replaces the
    // body.
    connect(retry, &QPushButton::clicked, retry, [c] { c->retryBiometric(); });
    AppStatusPanelArgs args;
    args.icon = AppIcons::icon(AppIcon::fingerprint, tc.primary(), 64);
    args.title = zk::tr(QStringLiteral("app_lock_bio_step1_title"));
    args.description = zk::tr(QStringLiteral("app_lock_bio_step1_desc"));
    args.actions = {retry};
    args.valueKey = QStringLiteral("unlock_bio_panel");
    blockCol->addWidget(new AppStatusPanel(std::move(args)));
    col->addWidget(block);
    col->addStretch(1);
    return d::scrolling(column, QStringLiteral("unlock_bio_step"));
}

// Needs a current request, which rebuildNow has checked before recheckStep gets here. The button
// is disabled while a re-check or a wipe runs, so the two are not started over each other from
// this step.
QWidget* UnlockView::wipeButton() {
    const auto request = m_controller.current().get();
    auto* b = new QPushButton(zk::tr(QStringLiteral("app_lock_wipe")));
    b->setObjectName(QStringLiteral("unlock_wipe"));
    b->setProperty("variant", QStringLiteral("dangerOutlined"));
    b->setMinimumWidth(160);
    b->setEnabled(!request->recheckBusy().get() && !m_controller.wipeBusy().get());
    UnlockController* c = &m_controller;
    connect(b, &QPushButton::clicked, b, [c] { c->wipeFromLock(); });
    return b;
}

// Shows one of two states. Without a final result it is the running check or, after a failure, an
// error with retry and wipe. With a final result no retry is offered: the text gives the reason, a
// notice adds the hint, and the wipe is the only action.
QWidget* UnlockView::recheckStep() {
    namespace d = unlock_view_detail;
    const ThemeColor& tc = presentThemeColor();
    const auto request = m_controller.current().get();
    AppStatusPanelArgs args;
    args.busy = request->recheckBusy().get();
    args.valueKey = QStringLiteral("unlock_recheck");
    const auto final = request->recheckResult().get();
    if (!final) {
        const bool failed = request->recheckFailed().get();
        args.title = zk::tr(QStringLiteral("app_lock_recheck_title"));
        args.description = zk::tr(failed ? QStringLiteral("app_lock_recheck_failed") : QStringLiteral("app_lock_recheck_desc"));
        args.icon = failed ? AppIcons::icon(AppIcon::error, tc.dangerAction(), 64)
                           : AppIcons::icon(AppIcon::verifiedUser, tc.primary(), 64);
        if (failed) {
            QPushButton* retry = d::filledButton(zk::tr(QStringLiteral("retry")), QStringLiteral("unlock_recheck_retry"));
            retry->setEnabled(!request->recheckBusy().get());
            UnlockController* c = &m_controller;
            connect(retry, &QPushButton::clicked, retry, [c] { c->retryRecheck(); });
            args.actions = {retry, wipeButton()};
        }
    } else {
        args.icon = AppIcons::icon(AppIcon::error, tc.dangerAction(), 64);
        args.title = zk::tr(QStringLiteral("app_lock_no_fallback_title"));
        switch (*final) {
            case RecheckResult::noOffDeviceFactor:
                args.description = zk::tr(QStringLiteral("app_lock_no_fallback_factor"));
                break;
            case RecheckResult::failLimit:
                args.description = zk::tr(QStringLiteral("app_lock_fail_limit"));
                break;
            case RecheckResult::totpOnDevice:
                args.description = zk::tr(QStringLiteral("app_lock_no_fallback_totp_local"));
                break;
            // Any other result gets the no-account text, including a value added to the enum later
            // without a case here.
            default:
                args.description = zk::tr(QStringLiteral("app_lock_no_fallback_no_account"));
                break;
        }
        args.details = {d::notice(AppIcon::warning, zk::tr(QStringLiteral("app_lock_no_fallback_wipe_hint")), true,
                                  QStringLiteral("unlock_wipe_hint"))};
        args.actions = {wipeButton()};
    }
    auto* panel = new AppStatusPanel(std::move(args));
    auto* column = new d::UnlockColumn(d::kCardMaxWidth, QMargins(16, 24, 16, 24));
    column->box()->addStretch(1);
    column->box()->addWidget(panel);
    column->box()->addStretch(1);
    return d::scrolling(column, QStringLiteral("unlock_body"));
}

QCoro::Task<bool> showUnlockDialog(OverlayHost* host, UnlockController* controller) {
    if (!host || !controller) {
        qWarning() << "lock screen: no window to show it in";
        co_return false;
    }
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::fill;
    options.barrierDismissible = false;
    options.backClosable = false;
    // Nothing of the app shows through while it is locked.
    options.barrierColor = presentThemeColor().surface();
    // The entry can be destroyed while the coroutine waits, so it is held by a QPointer that turns
    // null in that case.
    QPointer<OverlayEntry> entry = host->push(new UnlockView(*controller), options);
    // With the entry as context, the connection ends together with it. The isFinished test keeps a
    // repeated closeRequested from finishing the same entry twice.
    QObject::connect(controller, &UnlockController::closeRequested, entry.data(), [entry] {
        if (entry && !entry->isFinished()) entry->finish(true);
    });
    OverlayResultAwaiter awaiter{entry->outcome()};  // named: see OverlayHost::open
    const std::any result = co_await awaiter;
    co_return overlayResultIsTrue(result);
}

}  // namespace zk
