/*
 * Builds the widgets of the account settings pages from their controllers' state and turns clicks
 * into controller calls. The hub, bind and user name views subscribe to observable values and
 * rebuild their content when one changes; the password, profile and phrase views are built once in
 * their constructors. The helpers in the detail namespace supply buttons, loading and failure
 * states, hub rows and the bound badge. Click handlers refer to the controller by reference, so a
 * controller has to outlive the widgets of its view.
 */
#include "features/account/settings/ui/account_settings_views.h"

#include "core/controller/ui/form_scope.h"
#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/account/settings/bind_controller.h"
#include "features/account/settings/password_controllers.h"
#include "features/account/settings/profile_controllers.h"
#include "features/account/settings/settings_controller.h"
#include "features/account/settings/username_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/focus_handoff.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/settings_page_widget.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/user_name_widget.h"
#include "widgets/ui/verify_code_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace account_settings_views_detail {

// Returns a button without a parent; the layout or page that receives it takes it over. The button
// is also the connection's context, so the handler goes away with it. onTap must hold a function,
// because calling an empty std::function throws.
QPushButton* button(const QString& textKey, const char* variant, const QString& name, std::function<void()> onTap) {
    auto* b = new QPushButton(zk::tr(textKey));
    b->setObjectName(name);
    b->setProperty("variant", QString::fromLatin1(variant));
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

// A read that failed, with a retry.
QWidget* loadFailed(const Result& result, std::function<void()> retry, const QString& name) {
    AppLoadFailStateArgs args;
    args.result = result;
    args.onRetry = std::move(retry);
    auto* state = new AppLoadFailState(std::move(args));
    state->setObjectName(name);
    return state;
}

// The name goes to the logo, not to the page around it that centres it, so a lookup by name finds
// the logo.
QWidget* busy(const QString& name) {
    auto* page = new QWidget;
    auto* center = new QVBoxLayout(page);
    AppLogoBusyArgs args;
    args.caption = zk::tr(QStringLiteral("loading"));
    auto* logo = new AppLogoBusy(std::move(args), page);
    logo->setObjectName(name);
    center->addWidget(logo, 0, Qt::AlignCenter);
    return page;
}

// The page's whole content inside the controller's form, replacing what the box held.
void showForm(QVBoxLayout* box, BaseController& controller, QWidget* content, QWidget* view) {
    // The order matters: focus leaves the old content first, then the box is emptied, and only
    // then is the new scope added. Clearing after the add would take the new form out as well.
    handFocusOff(view, nullptr);
    clearLayoutLater(box);
    box->addWidget(new FormScope(&controller, content, view));
}

// Call it once per view: a QWidget holds one layout, and Qt refuses to install a second. Later
// rebuilds refill the returned box instead of making another.
QVBoxLayout* plainBox(QWidget* view, const QString& name) {
    view->setObjectName(name);
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

// Rows are written as positional initialisers, so the field order is part of their use. key serves
// twice, as the translation key of the label and as the tail of the default object name.
struct HubRow {
    QString key;
    AppIcon icon;
    bool done;
    std::function<void()> onTap;
    QString name;  // "" for "settings_row_" + key
};

QWidget* group(const QList<HubRow>& rows) {
    const QColor iconColor = presentThemeColor().primary();
    QList<QWidget*> widgets;
    for (const HubRow& r : rows) {
        ListRow* row = ListBuilders::buildListItem(AppIcons::icon(r.icon, iconColor, 22), zk::tr(r.key), iconColor,
                                                   nullptr, r.done, r.onTap);
        // A row with key "email" and no name becomes "settings_row_email". The address row passes
        // "settings_address", which replaces "settings_row_addr_title" entirely.
        row->setObjectName(r.name.isEmpty() ? QStringLiteral("settings_row_") + r.key : r.name);
        widgets << row;
    }
    // The hub's column already keeps the side margin its headings stand in:
    // the card takes their width rather than a second margin.
    return ListBuilders::buildListCard(widgets);
}

// The label comes back without a picture; stateRow() paints it. The state is kept in a property
// too, so it can be read without looking at the pixmap.
QLabel* stateBadge(bool bound) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("bind_state"));
    label->setProperty("state", bound ? QStringLiteral("bound") : QStringLiteral("unbound"));
    return label;
}

