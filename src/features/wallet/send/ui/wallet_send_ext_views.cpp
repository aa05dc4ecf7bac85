/*
 * Builds the widgets for paying from an external wallet: extra parts of the send form, the confirm
 * sheet, the waiting panel, the result page and a reset button. They keep no payment state: values
 * are read from WalletSendController and its WalletSendExt, and clicks go back as calls on those
 * two objects. Most builders take a snapshot, so a later change shows once the widget is built
 * again. ResultHost does that itself for the result page, while the confirm sheet subscribes to
 * what can change and closes as the flow moves on.
 */
#include "features/wallet/send/ui/wallet_send_ext_views.h"

#include "core/ready_task.h"
#include "core/text/amount_format.h"
#include "core/text/big_int.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "features/wallet/send/ui/wallet_confirm_sheet.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "features/wallet/send/wallet_send_ext.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_ext_alerts.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace wallet_send_ext_views_detail {

// The layout comes back through col, so the caller passes a null pointer and adds its rows to what
// it gets; the returned widget is the one to show or name.
QWidget* column(QVBoxLayout*& col) { return walletScrollColumn(col, {440, 24, 24}); }

// Takes the name before the role, while walletText takes the role first; the two strings are
// swapped here, and a direct call to walletText must not copy this order.
QLabel* text(const QString& value, const QString& name = {}, const QString& role = {}, bool selectable = false) {
    return walletText(value, role, name, selectable);
}

// An address or a hash wraps between any two characters instead of being cut at the card's edge.
QWidget* chainText(const QString& value, WalletAddressKind kind, const QString& name) {
    WalletAddressTextArgs args;
    args.text = value;
    args.kind = kind;
    args.pointSize = 12;
    args.selectable = true;
    args.key = name;
    return new WalletAddressText(std::move(args));
}

// labelKey is a translation key, not display text. The value widget goes into the box's layout,
// which makes the box its parent, so a value must not be used in two fields.
QWidget* field(const QString& labelKey, QWidget* value) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addWidget(text(zk::tr(labelKey), {}, QStringLiteral("secondary")));
    col->addWidget(value);
    return box;
}

// textKey is translated here, while name and variant are used as they are. The name becomes the
// object name by which the button can be found, and the variant is a dynamic property, so it has
// to be spelled as the style expects.
QPushButton* button(const QString& textKey, const QString& name, const QString& variant) {
    auto* b = new QPushButton(zk::tr(textKey));
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setMinimumHeight(44);
    return b;
}

// Expects the amount as a string in the smallest unit together with the coin's own decimals:
// "1500000" with 6 decimals stands for 1.5 of the coin. Passing the decimals of another coin
// shifts the decimal point without an error.
QString amountText(const QString& amount, qint64 decimals, const QString& symbol) {
    QString shown;
    try {
        // The formatter may throw on an amount it can't read. The exception is stopped here, so
        // that one bad record doesn't abort the building of the whole page; the number part then
        // reads "0".
        shown = AmountFormat::trimmed(amount, int(decimals));
    } catch (...) {
        shown = QStringLiteral("0");
    }
    return shown + QLatin1Char(' ') + symbol;
}

// Amount, recipient and network of an external payment, and its id when it has one.
QWidget* summary(WalletSendController& c, const QString& amount, qint64 decimals, const QString& network,
                 const QString& symbol, const QString& to, const QString& txid) {
    // The values come in one by one, not as a record, because the callers hold them in different
    // shapes: a pending record, a plan that has no transaction id yet, or a finished view with its
    // own id.
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_ext_summary"));
    QLabel* shown = text(amountText(amount, decimals, symbol), QStringLiteral("wallet_ext_summary_amount"));
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    card->addChild(field(QStringLiteral("wallet_send_amount"), shown));
    card->addChild(field(QStringLiteral("wallet_send_to"), chainText(to, WalletAddressKind::address, QStringLiteral("wallet_ext_summary_to"))));
    // network is a key. When the controller no longer knows it, the key itself is shown, so a
    // payment on a network that has been removed still gets a filled row.
    const std::optional<WalletNetwork> n = c.networkOf(network);
    card->addChild(field(QStringLiteral("wallet_send_network"), text(n ? n->name : network, QStringLiteral("wallet_ext_summary_network"))));
    if (!txid.isEmpty())
        card->addChild(field(QStringLiteral("wallet_send_txid"), chainText(txid, WalletAddressKind::hash, QStringLiteral("wallet_ext_txid"))));
    return card;
}

