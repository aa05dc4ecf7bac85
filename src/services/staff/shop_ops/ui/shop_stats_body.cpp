#include "services/staff/shop_ops/ui/shop_stats_body.h"

#include "core/text/big_int.h"
#include "core/translator.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/pull_refresh.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

namespace shop_stats_body_detail {

QString sideOf(bool offPlatform) { return offPlatform ? QStringLiteral("off") : QStringLiteral("on"); }

QLabel* line(const QString& text, const char* role, int lines, double points) { return shopFormLine(text, role, lines, points); }

QLabel* mono(const QString& text, double points, bool muted) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(monoStyle(points));
    if (muted) l->setProperty("textRole", QStringLiteral("muted"));
    return l;
}

// A count in figures of one width, so the column's digits line up.
QLabel* count(qint64 n, const QString& key) {
    QLabel* l = line(QString::number(n), "", 1, 14);
    QFont f = l->font();
    f.setStyleHint(QFont::Monospace);  // tabular figures
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setObjectName(key);
    return l;
}

QLabel* value(const QString& text, const QString& key) {
    QLabel* l = line(text, "", 1, 14);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setObjectName(key);
    return l;
}

// A label on the left, its value on the right.
QWidget* labelled(const QString& labelKey, QWidget* value) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 3, 0, 3);
    h->setSpacing(12);
    h->addWidget(line(zk::tr(labelKey), "muted", 2, 12), 1);
    h->addWidget(value, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

// 8 points high, from the reading start to permille of the width, its outer end rounded.
class BarLine : public QWidget {
public:
    BarLine(int permille, QColor color) : m_permille(permille), m_color(color) { setFixedHeight(8); }
    int permille() const { return m_permille; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_permille <= 0) return;
        const qreal w = width() * m_permille / 1000.0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF r(rtl ? width() - w : 0, 0, w, height());
        const qreal radius = height() / 2.0;
        QPainterPath path;
        // Square at the start, round at the end.
        QRectF square = rtl ? QRectF(r.right() - qMin(w, radius), 0, qMin(w, radius), height())
                            : QRectF(r.left(), 0, qMin(w, radius), height());
        path.addRoundedRect(r, radius, radius);
        path.addRect(square);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path.simplified(), m_color);
    }

private:
    int m_permille;
    QColor m_color;
};

QList<QWidget*> groupRows(const QList<ShopStatsTotal>& totals, bool offPlatform, bool showBuyers, bool showMedians) {
    const QString side = sideOf(offPlatform);
    QList<QWidget*> rows;
    if (totals.isEmpty()) {
        QLabel* none = line(zk::tr(QStringLiteral("shopops_dash_none")), "muted", 2, 13);
        none->setObjectName(QStringLiteral("shop_stats_none_") + side);
        rows << none;
        return rows;
    }
    for (qsizetype i = 0; i < totals.size(); ++i) {
        const ShopStatsTotal& t = totals[i];
        const QString at = QLatin1Char('_') + QString::number(i);
        const auto key = [&side, &at](const char* metric) {
            return QStringLiteral("shop_stats_") + side + QLatin1Char('_') + QLatin1String(metric) + at;
        };
        if (i > 0) rows << new AppDivider;
        auto* head = new QWidget;
        auto* h = new QHBoxLayout(head);
        h->setContentsMargins(0, i > 0 ? 8 : 0, 0, 4);
        h->setSpacing(8);
        QLabel* method = line(shopOpsMethodText(t.method), "", 1, 14);
        QFont bold = method->font();
        bold.setBold(true);
        method->setFont(bold);
        h->addWidget(method);
        h->addWidget(mono(t.asset, 13, false));
        if (offPlatform) h->addWidget(new AppBadge(zk::tr(QStringLiteral("shopops_dash_off_badge")), BadgeTone::neutral));
        h->addStretch(1);
        rows << head;
        rows << labelled(QStringLiteral("shopops_dash_orders"), count(t.orders, key("orders")));
        rows << labelled(QStringLiteral("shopops_dash_paid_n"), count(t.paidN, key("paid")));
        QWidget* gmv = shopStatsMoney(t.gmv, t.asset, false);
        gmv->setObjectName(key("gmv"));
        rows << labelled(offPlatform ? QStringLiteral("shopops_dash_gmv_off") : QStringLiteral("shopops_dash_gmv"), gmv);
        QWidget* refunded = shopStatsMoney(t.refunded, t.asset, false);
        refunded->setObjectName(key("refunded"));
        rows << labelled(QStringLiteral("shopops_dash_refunded"), refunded);
        rows << labelled(QStringLiteral("shopops_dash_cancel_n"), count(t.cancelN, key("cancel")));
        rows << labelled(QStringLiteral("shopops_dash_agree_n"), count(t.agreeN, key("agree")));
        if (showBuyers) rows << labelled(QStringLiteral("shopops_dash_buyers"), count(t.buyers, key("buyers")));
        rows << labelled(QStringLiteral("shopops_dash_refund_rate"), value(shopOpsRatioText(t.refundN, t.paidN), key("rrate")));
        rows << labelled(QStringLiteral("shopops_dash_dispute_rate"), value(shopOpsRatioText(t.disputeN, t.paidN), key("drate")));
        if (showMedians && !t.judgeTimes.isEmpty())
            rows << labelled(QStringLiteral("shopops_dash_judge_p50"),
                             value(shopStatsDurationText(shopStatsMedian(t.judgeTimes)), key("judge")));
        if (showMedians && !t.qrConfTimes.isEmpty())
            rows << labelled(QStringLiteral("shopops_dash_qr_p50"),
                             value(shopStatsDurationText(shopStatsMedian(t.qrConfTimes)), key("qrconf")));
    }
    return rows;
}

