/*
 * Draws the step-up dialog from a ValidateController's observable state and sends the user's
 * presses back to it. A busy box stands in until the controller has steps; then a scrolling body
 * shows the heading with its progress, the step tabs, the current step and the action area.
 * Changes are marked as parts to redraw by schedule(), and rebuild() redraws those parts together
 * on a later turn of the event loop. The posting state takes a direct path through showPosting(),
 * which switches existing widgets instead of replacing them. Inputs belong to ValidateInputs and
 * not to the step widgets, which come and go with each redraw.
 */
#include "features/account/step_up/ui/validate_view.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/ui/form_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/captcha_widgets.h"
#include "widgets/ui/image_rotation_widget.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/slide_confirm.h"
#include "widgets/ui/totp_code_widget.h"
#include "widgets/ui/totp_widget.h"
#include "widgets/ui/tx_summary_card.h"
#include "widgets/ui/verify_code_widget.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace validate_view_detail {

// Small, dimmed text for the lines above and below the body. The faint theme colour is made partly
// transparent, less so on a dark theme (alpha 200) than on a light one (160).
QLabel* caption(const QString& text, const QString& name) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    const ThemeColor& tc = presentThemeColor();
    QColor c = tc.onSurfaceFaint();
    c.setAlpha(tc.isDark() ? 200 : 160);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    QFont f = l->font();
    f.setPixelSize(KitTextScale::pixels(12));
    l->setFont(f);
    return l;
}

// Plain text format matters here: device labels, serial numbers and error messages pass through
// this, and QLabel's automatic format could read them as markup.
QLabel* plain(const QString& text, const QString& name, bool faint = false) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (faint) l->setProperty("textRole", QStringLiteral("secondary"));
    return l;
}

// Used twice: for the whole dialog while there are no steps, and inside the captcha step until its
// pictures can be drawn. The fixed height of 200 gives both a definite size.
QWidget* busyBox(const QString& name) {
    auto* box = new QWidget;
    box->setObjectName(name);
    box->setFixedHeight(200);
    auto* col = new QVBoxLayout(box);
    ImageRotationArgs args;
    args.rotating = true;
    col->addWidget(new ImageRotationWidget(args), 0, Qt::AlignCenter);
    return box;
}

// Empties one slot of the dialog. removeWidget() only takes the widget out of the layout and
// leaves it a visible child, so it is hidden at once to keep it from being painted beside its
// replacement. deleteLater() lets a handler of that widget which is still running return first.
void clear(QVBoxLayout* box, QPointer<QWidget>& current) {
    if (current) {
        box->removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    current = nullptr;
}

}  // namespace validate_view_detail

namespace vv = validate_view_detail;