QWidget* stateRow(bool bound) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    const ThemeColor& tc = presentThemeColor();
    QColor color = tc.primary();
    // Unbound differs from bound by opacity, not hue: the same theme colour at 45 percent. Icon
    // and text below share this one value, so they fade together.
    if (!bound) color.setAlphaF(0.45);
    QLabel* badge = stateBadge(bound);
    badge->setPixmap(AppIcons::pixmap(bound ? AppIcon::checkCircle : AppIcon::removeCircle, color, 40,
                                      badge->devicePixelRatioF()));
    badge->setFixedSize(40, 40);
    h->addWidget(badge);
    auto* text = new QLabel(zk::tr(bound ? QStringLiteral("bound") : QStringLiteral("unbound")));
    text->setTextFormat(Qt::PlainText);
    // palette() gives a const reference, so the change is made on a copy and set back.
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, color);
    text->setPalette(pal);
    // The stretch gives the text all the remaining width, which keeps the fixed 40 by 40 badge at
    // the left edge.
    h->addWidget(text, 1);
    return row;
}

}  // namespace account_settings_views_detail

namespace asv = account_settings_views_detail;

// ---- the hub

SettingsView::SettingsView(SettingsController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("settings_view"));
    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* body = new AppFormBody({column}, QMargins(16, 8, 16, 32));
    body->setObjectName(QStringLiteral("settings_body"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The scope and body are added once and stay; rebuild() only empties and refills m_column
    // inside them.
    box->addWidget(new ViewScope(&controller, body, this));
    // deleting() is in the list because the delete button takes its enabled state from it during a
    // rebuild. Without that subscription the button would not follow the start and end of a
    // deletion.
    for (const Rx<bool>* flag : {&controller.hasEmail(), &controller.hasMobile(), &controller.hasTotp(),
                                 &controller.hasAntiPhish(), &controller.hasUname(), &controller.deleting()})
        flag->changes(this, [this](bool) { rebuild(); });
    // The value passed in is ignored: it only triggers the rebuild, which asks the controller for
    // marks() and so reads the session record itself.
    controller.shownMarks().changes(this, [this](const HubMarks&) { rebuild(); });
    rebuild();
}

// Throws away the whole column and builds it again from the current state, so nothing may be kept
// in a widget of this column between two changes. The body around it is left in place.
void SettingsView::rebuild() {
    SettingsController& c = m_controller;
    handFocusOff(this, nullptr);
    clearLayoutLater(m_column);
    if (!c.hasAntiPhish().get()) {
        AppNoticeArgs remind;
        remind.icon = AppIcon::verifiedUser;
        remind.message = zk::tr(QStringLiteral("antiphish_remind"));
        remind.actionLabel = zk::tr(QStringLiteral("antiphish_remind_action"));
        remind.actionKey = QStringLiteral("antiphish_remind_action");
        remind.valueKey = QStringLiteral("antiphish_remind");
        // c is a local reference, but capturing it by reference binds to the controller itself, so
        // the handler stays valid after rebuild() returns.
        remind.onAction = [&c] { c.openAntiPhish(); };
        auto* notice = new AppNotice(remind);
        notice->setObjectName(QStringLiteral("antiphish_remind"));
        m_column->addSpacing(8);
        m_column->addWidget(notice);
    }
    const HubMarks marks = c.marks();
    // Makes a handler for a plain visit. id is captured by value because the parameter is gone by
    // the time the row is tapped. Such a visit goes through open(), which does not wait for the
    // page or read the marks again on its return.
    const auto go = [&c](RouteId id) { return [&c, id] { c.open(id); }; };
    // The user name row uses its own intent instead of go, as openUsername() waits for the page
    // and then refreshes. The account link row has no state to show, so its mark is fixed at
    // false.
    QList<asv::HubRow> profile{
        {QStringLiteral("profile"), AppIcon::person, marks.hasProfile, go(RouteId::mainProfile), {}},
        {QStringLiteral("username"), AppIcon::edit, c.hasUname().get(), [&c] { c.openUsername(); }, {}},
        {QStringLiteral("account_link"), AppIcon::hub, false, go(RouteId::mainAccountLink), {}},
    };
    if (c.showAddressBook())
        profile << asv::HubRow{QStringLiteral("addr_title"), AppIcon::storefront, false, go(RouteId::address),
                               QStringLiteral("settings_address")};
    // The marks come from two sources: the observable flags for the phrase, email, phone and
    // authenticator, and the fresh HubMarks for the passwords and identity. The password rows go
    // through openMarked(), which reads the record again on return, while onOpenBind() is a plain
    // open().
    QList<asv::HubRow> security{
        {QStringLiteral("antiphish"), AppIcon::verifiedUser, c.hasAntiPhish().get(), [&c] { c.openAntiPhish(); }, {}},
        {QStringLiteral("login_password"), AppIcon::key, marks.hasPwd, [&c] { c.openMarked(RouteId::mainLoginPassword); }, {}},
        {QStringLiteral("trading_password"), AppIcon::lock, marks.hasTrade,
         [&c] { c.openMarked(RouteId::mainTradingPassword); }, {}},
        {QStringLiteral("email"), AppIcon::mail, c.hasEmail().get(), [&c] { c.onOpenBind(RouteId::mainBindEmail); }, {}},
        {QStringLiteral("phone_number"), AppIcon::smartphone, c.hasMobile().get(),
         [&c] { c.onOpenBind(RouteId::mainBindPhone); }, {}},
        {QStringLiteral("authenticator"), AppIcon::phoneLock, c.hasTotp().get(),
         [&c] { c.onOpenBind(RouteId::mainBindTotp); }, {}},
        {QStringLiteral("identity"), AppIcon::factCheck, marks.hasKyc, go(RouteId::mainIdentityVerify), {}},
    };
    if (c.showEntity())
        security << asv::HubRow{QStringLiteral("entity_title"), AppIcon::business, false, go(RouteId::mainEntityVerify),
                                QStringLiteral("settings_entity")};
    const QList<asv::HubRow> device{
        {QStringLiteral("device_info"), AppIcon::devices, marks.hasDeviceSign, go(RouteId::mainDeviceInfo), {}},
        {QStringLiteral("account_switch"), AppIcon::manageAccounts, false, go(RouteId::mainAccountSwitch), {}},
    };
    const QList<QPair<QString, QList<asv::HubRow>>> groups{{QStringLiteral("settings_group_profile"), profile},
                                                          {QStringLiteral("settings_group_security"), security},
                                                          {QStringLiteral("settings_group_device"), device}};
    // Only the profile heading is built with first set, even when the reminder stands above it.
    bool first = true;
    for (const auto& [title, rows] : groups) {
        m_column->addWidget(new AppFormSection(zk::tr(title), true, first));
        m_column->addWidget(asv::group(rows));
        first = false;
    }
    m_column->addSpacing(24);
    m_column->addWidget(asv::button(QStringLiteral("logout"), "filled", QStringLiteral("settings_logout"), [&c] { c.logout(); }));
    m_column->addSpacing(12);
    QPushButton* remove = asv::button(QStringLiteral("account_delete"), "dangerOutlined",
                                      QStringLiteral("settings_delete_account"), [&c] { c.deleteAccount(); });
    // The button is made anew on each rebuild, so its disabled state has to be applied here every
    // time and not just when the deletion starts.
    remove->setEnabled(!c.deleting().get());
    m_column->addWidget(remove);
    // Takes up the spare height, so the rows stay packed at the top when the page is taller than
    // its content.
    m_column->addStretch(1);
}

// ---- the bind pages

BindPageView::BindPageView(BindBaseController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    m_box = asv::plainBox(this, QStringLiteral("bind_view"));
    controller.loaded().changes(this, [this](bool) { rebuild(); });
    controller.loadFailed().changes(this, [this](bool) { rebuild(); });
    controller.bound().changes(this, [this](bool) { rebuild(); });
    controller.boundValue().changes(this, [this](const QString&) { rebuild(); });
    // The subscriptions above report later changes; this call paints the state the controller has
    // now.
    rebuild();
}

void BindPageView::rebuild() {
    BindBaseController& c = m_controller;
    const BindPageSpec& spec = c.spec();
    // Until the state is loaded there is no form: the page shows either the failure with a retry
    // or the busy logo. loadFailed() is consulted only here, so once loaded() is true an earlier
    // failure no longer shows.
    if (!c.loaded().get()) {
        handFocusOff(this, nullptr);
        clearLayoutLater(m_box);
        QWidget* state = c.loadFailed().get()
                             ? asv::loadFailed(c.loadResult(), [&c] { c.loadState(); }, QStringLiteral("bind_load_failed"))
                             : asv::busy(QStringLiteral("bind_loading"));
        m_box->addWidget(new ViewScope(&c, state, this));
        return;
    }
    const bool bound = c.bound().get();
    SettingsPageArgs args;
    args.title = zk::tr(spec.titleKey);
    // Three cases: a bound entry shows its value, a bound entry whose value is empty falls back to
    // the word "bound", and an unbound one shows "unbound".
    args.subtitle = bound ? (c.boundValue().get().isEmpty() ? zk::tr(QStringLiteral("bound")) : c.boundValue().get())
                          : zk::tr(QStringLiteral("unbound"));
    args.children << asv::stateRow(bound);
    // accountName() is a pointer dereferenced without a test, so a controller that answers true
    // here must also supply the field.
    if (c.needsAccountInput()) {
        auto* gap = new QWidget;
        gap->setFixedHeight(14);
        args.children << gap;
        UserNameWidgetArgs input;
        input.width = std::nullopt;
        args.children << new UserNameWidget(*c.accountName(), input);
    }
    if (!bound) args.footer = zk::tr(spec.tipKey);
    // Both directions call the same onConfirm(); the view changes only the label and the style,
    // and the controller has to tell bind from unbind. The tip above is shown for binding alone.
    args.actions << asv::button(bound ? QStringLiteral("unbind") : QStringLiteral("bind"), bound ? "dangerFilled" : "filled",
                                QStringLiteral("bind_confirm"), [&c] { c.onConfirm(); });
    if (!spec.warningKey.isEmpty()) args.warning = zk::tr(spec.warningKey);
    // The form is replaced as a whole, but a rebuilt input is attached to the same controller
    // field as the one before it.
    asv::showForm(m_box, c, new SettingsPageWidget(std::move(args)), this);
}

// ---- the passwords

LoginPasswordView::LoginPasswordView(LoginPasswordController& controller, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* box = asv::plainBox(this, QStringLiteral("login_password_view"));
    SettingsPageArgs args;
    args.title = zk::tr(QStringLiteral("login_password"));
    args.subtitle = zk::tr(QStringLiteral("login_password_tip"));
    PasswordWidgetArgs pwd;
    pwd.width = std::nullopt;
    pwd.label = zk::tr(QStringLiteral("new_password"));
    pwd.fieldKey = QStringLiteral("new_password");
    // Copied after the shared settings are made, so the two fields differ only in label and key. A
    // setting meant for both belongs above this line.
    PasswordWidgetArgs confirm = pwd;
    confirm.label = zk::tr(QStringLiteral("confirm_password"));
    confirm.fieldKey = QStringLiteral("confirm_password");
    auto* gap = new QWidget;
    gap->setFixedHeight(12);
    args.children << new PasswordWidget(controller.pwdController(), pwd) << gap
                  << new PasswordWidget(controller.confirmPwdController(), confirm);
    args.footer = zk::tr(QStringLiteral("password_stepup_tip"));
    // controller is a reference parameter, so the capture refers to the controller and not to the
    // parameter. That is why this view needs no member for it.
    args.actions << asv::button(QStringLiteral("confirm"), "filled", QStringLiteral("password_confirm"),
                                [&controller] { controller.onConfirm(); });
    box->addWidget(new FormScope(&controller, new SettingsPageWidget(std::move(args)), this));
}

TradingPasswordView::TradingPasswordView(TradingPasswordController& controller, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* box = asv::plainBox(this, QStringLiteral("trading_password_view"));
    SettingsPageArgs args;
    args.title = zk::tr(QStringLiteral("trading_password"));
    args.subtitle = zk::tr(QStringLiteral("trading_password_tip"));
    VerifyCodeWidgetArgs pin;
    pin.label = zk::tr(QStringLiteral("new_password"));
    pin.width = 0;
    pin.obscure = true;  // a secret, unlike the codes this field usually takes
    // The copy follows obscure = true, so the repeated entry is hidden as well; copying earlier
    // would leave it with the default.
    VerifyCodeWidgetArgs confirm = pin;
    confirm.label = zk::tr(QStringLiteral("confirm_password"));
    auto* first = new VerifyCodeWidget(controller.tdPwdController(), pin);
    // The two code fields are otherwise alike, so each gets its own object name to be found by.
    first->setObjectName(QStringLiteral("trading_new"));
    auto* second = new VerifyCodeWidget(controller.confirmTdPwdController(), confirm);
    second->setObjectName(QStringLiteral("trading_confirm"));
    auto* gap = new QWidget;
    gap->setFixedHeight(12);
    args.children << first << gap << second;
    args.footer = zk::tr(QStringLiteral("password_stepup_tip"));
    // The login password page names its button "password_confirm" too, so look it up within the
    // view rather than across the window.
    args.actions << asv::button(QStringLiteral("confirm"), "filled", QStringLiteral("password_confirm"),
                                [&controller] { controller.onConfirm(); });
    box->addWidget(new FormScope(&controller, new SettingsPageWidget(std::move(args)), this));
}

// ---- the user name

UsernameView::UsernameView(UsernameController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    m_box = asv::plainBox(this, QStringLiteral("username_view"));
    controller.loaded().changes(this, [this](bool) { rebuild(); });
    controller.loadFailed().changes(this, [this](bool) { rebuild(); });
    controller.canChange().changes(this, [this](bool) { rebuild(); });
    controller.username().changes(this, [this](const QString&) { rebuild(); });
    // The countdown rewrites the footer only, so typing goes on undisturbed.
    controller.nextIn().changes(this, [this](int) { showRemaining(); });
    controller.nextTime().changes(this, [this](const QString&) { showRemaining(); });
    rebuild();
}

// Updates the text of the existing footer label in place, where rebuild() would replace the input
// being typed in. The label is found by the object name the settings page body gives it; when no
// such label exists, as on the loading page, nothing happens.
void UsernameView::showRemaining() {
    UsernameController& c = m_controller;
    // While a change is allowed the footer holds the ordinary tip, which a countdown tick must not
    // overwrite.
    if (c.canChange().get()) return;
    if (auto* text = findChild<QLabel*>(QStringLiteral("settings_page_footer_text")))
        text->setText(zk::tr(QStringLiteral("username_cooldown_tip"),
                             {{QStringLiteral("time"), c.nextTime().get()}, {QStringLiteral("remain"), c.remainText()}}));
}

// Runs when the load state, the permission to change or the name itself changes, and replaces the
// input and the button along with the texts.
void UsernameView::rebuild() {
    UsernameController& c = m_controller;
    if (!c.loaded().get()) {
        handFocusOff(this, nullptr);
        clearLayoutLater(m_box);
        QWidget* state = c.loadFailed().get()
                             ? asv::loadFailed(c.loadResult(), [&c] { c.loadUsername(); }, QStringLiteral("username_load_failed"))
                             : asv::busy(QStringLiteral("username_loading"));
        m_box->addWidget(new ViewScope(&c, state, this));
        return;
    }
    SettingsPageArgs args;
    args.title = zk::tr(QStringLiteral("username"));
    // An account with no user name yet shows "unbound" in place of an empty subtitle.
    args.subtitle = c.username().get().isEmpty() ? zk::tr(QStringLiteral("unbound")) : c.username().get();
    UserNameWidgetArgs input;
    input.width = std::nullopt;
    args.children << new UserNameWidget(c.nameCtrl(), input);
    // The cooldown text uses the same key and the same "time" and "remain" values as
    // showRemaining(). Change both together, or the wording will jump at the next tick.
    args.footer = c.canChange().get()
                      ? zk::tr(QStringLiteral("username_tip"))
                      : zk::tr(QStringLiteral("username_cooldown_tip"),
                               {{QStringLiteral("time"), c.nextTime().get()}, {QStringLiteral("remain"), c.remainText()}});
    QPushButton* confirm =
        asv::button(QStringLiteral("confirm"), "filled", QStringLiteral("username_confirm"), [&c] { c.onConfirm(); });
    // During the cooldown only the button is disabled; the input is still shown. The canChange()
    // subscription rebuilds the page when the wait ends, which enables the button again.
    confirm->setEnabled(c.canChange().get());
    args.actions << confirm;
    args.warning = zk::tr(QStringLiteral("never_reveal_username"));
    asv::showForm(m_box, c, new SettingsPageWidget(std::move(args)), this);
}

// ---- profile and phrase

ProfileView::ProfileView(ProfileController& controller, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* box = asv::plainBox(this, QStringLiteral("profile_view"));
    SettingsPageArgs args;
    args.title = zk::tr(QStringLiteral("profile"));
    args.subtitle = zk::tr(QStringLiteral("profile_page_tip"));
    auto* gap = new QWidget;
    gap->setFixedHeight(16);
    // Both fields are built on the controller's own field objects, so onConfirm() takes no
    // arguments and the view copies no text across.
    args.children << AppTextField::rule(controller.nameCtrl()) << gap << AppTextField::rule(controller.remarkCtrl());
    args.actions << asv::button(QStringLiteral("confirm"), "filled", QStringLiteral("profile_confirm"),
                                [&controller] { controller.onConfirm(); });
    box->addWidget(new FormScope(&controller, new SettingsPageWidget(std::move(args)), this));
}

AntiPhishView::AntiPhishView(AntiPhishController& controller, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* box = asv::plainBox(this, QStringLiteral("antiphish_view"));
    SettingsPageArgs args;
    args.title = zk::tr(QStringLiteral("antiphish"));
    args.subtitle = zk::tr(QStringLiteral("antiphish_page_tip"));
    // The page is built once and does not watch the controller: a phrase loaded later has to reach
    // the screen through this field object.
    args.children << AppTextField::rule(controller.antiPhishController());
    args.footer = zk::tr(QStringLiteral("antiphish_page_footer"));
    args.actions << asv::button(QStringLiteral("confirm"), "filled", QStringLiteral("antiphish_confirm"),
                                [&controller] { controller.onConfirm(); });
    box->addWidget(new FormScope(&controller, new SettingsPageWidget(std::move(args)), this));
}

}  // namespace zk
