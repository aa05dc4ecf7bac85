/*
 * Supplies the widgets that the tabs of the device page are put together from. A DeviceTabPage
 * keeps one scrolling body for its whole life and swaps the blocks inside it, while the busy view
 * is created on demand and deleted when loading ends. The free functions build labels, titles and
 * cards that start without a parent and are owned by whatever layout or card they are added to.
 */
#include "features/account/device_security/ui/device_page_parts.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QVBoxLayout>

namespace zk {

DeviceTabPage::DeviceTabPage(int index, QWidget* parent) : QWidget(parent), m_index(index) {
    setObjectName(QStringLiteral("device_tab_page_%1").arg(index));
    m_pageBox = new QVBoxLayout(this);
    m_pageBox->setContentsMargins(0, 0, 0, 0);
    m_pageBox->setSpacing(0);
    m_content = new QWidget;
    m_box = new QVBoxLayout(m_content);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    m_body = new AppFormBody({m_content}, QMargins(16, 16, 16, 32));
    m_body->setObjectName(QStringLiteral("device_tab_body_%1").arg(index));
    m_pageBox->addWidget(m_body, 1);
}

void DeviceTabPage::setContent(const QList<QWidget*>& blocks) {
    // The old blocks leave the layout before the new ones enter, so a rebuild replaces rather than
    // appends. Null entries are skipped, which lets a caller pass an optional block as it is.
    clearLayoutLater(m_box);
    for (QWidget* b : blocks) {
        if (b) m_box->addWidget(b);
    }
}

void DeviceTabPage::setBusy(bool busy) {
    // The body is hidden, not emptied, so setContent may be called while the busy view is up and
    // its result appears once busy ends.
    m_body->setVisible(!busy);
    if (!busy) {
        // Deleting a null pointer does nothing, so a repeated setBusy(false) is harmless. The
        // QPointer clears itself on deletion, which lets the next setBusy(true) create a new view.
        delete m_busy.data();
        return;
    }
    // A repeated setBusy(true) keeps the view that is already there instead of adding a second one
    // with a new delay.
    if (m_busy) return;
    AppLogoBusyArgs args;
    args.caption = zk::tr(QStringLiteral("loading"));
    args.captionKey = QStringLiteral("device_tab_busy_caption");
    args.delayMs = kBusyDelayMs;
    auto* view = new AppLogoBusy(args);
    view->setObjectName(QStringLiteral("device_tab_busy_%1").arg(m_index));
    m_busy = view;
    m_pageBox->addWidget(view, 1);
}

namespace device_page_parts {

QString deviceTypeKey(int devicetype) {
    static const char* const keys[] = {"dev_browser", "dev_mobile", "dev_pc", "dev_tablet",
                                       "dev_tv", "dev_wearable", "dev_car", "dev_iot"};
    // Types count from 1 and the array from 0: type 3 reads keys[2], "dev_pc". Values such as 0 or
    // 9 fall through to "dev_unknown" and never index the array.
    if (devicetype >= 1 && devicetype <= 8) return QString::fromLatin1(keys[devicetype - 1]);
    return QStringLiteral("dev_unknown");
}

AppIcon deviceTypeIcon(int devicetype) {
    // The numbers match those of deviceTypeKey, so 3 is the computer here and "dev_pc" there. A
    // new type has to be added in both places, or its label and icon disagree.
    switch (devicetype) {
        case 1: return AppIcon::globe;
        case 2: return AppIcon::smartphone;
        case 3: return AppIcon::computer;
        case 4: return AppIcon::tablet;
        case 5: return AppIcon::television;
        case 6: return AppIcon::watch;
        case 7: return AppIcon::car;
        case 8: return AppIcon::sensor;
        default: return AppIcon::device;
    }
}

QLabel* glyph(AppIcon icon, const QColor& color, int size) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(icon, color, size, 2.0));
    l->setFixedSize(size, size);
    // The pixmap is scaled into the fixed square, so a glyph takes size by size in the layout
    // whatever the pixmap's own resolution.
    l->setScaledContents(true);
    return l;
}

QLabel* plainText(const QString& text, qreal pointSize, bool wrap) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);  // server texts are never rich text
    l->setWordWrap(wrap);
    // A size of zero or less keeps the label's default font.
    if (pointSize > 0) {
        QFont f = l->font();
        f.setPointSizeF(KitTextScale::points(pointSize));
        l->setFont(f);
    }
    return l;
}

QLabel* footnote(const QString& text) {
    QLabel* l = plainText(text, 12);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().muted());
    l->setPalette(pal);
    l->setContentsMargins(4, 10, 4, 0);
    return l;
}

QWidget* nameWithBadge(const QString& name, const QString& badgeText, const QString& badgeKey, BadgeTone tone) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto* label = new ElidedLabel(name);
    label->setObjectName(QStringLiteral("row_title"));
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(14));
    label->setFont(f);
    // The Preferred width lets the label shrink below its full text when the row is narrow, while
    // the badge below has a Fixed width and keeps its own.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    h->addWidget(label, 0);
    if (!badgeText.isEmpty()) {
        auto* badge = new AppBadge(badgeText, tone);
        badge->setObjectName(badgeKey);
        // The name gives way first.
        badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        h->addWidget(badge, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, so the badge stays right after the name instead of
    // drifting to the far edge.
    h->addStretch(1);
    return w;
}

AppFormCard* dividedCard(const QString& key, const QList<QWidget*>& rows) {
    auto* card = new AppFormCard({}, QMargins(16, 4, 16, 4));
    card->setObjectName(key);
    for (int i = 0; i < rows.size(); ++i) {
        // Dividers go before each row but the first, so three rows get two. The indent of 40 adds
        // to the card's margin of 16 to make 56, and equals a 24-pixel glyph plus the rows' gap of
        // 16, which lines the divider up with the titles.
        if (i > 0) card->addChild(new AppDivider(1, 40));
        card->addChild(rows[i]);
    }
    return card;
}

}  // namespace device_page_parts

}  // namespace zk