// Builds the fixed frame once, wires the controller's fields to the parts that depend on them,
// then draws all parts directly so that the dialog has its content before it is first shown.
// m_controller is a plain reference; schedule() and rebuild() test m_live before they read through
// it.
ValidateView::ValidateView(ValidateController& controller, ValidateInputs& inputs, OverlayHost* host,
                           std::function<void()> onClose, StepView walletStep, QWidget* parent)
    : QFrame(parent),
      m_controller(controller),
      m_live(&controller),
      m_inputs(inputs),
      m_host(host),
      m_onClose(std::move(onClose)),
      m_walletStep(std::move(walletStep)) {
    setObjectName(QStringLiteral("step_up_dialog"));
    const ThemeColor& tc = presentThemeColor();
    // The selector names this object, so child frames do not inherit the background and the
    // rounded corners.
    setStyleSheet(QStringLiteral("QFrame#step_up_dialog { background-color: %1; border-radius: 16px; }")
                      .arg(theme_colors::css(tc.surface().rgba())));
    setMaximumWidth(kMaxWidth);
    // The smaller of the two is taken so that the minimum never exceeds the maximum set above.
    setMinimumWidth(std::min(340, int(kMaxWidth)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    m_busy = vv::busyBox(QStringLiteral("step_up_busy"));
    outer->addWidget(m_busy);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("step_up_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_body = scroll;
    m_scroll = scroll;
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 4, 0, 0);
    col->setSpacing(8);
    col->addWidget(vv::caption(zk::tr(QStringLiteral("finish_validate")), QStringLiteral("step_up_caption")));
    col->addWidget(new AppDivider(1));

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    // The count of steps goes under the title where the dialog is too narrow
    // for both, rather than widening the dialog past what it shows.
    auto* heading = new QWidget;
    auto* headingRuns = new WrapLayout(heading, 8, 2);
    headingRuns->setContentsMargins(0, 0, 0, 0);
    headingRuns->setAlignment(Qt::AlignVCenter);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcon::verifiedUser, tc.primary(), 24, devicePixelRatioF()));
    headingRuns->addWidget(icon);
    auto* title = new QLabel(zk::tr(QStringLiteral("validate")));
    title->setObjectName(QStringLiteral("step_up_title"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    headingRuns->addWidget(title);
    // The progress is three labels in a row without spacing, because only the middle one, the
    // finished count, is green. rebuildStructure() splits the translated text over them.
    m_progress = new QWidget;
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(0);
    QFont big = bold;
    big.setPixelSize(KitTextScale::pixels(16));
    m_progressTotal = new QLabel;
    m_progressTotal->setTextFormat(Qt::PlainText);
    m_progressTotal->setObjectName(QStringLiteral("step_up_progress_total"));
    m_progressTotal->setFont(big);
    m_progressDone = new QLabel;
    m_progressDone->setTextFormat(Qt::PlainText);
    m_progressDone->setObjectName(QStringLiteral("step_up_progress_done"));
    m_progressDone->setFont(big);
    QPalette green = m_progressDone->palette();
    green.setColor(QPalette::WindowText, QColor::fromRgba(0xFF007800));
    m_progressDone->setPalette(green);
    // The words say what is counted: "[3 steps / 1 done]".
    m_progressEnd = new QLabel;
    m_progressEnd->setTextFormat(Qt::PlainText);
    m_progressEnd->setObjectName(QStringLiteral("step_up_progress_end"));
    m_progressEnd->setFont(big);
    progress->addWidget(m_progressTotal);
    progress->addWidget(m_progressDone);
    progress->addWidget(m_progressEnd);
    headingRuns->addWidget(m_progress);
    header->addWidget(heading, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("step_up_close"));
    close->setAutoRaise(true);
    close->setIcon(AppIcons::icon(AppIcon::close, tc.onSurfaceFaint(), 20));
    close->setToolTip(zk::tr(QStringLiteral("close")));
    // The button only asks: the owner's callback decides. StepUpDialog's callback ignores the
    // request while an answer is out and finishes the overlay entry otherwise.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_onClose) m_onClose();
    });
    header->addWidget(close);
    m_close = close;
    col->addLayout(header);

    // Tabs, step and action each get a layout of their own, so that one can be replaced while the
    // others keep their widgets and focus.
    m_tabsBox = new QVBoxLayout;
    m_tabsBox->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_tabsBox);
    auto* stepHolder = new QWidget;
    m_stepBox = new QVBoxLayout(stepHolder);
    m_stepBox->setContentsMargins(0, 0, 0, 0);
    // The controller's form check reaches the shown step's fields.
    col->addWidget(new FormScope(&m_controller, stepHolder));
    m_actionBox = new QVBoxLayout;
    m_actionBox->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_actionBox);
    col->addWidget(vv::caption(zk::tr(QStringLiteral("data_encrypted")), QStringLiteral("step_up_encrypted")));
    scroll->setWidget(inner);
    outer->addWidget(scroll);

    // Each field marks only the parts that show it. approvalSeconds, for instance, marks the
    // action alone, so a countdown does not replace the step's widgets. A new step index leaves
    // the structure out because rebuildStep() moves the existing tab strip itself. A field newly
    // read in one of the rebuild methods needs its part marked here, or the dialog will go on
    // showing the old value.
    m_controller.stepList().changes(this, [this](const auto&) { schedule(structure | step | action); });
    m_controller.stepIndex().changes(this, [this](const int&) { schedule(step | action); });
    m_controller.finishedCount().changes(this, [this](const int&) { schedule(structure); });
    m_controller.operateLabel().changes(this, [this](const QString&) { schedule(action); });
    m_controller.restarting().changes(this, [this](const bool&) { schedule(action); });
    // Not sent through schedule(): the close button and the action are switched as soon as the
    // state changes, without waiting for the next turn. showPosting() uses m_close and m_scroll,
    // so this comes after both are set.
    m_controller.posting().subscribe(this, [this](const bool& out) { showPosting(out); });
    m_controller.approvalWaiting().changes(this, [this](const bool&) { schedule(step | action); });
    m_controller.approvalSeconds().changes(this, [this](const int&) { schedule(action); });
    m_controller.lockUntil().changes(this, [this](const qint64&) { schedule(action); });
    m_controller.lockMessage().changes(this, [this](const QString&) { schedule(action); });
    m_controller.deviceTrusted().changes(this, [this](const bool&) { schedule(step | action); });
    m_controller.deviceError().changes(this, [this](const QString&) { schedule(step); });
    m_controller.keyUnavailable().changes(this, [this](const bool&) { schedule(step); });
    m_controller.deviceLabel().changes(this, [this](const QString&) { schedule(step); });
    m_controller.captchaType().changes(this, [this](const int&) { schedule(step); });
    m_controller.captchaImages().changes(this, [this](const auto&) { schedule(step); });
    m_pending = structure | step | action;
    rebuild();
}

