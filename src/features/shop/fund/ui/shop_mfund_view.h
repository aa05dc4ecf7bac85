// The store funds page's body: the asset blocks with their hold and debt
// notices, the off-platform receipts, the way to the settlements, the
// statements with their day and month tabs, the export jobs and the export
// button (the owner's) or the note that only the owner exports.
//
// Object names: "shopm_fund_page", "shopm_fund_busy", "shopm_fund_error",
// "shopm_fund_body", "shopm_fund_points_empty", "shopm_fund_hold_notice_<i>",
// "shopm_fund_debt_notice_<i>", "shopm_fund_asset_<i>", "shopm_fund_<row>_<i>",
// "shopm_fund_offplat_notice", "shopm_fund_offplat", "shopm_fund_offplat_empty",
// "shopm_fund_offplat_<method>_<asset>", "shopm_fund_offplat_refunded_<m>_<a>",
// "shopm_fund_offplat_amt_<m>_<a>", "shopm_fund_settles", "shopm_fund_stmt_tabs",
// "shopm_fund_stmt_tz", "shopm_fund_stmt_loading", "shopm_fund_stmt_error",
// "shopm_fund_stmt_empty", "shopm_fund_stmt_truncated", "shopm_fund_stmt_<i>",
// "shopm_fund_stmt_offplat_<i>", "shopm_fund_stmt_paid_<i>",
// "shopm_fund_stmt_<row>_<i>", "shopm_fund_stmt_more_busy", "shopm_fund_stmt_more",
// "shopm_fund_exports", "shopm_fund_export_by_<id>", "shopm_fund_export_range_<id>",
// "shopm_fund_export_state_<id>", "shopm_fund_export_dl_<id>", "shopm_fund_export",
// "shopm_fund_export_owner_only".
#pragma once

#include "features/shop/fund/shop_mfund_controller.h"
#include "widgets/part_builder.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QScrollBar;
class QVBoxLayout;

namespace zk {

class AppRowColumn;

struct ShopMFundViewParts {
    // An amount in its unit at size points ("—" without one).
    std::function<QWidget*(const std::optional<ShopAmount>& amount, double size, bool bold, QColor color, QWidget* parent)>
        amount;
    // The icon of a pay method (the crypto coin's symbol when known).
    std::function<QWidget*(qint64 method, const QString& symbol, QWidget* parent)> payIcon;
};

class ShopMFundView : public QWidget {
    Q_OBJECT
public:
    // Statement cards wanted at first, and this many more each time the page
    // nears its end; those wanted are built over the turns after.
    static constexpr int kStmtBatch = 12;
    static constexpr int kNearEnd = 800;

    ShopMFundView(ShopMFundController& controller, ShopMFundViewParts parts, QWidget* parent = nullptr);
    // Builds the body at once (the state's changes redraw on the next turn).
    void redraw();
    // The statement cards up to count (all there are at most) wanted: built
    // over the turns after.
    void growStatements(int count);
    int statementCardsBuilt() const { return m_stmtBuilt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    QWidget* body();
    QList<QWidget*> assetSection(const ShopFundSummary& summary, const QList<ShopFundStatement>& statements);
    QList<QWidget*> offplatSection(const ShopFundSummary& summary);
    QList<QWidget*> stmtSection(const ShopMFundState& s);
    QWidget* stmtCard(const ShopFundStatement& line, int i);
    QWidget* exportsCard(const ShopMFundState& s);
    QWidget* amountRow(const QString& key, const QString& label, const std::optional<ShopAmount>& amount, double size,
                       bool bold, QColor color, bool faintLabel);
    QWidget* amount(const std::optional<ShopAmount>& amount, double size, bool bold, QColor color);

    ShopMFundController& m_c;
    ShopMFundViewParts m_parts;
    void nearEnd();
    // The wanted cards up to upTo now, and a run for the rest wanted.
    void buildStatements(int upTo);
    // The next wanted card made: whether more are wanted.
    bool makeStatement();
    void placeStatements();
    // The place of the body drawn again, once its range reaches it.
    void restorePlace(QScrollBar* bar);

    QVBoxLayout* m_area = nullptr;
    AppRowColumn* m_stmtCol = nullptr;  // the statement cards of the present body
    QList<QWidget*> m_stmtMade;  // a turn's cards, placed at its end
    PartBuilder m_grow{this};
    int m_stmtBuilt = 0;
    int m_stmtWanted = kStmtBatch;
    int m_stmtRedrawUpTo = 0;  // the cards a redraw builds at once
    int m_restoreAt = 0;  // the place to put back, 0: none
    int m_stmtTab = 0;
    bool m_pending = false;
};

}  // namespace zk