// Uses the id stored in the record. The finished page calls summary() itself, because there the id
// comes from the view.
QWidget* pendingSummary(WalletSendController& c, const ExtPendingTx& tx) {
    return summary(c, tx.amount, tx.decimals, tx.network, tx.symbol, tx.to, tx.txid);
}

// The key becomes the object name of the page, not of the panel inside it. The stretch takes up
// the spare height below, which keeps the panel at the top of the column.
QWidget* page(QWidget* panel, const QString& key) {
    QVBoxLayout* col = nullptr;
    QWidget* p = column(col);
    p->setObjectName(key);
    col->addWidget(panel);
    col->addStretch(1);
    return p;
}

// The icon is handed over only when the panel isn't busy, so for a busy panel the icon argument
// has no effect, while the colour is still passed on. The title carries the same value key in
// every state, whichever panel is shown.
QWidget* statusPanel(AppIcon icon, const QColor& colour, bool busy, const QString& title, const QString& description,
                     QList<QWidget*> details, QList<QWidget*> actions) {
    AppStatusPanelArgs args;
    args.busy = busy;
    if (!busy) args.icon = AppIcons::icon(icon, colour, AppStatusPanel::kIconSize);
    args.iconColor = colour;
    args.title = title;
    args.description = description;
    args.details = std::move(details);
    args.actions = std::move(actions);
    args.valueKey = QStringLiteral("wallet_ext_result_title");
    return new AppStatusPanel(args);
}

// Picks the tone when called and doesn't follow a later theme change; a panel gets the other
// colour when it is built again. Both values are opaque ARGB, a light orange for dark themes and a
// dark one for light themes.
QColor amber() {
    const ThemeColor& theme = presentThemeColor();
    return theme.isDark() ? QColor::fromRgba(0xFFFFB454) : QColor::fromRgba(0xFFA34A00);
}

// The alerts of external payments of this net, each with its explorer link and dismissal.
QWidget* alertList(WalletSendController& c) {
    WalletSendExt& ext = c.ext();
    // Null means there is nothing to show, so callers have to test the result before adding it to
    // a layout.
    if (ext.alerts().get().isEmpty()) return nullptr;
    // The callbacks below can be called long after this function has returned. QPointer turns null
    // once the WalletSendExt is destroyed, and each callback then does nothing or gives an empty
    // link.
    QPointer<WalletSendExt> guard(&ext);
    WalletExtAlertsArgs args;
    args.alerts = ext.alerts().get();
    args.urlOf = [guard](const ExtAlert& a) { return guard ? guard->txUrl(a.network, a.txid).value_or(QString()) : QString(); };
    args.onOpen = [guard](QString url) {
        if (guard) guard->openTx(url);
    };
    args.onDismiss = [guard](ExtAlert a) {
        if (guard) guard->dismissAlert(a);
    };
    QWidget* box = walletExtAlerts(std::move(args));
    box->setObjectName(QStringLiteral("wallet_send_ext_alerts"));
    return box;
}

