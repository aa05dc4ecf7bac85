#include "features/wallet_send/ui/wallet_send_view.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "features/wallet_send/ui/wallet_relay_views.h"
#include "features/wallet_send/wallet_send_controller.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace zk {

namespace wallet_send_view_detail {

QWidget* column(QVBoxLayout*& col) {
    auto* inner = new QWidget;
    inner->setMaximumWidth(440);
    col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 24, 0, 24);
    col->setSpacing(12);
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(16, 0, 16, 0);
    row->addStretch(1);
    row->addWidget(inner, 100);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);
    return scroll;
}

QLabel* paragraph(const QString& text, const QString& role = {}, const QString& name = {}) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QLabel* heading(const QString& text, const QString& name) {
    QLabel* l = paragraph(text, {}, name);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* button(const QString& textKey, const QString& name, const QString& variant) {
    auto* b = new QPushButton(zk::tr(textKey));
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setMinimumHeight(44);
    return b;
}

QWidget* busy(const QString& textKey) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_send_busy"));
    auto* col = new QVBoxLayout(box);
    col->addStretch(1);
    col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
    QLabel* text = paragraph(zk::tr(textKey), QStringLiteral("secondary"));
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    col->addStretch(2);
    return box;
}

QWidget* notice(const QString& text, const QString& name, bool warn) {
    AppNoticeArgs args;
    args.icon = warn ? AppIcon::warning : AppIcon::info;
    args.warn = warn;
    args.message = text;
    args.valueKey = name;
    auto* n = new AppNotice(args);
    n->setObjectName(name);
    return n;
}

QString assetLabel(const WalletSendAsset& a) { return a.token.symbol + QStringLiteral(" · ") + a.network.name; }

}  // namespace wallet_send_view_detail

WalletSendView::WalletSendView(WalletSendController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_send_view"));
    m_stack = new QStackedWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);
    m_controller.phase().subscribe(this, [this](WalletSendPhase) { rebuild(); });
    m_controller.plan().changes(this, [this](const auto&) { rebuild(); });
    m_controller.assets().changes(this, [this](const auto&) { rebuild(); });
}

void WalletSendView::rebuild() {
    QWidget* page = nullptr;
    switch (m_controller.phase().get()) {
    case WalletSendPhase::loading:
        page = wallet_send_view_detail::busy(QStringLiteral("loading"));
        break;
    case WalletSendPhase::sending:
        page = wallet_send_view_detail::busy(QStringLiteral("wallet_send_sending"));
        break;
    case WalletSendPhase::form:
        page = m_controller.plan().get() ? planPanel() : formPage();
        break;
    case WalletSendPhase::retry:
        page = retryPage();
        break;
    case WalletSendPhase::done:
        page = donePage();
        break;
    default:
        page = errorPage();
        break;
    }
    while (m_stack->count() > 0) {
        QWidget* old = m_stack->widget(0);
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

QWidget* WalletSendView::formPage() {
    namespace d = wallet_send_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    auto* picker = new QComboBox;
    picker->setObjectName(QStringLiteral("wallet_send_asset"));
    const QList<WalletSendAsset> assets = m_controller.assets().get();
    int current = 0;
    for (int i = 0; i < assets.size(); ++i) {
        picker->addItem(d::assetLabel(assets[i]));
        if (m_controller.asset().get() && assets[i] == *m_controller.asset().get()) current = i;
    }
    picker->setCurrentIndex(current);
    col->addWidget(d::paragraph(zk::tr(QStringLiteral("wallet_send_asset")), QStringLiteral("secondary")));
    col->addWidget(picker);
    QLabel* balance = d::paragraph({}, QStringLiteral("secondary"), QStringLiteral("wallet_send_balance"));
    col->addWidget(balance);

    auto* address = new QLineEdit(m_controller.address().get());
    address->setObjectName(QStringLiteral("wallet_send_address"));
    address->setPlaceholderText(zk::tr(QStringLiteral("wallet_send_to")));
    address->setReadOnly(m_controller.addressLocked());
    col->addWidget(d::paragraph(zk::tr(QStringLiteral("wallet_send_to")), QStringLiteral("secondary")));
    col->addWidget(address);

    auto* amount = new QLineEdit(m_controller.amount().get());
    amount->setObjectName(QStringLiteral("wallet_send_amount"));
    amount->setPlaceholderText(QStringLiteral("0"));
    col->addWidget(d::paragraph(zk::tr(QStringLiteral("wallet_send_amount")), QStringLiteral("secondary")));
    col->addWidget(amount);
    auto* max = new QCheckBox(zk::tr(QStringLiteral("wallet_send_max")));
    max->setObjectName(QStringLiteral("wallet_send_max"));
    col->addWidget(max);

    QLabel* note = d::paragraph({}, QStringLiteral("secondary"), QStringLiteral("wallet_send_note"));
    QLabel* error = d::paragraph({}, QStringLiteral("danger"), QStringLiteral("wallet_send_form_error"));
    col->addWidget(note);
    col->addWidget(error);
    QPushButton* next = d::button(QStringLiteral("wallet_send_next"), QStringLiteral("wallet_send_next"), QStringLiteral("filled"));
    col->addWidget(next);
    amount->setReadOnly(m_controller.amountLocked());
    if (m_controller.relayRequest()) col->addWidget(walletSendRelayActions(m_controller));
    col->addStretch(1);

    const auto showAsset = [this, balance, max](const std::optional<WalletSendAsset>& asset) {
        max->setVisible(asset && asset->network.family == QLatin1String("btc"));
        QString text;
        if (asset) {
            for (const WalletBalance& b : m_controller.balances().get().value(asset->network.key))
                if (b.contract.compare(asset->token.contract, Qt::CaseInsensitive) == 0)
                    text = zk::tr(QStringLiteral("wallet_send_balance"),
                                  {{QStringLiteral("amount"), AmountFormat::trimmed(b.amount, int(asset->token.decimals)) +
                                                                   QLatin1Char(' ') + asset->token.symbol}});
        }
        balance->setText(text);
    };
    m_controller.asset().subscribe(page, showAsset);
    m_controller.balances().changes(page, [this, showAsset](const auto&) { showAsset(m_controller.asset().get()); });
    m_controller.note().subscribe(note, [note](const QString& t) {
        note->setText(t);
        note->setVisible(!t.isEmpty());
    });
    m_controller.formError().subscribe(error, [error](const QString& t) {
        error->setText(t);
        error->setVisible(!t.isEmpty());
    });
    // The controller's own changes (send-max, a scan) go in without coming back as edits.
    m_controller.amount().changes(amount, [amount](const QString& t) {
        const QSignalBlocker quiet(amount);
        if (amount->text() != t) amount->setText(t);
    });
    m_controller.address().changes(address, [address](const QString& t) {
        const QSignalBlocker quiet(address);
        if (address->text() != t) address->setText(t);
    });
    m_controller.preparing().subscribe(next, [next](bool on) { next->setEnabled(!on); });
    connect(picker, &QComboBox::currentIndexChanged, this, [this, assets](int i) {
        if (i >= 0 && i < assets.size()) m_controller.select(assets[i]);
    });
    connect(address, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setAddress(t); });
    connect(amount, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller.setAmount(t); });
    connect(max, &QCheckBox::toggled, this, [this](bool on) { m_controller.toggleSendMax(on); });
    connect(next, &QPushButton::clicked, this, [this] { m_controller.requestNext(); });
    return page;
}

