/*
 * Draws the two pages on which an industry template is chosen: the list of templates and the
 * preview of one. Both share a frame with the app bar on top and pass taps to their controllers,
 * which decide what happens next. The list is built once, while the preview's body is built again
 * from the controller's state as the load starts, fails or delivers. Covers, category names and
 * the loading logo's time come in through the view parts, so the views fetch nothing themselves.
 */
#include "page_parts/shop/clone/ui/shop_industry_views.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/clone/shop_industry_pick.h"
#include "services/shop/kit/ui/shop_category_icon.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_industry_views_detail {

// Gives both pages the same frame: a column without margins, the app bar on top and the rest for
// the caller to add. The bar gets a pointer to the title, so the controller that owns it has to
// outlive the page.
QVBoxLayout* pageColumn(QWidget* page, const Rx<QString>* title, std::function<void()> onBack) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(onBack);
    column->addWidget(new AppbarWidget(std::move(bar), page));
    return column;
}

// Lines in a card share the size of 14 and the margins of 3 above and below; a caller may replace
// the margins, as the child sections do.
QLabel* line(const QString& text, const char* role = "", int lines = 2) {
    QLabel* l = shopFormLine(text, role, lines, 14);
    l->setContentsMargins(0, 3, 0, 3);
    return l;
}