// What the flow adds under a result: alerts, blocks, the lookup, errors and notices.
QList<QWidget*> flowNotices(WalletSendController& c, const ExtSendView& v) {
    // The order of the blocks below is the order on the page: alerts, what blocks the flow, the
    // lookup's note, the error, then the notice. Several can appear together, since each is tested
    // by itself.
    QList<QWidget*> out;
    WalletSendExt& ext = c.ext();
    if (QWidget* alerts = alertList(c)) out << alerts;
    QPointer<WalletSendExt> guard(&ext);
    // blocked holds one word, so this notice and the next exclude each other. This one offers a
    // way out through openRebind(), the other has no action of its own; resultPage() reacts to
    // "network_gone" as well, by changing its buttons.
    if (v.blocked == QLatin1String("unbound"))
        out << appNotice(QStringLiteral("wallet_ext_unbound_blocked"),
                         zk::tr(QStringLiteral("wallet_ext_unbound_blocked")), NoticeTone::warn)
                   .action(zk::tr(QStringLiteral("wallet_ext_rebind")), QStringLiteral("wallet_ext_rebind"),
                           [guard] {
                               if (guard) guard->openRebind();
                           })
                   .make();
    if (v.blocked == QLatin1String("network_gone"))
        out << appNotice(QStringLiteral("wallet_ext_network_gone"), zk::tr(QStringLiteral("wallet_ext_network_gone")),
                         NoticeTone::warn)
                   .make();
    if (!v.note.isEmpty()) {
        // "Not found yet" is an interim answer and gets the mild info tone; other notes from the
        // lookup are shown as warnings.
        const bool notYet = v.note == QLatin1String("wallet_ext_not_found_yet");
        out << appNotice(QStringLiteral("wallet_ext_lookup"), WalletSendExt::textOf(v.note),
                         notYet ? NoticeTone::info : NoticeTone::warn)
                   .make();
    }
    if (!v.error.isEmpty())
        out << appNotice(QStringLiteral("wallet_ext_result_error"), v.error, NoticeTone::danger).make();
    // This notice has its own object name and the danger tone, so it is split off from the general
    // case below.
    if (v.notice == QLatin1String("wallet_ext_cleared_sent")) {
        out << appNotice(QStringLiteral("wallet_ext_cleared_sent"), WalletSendExt::textOf(v.notice), NoticeTone::danger)
                   .make();
    } else if (!v.notice.isEmpty() && v.notice != QLatin1String("wallet_ext_tx_mismatch")) {
        // The mismatch notice was left out by the condition above because resultPage() puts it at
        // the top of the mismatch panel itself; without that exception it would appear twice. Of
        // the notices that remain, a late hash is plain information and the others are warnings.
        const bool late = v.notice == QLatin1String("wallet_ext_late_hash");
        out << appNotice(QStringLiteral("wallet_ext_result_notice"), WalletSendExt::textOf(v.notice),
                         late ? NoticeTone::info : NoticeTone::warn)
                   .make();
    }
    return out;
}

QPushButton* explorer(WalletSendController& c, const QString& network, const QString& txid) {
    WalletSendExt& ext = c.ext();
    // Not every network or id yields a link. Null is returned then, and callers add the button
    // only after testing for it.
    const std::optional<QString> url = ext.txUrl(network, txid);
    if (!url) return nullptr;
    QPushButton* b = button(QStringLiteral("wallet_send_explorer"), QStringLiteral("wallet_send_explorer"), QStringLiteral("outlined"));
    QPointer<WalletSendExt> guard(&ext);
    // The link is copied into the handler, so the button opens the address it was built for even
    // if the flow's record changes before the page is rebuilt.
    const QString link = *url;
    QObject::connect(b, &QPushButton::clicked, b, [guard, link] {
        if (guard) guard->openTx(link);
    });
    return b;
}

QPushButton* clearButton(WalletSendController& c) {
    WalletSendExt& ext = c.ext();
    QPushButton* b = button(QStringLiteral("wallet_ext_clear"), QStringLiteral("wallet_ext_clear"), QStringLiteral("dangerOutlined"));
    // This is a snapshot of two conditions: clearing must be allowed and no lookup may be running.
    // canClear() can change with time alone, which is why ResultHost rebuilds on tick() as well as
    // on checking().
    b->setEnabled(ext.canClear() && !ext.checking().get());
    QPointer<WalletSendExt> guard(&ext);
    QObject::connect(b, &QPushButton::clicked, b, [guard] {
        if (guard) guard->requestClear();
    });
    return b;
}

// Guards the controller, not the WalletSendExt as the other buttons here do, because finish()
// belongs to the controller.
QPushButton* finishButton(WalletSendController& c) {
    QPushButton* b = button(QStringLiteral("wallet_done"), QStringLiteral("wallet_send_finish"), QStringLiteral("filled"));
    QPointer<WalletSendController> guard(&c);
    QObject::connect(b, &QPushButton::clicked, b, [guard] {
        if (guard) guard->finish();
    });
    return b;
}

// Joins the notices and the payment's rows into one widget, so the panel receives a single detail
// with its own spacing. With an empty notice list the summary stands alone, without the extra gap.
QWidget* withSummary(WalletSendController& c, QList<QWidget*> notices, const ExtPendingTx& tx) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    for (QWidget* n : notices) col->addWidget(n);
    if (!notices.isEmpty()) col->addSpacing(4);
    col->addWidget(pendingSummary(c, tx));
    return box;
}

