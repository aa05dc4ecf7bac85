#include "features/authenticator/ui/authenticator_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/authenticator/authenticator_controller.h"
#include "services/authenticator/authenticator_store.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace authenticator_view_detail {

QLabel* roleLabel(const QString& text, const char* role, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);  // names come from outside; never rich text
    l->setProperty("textRole", QString::fromLatin1(role));
    return l;
}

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

QLineEdit* sheetField(const QString& label, const QString& name, QVBoxLayout* col) {
    col->addWidget(roleLabel(label, "secondary"));
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setPlaceholderText(label);
    col->addWidget(e);
    return e;
}

QWidget* sheetFrame(const QString& title, QVBoxLayout** column) {
    auto* sheet = new QWidget;
    sheet->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(8);
    if (!title.isEmpty()) {
        auto* t = roleLabel(title, "title");
        t->setAlignment(Qt::AlignCenter);
        col->addWidget(t);
    }
    *column = col;
    return sheet;
}

OverlayOptions bottomSheet() {
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    return o;
}

}  // namespace authenticator_view_detail

AuthenticatorView::AuthenticatorView(AuthenticatorController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = authenticator_view_detail;
    setObjectName(QStringLiteral("authenticator_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    const ThemeColor& tc = presentThemeColor();
    AuthenticatorController* c = &controller;
    m_actions.set({ActionItem(style()->standardIcon(QStyle::SP_ArrowDown), [c] { c->downloadGoogleAuthenticator(); },
                              zk::tr(QStringLiteral("download_google_authenticator")))});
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
    empty.icon = style()->standardIcon(QStyle::SP_VistaShield);
    empty.iconColor = tc.soft();
    empty.title = zk::tr(QStringLiteral("totp_empty"));
    empty.valueKey = QStringLiteral("totp_empty");
    m_empty = new AppStatusPanel(std::move(empty));

    auto* gap = new QWidget;
    gap->setFixedHeight(24);
    auto* add = d::filledButton(zk::tr(QStringLiteral("add")), QStringLiteral("totp_add"));
    connect(add, &QPushButton::clicked, this, [this] { openAddSheet(); });

    auto* body = new AppFormBody({m_empty, m_list, gap, add}, QMargins(16, 16, 16, 32));
    col->addWidget(body, 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    controller.accounts().changes(this, [this](const auto&) { rebuild(); });
    controller.codes().changes(this, [this](const auto&) { rebuild(); });
    controller.nowTick().changes(this, [this](const auto&) { updateCountdowns(); });
    rebuild();
}

AuthenticatorView::~AuthenticatorView() = default;

void AuthenticatorView::rebuild() {
    m_countdowns.clear();
    while (QLayoutItem* item = m_listBox->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto& accounts = m_controller.accounts().get();
    m_empty->setVisible(accounts.isEmpty());
    m_list->setVisible(!accounts.isEmpty());
    for (const auto& a : accounts) m_listBox->addWidget(buildCard(a));
    updateCountdowns();
}

QWidget* AuthenticatorView::buildCard(const AuthenticatorAccount& account) {
    namespace d = authenticator_view_detail;
    AuthenticatorController* c = &m_controller;
    auto* card = new AppFormCard({}, QMargins(16, 12, 8, 12));
    card->setObjectName(account.id());

    auto* label = d::roleLabel(account.displayName(), "tileSubtitle");
    label->setObjectName(QStringLiteral("totp_label"));
    card->addChild(label);

    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    const QString code = m_controller.codes().get().value(account.id());
    QString shown = code;
    if (code.size() == 6 && code != AuthenticatorController::kNoCode) shown = code.left(3) + QLatin1Char(' ') + code.mid(3);
    auto* codeButton = new QPushButton(shown);
    codeButton->setObjectName(QStringLiteral("totp_code"));
    codeButton->setProperty("variant", QStringLiteral("text"));
    codeButton->setToolTip(zk::tr(QStringLiteral("copy")));
    QFont big = codeButton->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    codeButton->setFont(big);
    h->addWidget(codeButton);
    h->addStretch(1);

    auto* remaining = d::roleLabel(QString(), "secondary");
    remaining->setObjectName(QStringLiteral("totp_remaining"));
    h->addWidget(remaining);

    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("totp_copy"));
    copy->setToolTip(zk::tr(QStringLiteral("copy")));
    copy->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    h->addWidget(copy);

    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("totp_remove"));
    remove->setToolTip(zk::tr(QStringLiteral("delete")));
    remove->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().dangerAction(), 20));
    h->addWidget(remove);
    card->addChild(row);

    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("totp_progress"));
    progress->setRange(0, 30);
    progress->setTextVisible(false);
    progress->setFixedHeight(3);
    card->addChild(progress);

    auto copyCode = [c, account] { c->copyCode(account); };
    connect(codeButton, &QPushButton::clicked, card, copyCode);
    connect(copy, &QToolButton::clicked, card, copyCode);
    connect(remove, &QToolButton::clicked, card, [c, account] { c->removeAccount(account); });
    m_countdowns.push_back({remaining, progress});
    return card;
}

void AuthenticatorView::updateCountdowns() {
    const qint64 left = m_controller.periodEnd().get() - m_controller.nowTick().get();
    const int seconds = static_cast<int>(std::clamp<qint64>((left + 999) / 1000, 0, 30));
    for (const auto& cd : m_countdowns) {
        if (cd.label) cd.label->setText(QStringLiteral("%1s").arg(seconds));
        if (cd.bar) cd.bar->setValue(seconds);
    }
}

void AuthenticatorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller.resumeTick();
}

void AuthenticatorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_controller.pauseTick();
}

void AuthenticatorView::followAdd(QWidget* sheet, QPushButton* submit, const QString& idleText) {
    // The sheet waits while its add runs and closes once the account was added.
    m_controller.addPhase().changes(sheet, [sheet, submit, idleText](AuthenticatorController::AddPhase phase) {
        const bool adding = phase == AuthenticatorController::AddPhase::adding;
        submit->setEnabled(!adding);
        if (!idleText.isEmpty()) submit->setText(adding ? zk::tr(QStringLiteral("loading")) : idleText);
        if (phase == AuthenticatorController::AddPhase::added) closeOverlay(sheet);
    });
}

QWidget* AuthenticatorView::openAddSheet() {
    namespace d = authenticator_view_detail;
    OverlayHost* host = tryFind<OverlayHost>();
    if (!host) return nullptr;
    QVBoxLayout* col = nullptr;
    QWidget* sheet = d::sheetFrame(QString(), &col);
    QPointer<AuthenticatorView> self = this;
    auto* scan = d::sheetOption(AppIcons::icon(AppIcon::scan, presentThemeColor().soft()),
                                zk::tr(QStringLiteral("totp_scan")), QStringLiteral("totp_scan"));
    auto* input = d::sheetOption(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                 zk::tr(QStringLiteral("totp_input")), QStringLiteral("totp_input"));
    auto* paste = d::sheetOption(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                 zk::tr(QStringLiteral("totp_paste_uri")), QStringLiteral("totp_paste_uri"));
    col->addWidget(scan);
    col->addWidget(input);
    col->addWidget(paste);
    col->addSpacing(8);
    connect(scan, &QPushButton::clicked, sheet, closeThen(sheet, [self] {
                if (self) self->m_controller.startScan();
            }));
    connect(input, &QPushButton::clicked, sheet, closeThen(sheet, [self] {
                if (self) self->openManualSheet();
            }));
    connect(paste, &QPushButton::clicked, sheet, closeThen(sheet, [self] {
                if (self) self->openUriSheet();
            }));
    host->push(sheet, d::bottomSheet());
    return sheet;
}

QWidget* AuthenticatorView::openManualSheet() {
    namespace d = authenticator_view_detail;
    OverlayHost* host = tryFind<OverlayHost>();
    if (!host) return nullptr;
    QVBoxLayout* col = nullptr;
    QWidget* sheet = d::sheetFrame(zk::tr(QStringLiteral("totp_input")), &col);
    QLineEdit* issuer = d::sheetField(zk::tr(QStringLiteral("totp_issuer")), QStringLiteral("totp_issuer"), col);
    issuer->setText(QStringLiteral("Zem Ko"));
    QLineEdit* name = d::sheetField(zk::tr(QStringLiteral("totp_account_name")), QStringLiteral("totp_account_name"), col);
    QLineEdit* secret = d::sheetField(zk::tr(QStringLiteral("totp_secret")), QStringLiteral("totp_secret"), col);
    secret->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    connect(secret, &QLineEdit::textEdited, secret, [secret](const QString& t) {
        if (t == t.toUpper()) return;
        const int pos = secret->cursorPosition();
        secret->setText(t.toUpper());
        secret->setCursorPosition(pos);
    });
    col->addWidget(d::roleLabel(zk::tr(QStringLiteral("totp_secret_hint")), "secondary"));
    auto* submit = d::filledButton(zk::tr(QStringLiteral("add")), QStringLiteral("totp_manual_add"));
    col->addWidget(submit);
    connect(issuer, &QLineEdit::returnPressed, name, qOverload<>(&QWidget::setFocus));
    connect(name, &QLineEdit::returnPressed, secret, qOverload<>(&QWidget::setFocus));

    AuthenticatorController* c = &m_controller;
    auto run = [c, issuer, name, secret] { c->addManual(name->text(), issuer->text(), secret->text()); };
    followAdd(sheet, submit, zk::tr(QStringLiteral("add")));
    connect(submit, &QPushButton::clicked, sheet, run);
    connect(secret, &QLineEdit::returnPressed, sheet, run);
    host->push(sheet, d::bottomSheet());
    return sheet;
}

QWidget* AuthenticatorView::openUriSheet() {
    namespace d = authenticator_view_detail;
    OverlayHost* host = tryFind<OverlayHost>();
    if (!host) return nullptr;
    QVBoxLayout* col = nullptr;
    QWidget* sheet = d::sheetFrame(zk::tr(QStringLiteral("totp_paste_uri")), &col);
    QLineEdit* uri = d::sheetField(zk::tr(QStringLiteral("totp_uri")), QStringLiteral("totp_uri_input"), col);
    uri->setPlaceholderText(QStringLiteral("otpauth://totp/..."));
    auto* submit = d::filledButton(zk::tr(QStringLiteral("add")), QStringLiteral("totp_uri_add"));
    col->addWidget(submit);

    AuthenticatorController* c = &m_controller;
    auto run = [c, uri] { c->addFromUri(uri->text()); };
    followAdd(sheet, submit, QString());
    connect(submit, &QPushButton::clicked, sheet, run);
    connect(uri, &QLineEdit::returnPressed, sheet, run);
    host->push(sheet, d::bottomSheet());
    return sheet;
}

}  // namespace zk