QLabel* bold(const QString& text) {
    QLabel* l = line(text);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

// The text at 14 points, smaller when that is wider than width.
QLabel* fitted(const QString& text, int width) {
    auto* l = new QLabel(text);
    // Plain text, so a text holding markup characters is shown as written.
    l->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(l->font(), 14);
    const int wide = QFontMetrics(f).horizontalAdvance(text);
    // The size shrinks in proportion to the overflow: at 14 points and a width of 96, a text 120
    // wide gets 14 * 96 / 120 = 11.2 points. One 240 wide would come to 5.6 and stops at 8.
    if (wide > width && wide > 0) f.setPointSizeF(std::max(8.0, f.pointSizeF() * width / wide));
    l->setFont(f);
    l->setMaximumWidth(width);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A muted one-line text cut with an ellipsis to the width it gets.
QWidget* oneLine(const QString& text) {
    auto* l = new ElidedLabel(text);
    l->setFont(KitTextScale::sized(l->font(), 12));
    l->setProperty("textRole", QStringLiteral("muted"));
    // The ignored width hint keeps a long text from widening its card; the label takes the width
    // it is given and cuts the text there.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

}  // namespace shop_industry_views_detail

// Builds the list once, since the controller's templates do not change after its construction. The
// rows hold the controller by pointer, so it must outlive them.
ShopIndustryPickView::ShopIndustryPickView(ShopIndustryPickController& controller, std::function<void()> onBack,
                                           ShopIndustryViewParts parts, QWidget* parent)
    : QWidget(parent) {
    namespace d = shop_industry_views_detail;
    setObjectName(QStringLiteral("shop_tpl_pick_page"));
    QVBoxLayout* column = d::pageColumn(this, &controller.title(), std::move(onBack));
    if (controller.templates().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::apps, zk::tr(QStringLiteral("shopcln_tpl_empty")));
        empty->setObjectName(QStringLiteral("shop_tpl_empty"));
        column->addWidget(empty, 1);
        return;
    }
    QList<QWidget*> cards;
    ShopIndustryPickController* c = &controller;
    for (const ShopIndustryBrief& t : controller.templates()) {
        ShopCategoryIconArgs icon;
        icon.name = shopIndustryIconName(t, parts.categoryName);
        icon.size = 44;
        auto* iconView = new ShopCategoryIcon(std::move(icon));
        iconView->setObjectName(QStringLiteral("shop_tpl_icon_") + t.industryid);
        auto* texts = new QWidget;
        auto* v = new QVBoxLayout(texts);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(d::bold(t.name));
        if (!t.intro.isEmpty()) {
            auto* intro = new ClampedLabel(t.intro, 2);
            intro->setFont(KitTextScale::sized(intro->font(), 12));
            intro->setProperty("textRole", QStringLiteral("muted"));
            v->addWidget(intro);
        }
        v->addWidget(d::oneLine(shopIndustryCountsText(t)));
        AppRecordRowArgs a;
        a.leading = iconView;
        a.title = texts;
        a.chevron = true;
        a.padding = QMargins(16, 12, 12, 12);
        // The tap comes long after this loop has ended, so the handler keeps its own copy of the
        // brief rather than the loop's reference.
        const ShopIndustryBrief brief = t;
        a.onTap = [c, brief] { c->open(brief); };
        auto* row = new AppRecordRow(std::move(a));
        auto* card = new AppFormCard({row}, QMargins(0, 0, 0, 0));
        card->setObjectName(QStringLiteral("shop_tpl_") + t.industryid);
        cards << card;
    }
    auto* body = new AppFormBody(cards);
    column->addWidget(body, 1);
}

ShopIndustryPreviewView::ShopIndustryPreviewView(ShopIndustryPreviewController& controller,
                                                 std::function<void()> onBack, ShopIndustryViewParts parts,
                                                 QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    namespace d = shop_industry_views_detail;
    setObjectName(QStringLiteral("shop_tpl_preview_page"));
    QVBoxLayout* column = d::pageColumn(this, &controller.title(), std::move(onBack));
    auto* host = new QWidget;
    m_body = new QVBoxLayout(host);
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addWidget(host, 1);
    // The button sits outside m_body, so rebuilds leave it alone. It also works while the template
    // loads and after a failure, as use() needs nothing of the loaded detail.
    auto* use = new QPushButton(zk::tr(QStringLiteral("shopcln_tpl_use")));
    use->setObjectName(QStringLiteral("shop_tpl_use"));
    use->setProperty("variant", QStringLiteral("filled"));
    ShopIndustryPreviewController* c = &controller;
    connect(use, &QPushButton::clicked, this, [c] { c->use(); });
    auto* bar = new QWidget;
    auto* b = new QVBoxLayout(bar);
    b->setContentsMargins(16, 8, 16, 12);
    b->addWidget(use);
    column->addWidget(bar);
    // A change of the load state redraws the body; the direct call after it draws the state as it
    // stands when the page is made.
    controller.state().changes(this, [this](const ShopIndustryPreviewState&) { rebuild(); });
    rebuild();
}

void ShopIndustryPreviewView::rebuild() {
    namespace d = shop_industry_views_detail;
    shopFormClear(m_body);
    const ShopIndustryPreviewState& s = m_c.state().get();
    ShopIndustryPreviewController* c = &m_c;
    // detail is tested before failed, so a reload that fails over a loaded template keeps showing
    // that template.
    if (!s.detail) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            // reload() clears failed before it loads, so the error gives way to the loading logo
            // until the new answer comes.
            a.onRetry = [c] { c->reload(); };
            a.retryKey = QStringLiteral("shop_tpl_retry");
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("shop_tpl_error"));
            m_body->addWidget(e, 1);
        } else {
            AppLogoBusyArgs a;
            a.caption = zk::tr(QStringLiteral("loading"));
            a.time = m_parts.time;
            auto* logo = new AppLogoBusy(std::move(a));
            logo->setObjectName(QStringLiteral("shop_tpl_loading"));
            m_body->addStretch(1);
            m_body->addWidget(logo, 0, Qt::AlignHCenter);
            m_body->addStretch(1);
        }
        return;
    }
    const ShopIndustryView& v = *s.detail;
    QList<QWidget*> children;
    // Adds a heading and its card to children. The heading's last argument is true for the first
    // section alone, since children is read before the heading is appended. A block with nothing
    // to show does not call this, so no bare heading appears, and whichever block is drawn first
    // counts as the first.
    const auto section = [&children](const QString& title, QList<QWidget*> rows, const QString& key,
                                     QMargins padding = QMargins(16, 12, 16, 12)) {
        children << new AppFormSection(title, true, children.isEmpty());
        auto* card = new AppFormCard(rows, padding);
        card->setObjectName(key);
        children << card;
    };
    if (!v.brief.intro.isEmpty()) {
        QLabel* intro = shopFormLine(v.brief.intro, "", 20, 14);
        intro->setObjectName(QStringLiteral("shop_tpl_intro"));
        section(zk::tr(QStringLiteral("shopcln_tpl_intro")), {intro}, QStringLiteral("shop_tpl_intro_card"));
    }
    if (!v.sections.isEmpty()) {
        QList<QWidget*> rows;
        for (const ShopIndustrySection& top : v.sections) {
            rows << d::bold(top.name);
            // Two levels are drawn; a child's own children are not read. The left margin of 16
            // sets a child in under its top section.
            for (const ShopIndustrySection& child : top.children) {
                QLabel* l = d::line(child.name);
                l->setContentsMargins(16, 3, 0, 3);
                rows << l;
            }
        }
        section(zk::tr(QStringLiteral("shopcln_tpl_sections")), rows, QStringLiteral("shop_tpl_sections"));
    }
    if (!v.products.isEmpty()) {
        QList<QWidget*> rows;
        for (int i = 0; i < v.products.size(); ++i) {
            const ShopIndustryProduct& p = v.products[i];
            // A divider goes before each row but the first: 3 products give 5 widgets, 2 of them
            // dividers.
            if (i > 0) rows << new AppDivider(1, 56, 0);
            AppRecordRowArgs a;
            // The picture needs both a cover in the product and a callable that draws it;
            // otherwise the row starts with its texts.
            if (p.cover && m_parts.cover) a.leading = m_parts.cover(*p.cover, p.title, 40);
            auto* texts = new QWidget;
            auto* t = new QVBoxLayout(texts);
            t->setContentsMargins(0, 0, 0, 0);
            t->setSpacing(2);
            t->addWidget(shopFormLine(p.title, "", 2, 14));
            if (!p.sectionNames.isEmpty())
                t->addWidget(shopFormLine(p.sectionNames.join(QStringLiteral(" / ")), "faint", 1, 12));
            a.title = texts;
            // The price gets at most a width of 96, so a long one shrinks rather than squeezing
            // the title.
            if (!p.price.isEmpty()) a.trailing = d::fitted(p.price, 96);
            a.padding = QMargins(0, 8, 0, 8);
            rows << new AppRecordRow(std::move(a));
        }
        section(zk::trCount(QStringLiteral("shopcln_tpl_products_n"), v.products.size()),
                rows, QStringLiteral("shop_tpl_products"), QMargins(16, 4, 16, 4));
    }
    if (!v.roles.isEmpty()) {
        QList<QWidget*> rows;
        for (const ShopIndustryRole& r : v.roles) {
            auto* box = new QWidget;
            auto* b = new QVBoxLayout(box);
            b->setContentsMargins(0, 0, 0, 8);
            b->setSpacing(2);
            // A role without a name goes by its preset.
            b->addWidget(d::bold(r.name.isEmpty() ? r.preset : r.name));
            QStringList perms;
            for (const QString& p : r.perms) perms << zk::tr(QStringLiteral("shopm_perm_") + p);
            b->addWidget(shopFormLine(perms.join(QStringLiteral(" · ")), "muted", 2, 12));
            rows << box;
        }
        section(zk::tr(QStringLiteral("shopcln_tpl_roles")), rows, QStringLiteral("shop_tpl_roles"));
    }
    if (!v.caps.isEmpty()) {
        QList<QWidget*> rows;
        for (const ShopIndustryCap& cap : v.caps) {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            // A cap without a name shows its code. One that is not ready is drawn faint and gets a
            // badge, whose object name carries the code to tell the badges apart.
            h->addWidget(d::line(cap.name.isEmpty() ? cap.code : cap.name, cap.ready ? "" : "faint"), 1);
            if (!cap.ready) {
                auto* later = new AppBadge(zk::tr(QStringLiteral("shopcln_later")), BadgeTone::neutral);
                later->setObjectName(QStringLiteral("shop_tpl_cap_later_") + cap.code);
                h->addWidget(later);
            }
            rows << row;
        }
        section(zk::tr(QStringLiteral("shopcln_tpl_caps")), rows, QStringLiteral("shop_tpl_caps"));
    }
    if (!v.venues.isEmpty()) {
        QList<QWidget*> rows;
        // seats is passed both as the count for the wording and as "s": a count of 5 with 4 seats
        // gives n 5 and s 4, and the 4 goes to trCount as its number.
        for (const ShopIndustryVenue& venue : v.venues)
            rows << d::line(zk::trCount(QStringLiteral("shopcln_tpl_venue_line"), venue.seats,
                                        {{QStringLiteral("g"), venue.group},
                                         {QStringLiteral("n"), QString::number(venue.count)},
                                         {QStringLiteral("s"), QString::number(venue.seats)}}));
        section(zk::tr(QStringLiteral("shopcln_tpl_venues")), rows, QStringLiteral("shop_tpl_venues"));
    }
    auto* body = new AppFormBody(children);
    body->setObjectName(QStringLiteral("shop_tpl_body"));
    m_body->addWidget(body, 1);
}

}  // namespace zk