// The panel the flow's latest view asks for.
QWidget* resultPage(WalletSendController& c) {
    // Chooses the page in two steps. A view of kind done gives the final page, confirmed or
    // failed; a view of kind result is split by the state of its record into submitted, mismatch
    // and everything else. Before there is a usable view, a loading page is returned.
    WalletSendExt& ext = c.ext();
    const ThemeColor& theme = presentThemeColor();
    const std::optional<ExtSendView>& view = ext.view().get();
    // The record test comes before the dereference below and has to stay there. A view of another
    // kind, such as one left from an earlier step, also ends up on the loading page.
    if (!view || !view->record || (view->kind != ExtSendView::Kind::done && view->kind != ExtSendView::Kind::result)) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("wallet_send_ext_result"));
        auto* col = new QVBoxLayout(box);
        col->addStretch(1);
        col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
        col->addWidget(text(zk::tr(QStringLiteral("loading")), {}, QStringLiteral("secondary")), 0, Qt::AlignHCenter);
        col->addStretch(2);
        return box;
    }
    const ExtPendingTx& tx = *view->record;
    QList<QWidget*> actions;
    if (view->kind == ExtSendView::Kind::done) {
        // "confirmed" is the single outcome treated as success; any other text, an empty one
        // included, gives the failed title, icon and notice.
        const bool confirmed = view->outcome == QLatin1String("confirmed");
        QList<QWidget*> details;
        if (!confirmed)
            details << appNotice(QStringLiteral("wallet_ext_tx_failed"), zk::tr(QStringLiteral("wallet_ext_tx_failed")),
                                 NoticeTone::danger)
                           .make();
        // The id is taken from the view, not from the record, and the explorer button below uses
        // the same one, so the row and the link can't disagree.
        details << summary(c, tx.amount, tx.decimals, tx.network, tx.symbol, tx.to, view->txid);
        if (!view->txid.isEmpty())
            if (QPushButton* b = explorer(c, tx.network, view->txid)) actions << b;
        actions << finishButton(c);
        QWidget* panel = confirmed ? statusPanel(AppIcon::checkCircle, theme.successText(), false,
                                                 zk::tr(QStringLiteral("wallet_ext_confirmed_title")), {}, details, actions)
                                   : statusPanel(AppIcon::error, theme.dangerAction(), false,
                                                 zk::tr(QStringLiteral("wallet_ext_failed_title")), {}, details, actions);
        // A failed payment shares its page name with the unfinished states; the "done" name is
        // reserved for a confirmed one.
        return page(panel, confirmed ? QStringLiteral("wallet_send_ext_done") : QStringLiteral("wallet_send_ext_result"));
    }
    const bool gone = view->blocked == QLatin1String("network_gone");
    QWidget* panel = nullptr;
    // The transaction has been submitted and its outcome is open, so the panel is busy. If the
    // network is gone, the busy state ends, the warning icon takes its place and the clear button
    // appears; while the network is known, clearing isn't offered here.
    if (tx.state == ExtPendingState::submitted) {
        if (!tx.txid.isEmpty())
            if (QPushButton* b = explorer(c, tx.network, tx.txid)) actions << b;
        if (gone) actions << clearButton(c);
        panel = statusPanel(AppIcon::warning, amber(), !gone, zk::tr(QStringLiteral("wallet_send_done_title")), {},
                            {withSummary(c, flowNotices(c, *view), tx)}, actions);
    } else if (tx.state == ExtPendingState::mismatch) {
        // The mismatch message is added by hand so that it comes first, ahead of alerts and
        // errors; flowNotices() leaves out the notice with the same key.
        QList<QWidget*> notices{appNotice(QStringLiteral("wallet_ext_tx_mismatch"),
                                          zk::tr(QStringLiteral("wallet_ext_tx_mismatch")), NoticeTone::danger)
                                    .make()};
        notices << flowNotices(c, *view);
        if (!tx.txid.isEmpty())
            if (QPushButton* b = explorer(c, tx.network, tx.txid)) actions << b;
        actions << clearButton(c);
        panel = statusPanel(AppIcon::error, theme.dangerAction(), false, zk::tr(QStringLiteral("wallet_ext_mismatch_title")), {},
                            {withSummary(c, notices, tx)}, actions);
    } else {
        // Reached for every state other than submitted and mismatch: it isn't known whether the
        // payment was sent. The user can look it up, reopen the wallet where that is possible, or
        // clear the record once clearButton() is enabled.
        const bool checking = ext.checking().get();
        QPushButton* check = button(QStringLiteral("wallet_ext_check_sent"), QStringLiteral("wallet_ext_check_sent"),
                                    QStringLiteral("filled"));
        if (checking) check->setText(QStringLiteral("…"));
        // Disabled during a lookup, so a second one can't be started from this button, and also
        // when the network is gone. The handler doesn't check again, so the button's state is what
        // holds clicks back until the rebuild.
        check->setEnabled(!checking && !gone);
        QPointer<WalletSendExt> guard(&ext);
        QObject::connect(check, &QPushButton::clicked, check, [guard] {
            if (guard) guard->requestCheckSent();
        });
        actions << check;
        if (ext.canReopen()) {
            QPushButton* reopen = button(QStringLiteral("wallet_ext_reopen"), QStringLiteral("wallet_ext_reopen"), QStringLiteral("outlined"));
            QObject::connect(reopen, &QPushButton::clicked, reopen, [guard] {
                if (guard) guard->reopen();
            });
            actions << reopen;
        }
        actions << clearButton(c);
        panel = statusPanel(AppIcon::warning, amber(), false, zk::tr(QStringLiteral("wallet_ext_unknown_title")),
                            zk::tr(QStringLiteral("wallet_ext_unknown_desc")), {withSummary(c, flowNotices(c, *view), tx)}, actions);
    }
    return page(panel, QStringLiteral("wallet_send_ext_result"));
}

