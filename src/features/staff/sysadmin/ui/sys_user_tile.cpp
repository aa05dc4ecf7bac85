/*
 * Draws an account's avatar, status tags and list row, and builds the tile that wraps the row in a
 * card. SysUserRow has no child widgets: its layouts hold DrawnItem placeholders, measure() gives
 * these their hints, the layouts answer with rectangles, and paintEvent() draws into them. Tags
 * start in userStatusTags(), gain the role names in setRoleTags(), and then go through measure()
 * and describe(), so sizes and accessible text change together with them. Tag sizes come from a
 * SysUserTagMeasures that rows can share. Sizing and painting must use the same fonts, paddings
 * and gaps, or text would be cut or elided in a box meant to fit it.
 */
#include "features/staff/sysadmin/ui/sys_user_tile.h"

#include "core/translator.h"
#include "features/staff/sysadmin/sys_users_controller.h"
#include "models/staff/admin/staff_rules.h"
#include "models/staff/admin/sys_state_labels.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/row_bands.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace sys_user_tile_detail {

// As AppBadge draws a tag.
constexpr int kPadX = 6, kPadY = 2, kIcon = 12, kIconGap = 3;
constexpr qreal kRadius = 6;
// The gaps of the tags' runs, the avatar's and the chevron's sizes.
constexpr int kTagGap = 4, kAvatar = 40, kChevron = 20;

// A part the row draws, placed by the row's layouts as QWidgetItem places the
// widget it stands for: that widget's hints and bounds, its alignment in the
// cell, and its height for a width where it has one.
class DrawnItem : public QLayoutItem {
public:
    explicit DrawnItem(Qt::Alignment alignment = {}) : QLayoutItem(alignment) {}

    // Only stores the sizes. Layouts cache what they asked for earlier, so a caller that changes
    // hints later must also invalidate them, as measure() does.
    void setHints(QSize hint, QSize minimum, QSize maximum = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        m_hint = hint;
        m_minimum = minimum;
        m_maximum = maximum;
    }
    // When set, it makes the item's height depend on its width; it then also replaces the hint's
    // height for a vertically aligned item.
    std::function<int(int)> heightFor;

    QSize sizeHint() const override { return m_hint; }
    QSize minimumSize() const override { return m_minimum; }
    QSize maximumSize() const override {
        // An aligned side takes any room, as QWidgetItem reports it.
        QSize s = m_maximum;
        // The wide limit lets the layout hand over the whole cell; setGeometry() then shrinks the
        // item back to its hint inside it.
        if (alignment() & Qt::AlignHorizontal_Mask) s.setWidth(QLAYOUTSIZE_MAX);
        if (alignment() & Qt::AlignVertical_Mask) s.setHeight(QLAYOUTSIZE_MAX);
        return s;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    // A box layout leaves out empty items together with their spacing. Never being empty, the tags
    // item keeps the column's 6 pixel gap even for an account without tags.
    bool isEmpty() const override { return false; }
    bool hasHeightForWidth() const override { return static_cast<bool>(heightFor); }
    int heightForWidth(int width) const override { return heightFor ? heightFor(width) : -1; }
    QRect geometry() const override { return m_rect; }
    // Turns the cell into the item's own rectangle: first limited by the maximum, then on an
    // aligned axis by the hint, then shifted. An axis with no alignment fills the cell up to the
    // maximum and is centred if room is left.
    void setGeometry(const QRect& r) override {
        QSize s = r.size().boundedTo(maximumSize());
        const Qt::Alignment a = alignment();
        if (a & Qt::AlignHorizontal_Mask) s.setWidth(std::min(s.width(), m_hint.width()));
        // The chevron, 20 by 20 and centred vertically, in a cell 60 high: the height becomes
        // min(60, 20) = 20 and y moves down by (60 - 20) / 2 = 20. The avatar, aligned to the top,
        // keeps the cell's y.
        if (a & Qt::AlignVertical_Mask) s.setHeight(std::min(s.height(), heightFor ? heightFor(s.width()) : m_hint.height()));
        int x = r.x();
        int y = r.y();
        if (a & Qt::AlignRight) x += r.width() - s.width();
        else if (!(a & Qt::AlignLeft)) x += (r.width() - s.width()) / 2;
        if (a & Qt::AlignBottom) y += r.height() - s.height();
        else if (!(a & Qt::AlignTop)) y += (r.height() - s.height()) / 2;
        m_rect = QRect(QPoint(x, y), s);
    }

private:
    QSize m_hint, m_minimum, m_maximum{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QRect m_rect;
};

// A one-line plain label's size hint for its text.
QSize labelSize(const QFont& font, const QString& text) {
    // The 2000 by 2000 box only gives the text room to be measured in; the result is the text's
    // bounding size, not the box's.
    return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).size();
}


}  // namespace sys_user_tile_detail

