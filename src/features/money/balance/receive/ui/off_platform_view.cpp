/*
 * Builds the whole page once, in the constructor, from one pay option and one payee; nothing is
 * redrawn later. The option's kind picks the rows: a bank option gives bank, code, card number and
 * holder, a QR option gives the picture and the payee, and a balance option adds nothing below the
 * payee tile. The small helpers make the labels and captioned rows, so each value gets an object
 * name. The copy buttons lead to copy(), which reaches the clipboard and the toast through the
 * injected deps. openOffPlatform() pushes the page on the root navigator and hands back a task for
 * its closing.
 */
#include "features/money/balance/receive/ui/off_platform_view.h"

#include "core/ready_task.h"
#include "core/rx.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_bank_logo.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/text_scale.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace off_platform_view_detail {

// The label of each detail value. Plain text is set because QLabel guesses the format by default:
// a name such as "<b>A</b>" must appear as typed, not as bold text.
QLabel* text(const QString& value, const QString& key, bool selectable = false) {
    auto* l = new QLabel(value);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    if (selectable) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Built on text() with selection always on, so a number can also be marked by hand.
QLabel* mono(const QString& value, const QString& key, bool bold) {
    QLabel* l = text(value, key, true);
    QFont f = l->font();
    f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                   QStringLiteral("Roboto Mono")});
    // If none of the listed families is installed, the hint steers Qt to another fixed-pitch font,
    // which keeps the digits evenly spaced.
    f.setStyleHint(QFont::Monospace);
    f.setBold(bold);
    l->setFont(KitTextScale::sized(f, 16));
    l->setWordWrap(true);
    return l;
}

// A muted caption, then the value row.
QWidget* field(const QString& captionKey, const QList<QWidget*>& values) {
    // The values arrive without a parent. They become children of w when their row is added to the
    // column, so whoever owns w frees them all.
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(2);
    auto* caption = new QLabel(zk::tr(captionKey));
    caption->setTextFormat(Qt::PlainText);
    // The name is formed from the translation key, not the translated text, so it is the same in
    // every language: "balance_pm_bank" gives "balance_off_caption_balance_pm_bank".
    caption->setObjectName(QStringLiteral("balance_off_caption_") + captionKey);
    caption->setProperty("textRole", QStringLiteral("secondary"));
    caption->setFont(KitTextScale::sized(caption->font(), 12));
    col->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (QWidget* v : values) row->addWidget(v);
    // The stretch takes the spare width, so the values stay together at the leading edge and a
    // copy button sits next to its text.
    row->addStretch(1);
    col->addLayout(row);
    return w;
}

QWidget* badge(const QString& key, BadgeTone tone, const QString& name) {
    auto* b = new AppBadge(zk::tr(key), tone);
    b->setObjectName(name);
    return b;
}

// The codes are shown as they come, without translation. An empty list would leave a caption over
// a bare row, so both callers test for that first.
QWidget* currencies(const QStringList& codes) {
    QList<QWidget*> badges;
    for (const QString& code : codes) {
        auto* b = new AppBadge(code, BadgeTone::neutral);
        b->setObjectName(QStringLiteral("balance_off_cur_") + code);
        badges << b;
    }
    return field(QStringLiteral("balance_pm_currencies"), badges);
}

}  // namespace off_platform_view_detail