// Rebuilds the result as the flow reports, the clock allows clearing or a lookup runs.
class ResultHost : public QWidget {
public:
    // Builds the page once directly, so that it has content before the first change arrives. The
    // four subscriptions are bound to this widget and cover the values resultPage() reads; a new
    // value used there needs its own subscription, or the page will go stale.
    explicit ResultHost(WalletSendController& c) : m_c(c) {
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(0, 0, 0, 0);
        WalletSendExt& ext = c.ext();
        rebuild();
        ext.view().changes(this, [this](const auto&) { schedule(); });
        ext.tick().changes(this, [this](int) { schedule(); });
        ext.checking().changes(this, [this](bool) { schedule(); });
        ext.alerts().changes(this, [this](const auto&) { schedule(); });
    }

private:
    void schedule() {
        // A button's own click may be what changed the state: rows go on the next turn.
        if (m_pending) return;
        // Merges changes from one turn of the event loop. If the view, the lookup flag and the
        // tick change together, the first call sets the flag and starts the timer, the other two
        // return, and a single rebuild shows the latest values.
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the rebuild, so a change reported while the page is being built
            // schedules another pass instead of being lost.
            m_pending = false;
            rebuild();
        });
    }
    void rebuild() {
        // The old page is cleared before the new one is added, so the column doesn't collect
        // pages. No pointer to a widget inside the page may be kept across this call.
        clearLayoutLater(m_col);
        m_col->addWidget(resultPage(m_c));
    }

    // A plain reference, read again on every rebuild, so the controller has to outlive this
    // widget; the QPointers protect the buttons' handlers, not this member.
    WalletSendController& m_c;
    QVBoxLayout* m_col = nullptr;
    bool m_pending = false;
};

}  // namespace wallet_send_ext_views_detail

