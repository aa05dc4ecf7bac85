/*
 * Builds the account setup page: a password step and a one-time-code step in a stack, under a bar
 * with a logout button. Inputs and buttons call the controller; its revision, or a change of the
 * code text, then runs refresh, which reads the controller again and updates the page. The
 * deadline, step markers, rule marks and lock notice are rebuilt on each refresh, while the QR
 * part is left alone as long as its URL stays the same. The constructor creates the layouts and
 * both steps before the first refresh, because refresh uses their pointers unchecked.
 */
#include "features/staff/sys_roles/ui/account_setup_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/core_util.h"
#include "core/translator.h"
#include "models/staff/admin/staff_rules.h"
#include "models/staff/admin/sys_role.h"
#include "themes/themes.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/icon_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/totp_code_widget.h"
#include "widgets/verify_code_controller.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace account_setup_view_detail {

// Read as an RGB value: red 0, green 0x78 (120), blue 0. This QColor constructor ignores the alpha
// byte, so the colour is opaque even though that byte is zero here.
const QColor kGreen(0x007800);

// Plain text is forced because QLabel otherwise guesses the format, and a text that looks like
// markup would be rendered as such.
QLabel* text(const QString& t, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// The message arrives already translated; key serves only as the widget's object name.
AppNotice* notice(const QString& message, const QString& key, AppIcon icon, bool warn, bool danger, QWidget* parent) {
    AppNoticeArgs args;
    args.icon = icon;
    args.message = message;
    args.warn = warn;
    args.danger = danger;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

// Here key is the text to translate and name the object name. Only the filled style has a disabled
// look, which suits its use: refresh disables just the next and finish buttons, and both are
// filled.
QPushButton* button(const QString& key, const QString& name, bool filled, QWidget* parent) {
    auto* b = new QPushButton(zk::tr(key), parent);
    b->setObjectName(name);
    b->setMinimumHeight(42);
    b->setStyleSheet(filled ? QStringLiteral("QPushButton{background:palette(highlight);color:palette(highlighted-text);border:none;"
                                             "border-radius:8px;font-weight:600}QPushButton:disabled{background:palette(mid)}")
                            : QStringLiteral("QPushButton{background:transparent;border:1px solid palette(highlight);"
                                             "color:palette(highlight);border-radius:8px;font-weight:600}"));
    return b;
}

// The key is both the translated text and the stem of the object name, which also carries the
// state: "setup_pwd_match" becomes "setup_pwd_match_met" or "setup_pwd_match_unmet". A mark is not
// switched in place; refresh builds a new one.
QWidget* mark(bool met, const QString& key, QWidget* parent) {
    auto* w = new IconLabel(met ? AppIcon::check : AppIcon::dot, zk::tr(key), parent);
    w->setObjectName(key + (met ? QStringLiteral("_met") : QStringLiteral("_unmet")));
    w->setIconSize(14);
    w->setColor(met ? kGreen : QColor(Qt::gray));
    w->label()->setStyleSheet(QStringLiteral("font-size:12px"));
    return w;
}

// With step 1, index 0 shows a tick on the theme colour with a gray caption, and index 1 shows "2"
// on the theme colour with a bold caption. With step 0, index 1 shows a gray "2" on the palette's
// background.
QWidget* stepMarker(int index, int step, const QString& key, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    const QColor primary = presentThemeColor().primary();
    const bool reached = index <= step;
    // Picks the digit's colour for contrast with the theme colour: a dark blue of lightness 0.25
    // gets white, a pale one of 0.8 gets black.
    const QColor ink = primary.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    auto* dot = new QLabel(index < step ? QStringLiteral("✓") : QString::number(index + 1), w);
    dot->setTextFormat(Qt::PlainText);
    // The 12px radius in the style below is half this size, which turns the square label into a
    // circle; change the two together.
    dot->setFixedSize(24, 24);
    dot->setAlignment(Qt::AlignCenter);
    dot->setStyleSheet(QStringLiteral("border-radius:12px;font-weight:700;background:%1;color:%2")
                           .arg(reached ? primary.name() : QStringLiteral("palette(alternate-base)"),
                                reached ? ink.name() : QStringLiteral("gray")));
    row->addWidget(dot);
    row->addWidget(text(zk::tr(key), w, index == step ? QStringLiteral("font-weight:700") : QStringLiteral("color:gray")));
    return w;
}

}  // namespace account_setup_view_detail

// The view keeps a reference and its handlers capture a plain pointer, so the controller must
// outlive the view.
AccountSetupView::AccountSetupView(AccountSetupController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace x = account_setup_view_detail;
    setObjectName(QStringLiteral("account_setup_view"));
    // Has no parent yet; it is handed to the ViewScope at the end of the constructor, once its
    // contents are in place.
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar has no way back: logging out is the only other way off the page.
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("setup_bar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 8, 8, 8);
    barRow->addWidget(x::text(zk::tr(QStringLiteral("setup_title")), bar, QStringLiteral("font-size:17px;font-weight:600")), 1);
    auto* logout = new QPushButton(zk::tr(QStringLiteral("setup_logout")), bar);
    logout->setObjectName(QStringLiteral("setup-logout"));
    logout->setFlat(true);
    logout->setMaximumWidth(88);
    AccountSetupController* c = &controller;
    connect(logout, &QPushButton::clicked, this, [c] { c->logout(); });
    barRow->addWidget(logout);
    col->addWidget(bar);

    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(20, 12, 20, 32);
    body->setSpacing(10);
    auto* shield = new QLabel(content);
    shield->setPixmap(AppIcons::pixmap(AppIcon::verifiedUser, presentThemeColor().primary(), 40));
    shield->setAlignment(Qt::AlignCenter);
    body->addWidget(shield);
    auto* headline = x::text(zk::tr(QStringLiteral("setup_headline")), content, QStringLiteral("font-size:20px;font-weight:700"));
    headline->setAlignment(Qt::AlignCenter);
    body->addWidget(headline);
    auto* desc = x::text(zk::tr(QStringLiteral("setup_desc")), content, QStringLiteral("color:gray"));
    desc->setAlignment(Qt::AlignCenter);
    body->addWidget(desc);
    // This layout and the next start empty and mark the place of what refresh puts in, so the
    // rebuilt widgets stay above the stack.
    m_deadline = new QVBoxLayout;
    body->addLayout(m_deadline);
    m_steps = new QVBoxLayout;
    body->addLayout(m_steps);
    // Must exist before totpStep runs, which dereferences it for the code field.
    m_codes = new VerifyCodeController(&controller.codeText(), nullptr, {}, this);
    m_stack = new QStackedWidget(content);
    // The order is the step number: refresh passes the controller's step straight to
    // setCurrentIndex, so the password step must be page 0 and the code step page 1.
    m_stack->addWidget(passwordStep());
    m_stack->addWidget(totpStep());
    body->addWidget(m_stack);
    body->addStretch(1);
    col->addWidget(new AppFormBody({content}, QMargins(0, 0, 0, 0)), 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(c, page, this));
    new AppBackGuard(this, [] { return true; });
    controller.revision().changes(this, [this](const quint64&) { refresh(); });
    // The code is typed into a text object of its own, so it is watched beside the revision; the
    // finish button's state is then read again after each change.
    controller.codeText().text().changes(this, [this](const QString&) { refresh(); });
    // Fills the empty layouts and sets the button states for the first time, without waiting for a
    // change.
    refresh();
}

// The eye button is created before the fields because the first field takes it as its suffix.
// There is one eye for both fields: refresh applies the controller's obscure state to everything
// in m_pwdFields.
QWidget* AccountSetupView::passwordStep() {
    namespace x = account_setup_view_detail;
    AccountSetupController* c = &m_controller;
    auto* card = new QWidget;
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    auto* eye = new QToolButton(card);
    eye->setObjectName(QStringLiteral("setup-eye"));
    eye->setAutoRaise(true);
    m_eye = eye;
    connect(eye, &QToolButton::clicked, this, [c] { c->toggleObscure(); });
    // The builder captures by reference since it is used only within this method. The handlers
    // inside it outlive the method, so they capture the controller pointer and the flag by value.
    const auto field = [&](const char* label, const char* key, bool second) {
        AppTextFieldArgs a;
        a.label = zk::tr(QString::fromLatin1(label));
        a.icon = AppIcons::icon(AppIcon::lock, QColor(Qt::gray), 20);
        a.obscureText = true;
        a.fieldKey = QString::fromLatin1(key);
        a.onChanged = [c, second](const QString& t) { second ? c->setConfirm(t) : c->setPwd(t); };
        // Enter in the confirm field calls next directly, without going through the button and its
        // enabled state.
        if (second) a.onSubmitted = [c](const QString&) { c->next(); };
        if (!second) a.suffix = eye;
        auto* f = new AppTextField(std::move(a), card);
        m_pwdFields << f;
        return f;
    };
    col->addWidget(field("setup_new_pwd", "setup-pwd", false));
    col->addWidget(field("setup_confirm_pwd", "setup-pwd2", true));
    // Left empty here; refresh fills it with one mark for each password rule.
    m_marks = new QVBoxLayout;
    m_marks->setSpacing(4);
    col->addLayout(m_marks);
    col->addWidget(x::text(zk::tr(QStringLiteral("setup_pwd_note")), card, QStringLiteral("font-size:11px;color:gray")));
    m_next = x::button(QStringLiteral("setup_next"), QStringLiteral("setup_next"), true, card);
    connect(m_next, &QPushButton::clicked, this, [c] { c->next(); });
    col->addWidget(m_next);
    auto* framed = new AppFormCard({card}, QMargins(0, 0, 0, 0));
    framed->setObjectName(QStringLiteral("setup_pwd_card"));
    return framed;
}

// Builds the fixed parts of the code step once, so the code field survives each refresh. The
// secret and lock layouts are placeholders: rebuildSecret fills the first, refresh the second.
QWidget* AccountSetupView::totpStep() {
    namespace x = account_setup_view_detail;
    AccountSetupController* c = &m_controller;
    auto* card = new QWidget;
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    col->addWidget(x::text(zk::tr(QStringLiteral("setup_totp_desc")), card, QStringLiteral("color:gray")));
    m_secret = new QVBoxLayout;
    col->addLayout(m_secret);
    TotpCodeWidgetArgs args;
    args.sn = c->sn();
    args.label = zk::tr(QStringLiteral("setup_totp_code"));
    args.icon = AppIcons::icon(AppIcon::key, presentThemeColor().primary(), 24);
    args.width = 0;
    auto* code = new TotpCodeWidget(*m_codes, std::move(args), card);
    code->setObjectName(QStringLiteral("setup-code"));
    col->addWidget(code);
    m_lock = new QVBoxLayout;
    col->addLayout(m_lock);
    auto* row = new QHBoxLayout;
    QPushButton* back = x::button(QStringLiteral("setup_back"), QStringLiteral("setup_back"), false, card);
    connect(back, &QPushButton::clicked, this, [c] { c->back(); });
    // The stretch factors 1 and 2 share the row's width so that finish gets about twice the room
    // of back, as far as the buttons' own sizes allow.
    row->addWidget(back, 1);
    m_finish = x::button(QStringLiteral("setup_finish"), QStringLiteral("setup_finish"), true, card);
    connect(m_finish, &QPushButton::clicked, this, [c] { c->requestSubmit(); });
    row->addWidget(m_finish, 2);
    col->addLayout(row);
    auto* framed = new AppFormCard({card}, QMargins(0, 0, 0, 0));
    framed->setObjectName(QStringLiteral("setup_totp_card"));
    return framed;
}

void AccountSetupView::rebuildSecret() {
    namespace x = account_setup_view_detail;
    AccountSetupController* c = &m_controller;
    const std::optional<TotpInfo>& totp = c->totp();
    const QString url = totp ? totp->url : QString();
    // refresh runs on every change of the code, so an unchanged URL returns here and keeps the QR
    // image and its buttons instead of building them again at each typed digit.
    if (m_secretBuilt && url == m_shownUrl) return;
    m_secretBuilt = true;
    m_shownUrl = url;
    clearLayoutLater(m_secret);
    // The layout was nested in the card's layout, so this gives the card, which becomes the parent
    // of the new widgets.
    QWidget* host = m_secret->parentWidget();
    if (!c->totpStarted()) return;
    if (url.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_secret->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        return;
    }
    auto* qr = new AppQrImage(url, 200, host);
    qr->setObjectName(QStringLiteral("setup_qr"));
    m_secret->addWidget(qr, 0, Qt::AlignCenter);
    auto* keyBox = new QWidget(host);
    auto* keyRow = new QHBoxLayout(keyBox);
    keyRow->setContentsMargins(0, 0, 0, 0);
    auto* keyCol = new QVBoxLayout;
    keyCol->addWidget(x::text(zk::tr(QStringLiteral("setup_totp_key")), keyBox, QStringLiteral("font-size:11px;color:gray")));
    // Reading totp here needs no further check: a URL that is not empty can only have come from a
    // present totp, and the empty case has returned above.
    auto* secret = x::text(AccountSetupController::groupSecret(totp->secret), keyBox);
    secret->setObjectName(QStringLiteral("setup_secret"));
    secret->setFont(monoStyle(13, QFont::DemiBold));
    // Not selectable: a copy by hand would pass the clipboard guard.
    keyCol->addWidget(secret);
    keyRow->addLayout(keyCol, 1);
    auto* copy = new QToolButton(keyBox);
    copy->setObjectName(QStringLiteral("setup_copy"));
    copy->setAutoRaise(true);
    copy->setIcon(AppIcons::icon(AppIcon::copy, QColor(Qt::gray), 18));
    copy->setToolTip(zk::tr(QStringLiteral("copy")));
    connect(copy, &QToolButton::clicked, this, [c] { c->copySecret(); });
    keyRow->addWidget(copy);
    m_secret->addWidget(keyBox);
    QPushButton* add = x::button(QStringLiteral("setup_totp_add_local"), QStringLiteral("setup_totp_add_local"), false, host);
    connect(add, &QPushButton::clicked, this, [c] { c->requestAddLocal(); });
    m_secret->addWidget(add);
}

// Runs in full on each change, so no pointer to a widget in the cleared layouts may be kept from
// one call to the next. The stack and its input fields are not rebuilt, which preserves the typed
// text and the cursor while the user types.
void AccountSetupView::refresh() {
    namespace x = account_setup_view_detail;
    AccountSetupController* c = &m_controller;
    QWidget* host = m_stack->parentWidget();
    clearLayoutLater(m_deadline);
    // Without a deadline the cleared layout simply stays empty. The time left is worked out
    // against the controller's clock, not read from the system here, and is computed anew at each
    // refresh.
    if (const std::optional<QDateTime> deadline = c->deadline()) {
        const QString left = fmtLeft(deadline, QDateTime::fromMSecsSinceEpoch(c->nowMs()));
        m_deadline->addWidget(x::notice(zk::tr(QStringLiteral("setup_deadline"), {{QStringLiteral("at"), fmtTime(deadline)},
                                                                                   {QStringLiteral("left"), left}}),
                                        QStringLiteral("setup_deadline_notice"), AppIcon::hourglass, true, false, host));
    }
    clearLayoutLater(m_steps);
    auto* steps = new QWidget(host);
    auto* stepRow = new QHBoxLayout(steps);
    stepRow->setContentsMargins(0, 4, 0, 4);
    stepRow->addStretch(1);
    stepRow->addWidget(x::stepMarker(0, c->step(), QStringLiteral("setup_step_pwd"), steps));
    auto* bar = new QFrame(steps);
    bar->setFixedSize(32, 2);
    // The bar between the markers takes the theme colour once the first step is done: mid gray at
    // step 0, coloured from step 1 on.
    bar->setStyleSheet(QStringLiteral("background:%1").arg(c->step() >= 1 ? presentThemeColor().primary().name()
                                                                          : QStringLiteral("palette(mid)")));
    stepRow->addWidget(bar);
    stepRow->addWidget(x::stepMarker(1, c->step(), QStringLiteral("setup_step_totp"), steps));
    stepRow->addStretch(1);
    m_steps->addWidget(steps);
    m_stack->setCurrentIndex(c->step());

    // The static_cast holds because passwordStep puts nothing but AppTextField objects in this
    // list; any other widget added there would break it.
    for (QWidget* f : m_pwdFields) {
        if (auto* edit = static_cast<AppTextField*>(f)->lineEdit())
            edit->setEchoMode(c->obscure() ? QLineEdit::Password : QLineEdit::Normal);
    }
    // An open eye while the passwords show as dots.
    m_eye->setIcon(AppIcons::icon(c->obscure() ? AppIcon::eye : AppIcon::eyeOff, QColor(Qt::gray), 20));
    clearLayoutLater(m_marks);
    QWidget* markHost = m_marks->parentWidget();
    const QString pwd = c->pwd();
    // The match rule also asks for a password that is not empty, since two blank fields are equal
    // and would otherwise show as matching on a fresh page.
    const std::pair<bool, const char*> rules[] = {
        {CoreUtil::isContainEightChars(pwd), "sys_pwd_rule_len"},   {CoreUtil::isContainUppercase(pwd), "sys_pwd_rule_upper"},
        {CoreUtil::isContainLowercase(pwd), "sys_pwd_rule_lower"},  {CoreUtil::isContainNumber(pwd), "sys_pwd_rule_digit"},
        {CoreUtil::isContainSpecial(pwd), "sys_pwd_rule_special"},  {!pwd.isEmpty() && pwd == c->confirm(), "setup_pwd_match"},
    };
    for (const auto& [met, key] : rules) m_marks->addWidget(x::mark(met, QString::fromLatin1(key), markHost));
    // The button follows the controller's pwdOk, not the marks above, so a rule added to the table
    // alone does not hold the button back.
    m_next->setEnabled(c->pwdOk());

    rebuildSecret();
    clearLayoutLater(m_lock);
    if (c->setupLocked()) {
        // A positive lockUntil is in seconds and is multiplied by 1000 for QDateTime: 1700000000
        // becomes 1700000000000 milliseconds, shown in local time. With zero or less there is no
        // time to show, and the controller's own message is used.
        const QString message =
            c->lockUntil() > 0
                ? zk::tr(QStringLiteral("setup_locked_until"),
                         {{QStringLiteral("time"), fmtTime(QDateTime::fromMSecsSinceEpoch(c->lockUntil() * 1000).toLocalTime())}})
                : c->lockMsg();
        m_lock->addWidget(x::notice(message, QStringLiteral("setup_locked_notice"), AppIcon::error, false, true, m_lock->parentWidget()));
    }
    m_finish->setEnabled(c->canFinish());
    // While busy the label is an ellipsis; the first refresh after that puts the translated text
    // back.
    m_finish->setText(c->busy() ? QStringLiteral("…") : zk::tr(QStringLiteral("setup_finish")));
}

}  // namespace zk