ValidateView::~ValidateView() = default;

// Qt sends a show event each time the widget is shown again; m_shownOnce limits the automatic
// signing request to the first. The timer has the view as its context, so it is dropped if the
// view is deleted, and the QPointer covers a controller that goes first.
void ValidateView::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (m_shownOnce) return;
    m_shownOnce = true;
    // After the first frame that shows the dialog.
    QPointer<ValidateController> ctl(&m_controller);
    QTimer::singleShot(0, this, [ctl] {
        if (ctl) ctl->maybeAutoSign();
    });
}

// Merges changes: if the step list and the step index change in the same turn, the first call
// marks all three parts and starts a timer, the second only adds its flags, and one rebuild
// follows.
void ValidateView::schedule(int parts) {
    if (!m_live) return;
    m_pending |= parts;
    if (m_queued) return;
    m_queued = true;
    // Later: a change may come from inside a handler of the widget it replaces.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

// Draws the marked parts now. A timer already queued still fires, but finds no parts left and only
// refreshes visibility and size.
void ValidateView::flush() { rebuild(); }

// The queue flag and the pending parts are cleared before anything is drawn, so a change raised
// while drawing, as deviceView() may cause by asking for the device label, starts a new pass
// instead of being lost. The structure comes before the step because rebuildStep() sets the index
// on the tab strip that rebuildStructure() has just made.
void ValidateView::rebuild() {
    m_queued = false;
    if (!m_live) return;
    const int parts = std::exchange(m_pending, 0);
    const bool empty = m_controller.stepList().get().isEmpty();
    m_busy->setVisible(empty);
    m_body->setVisible(!empty);
    if (parts & structure) rebuildStructure();
    if (parts & step) rebuildStep();
    if (parts & action) rebuildAction();
    // The scroll area never scrolls sideways: the dialog takes its full width
    // (or what the window leaves, with 16 points each side) so that no step
    // is cut at the right.
    if (m_host && m_host->central()) setMinimumWidth(std::clamp(m_host->central()->width() - 32, 280, int(kMaxWidth)));
    // The scroll area would stop at a few lines: the dialog grows with its step
    // up to what the window leaves, and scrolls beyond that.
    fitHeight();
    // Wrapped texts settle their height once laid out: measure again then.
    QTimer::singleShot(0, this, [this] { fitHeight(); });
}

// Gives the scroll area the height its content wants, up to a cap. In a window 700 high the cap is
// 700 - 48 - 40 = 612: content of 500 gets 500, and content of 900 gets 612 and scrolls. In a
// window 300 high the result of 212 is raised to 240. Without a host the cap stays 640.
void ValidateView::fitHeight() {
    QWidget* inner = m_scroll->widget();
    if (!inner) return;
    QLayout* l = inner->layout();
    // Applies pending layout changes first, so the heights below come from the current widgets.
    if (l) l->activate();
    int cap = 640;
    if (m_host && m_host->central()) cap = std::max(240, m_host->central()->height() - 48 - 40);
    // Wrapped labels are as tall as the width they get: the dialog's, less its padding.
    const int width = std::max(minimumWidth(), this->width()) - 40;
    // A layout holding wrapped labels must be asked for its height at the real width; its plain
    // size hint assumes a width of its own and can come out too low or too high.
    const int want = !l ? inner->sizeHint().height()
                     : l->hasHeightForWidth() ? l->totalHeightForWidth(width)
                                              : l->sizeHint().height();
    m_scroll->setMinimumHeight(std::min(want, cap));
}

// Joins what the three labels last showed, so a change still waiting in schedule() appears only
// after a rebuild; flush() forces one. Empty below two steps, where the progress is hidden as
// well.
QString ValidateView::progressText() const {
    if (m_controller.stepList().get().size() < 2) return {};
    return m_progressTotal->text() + m_progressDone->text() + m_progressEnd->text();
}

// The table holds translation keys and not texts, so it can be built once while each call still
// translates into the current language. A name not in it gets the general "validate" title.
QString ValidateView::stepTitle(const QString& name) const {
    static const QHash<QString, const char*> keys{
        {QStringLiteral("captcha"), "human"},          {QStringLiteral("devicesign"), "device_auth"},
        {QStringLiteral("loginpwd"), "password"},      {QStringLiteral("tradingpwd"), "trading_password"},
        {QStringLiteral("emailcode"), "email"},        {QStringLiteral("mobilecode"), "phone_number"},
        {QStringLiteral("authenticator"), "authenticator"}, {QStringLiteral("walletsign"), "wallet_sign"},
        {QStringLiteral("totpcode"), "validate"},
    };
    return zk::tr(QString::fromLatin1(keys.value(name, "validate")));
}

void ValidateView::rebuildStructure() {
    const auto steps = m_controller.stepList().get();
    const int n = int(steps.size());
    m_progress->setVisible(n >= 2);
    // The language's text holds the brackets and the order; the finished count, drawn green, is cut out
    // of it at its place.
    const QChar mark(0xE000);
    // A private-use character stands in for the finished count, so its place can be found whatever
    // the word order. With 3 steps and 1 done, "[3 steps / 1 done]" splits into "[3 steps / ", "1"
    // and " done]". If a translation has no place for the count, the whole line goes into the
    // first label and the other two are emptied.
    const QString line = zk::trCount(QStringLiteral("step_up_progress"), n, {{QStringLiteral("done"), QString(mark)}});
    const qsizetype at = line.indexOf(mark);
    m_progressTotal->setText(at < 0 ? line : line.left(at));
    m_progressDone->setText(at < 0 ? QString() : QString::number(m_controller.finishedCount().get()));
    m_progressEnd->setText(at < 0 ? QString() : line.mid(at + 1));

    QStringList labels;
    for (const auto& s : steps) labels << stepTitle(s.name);
    if (m_tabs) {
        m_tabsBox->removeWidget(m_tabs);
        m_tabs->hide();
        m_tabs->deleteLater();
    }
    m_tabs = nullptr;
    // Must come before the clamp below: with no steps its upper bound would be -1, under its lower
    // bound.
    if (labels.isEmpty()) return;
    QPointer<ValidateController> ctl(&m_controller);
    // The index is forced into the list for the strip alone: index 3 with 3 steps selects tab 2,
    // while rebuildStep() leaves the step slot empty for the same index.
    m_tabs = new AppTabStrip(labels, std::clamp(m_controller.stepIndex().get(), 0, n - 1), [ctl](int i) {
        // The tabs hold still while another device is asked.
        if (ctl && !ctl->approvalWaiting().get()) ctl->selectStep(i);
    });
    m_tabs->setObjectName(QStringLiteral("step_up_tabs"));
    // A step's whole title fits up to most of the dialog's width, its finished mark after it.
    m_tabs->setTabShare(0.8);
    for (int i = 0; i < n; ++i) m_tabs->setDone(i, steps[i].done);
    m_tabsBox->addWidget(m_tabs);
}

// Replaces the shown step's widget. An index outside the list leaves the slot empty, and
// rebuildAction() then draws just a submit button.
void ValidateView::rebuildStep() {
    vv::clear(m_stepBox, m_stepWidget);
    const auto steps = m_controller.stepList().get();
    const int i = m_controller.stepIndex().get();
    if (m_tabs && i >= 0 && i < steps.size()) m_tabs->setIndex(i);
    if (i < 0 || i >= steps.size()) return;
    m_stepWidget = stepView(steps[i].name);
    // A step widget that named itself keeps its name, as the captcha's busy box does; another is
    // named after its step, for example "step_up_step_loginpwd". The stepName property is set in
    // both cases, so the step can be told from it either way.
    m_stepWidget->setObjectName(m_stepWidget->objectName().isEmpty() ? QStringLiteral("step_up_step_") + steps[i].name
                                                                     : m_stepWidget->objectName());
    m_stepWidget->setProperty("stepName", steps[i].name);
    m_stepBox->addWidget(m_stepWidget);
}

// Two widgets are needed: the layout margins of the bordered box lie inside its border, so the 8
// points of space above and below it come from an unstyled outer widget.
QWidget* ValidateView::framed(QWidget* content) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("step_up_section"));
    const ThemeColor& tc = presentThemeColor();
    box->setStyleSheet(QStringLiteral("QFrame#step_up_section { border: 1px solid %1; border-radius: 8px; }")
                           .arg(theme_colors::css(tc.divider().rgba())));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(12, 12, 12, 12);
    col->addWidget(content);
    auto* outer = new QWidget;
    auto* o = new QVBoxLayout(outer);
    o->setContentsMargins(0, 8, 0, 8);
    o->addWidget(box);
    return outer;
}

