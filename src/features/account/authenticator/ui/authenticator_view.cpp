/*
 * Lays the page out as a title bar over a form body and keeps the cards in step with the
 * controller's accounts and codes. A change to either throws the cards away and builds them anew,
 * while the countdown runs through one notifier the cards share, so a tick alone rebuilds nothing.
 * The add sheets open on the window's overlay instead of inside the page, so they can outlive it,
 * and their handlers test guarded pointers when they run. An add itself runs in the controller; a
 * sheet learns how it went only through addPhase(). Showing and hiding the page starts and stops
 * the controller's tick.
 */
#include "features/account/authenticator/ui/authenticator_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/account/authenticator/authenticator_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_code_display.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_swipe_delete.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace authenticator_view_detail {

QPushButton* filledButton(const QString& text, const QString& name, QWidget* parent = nullptr) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("filled"));
    b->setMinimumHeight(44);
    return b;
}

QPushButton* sheetOption(const QIcon& icon, const QString& text, const QString& name) {
    auto* b = new QPushButton(icon, text);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("text"));
    b->setMinimumHeight(48);
    return b;
}

}  // namespace authenticator_view_detail

AuthenticatorView::AuthenticatorView(AuthenticatorController& controller, OverlayHost* overlay, QWidget* parent)
    : QWidget(parent), m_controller(&controller), m_overlay(overlay) {
    namespace d = authenticator_view_detail;
    setObjectName(QStringLiteral("authenticator_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    const ThemeColor& tc = presentThemeColor();
    // Guarded, because the action can be triggered after the controller has closed or been
    // deleted; the lambda tests for both.
    QPointer<AuthenticatorController> c(&controller);
    m_actions.set({ActionItem(AppIcons::icon(AppIcon::download, tc.primary()),
                              [c] {
                                  if (c && !c->isClosed()) c->downloadGoogleAuthenticator();
                              },
                              zk::tr(QStringLiteral("download_google_authenticator")))});
    // The bar is given the addresses of the title and of the action list, not copies, so neither
    // may be a temporary.
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.actions = &m_actions;
    col->addWidget(new AppbarWidget(std::move(bar), content));

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("totp_list"));
    m_listBox = new QVBoxLayout(m_list);
    m_listBox->setContentsMargins(0, 0, 0, 0);
    m_listBox->setSpacing(12);

    AppStatusPanelArgs empty;
    empty.icon = AppIcons::icon(AppIcon::shield, tc.soft(), 64);
    empty.iconColor = tc.soft();
    empty.title = zk::tr(QStringLiteral("totp_empty"));
    empty.valueKey = QStringLiteral("totp_empty");
    m_empty = new AppStatusPanel(std::move(empty));

    auto* gap = new QWidget;
    gap->setFixedHeight(24);
    auto* add = d::filledButton(zk::tr(QStringLiteral("add")), QStringLiteral("totp_add"));
    connect(add, &QPushButton::clicked, this, [this] { openAddSheet(); });

    // The empty panel and the list both stay in the body for good; rebuild() shows one and hides
    // the other.
    auto* body = new AppFormBody({m_empty, m_list, gap, add}, QMargins(16, 16, 16, 32));
    col->addWidget(body, 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    // Accounts and codes are two separate values, so an update that sets both runs rebuild()
    // twice; it must rely on nothing left from the run before.
    controller.accounts().changes(this, [this](const auto&) { rebuild(); });
    controller.codes().changes(this, [this](const auto&) { rebuild(); });
    // Every code display follows the controller's one tick.
    controller.nowTick().changes(this, [this](const auto&) { Q_EMIT m_tick.changed(); });
    // Accounts that are already there when the page opens are shown by this call, without waiting
    // for a change. It comes last because rebuild() uses m_list, m_listBox and m_empty.
    rebuild();
}

AuthenticatorView::~AuthenticatorView() = default;

// The pointer turns null when the controller is deleted, but a closed controller may still exist
// for a while, so isClosed() is asked as well. Callers take null as nothing to do.
AuthenticatorController* AuthenticatorView::live() const {
    return m_controller && !m_controller->isClosed() ? m_controller.data() : nullptr;
}

void AuthenticatorView::rebuild() {
    // The old cards go before the controller is looked up, so a view whose controller has closed
    // ends up without cards, while the list and the panel keep the visibility they had.
    clearLayoutLater(m_listBox);
    AuthenticatorController* c = live();
    if (!c) return;
    const auto& accounts = c->accounts().get();
    m_empty->setVisible(accounts.isEmpty());
    m_list->setVisible(!accounts.isEmpty());
    for (const auto& a : accounts) m_listBox->addWidget(buildCard(a));
}

// The code is fixed when the card is built: when a step turns over, codes() changes and rebuild()
// replaces the whole card. Only the countdown moves within a card's life.
QWidget* AuthenticatorView::buildCard(const AuthenticatorAccount& account) {
    QPointer<AuthenticatorController> c(m_controller);
    auto* card = new AppFormCard({}, QMargins(8, 4, 8, 8));
    card->setObjectName(account.id());

    // The live code on the page's one tick; a copy takes the code of this
    // moment and leaves the clipboard when its step ends.
    AppCodeDisplayArgs args;
    // An id that is not in the map gives an empty string, not kNoCode; the next change of codes()
    // builds the card again.
    args.code = c->codes().get().value(account.id());
    args.source = CodeSource::totp;
    // The end of the present step: the codes change (and the list is built
    // anew) before the controller publishes the step's new end.
    args.expiresAt = c->snapshot(account).second;
    args.periodMs = AuthenticatorController::kStepMs;
    // The countdown has to use the controller's clock, which may be moved by the server's offset;
    // measured with another clock it would not reach zero when the code changes. The system clock
    // only stands in once the controller is deleted.
    args.now = [c] { return c ? c->nowMillis() : Clock::system().nowMs(); };
    args.label = account.displayName();
    args.tick = &m_tick;
    args.tapToCopy = true;
    // The account is captured by value, since the reference passed to buildCard() points into a
    // list that can change while the card is on screen. Both parts are empty once the controller
    // is deleted.
    args.snapshot = [c, account]() -> std::pair<std::optional<QString>, std::optional<qint64>> {
        if (!c) return {std::nullopt, std::nullopt};
        const auto [code, end] = c->snapshot(account);
        return {code, end};
    };
    card->addChild(new AppCodeDisplay(std::move(args)));

    // Dragged aside (or held) the card offers its removal, which asks first.
    AppSwipeDeleteArgs swipe;
    swipe.child = card;
    swipe.radius = 12;
    swipe.longPress = true;
    // Nothing is taken off the page here. The row goes when the account has left accounts() and
    // rebuild() runs; if the user declines, the list does not change.
    swipe.onDelete = [c, account] {
        if (c && !c->isClosed()) c->removeAccount(account);
    };
    auto* row = new AppSwipeDelete(std::move(swipe));
    row->setObjectName(QStringLiteral("totp_row"));
    return row;
}

// Goes through live(), so a view shown again after its controller closed does not start the timer
// anew.
void AuthenticatorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (AuthenticatorController* c = live()) c->resumeTick();
}

void AuthenticatorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Tested for null only, unlike in showEvent(): a closed controller may still be told to stop
    // ticking, just not to start.
    if (m_controller) m_controller->pauseTick();
}