QList<QWidget*> barRows(const QList<ShopStatsTotal>& totals, bool offPlatform) {
    const QString side = sideOf(offPlatform);
    const ThemeColor& tc = presentThemeColor();
    const QColor color = offPlatform ? tc.soft() : tc.primary();
    QList<QWidget*> rows;
    bool first = true;
    for (const ShopOpsBarAsset& a : ShopOpsBarRules::of(totals)) {
        QLabel* heading = mono(a.asset, 12, true);
        heading->setContentsMargins(0, first ? 0 : 10, 0, 2);
        rows << heading;
        first = false;
        for (const ShopOpsBar& b : a.bars) {
            const QString id = side + QLatin1Char('_') + QString::number(b.method) + QLatin1Char('_') + a.asset;
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("shop_bars_") + id);
            auto* col = new QVBoxLayout(row);
            col->setContentsMargins(0, 4, 0, 4);
            col->setSpacing(4);
            auto* top = new QHBoxLayout;
            top->setSpacing(8);
            top->addWidget(line(shopOpsMethodText(b.method), "", 1, 13), 1);
            QWidget* money = shopStatsMoney(b.gmv, a.asset, true);
            // The money never takes more than half the row.
            money->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
            top->addWidget(money, 1, Qt::AlignRight | Qt::AlignVCenter);
            col->addLayout(top);
            auto* bar = new BarLine(b.permille, color);
            bar->setObjectName(QStringLiteral("shop_bar_") + id);
            bar->setProperty("permille", b.permille);
            col->addWidget(bar);
            rows << row;
        }
    }
    return rows;
}

QWidget* hotCard(const QList<ShopStatsHot>& hot, const QString& prefix) {
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12));
    card->setObjectName(prefix + QStringLiteral("_hot"));
    for (qsizetype i = 0; i < hot.size(); ++i) {
        const ShopStatsHot& h = hot[i];
        auto* row = new QWidget;
        row->setObjectName(prefix + QStringLiteral("_hot_") + QString::number(i));
        auto* line1 = new QHBoxLayout(row);
        line1->setContentsMargins(0, 4, 0, 4);
        line1->setSpacing(10);
        QLabel* rank = line(QString::number(i + 1), "muted", 1, 14);
        rank->setMinimumWidth(20);
        line1->addWidget(rank);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(line(h.title.isEmpty() ? QStringLiteral("-") : h.title, "", 1, 14));
        texts->addWidget(mono(h.merchantid, 12, true));
        line1->addLayout(texts, 1);
        line1->addWidget(line(zk::tr(QStringLiteral("shopops_dash_sales"), {{QStringLiteral("n"), h.sales30d}}), "", 1, 13));
        card->addChild(row);
    }
    return card;
}

QString minorText(const QString& minor, const QString& asset) {
    const std::optional<BigInt> n = parseBigInt(minor);
    return zk::tr(QStringLiteral("shopops_minor_unit"),
                  {{QStringLiteral("n"), n ? QString::fromStdString(n->str()) : QStringLiteral("0")}, {QStringLiteral("asset"), asset}});
}

}  // namespace shop_stats_body_detail