// Picks the widget for a step name. The early returns cover steps with a widget of their own;
// trading password, email and phone codes set `code` and share VerifyCodeWidget near the end.
// Whatever is left, walletsign or a name not matched above, reaches the wallet lines, so a new
// kind of step needs its branch before them.
QWidget* ValidateView::stepView(const QString& name) {
    const ValidateType type = m_controller.args().validType;
    if (name == verify_name::captcha) return captchaView();
    if (name == verify_name::devicesign) return framed(deviceView());
    if (name == verify_name::authenticator) return new TotpWidget(m_inputs);
    if (name == verify_name::loginpwd) {
        PasswordWidgetArgs args;
        // When the login password itself is being changed, the field asks for the current one, so
        // that it is not mistaken for the new one. The trading password below follows the same
        // rule.
        args.label = zk::tr(type == ValidateType::updateLoginPwd ? QStringLiteral("current_loginpwd")
                                                                 : QStringLiteral("login_password"));
        args.autofocus = true;
        return framed(new PasswordWidget(m_inputs.password(), args));
    }
    const ThemeColor& tc = presentThemeColor();
    VerifyCodeWidgetArgs args;
    args.host = m_host;
    VerifyCodeController* code = nullptr;
    if (name == verify_name::tradingpwd) {
        code = &m_inputs.trading();
        args.label = zk::tr(type == ValidateType::updateTradingPwd ? QStringLiteral("current_tradpwd")
                                                                   : QStringLiteral("trading_password"));
        args.icon = AppIcons::icon(AppIcon::key, tc.onSurfaceFaint(), 20);
        args.obscure = true;
    } else if (name == verify_name::totpcode) {
        // The kit's authenticator field: while it has the focus and this device's
        // own authenticator holds the account, it offers that account's code.
        TotpCodeWidgetArgs totp;
        totp.account = m_controller.account();
        totp.sn = m_controller.planSn();  // a plan without one means the signed-in account
        totp.label = zk::tr(QStringLiteral("authenticator_code"));
        totp.icon = AppIcons::icon(AppIcon::phoneLock, tc.onSurfaceFaint(), 20);
        totp.host = m_host;
        totp.time = m_inputs.time();
        return framed(new TotpCodeWidget(m_inputs.totpCode(), std::move(totp)));
    } else if (name == verify_name::emailcode || name == verify_name::mobilecode) {
        const bool email = name == verify_name::emailcode;
        code = email ? &m_inputs.email() : &m_inputs.sms();
        args.label = zk::tr(email ? QStringLiteral("emailcode") : QStringLiteral("smscode"));
        args.icon = AppIcons::icon(email ? AppIcon::mail : AppIcon::sms, tc.onSurfaceFaint(), 20);
        // Points at a member of the view and not of the widget, so the value outlives the widget
        // when the step is redrawn.
        args.showSend = &m_sendShown;
        args.apiUrl = code->apiUrl();
        args.apiParams = code->apiParams();
        QPointer<ValidateController> ctl(&m_controller);
        // The channels are looked up when the widget asks, not when it is built; once the
        // controller is gone the list is empty.
        args.channelsOf = [ctl, name]() -> QList<SendChannel> { return ctl ? ctl->channelsFor(name) : QList<SendChannel>{}; };
    }
    if (code) return framed(new VerifyCodeWidget(*code, args));
    // The wallet area draws its step; without it no source can sign here.
    if (m_walletStep) return framed(m_walletStep(m_controller, this));
    return framed(vv::plain(zk::tr(QStringLiteral("wallet_sign_failed")), QStringLiteral("step_up_wallet_unavailable")));
}

