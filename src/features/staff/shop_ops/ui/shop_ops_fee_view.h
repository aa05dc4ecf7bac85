// The fee rules section's page: a card per rule with its newest version, its
// older versions behind the history row, the edit of a rule and, in the bar,
// a new rule; both only when the fee rule flow can start, both disabled while
// one is being filed. A version block is drawn by one widget (a hundred rules
// would otherwise be a thousand labels); its rate keeps its key on a child
// object whose "text" property holds what is drawn. The cards are built as
// the list scrolls towards them, a few screens' worth at a time (a hundred
// cards of widgets took several frames), and a page drawn again builds at
// least as many as it had.
//
// Object names: "shopops_fee_page", "shopops_fr_list", "shopops_fr_new",
// "shopops_fr_error", "shopops_fr_empty", "shopops_startable_warn",
// "shopops_fr_group_<rule>", "shopops_fr_hist_<rule>", "shopops_fr_edit_<rule>",
// "shopops_fr_<rule>_<ver>", "shopops_fr_rate_<rule>_<ver>",
// "shopops_fr_state_<rule>_<ver>", "shopops_fr_inst_<rule>_<ver>",
// "admin_shop_ops_denied_rules".
#pragma once

#include "core/next_turn.h"
#include "models/staff/shop_ops/shop_ops_fee_rules.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AppInlineSpinner;
class AppRowColumn;
class ShopOpsFeeController;

// The category's name by id; unset shows "#id".
using ShopOpsFeeCategoryName = std::function<QString(qint64 catid)>;

// One version as drawn: its lines, the rate first.
class ShopOpsFeeVersionBlock : public QWidget {
    Q_OBJECT
public:
    ShopOpsFeeVersionBlock(const AdminShopFeeRule& rule, bool head, qint64 nowMs, const ShopOpsFeeCategoryName& name,
                           QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    const QStringList& lines() const { return m_texts; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Line {
        QString text;
        QFont font;
        int maxLines = 1;
        bool caption = true;
    };
    int lineHeight(const Line& line, int width) const;
    void setFonts();

    QList<Line> m_lines;
    QStringList m_texts;
    QString m_badge;
    AdminShopFeeRuleLive m_live = AdminShopFeeRuleLive::live;
    bool m_head = false;
    // Heights by width: a layout asks several widths, each worked out once.
    mutable QHash<int, int> m_heights;
};

class ShopOpsFeeView : public QWidget {
    Q_OBJECT
public:
    ShopOpsFeeView(ShopOpsFeeController& controller, ShopOpsFeeCategoryName categoryName, QWidget* parent = nullptr);

    // Cards built at a time: about a tall window's worth (a card is some 240
    // points), so a step down the list builds no more than it brings.
    static constexpr int kCardBatch = 4;

private:
    void rebuild();
    QWidget* groupCard(const QList<AdminShopFeeRule>& group, qint64 nowMs);
    // The cards up to `upTo` (at most every rule's) built at the end of the list.
    void buildCards(qsizetype upTo);
    // The next cards once the list's end is within a screen.
    void moreIfNear();

    ShopOpsFeeController& m_c;
    ShopOpsFeeCategoryName m_name;
    QVBoxLayout* m_body = nullptr;
    QScrollArea* m_list = nullptr;
    AppRowColumn* m_cards = nullptr;
    QList<QList<AdminShopFeeRule>> m_groups;
    QList<QList<AdminShopFeeRule>> m_drawn;  // the groups of the build before, until the turn after it
    qint64 m_now = 0;
    QWidget* m_newHolder = nullptr;
    QToolButton* m_new = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
    // The page drawn again on the turn after its state changed: a reply read
    // and its cards built are two turns, and several changes draw once.
    NextTurn m_redraw{this, [this] { rebuild(); }};
    NextTurn m_letGo{this, [this] { m_drawn.clear(); }};
};

}  // namespace zk