QWidget* WalletSendView::planPanel() {
    namespace d = wallet_send_view_detail;
    const WalletSendPlan plan = *m_controller.plan().get();
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    col->addWidget(d::heading(zk::tr(QStringLiteral("wallet_send_confirm_title")), QStringLiteral("wallet_send_confirm_title")));
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("wallet_send_plan"));
    auto* form = new QFormLayout(card);
    form->setContentsMargins(0, 0, 0, 0);
    const QString nativeSymbol = plan.network.native.symbol;
    form->addRow(zk::tr(QStringLiteral("wallet_send_amount")),
                 d::paragraph(AmountFormat::trimmed(plan.amount(), plan.decimals()) + QLatin1Char(' ') + plan.symbol(), {},
                              QStringLiteral("wallet_send_plan_amount")));
    form->addRow(zk::tr(QStringLiteral("wallet_send_to")), d::paragraph(plan.recipient(), {}, QStringLiteral("wallet_send_plan_to")));
    form->addRow(zk::tr(QStringLiteral("wallet_send_network")), d::paragraph(plan.network.name));
    const std::optional<QString> fee = plan.fee();
    form->addRow(zk::tr(QStringLiteral("wallet_send_fee")),
                 d::paragraph(fee ? AmountFormat::trimmed(*fee, int(plan.network.native.decimals)) + QLatin1Char(' ') + nativeSymbol
                                  : zk::tr(QStringLiteral("wallet_send_fee_unknown")),
                              {}, QStringLiteral("wallet_send_plan_fee")));
    col->addWidget(card);
    if (plan.tiers) {
        auto* tiers = new QWidget;
        auto* row = new QHBoxLayout(tiers);
        row->setContentsMargins(0, 0, 0, 0);
        for (const QString& tier : {QStringLiteral("slow"), QStringLiteral("normal"), QStringLiteral("fast")}) {
            if (!plan.tiers->contains(tier)) continue;
            auto* b = d::button(QStringLiteral("wallet_send_tier_") + tier, QStringLiteral("wallet_send_tier_") + tier,
                                plan.feeTier() == tier ? QStringLiteral("filled") : QStringLiteral("outlined"));
            b->setCheckable(true);
            b->setChecked(plan.feeTier() == tier);
            connect(b, &QPushButton::clicked, this, [this, tier] { m_controller.requestTier(tier); });
            m_controller.switchingTier().subscribe(b, [b, this](bool on) { b->setEnabled(!on && !m_controller.confirming().get()); });
            row->addWidget(b);
        }
        col->addWidget(tiers);
    }
    if (plan.firstTime)
        col->addWidget(d::notice(zk::tr(QStringLiteral("wallet_send_first_time")), QStringLiteral("wallet_send_first_time"), true));
    if (plan.shortfall)
        col->addWidget(d::notice(zk::tr(QStringLiteral("wallet_send_shortfall"),
                                        {{QStringLiteral("amount"), AmountFormat::trimmed(*plan.shortfall, int(plan.network.native.decimals)) +
                                                                         QLatin1Char(' ') + nativeSymbol}}),
                                 QStringLiteral("wallet_send_shortfall"), true));
    QLabel* error = d::paragraph({}, QStringLiteral("danger"), QStringLiteral("wallet_send_confirm_error"));
    col->addWidget(error);
    QPushButton* confirm = d::button(QStringLiteral("wallet_send_confirm"), QStringLiteral("wallet_send_confirm"), QStringLiteral("filled"));
    QPushButton* back = d::button(QStringLiteral("wallet_send_back"), QStringLiteral("wallet_send_back"), QStringLiteral("outlined"));
    confirm->setEnabled(!plan.shortfall);
    col->addWidget(confirm);
    col->addWidget(back);
    col->addStretch(1);
    m_controller.confirmError().subscribe(error, [error](const QString& t) {
        error->setText(t);
        error->setVisible(!t.isEmpty());
    });
    // While confirming the panel cannot be left.
    m_controller.confirming().subscribe(confirm, [confirm, back, shortfall = plan.shortfall.has_value()](bool on) {
        confirm->setEnabled(!on && !shortfall);
        back->setEnabled(!on);
    });
    const int serial = plan.serial;
    connect(confirm, &QPushButton::clicked, this, [this, serial] { m_controller.requestConfirm(serial); });
    connect(back, &QPushButton::clicked, this, [this, serial] { m_controller.cancelPlan(serial); });
    return page;
}

