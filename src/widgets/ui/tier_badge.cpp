#include "widgets/ui/tier_badge.h"

#include "core/translator.h"
#include "themes/themes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zk {

namespace tier_badge_detail {

struct TypeRow {
    AccountType type;
    int code;
    const char* labelKey;
    QRgb base;
};

constexpr QRgb kPersonal = 0xFF1E88E5;

constexpr TypeRow kTypes[] = {
    {AccountType::personal, 1, "tier_personal", kPersonal},
    {AccountType::group, 2, "tier_group", 0xFF2E7D32},
    {AccountType::company, 3, "tier_company", 0xFF6A1B9A},
    {AccountType::merchant, 4, "tier_merchant", 0xFFEF6C00},
};

const TypeRow* rowOf(AccountType type) {
    for (const TypeRow& r : kTypes)
        if (r.type == type) return &r;
    return nullptr;
}

double relativeLuminance(const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

}  // namespace tier_badge_detail

int accountTypeCode(AccountType type) {
    const auto* row = tier_badge_detail::rowOf(type);
    return row ? row->code : 0;
}

AccountType accountTypeOf(int code) {
    for (const auto& r : tier_badge_detail::kTypes)
        if (r.code == code) return r.type;
    return AccountType::undefined;
}

TierBadge::TierBadge(int type, int rank, bool pro, int size, QWidget* parent)
    : QWidget(parent), m_type(accountTypeOf(type)), m_rank(rank), m_pro(pro), m_size(std::max(1, size)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QStringList parts{typeLabel(m_type),
                      zk::tr(QStringLiteral("tier_level"), {{QStringLiteral("n"), QString::number(level(m_rank))}})};
    if (m_pro) parts << zk::tr(QStringLiteral("tier_pro"));
    setAccessibleName(parts.join(QLatin1Char(' ')));
    if (!visible(m_pro, m_rank, m_type)) {
        setFixedSize(0, 0);
        setVisible(false);
    } else {
        setFixedSize(sizeHint());
    }
}

int TierBadge::level(int rank) { return std::clamp(rank, 1, 10); }

bool TierBadge::visible(bool pro, int rank, AccountType type) {
    if (type == AccountType::undefined) return false;
    if (pro || type != AccountType::personal) return true;
    return level(rank) >= 2;
}

int TierBadge::tierOf(int rank) { return (level(rank) - 1) / 2; }

QColor TierBadge::colorFor(AccountType type, int rank, bool dark) {
    const auto* row = tier_badge_detail::rowOf(type);
    const QColor base = QColor::fromRgba(row ? row->base : tier_badge_detail::kPersonal).toHsl();
    const int tier = tierOf(rank);
    const double step = dark ? -0.14 + 0.07 * tier : 0.14 - 0.07 * tier;
    const double l = std::clamp(base.lightnessF() + step, 0.18, 0.82);
    return QColor::fromHslF(base.hslHueF(), base.hslSaturationF(), l, base.alphaF()).toRgb();
}

QString TierBadge::typeLabel(AccountType type) {
    const auto* row = tier_badge_detail::rowOf(type);
    return row ? zk::tr(QString::fromLatin1(row->labelKey)) : QString();
}

std::optional<AppIcon> TierBadge::iconOf(AccountType type) {
    switch (type) {
        case AccountType::personal:
            return AppIcon::person;
        case AccountType::group:
            return AppIcon::groups;
        case AccountType::company:
            return AppIcon::business;
        case AccountType::merchant:
            return AppIcon::storefront;
        case AccountType::undefined:
            break;
    }
    return std::nullopt;
}

QColor TierBadge::onColor(const QColor& color) {
    if (tier_badge_detail::relativeLuminance(color) > 0.5) return QColor(0, 0, 0, std::lround(0.87 * 255));
    return Qt::white;
}

int TierBadge::overhang() const { return m_pro ? static_cast<int>(std::ceil(0.16 * m_size)) : 0; }

QSize TierBadge::sizeHint() const {
    if (!visible(m_pro, m_rank, m_type)) return {0, 0};
    return {m_size + overhang(), m_size + overhang()};
}

void TierBadge::paintEvent(QPaintEvent*) {
    if (!visible(m_pro, m_rank, m_type)) return;
    const ThemeColor& theme = presentThemeColor();
    const QColor tier = colorFor(m_type, m_rank, theme.isDark());
    const QColor page = theme.surface();
    const double s = m_size;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Circle with a 1.5-point ring in the page colour.
    p.setPen(QPen(page, 1.5));
    p.setBrush(tier);
    p.drawEllipse(QRectF(0.75, 0.75, s - 1.5, s - 1.5));
    if (const auto icon = iconOf(m_type)) {
        const int is = std::max(1, static_cast<int>(std::lround(0.58 * s)));
        const QPixmap pm = AppIcons::pixmap(*icon, onColor(tier), is, devicePixelRatioF());
        p.drawPixmap(QRectF((s - is) / 2, (s - is) / 2, is, is), pm, QRectF(pm.rect()));
    }
    if (m_pro) {
        const double d = 0.56 * s;
        const double far = s + 0.16 * s;
        const QRectF mark(far - d, far - d, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(page);
        p.drawEllipse(mark);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(0.38 * s))));
        p.setFont(f);
        p.setPen(tier);
        p.drawText(mark, Qt::AlignCenter, QStringLiteral("V"));
    }
}

}  // namespace zk
