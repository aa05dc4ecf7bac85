/*
 * Builds the author's name, the avatar and the quote box from a post's data. Texts, fonts and
 * label colours are settled once in the constructors, so a widget has to be made anew to show
 * other data. The anonymous avatar and the quote box's background are painted by hand and read the
 * theme at each paint; the other avatars are left to a child widget.
 */
#include "services/content/ugc/ui/ugc_author_view.h"

#include "services/content/ugc/ugc_texts.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zk {

namespace ugc_author_view_detail {
constexpr qreal kQuotePoints = 12;
constexpr qreal kQuoteRadius = 6;
constexpr int kQuoteBar = 3;
constexpr int kQuotePadX = 10;
constexpr int kQuotePadY = 6;

QHBoxLayout* bare(QWidget* w) {
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    return box;
}
}  // namespace ugc_author_view_detail

// The colour goes into the label's own palette here, so a later change of theme does not reach a
// name that already exists.
UgcAuthorName::UgcAuthorName(const UgcAuthor& author, qreal size, QWidget* parent) : QWidget(parent) {
    m_label = new ElidedLabel(ugcAuthorName(author), this);
    QFont f = KitTextScale::sized(font(), size);
    f.setWeight(QFont::DemiBold);
    m_label->setFont(f);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().soft());
    m_label->setPalette(pal);
    ugc_author_view_detail::bare(this)->addWidget(m_label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString UgcAuthorName::text() const {
    return m_label->fullText();
}

// The kind is settled before the body runs, and a deleted account comes before an anonymous one.
// The radius must be set by then as well, since sizeHint() reads it for the fixed size.
UgcAuthorAvatar::UgcAuthorAvatar(const UgcAuthor& author, qreal radius, ImAvatarPorts avatars, QWidget* parent)
    : QWidget(parent),
      m_kind(author.gone   ? Kind::gone
             : author.anon ? Kind::anon
                           : Kind::account),
      m_radius(radius) {
    setFixedSize(sizeHint());
    // No child and no layout for this kind: paintEvent() draws the whole avatar.
    if (m_kind == Kind::anon) {
        setObjectName(QStringLiteral("ugc-anon-avatar"));
        return;
    }
    auto* box = ugc_author_view_detail::bare(this);
    if (m_kind == Kind::gone) {
        box->addWidget(new AppUnavailableAvatar(radius, this));
        return;
    }
    ImAvatarSpec spec;
    spec.sn = author.sn;
    spec.avatar = author.avatar;
    spec.name = author.name;
    spec.radius = radius;
    box->addWidget(new ImAvatar(std::move(avatars), spec, this));
}

QSize UgcAuthorAvatar::sizeHint() const {
    // Rounded up so that the circle is not cut: a radius of 16.2 needs 32.4 and gets 33.
    const int d = int(std::ceil(m_radius * 2));
    return QSize(d, d);
}

void UgcAuthorAvatar::paintEvent(QPaintEvent*) {
    if (m_kind != Kind::anon) return;
    const ThemeColor& colors = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.avatarBg());
    p.drawEllipse(QRectF(rect()));
    // The icon's side is 1.1 radii, a little over half the circle: a radius of 20 gives an icon of
    // 22 in a box of 40, placed 9 from the left and top.
    const int icon = int(std::round(m_radius * 1.1));
    const QColor text = palette().color(QPalette::WindowText);
    const QPixmap glyph = AppIcons::pixmap(AppIcon::person, text, icon, devicePixelRatioF());
    p.drawPixmap(QPointF((width() - icon) / 2.0, (height() - icon) / 2.0), glyph);
}

UgcQuoteBlock::UgcQuoteBlock(const UgcQuote& quote, QWidget* parent) : QWidget(parent) {
    namespace d = ugc_author_view_detail;
    setObjectName(QStringLiteral("ugc-quote-") + quote.postid);
    const ThemeColor& colors = presentThemeColor();
    auto* label = new ClampedLabel(QString(), 1, this);
    label->setObjectName(QStringLiteral("ugc_quote_text"));
    QFont f = KitTextScale::sized(font(), d::kQuotePoints);
    // Either flag keeps the quoted text and its author out of the box, and "deleted" is the
    // wording when both are set. The label then stays at the one line it was made with.
    if (quote.deleted || quote.muted) {
        m_shown = zk::tr(quote.deleted ? QStringLiteral("ugc_quote_deleted") : QStringLiteral("ugc_quote_muted"));
        f.setItalic(true);
        label->setColor(colors.onSurfaceFaint());
    } else {
        m_shown = zk::tr(QStringLiteral("ugc_quote_from"), {{QStringLiteral("name"), ugcAuthorName(quote.author())}}) +
                  quote.text;
        label->setMaxLines(2);
        label->setLineHeight(1.4);
        label->setColor(colors.soft());
    }
    label->setFont(f);
    label->setText(m_shown);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(d::kQuoteBar + d::kQuotePadX, d::kQuotePadY, d::kQuotePadX, d::kQuotePadY);
    box->addWidget(label, 1);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The box's height depends on its width, as a narrower box may wrap the quote onto a second
    // line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString UgcQuoteBlock::shownText() const {
    return m_shown;
}

void UgcQuoteBlock::paintEvent(QPaintEvent*) {
    namespace d = ugc_author_view_detail;
    const ThemeColor& colors = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), d::kQuoteRadius, d::kQuoteRadius);
    p.fillPath(box, colors.fieldFill());
    // The bar is a plain rectangle, narrower than the corner radius, so without the clip its ends
    // would stick out past the rounded corners.
    p.setClipPath(box);
    // Painter coordinates are not mirrored for right-to-left layouts, so the side is chosen here:
    // in a box 200 wide the bar then starts at 197.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    p.fillRect(QRect(rtl ? width() - d::kQuoteBar : 0, 0, d::kQuoteBar, height()), colors.primary());
}

}  // namespace zk