// Picks the colours by state, lays down the circle, then draws either the shield or the letter
// over it. The painter's state is saved at the start and restored on both ways out, so a caller
// can go on drawing with its own settings.
void paintUserAvatar(QPainter& p, const QRect& box, qint64 state, bool super, const QString& letter, const QFont& font,
                     const QColor& text, qreal dpr, AvatarDisc* disc) {
    const ThemeColor& theme = presentThemeColor();
    QColor bg;
    QColor fg;
    if (state == 2) {
        bg = theme.dangerBg();
        fg = theme.dangerAction();
    } else if (state == 3) {
        bg = theme.warnBg();
        fg = QColor(0xFF, 0x78, 0x00);
    } else {
        // Any other state uses the text colour for the letter and the same colour at 12 percent
        // opacity for the circle, so it follows the palette.
        fg = text;
        bg = fg;
        bg.setAlphaF(0.12);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    const int scale = qRound(dpr);
    // The stored circle is used only for a square box at a whole pixel ratio, where its pixels map
    // one to one. At a ratio of 1.25 the rounded scale is 1, the comparison fails and the ellipse
    // is drawn directly.
    if (disc && scale >= 1 && dpr == qreal(scale) && box.width() == box.height()) {
        const QSize px = box.size() * scale;
        // The picture is made anew when size, colour or ratio differ, so a change of state colour
        // or theme, or a move to another screen, needs no explicit reset. A box of 40 at ratio 2
        // gives an image of 80 by 80 pixels.
        if (disc->image.size() != px || disc->color != bg || disc->image.devicePixelRatio() != dpr) {
            disc->image = QImage(px, QImage::Format_ARGB32_Premultiplied);
            disc->image.setDevicePixelRatio(dpr);
            disc->image.fill(Qt::transparent);
            disc->color = bg;
            // This painter works in logical units because the image carries the ratio. It ends
            // with the block, before the image is drawn below.
            QPainter c(&disc->image);
            c.setRenderHint(QPainter::Antialiasing);
            c.setPen(Qt::NoPen);
            c.setBrush(bg);
            // A device row or two at a time: too few spans to be split.
            paintInRowBands(c, QRect(QPoint(0, 0), box.size()), std::max(1, 64 / px.width()),
                            [&](const QRect&) { c.drawEllipse(QRect(QPoint(0, 0), box.size())); });
        }
        p.drawImage(box.topLeft(), disc->image);
    } else {
        p.drawEllipse(box);
    }
    const int size = box.width();
    if (super) {
        // Half the box, centred: a box of 40 gets an icon of 20, placed 10 in from the left and
        // the top.
        const int icon = size / 2;
        p.drawPixmap(box.x() + (size - icon) / 2, box.y() + (size - icon) / 2, AppIcons::pixmap(AppIcon::shield, fg, icon, dpr));
        p.restore();
        return;
    }
    QFont f = font;
    f.setBold(true);
    // A box of 40 gives 16.8, cut to 16 pixels. The lower bound of 1 is needed because QFont takes
    // only pixel sizes above zero.
    f.setPixelSize(std::max(1, static_cast<int>(size * 0.42)));
    const QRect inner = box.adjusted(4, 4, -4, -4);
    // Scaled down to fit a wide character.
    const int wide = QFontMetrics(f).horizontalAdvance(letter);
    // With 32 pixels of inner width, a letter 40 wide at size 16 is set to 16 * 32 / 40 = 12.
    if (wide > inner.width()) f.setPixelSize(std::max(1, f.pixelSize() * inner.width() / wide));
    p.setFont(f);
    p.setPen(fg);
    p.drawText(inner, Qt::AlignCenter, letter);
    p.restore();
}

// m_letter is initialised from m_super, so m_super has to stay declared before it in the class.
UserAvatar::UserAvatar(const SysUser& user, int size, QWidget* parent)
    : QWidget(parent), m_state(user.state), m_super(user.isSuper()), m_letter(m_super ? QString() : avatarLetter(user.name)) {
    setObjectName(QStringLiteral("user-avatar"));
    setFixedSize(size, size);
}

void UserAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintUserAvatar(p, rect(), m_state, m_super, m_letter, font(), palette().color(QPalette::WindowText), devicePixelRatioF());
}