// Adds its parts to col from top to bottom: the payer tile, the alerts, then the notices about an
// external payer. It reads current values and subscribes to nothing, so the form has to call it
// again when it rebuilds.
void addWalletExtFormParts(WalletSendController& c, QVBoxLayout* col, QWidget* page) {
    namespace d = wallet_send_ext_views_detail;
    Q_UNUSED(page);
    WalletSendExt& ext = c.ext();
    QPointer<WalletSendExt> guard(&ext);
    QPointer<WalletSendController> owner(&c);
    // The payer is passed through live() once, and the same result feeds the tile, its asset line
    // and the wallet name in the connect notice, so the three agree.
    const WalletSource payer = ext.live(c.payer().get());
    if (c.payerSelectable()) {
        WalletSourceTileArgs args;
        args.source = payer;
        args.compact = true;
        args.asset = ext.walletAsset(payer).value_or(QString());
        // Whether a payment is being prepared is checked at the tap, not when the tile is built,
        // because preparing may start while the tile is already on screen.
        args.onTap = [owner] {
            if (owner && !owner->preparing().get()) owner->requestPickPayer();
        };
        auto* card = new AppFormCard;
        card->setObjectName(QStringLiteral("wallet_send_payer"));
        auto* tile = new WalletSourceTile(std::move(args));
        tile->setObjectName(QStringLiteral("wallet_send_payer_tile"));
        card->addChild(tile);
        col->addWidget(card);
    }
    if (QWidget* alerts = d::alertList(c)) col->addWidget(alerts);
    // The alerts come before this return on purpose of order: they concern earlier external
    // payments and show for whichever payer is chosen now. The notices below make sense for an
    // external payer alone.
    if (!c.payerIsExternal()) return;
    // The address is copied into the action, so the button connects the account named when the
    // notice was built, even if the wallet switches accounts again in the meantime.
    if (const QString unbound = ext.unboundAddress().get(); !unbound.isEmpty())
        col->addWidget(appNotice(QStringLiteral("wallet_ext_account_changed"),
                                 zk::tr(QStringLiteral("wallet_ext_account_changed")), NoticeTone::warn)
                           .action(zk::tr(QStringLiteral("wallet_ext_bind_this")),
                                   QStringLiteral("wallet_ext_bind_this"),
                                   [guard, unbound] {
                                       if (guard) guard->openConnect(unbound);
                                   })
                           .make());
    // Zero means that no similar recent payment was found. Otherwise the value is milliseconds
    // since the epoch, shown in local time: 1700000000000 reads 2023-11-14 22:13 where local time
    // is UTC.
    if (const qint64 at = ext.sameRecentAt().get(); at > 0)
        col->addWidget(appNotice(QStringLiteral("wallet_send_ext_same_recent"),
                                 zk::tr(QStringLiteral("wallet_ext_same_recent"),
                                        {{QStringLiteral("time"), QDateTime::fromMSecsSinceEpoch(at).toString(
                                                                      QStringLiteral("yyyy-MM-dd HH:mm"))}}))
                           .icon(AppIcon::history)
                           .make());
    if (ext.unavailable().get())
        col->addWidget(appNotice(QStringLiteral("wallet_send_ext_paused"),
                                 zk::tr(QStringLiteral("wallet_ext_send_paused")), NoticeTone::warn)
                           .make());
    if (c.payerNotConnected())
        col->addWidget(appNotice(QStringLiteral("wallet_send_ext_connect"),
                                 zk::tr(QStringLiteral("wallet_ext_not_connected"),
                                        {{QStringLiteral("wallet"), walletSourceName(payer)}}),
                                 NoticeTone::warn)
                           .action(zk::tr(QStringLiteral("wallet_ext_connect_now")),
                                   QStringLiteral("wallet_ext_connect_now"),
                                   [guard] {
                                       if (guard) guard->openConnect();
                                   })
                           .make());
}

QWidget* walletExtWaitPanel(WalletSendController& c) {
    namespace d = wallet_send_ext_views_detail;
    WalletSendExt& ext = c.ext();
    QList<QWidget*> details;
    // The plan may be absent, in which case the panel has no summary but keeps its buttons. The
    // empty last argument leaves out the transaction id row, as there is no id at this stage.
    if (const std::optional<WalletExtPlan>& plan = ext.plan().get())
        details << d::summary(c, plan->intent.amount, plan->token.decimals, plan->network.key, plan->token.symbol, plan->intent.to, {});
    QList<QWidget*> actions;
    QPointer<WalletSendExt> guard(&ext);
    // Reopening is the main action where it is possible; cancel is added in either case, so the
    // user isn't left on this page without a way out.
    if (ext.canReopen()) {
        QPushButton* reopen = d::button(QStringLiteral("wallet_ext_reopen"), QStringLiteral("wallet_ext_reopen"), QStringLiteral("filled"));
        QObject::connect(reopen, &QPushButton::clicked, reopen, [guard] {
            if (guard) guard->reopen();
        });
        actions << reopen;
    }
    QPushButton* cancel = d::button(QStringLiteral("wallet_ext_cancel_wait"), QStringLiteral("wallet_ext_cancel_wait"), QStringLiteral("outlined"));
    QObject::connect(cancel, &QPushButton::clicked, cancel, [guard] {
        if (guard) guard->cancelWait();
    });
    actions << cancel;
    QWidget* panel = d::statusPanel(AppIcon::hourglass, presentThemeColor().primary(), true,
                                    zk::tr(QStringLiteral("wallet_ext_wait_tx"), {{QStringLiteral("wallet"), ext.walletName()}}),
                                    zk::tr(QStringLiteral("wallet_ext_wait_tx_desc")), details, actions);
    return d::page(panel, QStringLiteral("wallet_send_ext_wait"));
}

// The host is returned without a parent, so the caller has to place it in a layout or otherwise
// take ownership.
QWidget* walletExtResultPanel(WalletSendController& c) { return new wallet_send_ext_views_detail::ResultHost(c); }