// Ties a sheet's submit button to the controller's add. The sheet is the subscription's context,
// so the raw sheet and submit pointers are used only while the sheet exists. With an empty
// idleText the button keeps its caption throughout.
void AuthenticatorView::followAdd(QWidget* sheet, QPushButton* submit, const QString& idleText) {
    // The sheet waits while its add runs and closes once the account was added.
    if (!live()) return;
    m_controller->addPhase().changes(sheet, [sheet, submit, idleText](AuthenticatorController::AddPhase phase) {
        const bool adding = phase == AuthenticatorController::AddPhase::adding;
        submit->setEnabled(!adding);
        // With "Add" as idleText, the button turns grey and reads as loading during the add. If
        // the phase falls back to idle, it reads "Add" again and can be pressed, and the sheet
        // stays open with what was typed.
        if (!idleText.isEmpty()) submit->setText(adding ? zk::tr(QStringLiteral("loading")) : idleText);
        if (phase == AuthenticatorController::AddPhase::added) closeOverlay(sheet);
    });
}

QWidget* AuthenticatorView::openAddSheet() {
    namespace d = authenticator_view_detail;
    OverlayHost* host = m_overlay;
    if (!host) return nullptr;
    // The sheet belongs to the overlay and not to this view, so the view may be deleted while the
    // sheet is still up.
    QPointer<AuthenticatorView> self = this;
    auto* scan = d::sheetOption(AppIcons::icon(AppIcon::scan, presentThemeColor().soft()),
                                zk::tr(QStringLiteral("totp_scan")), QStringLiteral("totp_scan"));
    auto* input = d::sheetOption(AppIcons::icon(AppIcon::key, presentThemeColor().soft()),
                                 zk::tr(QStringLiteral("totp_input")), QStringLiteral("totp_input"));
    auto* paste = d::sheetOption(AppIcons::icon(AppIcon::copy, presentThemeColor().soft()),
                                 zk::tr(QStringLiteral("totp_paste_uri")), QStringLiteral("totp_paste_uri"));
    auto* sheet = new AppFormSheet({zk::tr(QStringLiteral("add")), {}, {scan, input, paste}, nullptr});
    connect(scan, &QPushButton::clicked, sheet, closeThen(sheet, [self] {
                if (AuthenticatorController* c = self ? self->live() : nullptr) c->startScan();
            }));
    // Opening the next sheet needs only the view; whether the controller is still open is tested
    // when that sheet is submitted.
    connect(input, &QPushButton::clicked, sheet, closeThen(sheet, [self] {
                if (self) self->openManualSheet();
            }));
    connect(paste, &QPushButton::clicked, sheet, closeThen(sheet, [self] {
                if (self) self->openUriSheet();
            }));
    AppFormSheet::present(sheet, host);
    return sheet;
}