QWidget* WalletSendView::retryPage() {
    namespace d = wallet_send_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    col->addWidget(d::heading(zk::tr(QStringLiteral("wallet_send_retry_title")), QStringLiteral("wallet_send_retry_title")));
    if (const std::optional<WalletPendingTx> record = m_controller.pending().get())
        col->addWidget(d::paragraph(AmountFormat::trimmed(record->amount, int(record->decimals)) + QLatin1Char(' ') + record->symbol +
                                        QStringLiteral(" → ") + record->to,
                                    QStringLiteral("secondary"), QStringLiteral("wallet_send_retry_what")));
    QLabel* error = d::paragraph({}, QStringLiteral("danger"), QStringLiteral("wallet_send_error"));
    col->addWidget(error);
    m_controller.sendError().subscribe(error, [error](const QString& t) {
        error->setText(t);
        error->setVisible(!t.isEmpty());
    });
    if (m_controller.restored().get())
        col->addWidget(d::notice(zk::tr(QStringLiteral("wallet_send_restored")), QStringLiteral("wallet_send_restored"), false));
    QPushButton* retry = d::button(QStringLiteral("wallet_send_retry"), QStringLiteral("wallet_send_retry"), QStringLiteral("filled"));
    QPushButton* clear = d::button(QStringLiteral("wallet_send_clear_pending"), QStringLiteral("wallet_send_clear_pending"),
                                   QStringLiteral("outlined"));
    col->addWidget(retry);
    col->addWidget(clear);
    col->addStretch(1);
    connect(retry, &QPushButton::clicked, this, [this] { m_controller.requestRetry(); });
    connect(clear, &QPushButton::clicked, this, [this] { m_controller.requestClearPending(); });
    return page;
}

QWidget* WalletSendView::donePage() {
    namespace d = wallet_send_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    col->addWidget(d::notice(zk::tr(QStringLiteral("wallet_send_done")), QStringLiteral("wallet_send_done"), false));
    auto* id = d::paragraph(m_controller.txid().get(), QStringLiteral("secondary"), QStringLiteral("wallet_send_txid"));
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(id);
    if (const std::optional<QString> url = m_controller.txUrl()) {
        QPushButton* open = d::button(QStringLiteral("wallet_send_explorer"), QStringLiteral("wallet_send_explorer"),
                                      QStringLiteral("outlined"));
        const QString link = *url;
        connect(open, &QPushButton::clicked, this, [link] { QDesktopServices::openUrl(QUrl(link)); });
        col->addWidget(open);
    }
    QPushButton* finish = d::button(QStringLiteral("wallet_send_finish"), QStringLiteral("wallet_send_finish"), QStringLiteral("filled"));
    col->addWidget(finish);
    col->addStretch(1);
    connect(finish, &QPushButton::clicked, this, [this] { m_controller.finish(); });
    return page;
}

QWidget* WalletSendView::errorPage() {
    namespace d = wallet_send_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    col->addWidget(d::notice(m_controller.error().get(), QStringLiteral("wallet_send_fail"), true));
    QPushButton* again = d::button(QStringLiteral("wallet_send_reload"), QStringLiteral("wallet_send_reload"), QStringLiteral("outlined"));
    col->addWidget(again);
    col->addStretch(1);
    connect(again, &QPushButton::clicked, this, [this] { m_controller.reload(); });
    return page;
}

}  // namespace zk