// The two state checks exclude each other, as do the two set-up checks, so an account has at most
// three tags: super administrator, one state and one set-up tag. Each key later serves as the
// badge's object name.
QList<UserTag> userStatusTags(const SysUser& user) {
    QList<UserTag> out;
    if (user.isSuper())
        out.append({zk::tr(QStringLiteral("sys_kind_super")), BadgeTone::primary, AppIcon::shield, QStringLiteral("badge-super")});
    if (user.state == 2) out.append({userStateLabel(2), BadgeTone::critical, std::nullopt, QStringLiteral("badge-banned")});
    if (user.state == 3) out.append({userStateLabel(3), BadgeTone::warn, std::nullopt, QStringLiteral("badge-frozen")});
    if (user.setup == SysSetup::pending)
        out.append({zk::tr(QStringLiteral("sys_setup_pending")), BadgeTone::neutral, AppIcon::hourglass,
                    QStringLiteral("badge-setup-pending")});
    if (user.setup == SysSetup::expired)
        out.append({zk::tr(QStringLiteral("sys_setup_expired")), BadgeTone::warn, AppIcon::history,
                    QStringLiteral("badge-setup-expired")});
    return out;
}

QList<QWidget*> userStatusBadges(const SysUser& user, QWidget* parent) {
    QList<QWidget*> out;
    for (const UserTag& t : userStatusTags(user)) {
        auto* b = new AppBadge(t.text, t.tone, t.icon, parent);
        b->setObjectName(t.key);
        out.append(b);
    }
    return out;
}

// Looks the sizes up by icon flag, font and text, and computes them on a miss. The returned
// reference points into the hash, and a later call may insert or clear, so callers copy the values
// out before asking again, as measure() does.
const SysUserTagMeasures::Sizes& SysUserTagMeasures::of(const QFont& font, const QString& text, bool icon) {
    namespace d = sys_user_tile_detail;
    // The leading letter keeps a tag with an icon apart from one without, as their widths differ;
    // the separator keeps the end of the font key from running into the text.
    const QString key = (icon ? QLatin1Char('i') : QLatin1Char('t')) + font.key() + QChar(0x1f) + text;
    if (const auto it = m_sizes.constFind(key); it != m_sizes.cend()) return *it;
    // A page repeats a few dozen tags.
    if (m_sizes.size() >= 256) m_sizes.clear();
    // As a badge measures itself, and as a wrap layout of badges asks for it.
    const QFontMetricsF fm(font);
    Sizes s;
    const int fixed = 2 * d::kPadX + (icon ? d::kIcon + d::kIconGap : 0);
    const int h = static_cast<int>(std::ceil(std::max<qreal>(fm.height(), icon ? d::kIcon : 0))) + 2 * d::kPadY;
    s.advance = static_cast<int>(std::ceil(fm.horizontalAdvance(text)));
    s.minimum = {fixed + QFontMetrics(font).horizontalAdvance(QStringLiteral("…")), h};
    // Text 30.2 wide gives an advance of 31 and, without an icon, a hint of 12 + 31 + 1 = 44; an
    // icon adds 15, making 59. The extra pixel leaves the text more room than its advance. The
    // minimum, room for an ellipsis, wins for very short texts.
    s.hint = QSize(fixed + s.advance + 1, h).expandedTo(s.minimum);
    return *m_sizes.insert(key, s);
}