// deps is moved into m_deps before the body runs, so the code below must read m_deps. option and
// payee end with the constructor, so what a later click needs is captured by value.
OffPlatformView::OffPlatformView(BalancePayOption option, BalancePeer payee, OffPlatformDeps deps,
                                 std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_deps(std::move(deps)) {
    namespace d = off_platform_view_detail;
    setObjectName(QStringLiteral("balance_off_platform_view"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new Rx<QString>(zk::tr(option.kind == BalancePayOptionKind::bank ? QStringLiteral("balance_off_bank_title")
                                                                                      : QStringLiteral("balance_off_qr_title")));
    // The title value is made with new and has no parent; this connection frees it along with the
    // page.
    connect(this, &QObject::destroyed, [title] { delete title; });
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(onBack);
    col->addWidget(new AppbarWidget(std::move(bar)));

    QList<QWidget*> rows;
    // The tile factory is optional: without it the page simply has no payee row.
    if (m_deps.peerTile) rows << m_deps.peerTile(payee);
    if (option.kind != BalancePayOptionKind::balance) rows << new AppDivider;
    if (option.kind == BalancePayOptionKind::bank) {
        AppBankLogoArgs logo;
        logo.logoUrl = option.bankLogo;
        logo.name = option.bankName;
        logo.size = 32;
        logo.key = QStringLiteral("balance_off_bank_logo");
        // The country leads when there is one: "SG" and "First Bank" give "SG · First Bank", while
        // an empty country leaves "First Bank" with no stray dot.
        const QString bank = option.country.isEmpty() ? option.bankName : option.country + QStringLiteral(" · ") + option.bankName;
        rows << d::field(QStringLiteral("balance_pm_bank"), {new AppBankLogo(std::move(logo)), d::text(bank, QStringLiteral("balance_off_bank"))});
        // The bank code is optional, and without it the caption, the value and its button are all
        // left out. The card number row below has no such test.
        if (!option.bankCode.isEmpty()) {
            auto* copy = new QPushButton(AppIcons::themed(AppIcon::copy), QString());
            copy->setObjectName(QStringLiteral("balance_off_swift_copy"));
            copy->setToolTip(zk::tr(QStringLiteral("balance_copy_swift")));
            copy->setProperty("variant", QStringLiteral("text"));
            const QString code = option.bankCode;
            // The local button hides the member function of the same name, so the call has to be
            // written with this->.
            connect(copy, &QPushButton::clicked, this, [this, code] { this->copy(code); });
            rows << d::field(QStringLiteral("balance_pm_swift"), {d::mono(code, QStringLiteral("balance_off_swift"), false), copy});
        }
        auto* copy = new QPushButton(AppIcons::themed(AppIcon::copy), QString());
        copy->setObjectName(QStringLiteral("balance_off_copy"));
        copy->setToolTip(zk::tr(QStringLiteral("balance_copy_card")));
        copy->setProperty("variant", QStringLiteral("text"));
        const QString number = option.cardNo;
        connect(copy, &QPushButton::clicked, this, [this, number] { this->copy(number); });
        rows << d::field(QStringLiteral("balance_pm_card_no"), {d::mono(number, QStringLiteral("balance_off_card_no"), true), copy});
        QList<QWidget*> holder{d::text(option.holder, QStringLiteral("balance_off_holder"))};
        // verified is a number and only 1 earns the badge. With another value the holder's name
        // stands alone, with no sign that it is unverified.
        if (option.verified == 1) holder << d::badge(QStringLiteral("balance_pay_verified"), BadgeTone::success, QStringLiteral("balance_off_verified"));
        rows << d::field(QStringLiteral("balance_pm_holder"), holder);
        if (!option.currencies.isEmpty()) rows << d::currencies(option.currencies);
    } else if (option.kind == BalancePayOptionKind::qr) {
        auto* qr = new AppQrImage(option.qrContent, 236);
        qr->setObjectName(QStringLiteral("balance_off_qr"));
        // The card takes a list of widgets, so the centring and the 16 pixel gap below the code
        // need a box of their own.
        auto* qrBox = new QWidget;
        auto* qrRow = new QHBoxLayout(qrBox);
        qrRow->setContentsMargins(0, 0, 0, 16);
        qrRow->addWidget(qr, 0, Qt::AlignHCenter);
        rows << qrBox;
        if (!option.label.isEmpty()) rows << d::field(QStringLiteral("balance_pm_label"), {d::text(option.label, QStringLiteral("balance_off_label"))});
        QList<QWidget*> payeeRow{d::text(option.payee, QStringLiteral("balance_off_payee"))};
        // A mismatch only adds a critical badge beside the name; the code above stays visible and
        // can still be scanned.
        if (option.nameMismatch) payeeRow << d::badge(QStringLiteral("balance_pm_name_mismatch"), BadgeTone::critical, QStringLiteral("balance_off_mismatch"));
        rows << d::field(QStringLiteral("balance_pm_payee"), payeeRow);
        if (!option.currencies.isEmpty()) rows << d::currencies(option.currencies);
    }
    auto* warn = appNotice(QStringLiteral("balance_off_notice"), zk::tr(QStringLiteral("balance_off_platform")),
                           NoticeTone::warn)
                     .make();
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("balance_off_card"));
    // The warning comes before the card, so the payer meets it ahead of the payment details.
    auto* body = new AppFormBody({warn, card});
    body->setObjectName(QStringLiteral("balance_off_platform_page"));
    col->addWidget(body, 1);
}

OffPlatformView::~OffPlatformView() = default;

// The order of the tests matters: the copy runs first and the toast follows only if it returned
// true. An empty text, a missing copy function or a failed copy ends silently; a missing done
// still copies, without the toast.
void OffPlatformView::copy(const QString& text) {
    if (text.isEmpty()) return;
    // Never the system clipboard directly: the guard clears it again.
    if (m_deps.copy && m_deps.copy(text) && m_deps.done) m_deps.done(zk::tr(QStringLiteral("copied")));
}

QCoro::Task<> openOffPlatform(BalancePayOption option, BalancePeer payee, OffPlatformDeps deps) {
    RootNavigator* nav = rootNavigator();
    // Checked before the page is created, so nothing is left unowned. The caller gets a finished
    // task and does not wait for a page that never opened.
    if (!nav) return readyTask();
    auto* page = new OffPlatformView(std::move(option), std::move(payee), std::move(deps), [nav] {
        // Back does nothing when the navigator has no page to pop. The closure holds the
        // navigator, not the page, which is still being constructed here.
        if (nav->canPop()) nav->pop();
    });
    return overlayClosed(nav->pushPlain(QStringLiteral("balance_off_platform"), {}, page, {}));
}

}  // namespace zk