QWidget* AuthenticatorView::openManualSheet() {
    namespace d = authenticator_view_detail;
    OverlayHost* host = m_overlay;
    if (!host) return nullptr;
    // Returns the arguments and not a finished field, so the secret's can be extended before its
    // field is made.
    const auto field = [](const QString& labelKey, const QString& key) {
        AppTextFieldArgs a;
        a.label = zk::tr(labelKey);
        a.hint = a.label;
        a.fieldKey = key;
        return a;
    };
    auto* issuer = new AppTextField(field(QStringLiteral("totp_issuer"), QStringLiteral("totp_issuer")));
    // Only a starting value: the field is read again at submit.
    issuer->controller().setText(QStringLiteral("Zem Ko"));
    auto* name = new AppTextField(field(QStringLiteral("totp_account_name"), QStringLiteral("totp_account_name")));
    AppTextFieldArgs secretArgs = field(QStringLiteral("totp_secret"), QStringLiteral("totp_secret"));
    secretArgs.helperText = zk::tr(QStringLiteral("totp_secret_hint"));
    // Keys are typed in capitals, wherever the caret stands.
    secretArgs.inputFormatters = {[](const TextEditValue&, const TextEditValue& after) {
        // Only the case changes: "ab2c" with the caret at 2 becomes "AB2C" with the caret still at
        // 2. Spaces and characters that do not belong in a key pass through here unchanged.
        return TextEditValue{after.text.toUpper(), after.cursor};
    }};
    auto* secret = new AppTextField(std::move(secretArgs));
    if (QLineEdit* e = secret->lineEdit()) {
        // These are requests to an on-screen keyboard: start in capitals, suggest no words and do
        // not store what is typed. The keyboard may still send small letters, so the formatter
        // above is needed too.
        e->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    }
    auto* submit = d::filledButton(zk::tr(QStringLiteral("add")), QStringLiteral("totp_manual_add"));
    auto* sheet = new AppFormSheet({zk::tr(QStringLiteral("totp_input")), {}, {issuer, name, secret}, submit});
    // Enter walks from issuer to name to secret, and on the secret it submits. setFocus() also has
    // an overload that takes a reason, hence qOverload to pick the plain one.
    connect(issuer->lineEdit(), &QLineEdit::returnPressed, name->lineEdit(), qOverload<>(&QWidget::setFocus));
    connect(name->lineEdit(), &QLineEdit::returnPressed, secret->lineEdit(), qOverload<>(&QWidget::setFocus));

    // A sheet may outlive the controller it was opened for: a closed one is not called.
    QPointer<AuthenticatorController> c(m_controller);
    // The fields are captured as raw pointers, so run may be connected only with the sheet as
    // context. Mind the order: addManual() takes the account before the issuer, while the sheet
    // shows the issuer first, and a swap would still compile because all three are strings.
    auto run = [c, issuer, name, secret] {
        if (c && !c->isClosed()) c->addManual(name->text(), issuer->text(), secret->text());
    };
    followAdd(sheet, submit, zk::tr(QStringLiteral("add")));
    connect(submit, &QPushButton::clicked, sheet, run);
    connect(secret->lineEdit(), &QLineEdit::returnPressed, sheet, run);
    AppFormSheet::present(sheet, host);
    return sheet;
}

QWidget* AuthenticatorView::openUriSheet() {
    namespace d = authenticator_view_detail;
    OverlayHost* host = m_overlay;
    if (!host) return nullptr;
    AppTextFieldArgs a;
    a.label = zk::tr(QStringLiteral("totp_uri"));
    // Not translated, since the form of the link is the same in every language.
    a.hint = QStringLiteral("otpauth://totp/...");
    a.fieldKey = QStringLiteral("totp_uri_input");
    auto* uri = new AppTextField(std::move(a));
    auto* submit = d::filledButton(zk::tr(QStringLiteral("add")), QStringLiteral("totp_uri_add"));
    auto* sheet = new AppFormSheet({zk::tr(QStringLiteral("totp_paste_uri")), {}, {uri}, submit});

    QPointer<AuthenticatorController> c(m_controller);
    // The text is handed over as pasted; reading the link is left to the controller.
    auto run = [c, uri] {
        if (c && !c->isClosed()) c->addFromUri(uri->text());
    };
    // No idle text: during an add the button is disabled but keeps its caption.
    followAdd(sheet, submit, QString());
    connect(submit, &QPushButton::clicked, sheet, run);
    connect(uri->lineEdit(), &QLineEdit::returnPressed, sheet, run);
    AppFormSheet::present(sheet, host);
    return sheet;
}

}  // namespace zk