QWidget* shopStatsMoney(const QString& minor, const QString& asset, bool small) {
    namespace d = shop_stats_body_detail;
    const double size = small ? 13 : 14;
    if (const std::optional<ShopAmount> amount = ShopOpsUnit::of(asset).amount(minor)) {
        ShopAmountTextArgs a;
        a.size = size;
        a.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return new ShopAmountText(*amount, a);
    }
    QLabel* l = d::mono(d::minorText(minor, asset), size, false);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

ShopStatsGroupCard::ShopStatsGroupCard(const QList<ShopStatsTotal>& totals, bool offPlatform, bool showBuyers,
                                       bool showMedians, QWidget* parent)
    : AppFormCard(shop_stats_body_detail::groupRows(totals, offPlatform, showBuyers, showMedians), QMargins(16, 12, 16, 12),
                  parent) {
    setObjectName(QStringLiteral("shop_stats_group_") + shop_stats_body_detail::sideOf(offPlatform));
}

ShopOpsBars::ShopOpsBars(const QList<ShopStatsTotal>& totals, bool offPlatform, QWidget* parent)
    : AppFormCard(shop_stats_body_detail::barRows(totals, offPlatform), QMargins(16, 12, 16, 12), parent) {}

ShopStatsDayTable::ShopStatsDayTable(const QList<ShopStatsDay>& days, QWidget* parent)
    : AppFormCard({}, QMargins(16, 12, 16, 12), parent) {
    namespace d = shop_stats_body_detail;
    setObjectName(QStringLiteral("shop_stats_days"));
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    const auto head = [](const char* key, Qt::Alignment align) {
        QLabel* l = d::line(zk::tr(QString::fromLatin1(key)), "muted", 1, 12);
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(head("shopops_dash_day", Qt::AlignLeft), 0, 0);
    grid->addWidget(head("shopops_dash_col_on", Qt::AlignRight), 0, 1);
    grid->addWidget(head("shopops_dash_col_off", Qt::AlignRight), 0, 2);
    int r = 1;
    for (const ShopStatsDayOrders& o : shopStatsDayOrders(days)) {
        QLabel* day = d::mono(o.day, 13, false);
        day->setObjectName(QStringLiteral("shop_stats_day_") + o.day);
        grid->addWidget(day, r, 0);
        grid->addWidget(d::count(o.on, QStringLiteral("shop_stats_day_on_") + o.day), r, 1);
        grid->addWidget(d::count(o.off, QStringLiteral("shop_stats_day_off_") + o.day), r, 2);
        ++r;
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    addChild(table);
}

ShopStatsBody::ShopStatsBody(const ShopStats& stats, ShopStatsBodyOptions options, QWidget* parent)
    : AppFormBody({}, QMargins(16, 4, 16, 32), parent) {
    namespace d = shop_stats_body_detail;
    const QString& prefix = options.keyPrefix;
    setObjectName(prefix + QStringLiteral("_list"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (options.header) addChild(options.header);
    QLabel* range = d::line(zk::tr(QStringLiteral("shopops_dash_local_day"), {{QStringLiteral("from"), stats.from}, {QStringLiteral("to"), stats.to}}),
                            "muted", 3, 12);
    range->setObjectName(prefix + QStringLiteral("_range"));
    range->setContentsMargins(0, 8, 0, 0);
    addChild(range);
    const QList<ShopStatsTotal> on = shopStatsGroup(stats.days, false);
    const QList<ShopStatsTotal> off = shopStatsGroup(stats.days, true);
    addChild(new AppFormSection(zk::tr(QStringLiteral("shopops_dash_group_on")), true, true));
    addChild(new ShopStatsGroupCard(on, false, options.showBuyers, options.showMedians));
    if (!on.isEmpty()) {
        auto* bars = new ShopOpsBars(on, false);
        bars->setObjectName(prefix + QStringLiteral("_bars_on"));
        addChild(bars);
    }
    addChild(new AppFormSection(zk::tr(QStringLiteral("shopops_dash_group_off"))));
    QLabel* note = d::line(zk::tr(QStringLiteral("shopops_dash_off_note")), "muted", 4, 12);
    note->setObjectName(prefix + QStringLiteral("_off_note"));
    note->setContentsMargins(0, 0, 0, 6);
    addChild(note);
    addChild(new ShopStatsGroupCard(off, true, options.showBuyers, options.showMedians));
    if (!off.isEmpty()) {
        auto* bars = new ShopOpsBars(off, true);
        bars->setObjectName(prefix + QStringLiteral("_bars_off"));
        addChild(bars);
    }
    if (!stats.days.isEmpty()) {
        addChild(new AppFormSection(zk::tr(QStringLiteral("shopops_dash_daily"))));
        addChild(new ShopStatsDayTable(stats.days));
    }
    if (!stats.hot.isEmpty()) {
        addChild(new AppFormSection(zk::tr(QStringLiteral("shopops_dash_hot"))));
        addChild(d::hotCard(stats.hot, prefix));
    }
    if (options.refresh) new PullRefresh(this, std::move(options.refresh));
}

}  // namespace zk