// Type 1 needs two pictures, so with fewer the busy box is shown. Changes of the type and of the
// pictures both mark the step, which brings the real widget in once they have arrived. Type 2 is
// drawn without a picture check here.
QWidget* ValidateView::captchaView() {
    const int type = m_controller.captchaType().get();
    const auto images = m_controller.captchaImages().get();
    if (type == 1 && images.size() >= 2) return new SlideWidget(m_inputs);
    if (type == 2) return new ChooseWidget(m_inputs);
    return vv::busyBox(QStringLiteral("step_up_captcha_busy"));
}

// Builds the device step from the controller's state at this moment. Its labels are not updated in
// place: a change of trust, error, key, label or waiting marks the step, and this runs again.
QWidget* ValidateView::deviceView() {
    const ThemeColor& tc = presentThemeColor();
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("step_up_device"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (const auto tx = m_controller.shownTx()) {
        col->addWidget(new TxSummaryCard(*tx));
        col->addSpacing(12);
    }
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcon::verifiedUser, tc.primary(), 20, devicePixelRatioF()));
    row->addWidget(icon);
    row->addSpacing(8);
    auto* title = vv::plain(zk::tr(QStringLiteral("device_auth_title")), QStringLiteral("step_up_device_title"));
    QFont f = title->font();
    f.setBold(true);
    f.setPixelSize(KitTextScale::pixels(16));
    title->setFont(f);
    row->addWidget(title, 1);
    col->addLayout(row);
    col->addSpacing(12);
    const QString sn = m_controller.planSn();
    col->addWidget(vv::plain(zk::tr(QStringLiteral("sn")) + QStringLiteral(": ") + sn, QStringLiteral("step_up_device_sn"), true));
    col->addSpacing(6);
    // The label is asked for once per dialog. Its arrival redraws this step, so without the flag
    // every redraw would ask again and could set off the next one.
    if (!m_deviceLabelAsked) {
        m_deviceLabelAsked = true;
        m_controller.loadDeviceLabel();
    }
    col->addWidget(vv::plain(zk::tr(QStringLiteral("device")) + QStringLiteral(": ") + m_controller.deviceLabel().get(),
                             QStringLiteral("step_up_device_name"), true));
    col->addSpacing(12);
    const QString error = m_controller.deviceError().get();
    QLabel* status = nullptr;
    // An error takes the place of the hint, in the danger colour; without one the hint depends on
    // whether this device is trusted.
    if (!error.isEmpty()) {
        status = vv::plain(error, QStringLiteral("step_up_device_status"));
        QPalette p = status->palette();
        p.setColor(QPalette::WindowText, tc.dangerAction());
        status->setPalette(p);
    } else {
        status = vv::plain(zk::tr(m_controller.deviceTrusted().get() ? QStringLiteral("device_auth_tip")
                                                                     : QStringLiteral("device_auth_untrusted_tip")),
                           QStringLiteral("step_up_device_status"), true);
    }
    col->addWidget(status);
    const bool waiting = m_controller.approvalWaiting().get();
    if (waiting) {
        col->addSpacing(12);
        auto* waitRow = new QHBoxLayout;
        waitRow->setSpacing(10);
        waitRow->addWidget(new AppInlineSpinner, 0, Qt::AlignTop);
        waitRow->addWidget(vv::plain(zk::tr(m_controller.approvalPushed().get() ? QStringLiteral("approval_waiting_tip")
                                                                           : QStringLiteral("approval_waiting_manual")),
                                 QStringLiteral("step_up_device_waiting"), true),
                           1);
        col->addLayout(waitRow);
    }
    // The way out is hidden on a trusted device, with one exception: its key is unavailable and
    // the controller allows the fallback. An untrusted device shows it whatever the key's state
    // is.
    const bool hideEscape = m_controller.deviceTrusted().get() &&
                            !(m_controller.keyUnavailable().get() && m_controller.fallbackOnKeyUnavailable());
    if (!hideEscape) {
        auto* skip = new QPushButton(AppIcons::icon(AppIcon::info, tc.link(), 18), zk::tr(QStringLiteral("device_auth_not_here")));
        skip->setObjectName(QStringLiteral("step_up_skip_device"));
        skip->setProperty("variant", QStringLiteral("text"));
        skip->setEnabled(!waiting);
        QPointer<ValidateController> ctl(&m_controller);
        connect(skip, &QPushButton::clicked, skip, [ctl] {
            if (ctl) ctl->skipDeviceAuth();
        });
        col->addSpacing(8);
        col->addWidget(skip, 0, Qt::AlignLeft);
    }
    return w;
}