// Builds the layouts first and fills in the tags last, because setRoleTags() ends in measure(),
// which needs every item in place. The controller is kept as a pointer and asked again whenever
// role names change, so it must outlive the row. Without shared measures the row makes its own, so
// m_measures is never null.
SysUserRow::SysUserRow(const SysUser& user, const SysUsersController& controller,
                       std::shared_ptr<SysUserTagMeasures> measures, QWidget* parent)
    : QWidget(parent),
      m_state(user.state),
      m_super(user.isSuper()),
      m_letter(m_super ? QString() : avatarLetter(user.name)),
      m_name(user.name.isEmpty() ? QStringLiteral("-") : user.name),
      m_sn(zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + QString::number(user.sn)),
      m_status(userStatusTags(user)),
      m_roles(user.roles),
      m_controller(&controller),
      m_measures(measures ? std::move(measures) : std::make_shared<SysUserTagMeasures>()) {
    namespace d = sys_user_tile_detail;
    setObjectName(QStringLiteral("user-row"));
    // The fonts the labels were given; what they leave unset comes from the row's own.
    m_nameFont = KitTextScale::sized(this, 14, QFont::DemiBold);
    m_snFont = monoStyle(12);
    // The layouts of the row as built of widgets: avatar, a column of the name
    // line over the tags, the chevron.
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    m_avatar = new d::DrawnItem(Qt::AlignTop);
    // The layout takes ownership of the items added to it; the row's own pointers to them are only
    // for setting hints and reading geometry.
    m_row->addItem(m_avatar);
    m_col = new QVBoxLayout;
    m_col->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    m_nameItem = new d::DrawnItem;
    line->addItem(m_nameItem);
    // The name alone stretches, so spare width goes to it and the serial number stays at the end
    // of the line.
    line->setStretch(0, 1);
    m_snItem = new d::DrawnItem;
    line->addItem(m_snItem);
    m_col->addLayout(line);
    m_tagsItem = new d::DrawnItem;
    // Runs the same wrapping as paintEvent(), from the origin, just to learn where the last run
    // ends. It reads m_tags when called, so it follows later changes once the layouts are
    // invalidated.
    m_tagsItem->heightFor = [this](int width) {
        QList<QSize> sizes;
        sizes.reserve(m_tags.size());
        for (const Tag& t : m_tags) sizes.append(t.hint);
        int bottom = 0;
        wrapRuns(sizes, 0, 0, width, d::kTagGap, d::kTagGap, &bottom);
        return bottom;
    };
    m_col->addItem(m_tagsItem);
    m_row->addLayout(m_col, 1);
    m_chevron = new d::DrawnItem(Qt::AlignVCenter);
    m_row->addItem(m_chevron);
    setRoleTags();
    // Role labels switch from "#id" to names when the names arrive.
    controller.roleNames().changes(this, [this](const QHash<qint64, QString>&) { setRoleTags(); });
}

SysUserRow::~SysUserRow() = default;

// Attributes set on the stored font win and the rest come from the widget's present font, so a
// font change reaches the name without rebuilding it.
QFont SysUserRow::nameFont() const { return m_nameFont.resolve(font()); }
QFont SysUserRow::snFont() const { return m_snFont.resolve(font()); }

QFont SysUserRow::tagFont() const {
    QFont f = font();
    f.setPointSizeF(KitTextScale::points(11));
    f.setWeight(QFont::DemiBold);
    return f;
}

QStringList SysUserRow::tagTexts() const {
    QStringList out;
    for (const Tag& t : m_tags) out << t.tag.text;
    return out;
}

QString SysUserRow::shownName() const {
    // Uses the width the layout last gave; before the first layout pass that width is 0.
    return QFontMetrics(nameFont()).elidedText(m_name, Qt::ElideRight, m_nameItem->geometry().width());
}

// Rebuilds the whole list, status tags first, with empty sizes that measure() then fills.
// describe() runs last because it reads the new texts.
void SysUserRow::setRoleTags() {
    m_tags.clear();
    for (const UserTag& t : m_status) m_tags.append(Tag{t, {}, {}, 0});
    for (qint64 id : m_roles)
        m_tags.append(Tag{UserTag{m_controller->roleName(id), BadgeTone::primary, std::nullopt, QStringLiteral("role-") + QString::number(id)},
                          {}, {}, 0});
    measure();
    describe();
}

// The row paints its texts itself, without labels for assistive tools to read, so name, serial
// number and tags are handed over here.
void SysUserRow::describe() {
    setAccessibleName(m_name);
    setAccessibleDescription((QStringList{m_sn} + tagTexts()).join(QStringLiteral(", ")));
}

// Sets the hints of all parts from the fonts in force, then has the layouts, the parent and the
// painting catch up. It must run after any change of tags or fonts.
void SysUserRow::measure() {
    namespace d = sys_user_tile_detail;
    m_avatar->setHints({d::kAvatar, d::kAvatar}, {d::kAvatar, d::kAvatar}, {d::kAvatar, d::kAvatar});
    // The name takes what the serial number leaves.
    const int nameHeight = d::labelSize(nameFont(), m_name).height();
    // A hint width of 0 lets the name shrink below its text, which is then elided; only its height
    // comes from the font.
    m_nameItem->setHints({0, nameHeight}, {0, nameHeight});
    const QSize sn = d::labelSize(snFont(), m_sn);
    m_snItem->setHints(sn, sn);
    // The tags in runs, as a wrap layout of badges asks for them.
    const QFont tag = tagFont();
    int width = 0, minWidth = 0, height = 0;
    for (Tag& t : m_tags) {
        const SysUserTagMeasures::Sizes& sizes = m_measures->of(tag, t.tag.text, t.tag.icon.has_value());
        t.advance = sizes.advance;
        t.minimum = sizes.minimum;
        t.hint = sizes.hint;
        // The preferred width puts all tags in one run: 44, 59 and 50 give 44 + 4 + 59 + 4 + 50 =
        // 161. The minimum is that of the widest single tag, since tags can wrap.
        if (width > 0) width += d::kTagGap;
        width += t.hint.width();
        minWidth = std::max(minWidth, t.minimum.width());
        height = std::max(height, t.hint.height());
    }
    m_tagsItem->setHints({std::max(width, minWidth), height}, {minWidth, height});
    m_chevron->setHints({d::kChevron, d::kChevron}, {d::kChevron, d::kChevron});
    m_col->invalidate();
    m_row->invalidate();
    updateGeometry();
    update();
}

void SysUserRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The fonts derive from the widget's own, so the stored sizes are stale after these events.
    // The texts stay the same, and no new description is needed.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) measure();
}

// Draws each part into the rectangle its layout item holds; nothing is measured for placement here
// except the tags' runs, which are worked out again from the stored hints.
void SysUserRow::paintEvent(QPaintEvent*) {
    namespace d = sys_user_tile_detail;
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    paintUserAvatar(p, m_avatar->geometry(), m_state, m_super, m_letter, font(), palette().color(QPalette::WindowText), dpr,
                    &m_disc);

    // The name and the serial number as their labels draw them, each within its own box.
    const QRect name = m_nameItem->geometry();
    const QFont nf = nameFont();
    p.save();
    p.setClipRect(name);
    p.setFont(nf);
    style()->drawItemText(&p, name, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          QFontMetrics(nf).elidedText(m_name, Qt::ElideRight, name.width()), QPalette::WindowText);
    p.restore();
    const QRect sn = m_snItem->geometry();
    QPalette faint = palette();
    faint.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
    p.save();
    p.setClipRect(sn);
    p.setFont(snFont());
    style()->drawItemText(&p, sn, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextForceLeftToRight, faint, isEnabled(), m_sn,
                          QPalette::WindowText);
    p.restore();

    const QRect tags = m_tagsItem->geometry();
    QList<QSize> sizes;
    sizes.reserve(m_tags.size());
    for (const Tag& t : m_tags) sizes.append(t.hint);
    // Sizes, gaps and width match those of the height function, so the runs end within the height
    // reserved for them. The rectangles come in the order of m_tags and are read by the same
    // index.
    const QList<QRect> at = wrapRuns(sizes, tags.x(), tags.y(), tags.width(), d::kTagGap, d::kTagGap, nullptr);
    const QFont tf = tagFont();
    for (qsizetype i = 0; i < m_tags.size(); ++i) {
        const Tag& t = m_tags.at(i);
        const QRect r = at.at(i);
        const BadgeColors colors = badgeColors(presentThemeColor(), t.tag.tone);
        const int fixed = 2 * d::kPadX + (t.tag.icon ? d::kIcon + d::kIconGap : 0);
        // What the paddings and the icon leave for the text: a tag with an icon, 40 wide, has 40 -
        // 27 = 13. The text is elided only when its stored advance exceeds this.
        const int room = std::max(0, r.width() - fixed);
        p.save();
        // From here the tag is drawn in its own coordinates, starting at 0, 0; the restore at the
        // end of the loop undoes both the shift and the clip.
        p.translate(r.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), r.size()));
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(r.size())), d::kRadius, d::kRadius);
        p.fillPath(box, colors.background);
        int x = d::kPadX;
        if (t.tag.icon) {
            p.drawPixmap(QRect(x, (r.height() - d::kIcon) / 2, d::kIcon, d::kIcon),
                         AppIcons::pixmap(*t.tag.icon, colors.foreground, d::kIcon, dpr));
            x += d::kIcon + d::kIconGap;
        }
        p.setFont(tf);
        p.setPen(colors.foreground);
        p.drawText(QRect(x, 0, r.width() - x - d::kPadX, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   t.advance <= room ? t.tag.text : QFontMetricsF(tf).elidedText(t.tag.text, Qt::ElideRight, room));
        p.restore();
    }

    const QRect chevron = m_chevron->geometry();
    p.drawPixmap(chevron.topLeft(), AppIcons::pixmap(AppIcon::chevronRight, presentThemeColor().muted(), d::kChevron, dpr));
}

// The row is made without a parent and handed to the card, which carries the tap. The serial
// number in the object name tells the cards of different accounts apart.
QWidget* userTile(const SysUser& user, const SysUsersController& controller, std::function<void()> onTap,
                  QWidget* parent, std::shared_ptr<SysUserTagMeasures> measures) {
    auto* card = new AdminCard(new SysUserRow(user, controller, std::move(measures)), std::move(onTap), parent);
    card->setObjectName(QStringLiteral("user-") + QString::number(user.sn));
    return card;
}

}  // namespace zk
