/*
 * Offers shortcuts into the balance and wallet features on one card, or a single panel when both
 * are switched off. The card owns a controller that supplies the feature switches, the balance
 * home and the signing answer; a change of either of the last two redraws everything.
 * payHomeTransferCap() turns the home into the state of the transfer tile, and taps leave through
 * the opener in the shared deps.
 */
#include "features/money/balance/code/ui/register_pay_common_card.h"

#include "core/translator.h"
#include "services/money/balance/ui/balance_tiles.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace register_pay_common_card_detail {

QLabel* title(const QString& key, const QString& name, double points) {
    auto* l = new QLabel(zk::tr(key));
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

// Rebuilt when the home or the signing answer arrives.
class PayCommonCard : public QWidget {
public:
    // The controller is built from m_deps because deps has been moved from by then. This relies on
    // m_deps being declared before m_controller, as members are initialised in declaration order.
    // The card is the controller's parent and so deletes it.
    PayCommonCard(std::shared_ptr<const PayCommonDeps> deps, QWidget* parent)
        : QWidget(parent), m_deps(std::move(deps)), m_controller(new PayCommonController(m_deps, this)) {
        m_box = new QVBoxLayout(this);
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->setSpacing(8);
        // The card is drawn at once from what is known so far. reload() comes last, after the
        // subscriptions, so an answer that arrives during the call is not missed.
        rebuild();
        m_controller->canSign().changes(this, [this](bool) { rebuild(); });
        m_controller->home().changes(this, [this](const std::optional<BalanceHome>&) { rebuild(); });
        m_controller->reload();
    }

private:
    bool on(const char* feature) const { return m_controller->on(QString::fromLatin1(feature)); }

    // Four tiles across the card, as the shortcuts above: their labels keep their whole text.
    static QWidget* actionRow(const QList<BalanceAction>& actions) {
        CatalogGrid* grid = makeBalanceActionGrid(actions);
        grid->setMaxColumns(4);
        return grid;
    }

    void rebuild() {
        clearLayoutLater(m_box);
        const bool balance = on("balance"), wallet = on("wallet");
        // With both features off the panel replaces the card, and the early return keeps the
        // heading and tiles out.
        if (!balance && !wallet) {
            // One domain reported off is enough for the domain wording: if just the wallet's is
            // off, the panel still says so. Without a unitOff function the plain feature wording
            // is used.
            const bool unit = m_deps->unitOff &&
                              (m_deps->unitOff(QStringLiteral("balance")) || m_deps->unitOff(QStringLiteral("wallet")));
            AppStatusPanelArgs args;
            const QColor faint = presentThemeColor().onSurfaceFaint();
            args.icon = AppIcons::icon(AppIcon::block, faint, AppStatusPanel::kIconSize);
            args.iconColor = faint;
            args.title = zk::tr(unit ? QStringLiteral("feature_domain_off_title") : QStringLiteral("feature_off_title"));
            args.description = zk::tr(unit ? QStringLiteral("feature_domain_off_desc") : QStringLiteral("feature_off_desc"));
            args.valueKey = QStringLiteral("pay_home_off");
            auto* panel = new AppStatusPanel(std::move(args));
            panel->setObjectName(QStringLiteral("pay_home_off"));
            m_box->addWidget(panel);
            return;
        }
        m_box->addWidget(title(QStringLiteral("pay_common"), QStringLiteral("pay_common"), 13));
        QList<QWidget*> rows;
        const BalanceRouteOpener open = m_deps->open;
        const auto say = m_deps->say;
        if (balance) {
            rows << title(QStringLiteral("balance"), QStringLiteral("pay_common_balance"), 13);
            // Before the home has arrived this answers ok, so the tile starts enabled; the home's
            // arrival rebuilds it with the real answer.
            const BalanceCapAnswer cap = payHomeTransferCap(m_controller->home().get());
            QList<BalanceAction> actions;
            BalanceAction transfer{QStringLiteral("pay_transfer"), QStringLiteral("balance_transfer"), cap.ok, cap.reason, {}};
            const QString reason = cap.reason;
            // The answer is captured by value, so a tap acts on the same state the tile was drawn
            // with. A refused transfer does not open the page but passes its reason on to be
            // explained.
            transfer.onTap = [open, say, ok = cap.ok, reason] {
                if (ok) {
                    if (open) open(RouteId::balanceTransfer, {});
                } else {
                    balanceExplainUnavailable(reason, open, say);
                }
            };
            actions << transfer;
            // Makes a tap handler that owns copies of the opener, route and argument, since it
            // runs long after rebuild() has returned. A missing opener makes the tap do nothing.
            auto go = [open](RouteId route, std::any argument) {
                return [open, route, argument] {
                    if (open) open(route, argument);
                };
            };
            // This tile and the cards tile below open the same route and differ in the argument,
            // "qr" or "bank". It travels as a QString inside std::any, so the receiver has to cast
            // to exactly that type.
            actions << BalanceAction{QStringLiteral("pay_methods"), QStringLiteral("balance_methods"), true, {},
                                     go(RouteId::balanceMethods, QStringLiteral("qr"))};
            actions << BalanceAction{QStringLiteral("pay_entries"), QStringLiteral("balance_entries_title"), true, {},
                                     go(RouteId::balanceEntries, {})};
            actions << BalanceAction{QStringLiteral("pay_cards"), QStringLiteral("balance_cards"), true, {},
                                     go(RouteId::balanceMethods, QStringLiteral("bank"))};
            rows << actionRow(actions);
        }
        if (wallet) {
            rows << title(QStringLiteral("wallet"), QStringLiteral("pay_common_wallet"), 13);
            QList<BalanceAction> actions;
            // Sending appears once signing is known to be possible, while history does not depend
            // on it: the row has two tiles with signing and one without.
            if (m_controller->canSign().get())
                actions << BalanceAction{QStringLiteral("pay_wallet_send"), QStringLiteral("wallet_send"), true, {}, [open] {
                                             if (open) open(RouteId::mainWalletSend, {});
                                         }};
            actions << BalanceAction{QStringLiteral("pay_wallet_history"), QStringLiteral("wallet_history_title"), true, {},
                                     [open] {
                                         if (open) open(RouteId::mainWalletHistory, {});
                                     }};
            rows << actionRow(actions);
        }
        auto* card = new AppFormCard(rows, QMargins(16, 12, 16, 12));
        card->setObjectName(QStringLiteral("pay_common_card"));
        m_box->addWidget(card);
    }

    std::shared_ptr<const PayCommonDeps> m_deps;
    PayCommonController* m_controller;
    QVBoxLayout* m_box = nullptr;
};

}  // namespace register_pay_common_card_detail

// Three cases in order: no home yet counts as allowed, a home that is not enabled is refused with
// "not_open", and otherwise the home's own transfer capability decides. The enable test has to
// come first, or a closed balance would report the capability's answer instead.
BalanceCapAnswer payHomeTransferCap(const std::optional<BalanceHome>& home) {
    if (!home) return {true, {}, std::nullopt};
    if (!home->enable) return {false, QStringLiteral("not_open"), std::nullopt};
    return balanceCapOf(*home, &BalanceCaps::transfer);
}

// The card shares ownership of deps, so they stay alive as long as it does.
QWidget* makePayCommonCard(std::shared_ptr<const PayCommonDeps> deps, QWidget* parent) {
    return new register_pay_common_card_detail::PayCommonCard(std::move(deps), parent);
}

}  // namespace zk