QWidget* walletExtErrorAction(WalletSendController& c) {
    namespace d = wallet_send_ext_views_detail;
    WalletSendExt& ext = c.ext();
    // Null when the stored state isn't corrupt, which is the usual case, so the caller must test
    // the result. The button asks for recovery through requestRecover() and changes nothing
    // itself.
    if (!ext.corrupt().get()) return nullptr;
    QPushButton* reset = d::button(QStringLiteral("wallet_ext_pending_reset"), QStringLiteral("wallet_send_ext_reset"), QStringLiteral("text"));
    QPointer<WalletSendExt> guard(&ext);
    QObject::connect(reset, &QPushButton::clicked, reset, [guard] {
        if (guard) guard->requestRecover();
    });
    return reset;
}

// Not a coroutine itself: the sheet is built and presented during the call, and the returned task
// delivers the answer later. Both early exits, no plan and no overlay entry, answer cancelled
// through a task that is already finished.
QCoro::Task<WalletConfirmResult> showWalletExtConfirmSheet(OverlayHost* host, WalletSendController* controller) {
    namespace d = wallet_send_ext_views_detail;
    WalletSendExt& ext = controller->ext();
    // A copy, unlike the reference in walletExtWaitPanel(), so the rows built below all describe
    // the same plan. The sheet doesn't redraw for a changed plan; it is closed when the plan is
    // cleared.
    const std::optional<WalletExtPlan> plan = ext.plan().get();
    if (!plan) return readyTask(WalletConfirmResult::cancelled);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("wallet_confirm_body"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    // The fee is paid in the network's native coin, so its amounts use these decimals and this
    // symbol, even when the payment is in a token with different decimals.
    const WalletToken native = plan->network.native;
    const std::optional<WalletSendPreset>& preset = controller->preset();
    // The banner needs both a peer and a known source; a preset from elsewhere opens the sheet
    // without it.
    if (preset && !preset->peer.isEmpty() && (preset->source == QLatin1String("chat") || preset->source == QLatin1String("news")))
        rows->addWidget(
            appNotice(QStringLiteral("wallet_confirm_banner"),
                      zk::tr(preset->source == QLatin1String("chat") ? QStringLiteral("wallet_confirm_banner_chat")
                                                                     : QStringLiteral("wallet_confirm_banner_news"),
                             {{QStringLiteral("name"), preset->name}}),
                      NoticeTone::warn)
                .icon(AppIcon::person)
                .make());
    rows->addWidget(d::field(QStringLiteral("wallet_send_network"), d::text(plan->network.name, QStringLiteral("wallet_confirm_network"))));
    const WalletSource payer = ext.live(controller->payer().get());
    WalletSourceTileArgs payerRow;
    payerRow.source = payer;
    payerRow.compact = true;
    payerRow.asset = ext.walletAsset(payer).value_or(QString());
    auto* payerTile = new WalletSourceTile(std::move(payerRow));
    payerTile->setObjectName(QStringLiteral("wallet_confirm_payer"));
    rows->addWidget(d::field(QStringLiteral("wallet_send_payer"), payerTile));
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_confirm_addr_card"));
    card->addChild(d::field(QStringLiteral("wallet_send_to"), d::text(plan->intent.to, QStringLiteral("wallet_confirm_to"), {}, true)));
    rows->addWidget(card);
    QLabel* amount = d::text(d::amountText(plan->intent.amount, plan->token.decimals, plan->token.symbol), QStringLiteral("wallet_confirm_amount"));
    QFont big = amount->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    amount->setFont(big);
    rows->addWidget(d::field(QStringLiteral("wallet_send_amount"), amount));
    rows->addWidget(d::field(QStringLiteral("wallet_ext_fee_estimate"),
                             d::text(d::amountText(plan->estimatedFee, native.decimals, native.symbol), QStringLiteral("wallet_confirm_fee"))));
    if (plan->feeWarnOnly) {
        // What the native coin lacks for the fee (and a native amount), by the page's balance.
        const QList<WalletBalance> balances = controller->balances().get().value(plan->network.key);
        // A missing or unreadable balance counts as zero, which makes the shortfall larger rather
        // than hiding it. These sums stay in the coin's smallest unit, and BigInt keeps them exact
        // beyond 64 bits.
        const BigInt have = parseBigInt(walletNativeBalanceOf(balances).value_or(QStringLiteral("0"))).value_or(BigInt(0));
        const BigInt fee = parseBigInt(plan->estimatedFee).value_or(BigInt(0));
        // An empty contract marks the native coin, where amount and fee come out of the same
        // balance. With a balance of 5, an amount of 4 and a fee of 3, the need is 7 and the
        // shortfall 2. For a token the fee alone counts: a balance of 1 against a fee of 3 also
        // gives 2.
        const BigInt need = plan->token.contract.isEmpty() ? parseBigInt(plan->intent.amount).value_or(BigInt(0)) + fee : fee;
        // Held at zero, so a balance that covers the need can't produce a negative amount in the
        // text.
        const BigInt shortBy = need > have ? BigInt(need - have) : BigInt(0);
        rows->addWidget(
            appNotice(QStringLiteral("wallet_confirm_fee_warn"),
                      zk::tr(QStringLiteral("wallet_send_fee_short"),
                             {{QStringLiteral("amount"), amountTrimmed(shortBy, saturatedInt(native.decimals)) +
                                                             QLatin1Char(' ') + native.symbol}}),
                      NoticeTone::warn)
                .make());
    }
    if (plan->firstTime)
        rows->addWidget(appNotice(QStringLiteral("wallet_confirm_first"),
                                  zk::tr(QStringLiteral("wallet_send_first_time")), NoticeTone::warn)
                            .make());
    rows->addWidget(
        appNotice(QStringLiteral("wallet_confirm_ext_note"),
                  zk::tr(QStringLiteral("wallet_ext_confirm_note"), {{QStringLiteral("wallet"), plan->walletName}}))
            .make());
    QLabel* error = d::text({}, QStringLiteral("wallet_confirm_error"), QStringLiteral("danger"));
    rows->addWidget(error);
    // Errors can arrive while the sheet is open, so this row is subscribed instead of built once.
    // It hides on an empty text and would otherwise leave a gap above the button.
    controller->formError().subscribe(error, [error](const QString& t) {
        error->setText(t);
        error->setVisible(!t.isEmpty());
    });
    auto* confirm = new QPushButton(zk::tr(QStringLiteral("wallet_send_confirm")));
    confirm->setObjectName(QStringLiteral("wallet_send_confirm"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    confirm->setMinimumHeight(44);
    // Disabling the button while confirming keeps a second click from asking for the same payment
    // again. It becomes usable again when the flag falls, for instance after an error that leaves
    // the sheet open.
    controller->confirming().subscribe(confirm, [confirm](bool busy) {
        confirm->setEnabled(!busy);
        confirm->setText(zk::tr(busy ? QStringLiteral("wallet_send_confirming") : QStringLiteral("wallet_send_confirm")));
    });
    QPointer<WalletSendExt> guard(&ext);
    QObject::connect(confirm, &QPushButton::clicked, confirm, [guard] {
        // The click asks for confirmation but doesn't close the sheet; the phase watcher below
        // does that once the payment has left the form.
        if (guard) guard->requestConfirm();
    });
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("wallet_send_confirm_title"));
    args.subtitle = zk::tr(QStringLiteral("wallet_send_confirm_desc"));
    args.children = {body};
    args.footer = confirm;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("wallet_confirm_sheet"));
    OverlayEntry* entry = AppFormSheet::present(sheet, host);
    if (!entry) return readyTask(WalletConfirmResult::cancelled);
    walletHoldWhileConfirming(entry, controller);
    // Several events can end the sheet, and the entry may be gone by the time one of them fires,
    // so every handler tests this pointer first. The entry is also the context of the connections,
    // which ties them to its lifetime.
    QPointer<OverlayEntry> held(entry);
    // Without the controller nothing could answer the sheet any more. It is finished without a
    // value, which the fallback at the end turns into cancelled.
    QObject::connect(controller, &QObject::destroyed, entry, [held] {
        if (held) held->finish();
    });
    // The payment left the form (the wallet is asked, or it ended): the confirmation went through.
    controller->phase().changes(entry, [held](WalletSendPhase phase) {
        // A change that arrives with the phase still at form is ignored, so a failed attempt that
        // stays on the form leaves the sheet open.
        if (held && phase != WalletSendPhase::form) held->finish(WalletConfirmResult::confirmed);
    });
    // A cleared plan leaves nothing to confirm, so the sheet ends without a value. A plan replaced
    // by another one doesn't close it.
    ext.plan().changes(entry, [held](const std::optional<WalletExtPlan>& now) {
        if (held && !now) held->finish();
    });
    // The controller clears the plan when the sheet closes without a confirmation.
    return overlayAnswerOr<WalletConfirmResult>(overlayEntryAnswer(entry), WalletConfirmResult::cancelled);
}

}  // namespace zk