// Draws the lock notice, the hidden waiting row and the control that fits the step. The pointers
// and m_actionEnabled are reset first, because they describe the old area and showPosting() acts
// on them.
void ValidateView::rebuildAction() {
    vv::clear(m_actionBox, m_actionWidget);
    m_waiting = nullptr;
    m_action = nullptr;
    m_actionEnabled = false;
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("step_up_action"));
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_actionWidget = area;
    m_actionBox->addWidget(area);

    const auto steps = m_controller.stepList().get();
    const int i = m_controller.stepIndex().get();
    QPointer<ValidateController> ctl(&m_controller);
    auto press = [ctl] {
        if (ctl) ctl->nextOrSubmit();
    };
    if (i < 0 || i >= steps.size()) {
        auto* b = new QPushButton(plainButtonText(m_controller.operateLabel().get()));
        b->setObjectName(QStringLiteral("step_up_submit"));
        b->setProperty("variant", QStringLiteral("filled"));
        connect(b, &QPushButton::clicked, b, press);
        col->addWidget(b);
        return;
    }
    const ValidateStep& s = steps[i];
    const qint64 until = m_controller.lockUntil().get();
    const QString lockMessage = m_controller.lockMessage().get();
    // A lock with an end time shows that time even if a message is set too; the message is used
    // when the time is 0. lockNoticeFor() decides whether the notice belongs on this step.
    if ((until >= 1 || !lockMessage.isEmpty()) && m_controller.lockNoticeFor(s.name)) {
        const QString message = until > 0 ? zk::tr(QStringLiteral("verify_locked_until"),
                                                   {{QStringLiteral("time"), m_controller.lockUntilText()}})
                                          : lockMessage;
        col->addWidget(appNotice(QStringLiteral("step_up_lock_notice"), message, NoticeTone::danger).make());
        col->addSpacing(8);
    }
    // Shown while an answer is out (showPosting), so the area is not rebuilt for each post.
    auto* waiting = new QWidget;
    waiting->setObjectName(QStringLiteral("step_up_waiting"));
    auto* row = new QHBoxLayout(waiting);
    row->setContentsMargins(0, 0, 0, 8);
    row->setSpacing(10);
    row->addWidget(new AppInlineSpinner, 0, Qt::AlignVCenter);
    row->addWidget(vv::plain(zk::tr(QStringLiteral("step_up_waiting")), QStringLiteral("step_up_waiting_text"), true), 1);
    col->addWidget(waiting);
    // Hidden for good until a post: added to a dialog on the screen, the row
    // would otherwise be shown on the next turn by its layout.
    waiting->hide();
    m_waiting = waiting;
    // Holds every reason except posting for the action to be usable. It is stored so that
    // showPosting(false) can restore the right state: a step that is locked when its reply arrives
    // stays disabled.
    m_actionEnabled = !m_controller.approvalWaiting().get() && m_controller.approvalSeconds().get() <= 0 &&
                      !m_controller.lockedFor(s.name) && !m_controller.restarting().get();
    // An unfinished wallet step gets no button here, as its own content does the signing. Once
    // done it falls through to the ordinary button, which moves on.
    if (s.name == verify_name::walletsign && !s.done) {
        showPosting(m_controller.posting().get());
        return;
    }
    if (s.name == verify_name::devicesign && !s.done) {
        SlideConfirmArgs args;
        args.label = m_controller.operateLabel().get();
        args.height = 45;
        // The callback is fixed when the slider is made, so enabling it later takes a new slider.
        // That is why the approval, lock and restart fields mark the action part.
        if (m_actionEnabled) args.onConfirm = press;
        auto* slide = new SlideConfirm(args);
        slide->setObjectName(QStringLiteral("step_up_slide"));
        col->addWidget(slide, 0, Qt::AlignHCenter);
        m_action = slide;
    } else {
        auto* b = new QPushButton(plainButtonText(m_controller.operateLabel().get()));
        b->setObjectName(QStringLiteral("step_up_submit"));
        b->setProperty("variant", QStringLiteral("filled"));
        b->setMinimumHeight(45);
        connect(b, &QPushButton::clicked, b, press);
        col->addWidget(b);
        m_action = b;
    }
    // The new widgets know nothing of an answer already out, so the current posting state is
    // applied to them now.
    showPosting(m_controller.posting().get());
}

void ValidateView::showPosting(bool out) {
    // While an answer is out the dialog cannot be closed or answered again, and says it waits.
    m_close->setEnabled(!out);
    if (m_action) m_action->setEnabled(m_actionEnabled && !out);
    // Returns when the row is already in the wanted state, which avoids measuring again.
    // isHidden() reports the row's own flag, so this also works before the dialog is on the
    // screen, where isVisible() would be false for every child.
    if (!m_waiting || m_waiting->isHidden() != out) return;
    m_waiting->setVisible(out);
    // The row takes room of its own: the dialog grows by it rather than
    // scrolling the button out of sight, and where the window leaves no more
    // room, the button is scrolled to.
    fitHeight();
    // The row gets its place only when the layout next runs, so measuring and scrolling are
    // repeated on the next turn. The pointers are tested again because the area may have been
    // rebuilt or the reply may have come in between.
    QTimer::singleShot(0, this, [this] {
        fitHeight();
        if (m_action && m_waiting && !m_waiting->isHidden()) m_scroll->ensureWidgetVisible(m_action, 0, 0);
    });
}

}  // namespace zk
