/*
 * Draws the editor pages for the parts of a shop template, from sections and week hours to option
 * groups, custom fields and preset products. Each view builds its frame once, listens to its
 * controller's changes and redraws m_body from the controller's present state. Edits go the other
 * way, through callbacks into controller setters or straight into text controllers the fields are
 * bound to. Form pages keep their name fields outside m_body, so a redraw leaves them alone, and
 * end with an error notice and a confirm button. Several callbacks queue their setter, because the
 * redraw it causes replaces the very widget that is reporting.
 */
#include "features/staff/shop_industry/ui/shop_industry_part_pages.h"

#include "core/text/count_text.h"
#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "features/staff/shop_industry/ui/shop_industry_list_page.h"
#include "features/staff/shop_industry/ui/shop_industry_page_frame.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "services/shop/places/ui/shop_time_segments.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_industry_part_pages_detail {

// A field that keeps what is typed: a number past its digits or a price past its decimals is refused
// by the confirm's check, never cut into another one. With maxLength, a counter in code points and,
// past it, the error of overKey on the field as the confirm gives it.
QWidget* textField(TextController* controller, const QString& key, const QString& label, QWidget* parent,
                   const QString& helper = {}, int maxLength = 0, const QString& overKey = {}) {
    AppTextFieldArgs a;
    a.controller = controller;
    a.label = label;
    a.helperText = helper;
    // Without a maxLength the field gets neither counter nor validator, as with the option group's
    // min and max; such values are judged when the page is confirmed.
    if (maxLength > 0) {
        a.maxLength = maxLength;
        a.lengthUnit = TextUnit::codePoints;
        // With enforcement off the field accepts text past the limit, which leaves the validator
        // below something to report.
        a.enforceMaxLength = false;
        a.validator = [maxLength, overKey](const QString& t) -> std::optional<QString> {
            // Spaces at both ends are not counted, and toUcs4 counts an emoji stored as two UTF-16
            // units as one. With a limit of 8, eight letters between two spaces still pass, while
            // nine letters give the error text of overKey.
            if (t.trimmed().toUcs4().size() <= maxLength) return std::nullopt;
            return shopIndustryErrorText(overKey);
        };
    }
    a.fieldKey = key;
    return new AppTextField(std::move(a), parent);
}

// Each option is a code and its shown text; value and the argument of changed are codes, never the
// shown text. Callers with numbers turn them into strings here and back in their callback. The
// options' key prefix is the field's key plus an underscore, so "shoplib_og_pick" gives
// "shoplib_og_pick_".
QWidget* select(const QString& key, const QString& label, const QList<std::pair<QString, QString>>& options,
                const QString& value, std::function<void(const QString&)> changed, QWidget* parent) {
    AppSelectFieldArgs<QString> a;
    for (const auto& [code, text] : options) a.options.push_back({code, text});
    a.value = value;
    a.label = label;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    a.onChanged = std::move(changed);
    return new AppSelectField<QString>(std::move(a), parent);
}

QWidget* switchRow(const QString& text, const QString& key, bool on, std::function<void(bool)> changed, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(shopIndustryPlain(text, line), 1);
    auto* sw = new AppSwitch(on, line);
    sw->setObjectName(key);
    // changed runs inside the switch's own toggled signal. A caller whose setter leads to a redraw
    // of this row has to queue that setter, as the stock and window switches of the product page
    // do.
    QObject::connect(sw, &AppSwitch::toggled, line, [changed = std::move(changed)](bool v) { changed(v); });
    row->addWidget(sw);
    return line;
}

// The amount's label names the row's currency: "Price (MYR)".
QString amountLabelOf(const QString& label, const QString& currency) { return withBracketed(label, currency); }

// The reference price rows: a currency and an amount each, its error under it after a check, the first
// row in error named under the rows, then the add row.
QWidget* priceRows(ShopIndustryPrices& prices, const QString& prefix, const QString& amountLabel, std::function<void()> changed,
                   std::vector<std::unique_ptr<TextController>>& owned, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    owned.clear();
    // The callbacks below outlive this call, so they capture a pointer to the controller's own
    // prices. Capturing the object by value would let them edit a copy, and the confirm would not
    // see the change. The prices must therefore live as long as the rows drawn here.
    ShopIndustryPrices* rows = &prices;
    for (int i = 0; i < rows->rows().size(); ++i) {
        const QString index = QString::number(i);
        auto* line = new QWidget(box);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        AppFiatFieldArgs fiat;
        fiat.value = rows->rows().at(i).first;
        fiat.label = zk::tr(QStringLiteral("shoplib_ref_currency"));
        fiat.onChanged = [rows, i](const QString& code) { rows->setCurrency(i, code); };
        auto* cur = new AppFiatField(std::move(fiat), line);
        cur->setObjectName(prefix + QStringLiteral("_cur_") + index);
        row->addWidget(cur, 2);
        // The field below takes a raw pointer, so the text controller is kept in owned, which the
        // view holds beyond this call. Through unique_ptr each controller stays at its address
        // when the vector grows for later rows; stored by value, they would move and leave earlier
        // fields with dangling pointers.
        owned.push_back(std::make_unique<TextController>(rows->rows().at(i).second));
        AppTextFieldArgs a;
        a.controller = owned.back().get();
        a.label = amountLabelOf(amountLabel, rows->rows().at(i).first);
        a.fieldKey = prefix + QStringLiteral("_amount_") + index;
        // An empty code means the row has no error. Otherwise the field shows the text for it, and
        // the pass after this loop repeats the first such text under the rows.
        const QString error = rows->rowError(i);
        if (!error.isEmpty()) a.errorText = shopIndustryErrorText(error);
        // Typing is stored in the row at once, without calling changed(): a redraw on each key
        // would replace the field under the cursor. Storing at once also lets the typed amount
        // survive a redraw, since the next text controller starts from the row's stored amount.
        a.onChanged = [rows, i](const QString& t) { rows->setAmount(i, t); };
        row->addWidget(new AppTextField(std::move(a), line), 3);
        QPushButton* del = shopIndustryDeleteButton(prefix + QStringLiteral("_del_") + index, line);
        // The index was fixed when the row was drawn, so removing a row must be followed by
        // changed() to draw the rest anew. With rows 0, 1 and 2, removing 1 turns the old row 2
        // into row 1, while its callbacks still hold 2.
        QObject::connect(del, &QPushButton::clicked, box, [rows, i, changed] {
            rows->remove(i);
            changed();
        });
        row->addWidget(del, 0, Qt::AlignTop);
        col->addWidget(line);
    }
    // A second pass, so that the line comes under all the rows and not between two of them. Only
    // the first row in error is named, counted from one: errors at indexes 1 and 3 give a single
    // line with n = 2, and the break skips the other.
    for (int i = 0; i < rows->rows().size(); ++i) {
        const QString error = rows->rowError(i);
        if (error.isEmpty()) continue;
        QLabel* first = shopIndustryPlain(zk::tr(QStringLiteral("shoplib_ref_err_row"),
                                                 {{QStringLiteral("n"), QString::number(i + 1)},
                                                  {QStringLiteral("e"), shopIndustryErrorText(error)}}),
                                          box, QStringLiteral("color:%1;font-size:12px").arg(presentThemeColor().dangerAction().name()));
        // Built from the rows' own prefix, the name stays apart from the page's error notice:
        // "shoplib_opt_ref_err" here against "shoplib_opt_err" from tail() on the option page.
        first->setObjectName(prefix + QStringLiteral("_err"));
        first->setMaximumHeight(first->fontMetrics().lineSpacing() * 2 + 2);  // two lines at most
        col->addWidget(first);
        break;
    }
    QPushButton* add = shopIndustryActionRow(zk::tr(QStringLiteral("shoplib_og_add_price")), prefix + QStringLiteral("_add"), box);
    // Like a removal, an added row changes how many rows there are, so changed() is called after
    // the data is altered; called before, it would have the page drawn without the new row.
    QObject::connect(add, &QPushButton::clicked, box, [rows, changed] {
        rows->add();
        changed();
    });
    col->addWidget(add);
    return box;
}

// The error notice when there is one, then the confirm button.
void tail(QVBoxLayout* body, const QString& error, const QString& prefix, std::function<void()> confirm) {
    // parentWidget() of a nested layout finds the widget its outermost layout is set on. body must
    // therefore be attached to the page's column before this runs, or the notice and the button
    // would be made without a parent.
    QWidget* host = body->parentWidget();
    // With no error the notice is left out altogether, so a page that redraws after a passed check
    // loses the old one. For the prefix "shoplib_og" the names are "shoplib_og_err" and
    // "shoplib_og_ok".
    if (!error.isEmpty()) body->addWidget(shopIndustryError(error, prefix + QStringLiteral("_err"), host));
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")), host);
    ok->setObjectName(prefix + QStringLiteral("_ok"));
    QObject::connect(ok, &QPushButton::clicked, host, std::move(confirm));
    body->addWidget(ok);
}

// Rows with a delete button each, then the add row; taps go to the given actions.
AppFormCard* rowsCard(const QList<ShopIndustryRow>& rows, const QString& prefix, const QString& addText, QObject* ctx,
                      std::function<void(int)> open, std::function<void(int)> remove, QWidget* parent) {
    auto* card = new AppFormCard({}, QMargins(8, 4, 8, 4), parent);
    // The position in rows is both what the actions receive and part of the object names, so the
    // list must be in the order the controller indexes it. With the prefix "shoplib_og_opt_",
    // entry 0 gives "shoplib_og_opt_0" and "shoplib_og_opt_del_0", and the add row
    // "shoplib_og_opt_add".
    for (int i = 0; i < rows.size(); ++i) {
        QPushButton* row = nullptr;
        QWidget* line = shopIndustryRow(rows[i].title, rows[i].subtitle, prefix + QString::number(i), card, &row);
        // ctx is the connection's context, and the pages pass their controller: once it is
        // destroyed, Qt drops the connection and a late click cannot reach it.
        QObject::connect(row, &QPushButton::clicked, ctx, [open, i] { open(i); });
        QPushButton* del = shopIndustryDeleteButton(prefix + QStringLiteral("del_") + QString::number(i), line);
        QObject::connect(del, &QPushButton::clicked, ctx, [remove, i] { remove(i); });
        line->layout()->addWidget(del);
        card->addChild(line);
    }
    QPushButton* add = shopIndustryActionRow(addText, prefix + QStringLiteral("add"), card);
    // Adding goes through the same action as opening, with -1 in place of a position. Whatever is
    // passed as open must accept -1 as "no entry yet", since real positions start at 0.
    QObject::connect(add, &QPushButton::clicked, ctx, [open] { open(-1); });
    card->addChild(add);
    return card;
}

}  // namespace shop_industry_part_pages_detail

// ---- sections

ShopIndustrySectionsView::ShopIndustrySectionsView(ShopIndustrySectionsController* controller, std::function<void()> back,
                                                   QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shoplib_sec_page"));
    m_body = shopIndustryFrame(this, controller, std::move(back));
    // The value carried by the change is ignored, because rebuild() reads everything from the
    // controller again. m_body has to be set by then, so the frame is made first; the direct call
    // after this draws the first state.
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws the whole section list as one card. Each row is placed by a pair of indexes, top for the
// section and child for the one inside it, where a negative child marks a top-level section. The
// slots capture the controller and those indexes, not the view or the row.
void ShopIndustrySectionsView::rebuild() {
    ShopIndustrySectionsController* c = m_controller;
    // The old content is cleared before anything is added, or each change would put another card
    // under the previous one.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    auto* card = new AppFormCard({}, QMargins(8, 4, 8, 4), host);
    card->setObjectName(QStringLiteral("shoplib_sec_list"));
    for (const ShopIndustrySecRow& r : c->rows()) {
        QPushButton* row = nullptr;
        QWidget* line = shopIndustryRow(r.name, {}, QStringLiteral("shoplib_sec_") + r.key, card, &row);
        if (r.child >= 0) line->setContentsMargins(24, 0, 0, 0);
        // The two indexes are copied so that the slots hold plain numbers; a captured reference to
        // r would dangle once the loop and its list are gone. They match the list as drawn, which
        // holds because a change draws the rows anew.
        const int top = r.top, child = r.child;
        QObject::connect(row, &QPushButton::clicked, c, [c, top, child] { c->launch(c->rename(top, child)); });
        // Only a top-level section gets the "+" button, so this page offers two levels and no
        // deeper. The new entry goes under top, the section whose row was tapped.
        if (child < 0) {
            auto* sub = new QPushButton(QStringLiteral("+"), line);
            sub->setObjectName(QStringLiteral("shoplib_sec_add_") + r.key);
            sub->setToolTip(zk::tr(QStringLiteral("shoplib_sec_add_child")));
            sub->setFlat(true);
            QObject::connect(sub, &QPushButton::clicked, c, [c, top] { c->launch(c->add(top)); });
            line->layout()->addWidget(sub);
        }
        QPushButton* del = shopIndustryDeleteButton(QStringLiteral("shoplib_sec_del_") + r.key, line);
        QObject::connect(del, &QPushButton::clicked, c, [c, top, child] { c->remove(top, child); });
        line->layout()->addWidget(del);
        card->addChild(line);
    }
    QPushButton* add = shopIndustryActionRow(zk::tr(QStringLiteral("shoplib_sec_add")), QStringLiteral("shoplib_sec_add"), card);
    // Here -1 stands where the "+" button of a row passes its section's index, so the new section
    // is added at the top level and not inside another.
    QObject::connect(add, &QPushButton::clicked, c, [c] { c->launch(c->add(-1)); });
    card->addChild(add);
    m_body->addWidget(card);
    // The stretch takes the spare height, so a short list stays at the top and its card is not
    // pulled over the page.
    m_body->addStretch(1);
}

// ---- week hours

ShopIndustryWeekView::ShopIndustryWeekView(ShopIndustryWeekController* controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shoplib_week_page"));
    m_body = shopIndustryFrame(this, controller, std::move(back));
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws all seven days from the controller after each change, so a day's editor always starts from
// the stored segments and keeps none of its own across a redraw.
void ShopIndustryWeekView::rebuild() {
    ShopIndustryWeekController* c = m_controller;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12), host);
    card->addChild(shopIndustryPlain(zk::tr(QStringLiteral("shoplib_week_hint")), card, QStringLiteral("color:gray;font-size:12px")));
    // Days run from 1 to 7, and the same number picks the label, the stored day and the key
    // prefix: day 3 uses "shopm_week_3", c->day(3) and "shoplib_week_3". Starting at 0 would break
    // all three.
    for (int d = 1; d <= 7; ++d) {
        card->addChild(shopIndustryPlain(zk::tr(QStringLiteral("shopm_week_") + QString::number(d)), card, QStringLiteral("font-weight:600")));
        ShopTimeSegmentsArgs a;
        a.segments = c->day(d);
        // The editor is drawn again by the change it reports: the new day is stored once its tap returned.
        a.onChanged = [c, d](QList<ShopSeg> segs) {
            // The controller is the context object of the queued call, so Qt discards the call if
            // the controller is destroyed before the event loop gets to it. d and segs are
            // captured by value, since the editor that reported them may be gone by then.
            QMetaObject::invokeMethod(c, [c, d, segs] { c->setDay(d, segs); }, Qt::QueuedConnection);
        };
        a.keyPrefix = QStringLiteral("shoplib_week_") + QString::number(d);
        card->addChild(new ShopTimeSegments(std::move(a), card));
    }
    m_body->addWidget(card);
    m_body->addStretch(1);
}

// ---- capabilities

ShopIndustryCapsView::ShopIndustryCapsView(ShopIndustryCapsController* controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shoplib_caps_page"));
    m_body = shopIndustryFrame(this, controller, std::move(back));
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws one of three states: loading, failed with a retry, or the hint and the capability rows.
// The first two return early, so the rows are read only after loaded() is true.
void ShopIndustryCapsView::rebuild() {
    namespace d = shop_industry_part_pages_detail;
    ShopIndustryCapsController* c = m_controller;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    if (!c->loaded()) {
        StaffLoadStateArgs a;
        // In this branch nothing is loaded yet, so the absence of a failure means the load is
        // still awaited. After a failure the same body shows the error text, and its retry
        // launches load() again.
        a.loading = !c->failed();
        a.key = QStringLiteral("shoplib_caps");
        a.errorText = zk::tr(QStringLiteral("sys_load_failed"));
        a.retry = [c] { c->launch(c->load()); };
        m_body->addWidget(staffLoadStateBody(a, host));
        return;
    }
    {
        AppNoticeArgs a;
        a.message = zk::tr(QStringLiteral("shoplib_ind_caps_hint"));
        m_body->addWidget(new AppNotice(std::move(a), host));
    }
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12), host);
    // The order matters: a choice number is used as the index into this list, so 0 is the default,
    // 1 on and 2 off. Moving an entry would show a text that does not match the stored choice.
    const QStringList labels = {zk::tr(QStringLiteral("shoplib_cap_dflt")), zk::tr(QStringLiteral("shoplib_cap_on")),
                                zk::tr(QStringLiteral("shoplib_cap_off"))};
    for (const ShopIndustryCapRow& row : c->rows()) {
        QList<std::pair<QString, QString>> options;
        // A row offers only the choices it lists: {0, 2} gives the codes "0" and "2" with the
        // default and off texts, without on. value() answers an empty string for a number outside
        // the list, where operator[] would be an invalid access.
        for (int o : row.options) options.append({QString::number(o), labels.value(o)});
        const QString code = row.code;
        card->addChild(d::select(QStringLiteral("shoplib_cap_") + code, row.name, options, QString::number(row.choice),
                                 [c, code](const QString& v) {
                                     // Queued because the choice can redraw the page and replace
                                     // this select while it is still reporting. The codes were
                                     // made with QString::number above, so toInt() turns "2" back
                                     // into 2. code is a copy, as row ends with the loop.
                                     QMetaObject::invokeMethod(c, [c, code, v] { c->choose(code, v.toInt()); }, Qt::QueuedConnection);
                                 },
                                 card));
    }
    m_body->addWidget(card);
    m_body->addStretch(1);
}

// ---- an option group

ShopIndustryOgView::ShopIndustryOgView(ShopIndustryOgController* controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = shop_industry_part_pages_detail;
    // The name, the pick and the two limits are built once, in a card above m_body. A change in
    // the options or the error thus leaves the cursor and the typed text where they are; only the
    // option list and the tail are drawn again.
    setObjectName(QStringLiteral("shoplib_og_page"));
    QVBoxLayout* col = shopIndustryFrame(this, controller, std::move(back));
    QWidget* host = col->parentWidget();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
    card->addChild(shopIndustryNameFields(zk::tr(QStringLiteral("shoplib_name")), QStringLiteral("shoplib_og_name_"),
                                          controller->name().fields(), card));
    // The pick lies outside m_body, so a redraw does not replace it, and its callback can call
    // setPick directly without a queue.
    card->addChild(d::select(QStringLiteral("shoplib_og_pick"), zk::tr(QStringLiteral("shoplib_og_pick")),
                             {{QStringLiteral("1"), zk::tr(QStringLiteral("shoplib_og_pick_1"))},
                              {QStringLiteral("2"), zk::tr(QStringLiteral("shoplib_og_pick_2"))}},
                             controller->pick(), [controller](const QString& v) { controller->setPick(v); }, card));
    // The fields are bound to text controllers that belong to the page's controller. Nothing has
    // to be copied on confirm: what is typed is already where confirm() can read it.
    card->addChild(d::textField(&controller->min(), QStringLiteral("shoplib_og_min"), zk::tr(QStringLiteral("shoplib_og_min")), card));
    card->addChild(d::textField(&controller->max(), QStringLiteral("shoplib_og_max"), zk::tr(QStringLiteral("shoplib_og_max")), card,
                                zk::tr(QStringLiteral("shoplib_og_max_hint"))));
    col->addWidget(card);
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    // m_body joins the column before the first rebuild(), which asks it for its parent widget;
    // without this step that would be null. The stretch after it keeps the redrawn part directly
    // under the card.
    col->addLayout(m_body);
    col->addStretch(1);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws the part that follows the options: the heading with their number, one row for each, and
// the tail with the present error. Opening an option, or adding one with -1, is handed to
// launch(), while removing is a direct call.
void ShopIndustryOgView::rebuild() {
    namespace d = shop_industry_part_pages_detail;
    ShopIndustryOgController* c = m_controller;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    // One copy of the list serves both the heading and the rows, so the number shown matches the
    // rows under it.
    const QList<ShopIndustryRow> options = c->options();
    m_body->addWidget(shopIndustryPlain(zk::tr(QStringLiteral("shoplib_og_options"), {{QStringLiteral("n"), QString::number(options.size())}}),
                                        host, QStringLiteral("font-weight:600")));
    m_body->addWidget(d::rowsCard(options, QStringLiteral("shoplib_og_opt_"), zk::tr(QStringLiteral("shoplib_og_opt_add")), c,
                                  [c](int i) { c->launch(c->editOption(i)); }, [c](int i) { c->removeOption(i); }, host));
    d::tail(m_body, c->error(), QStringLiteral("shoplib_og"), [c] { c->confirm(); });
}

// ---- an option

ShopIndustryOptView::ShopIndustryOptView(ShopIndustryOptController* controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = shop_industry_part_pages_detail;
    // The name and the default switch are built once above m_body; the prices follow in rebuild(),
    // because adding or removing one changes how many rows there are.
    setObjectName(QStringLiteral("shoplib_opt_page"));
    QVBoxLayout* col = shopIndustryFrame(this, controller, std::move(back));
    QWidget* host = col->parentWidget();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
    card->addChild(shopIndustryNameFields(zk::tr(QStringLiteral("shoplib_name")), QStringLiteral("shoplib_opt_name_"),
                                          controller->name().fields(), card));
    // The switch takes its state from isDefault() only here. It is not drawn again on a change, so
    // from then on it shows what the user set, and each toggle is passed to setDefault() at once.
    card->addChild(d::switchRow(zk::tr(QStringLiteral("shoplib_og_dflt")), QStringLiteral("shoplib_opt_dflt"), controller->isDefault(),
                                [controller](bool on) { controller->setDefault(on); }, card));
    col->addWidget(card);
    m_body = new QVBoxLayout;
    col->addLayout(m_body);
    col->addStretch(1);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws the reference prices, the error notice and the confirm button again. The amount fields are
// made new each time, yet typed text is kept, because each edit was already stored in the
// controller's prices.
void ShopIndustryOptView::rebuild() {
    namespace d = shop_industry_part_pages_detail;
    clearLayoutLater(m_body);
    ShopIndustryOptController* c = m_controller;
    QWidget* host = m_body->parentWidget();
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12), host);
    // m_amounts belongs to the view because the text controllers must outlive this call;
    // priceRows() empties and refills it on each redraw, one per price row. Adding or removing a
    // row ends in pricesChanged(), the controller's cue to announce the change.
    card->addChild(d::priceRows(c->prices(), QStringLiteral("shoplib_opt_ref"), zk::tr(QStringLiteral("shoplib_og_add_price")),
                                [c] { c->pricesChanged(); }, m_amounts, card));
    m_body->addWidget(card);
    d::tail(m_body, c->error(), QStringLiteral("shoplib_opt"), [c] { c->confirm(); });
}

// ---- a custom field

ShopIndustryCfView::ShopIndustryCfView(ShopIndustryCfController* controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    // Only the label fields stay outside m_body here. The type decides whether a unit and choices
    // exist, so the type, the unit and the required switch are all drawn in rebuild().
    setObjectName(QStringLiteral("shoplib_cf_page"));
    QVBoxLayout* col = shopIndustryFrame(this, controller, std::move(back));
    QWidget* host = col->parentWidget();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
    card->addChild(shopIndustryNameFields(zk::tr(QStringLiteral("shoplib_cf_label")), QStringLiteral("shoplib_cf_label_"),
                                          controller->label().fields(), card));
    col->addWidget(card);
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    col->addLayout(m_body);
    col->addStretch(1);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws what depends on the field's type. The controller is asked through hasUnit() and
// hasChoices(), so this page holds no list of which type has what, and a new type needs no change
// in the drawing.
void ShopIndustryCfView::rebuild() {
    namespace d = shop_industry_part_pages_detail;
    ShopIndustryCfController* c = m_controller;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
    QList<std::pair<QString, QString>> types;
    // The type's own code is the select value and also the end of its translation key, so each
    // code that shopCfTypes() lists needs a "shop_type_" text.
    for (const QString& t : shopCfTypes()) types.append({t, zk::tr(QStringLiteral("shop_type_") + t)});
    // The select field is drawn again by the change it reports: the type is set once its pick has closed.
    card->addChild(d::select(QStringLiteral("shoplib_cf_type"), zk::tr(QStringLiteral("shoplib_cf_type")), types, c->type(),
                             [c](const QString& t) { QMetaObject::invokeMethod(c, [c, t] { c->setType(t); }, Qt::QueuedConnection); },
                             card));
    // The unit's text controller belongs to the page's controller, not to the field, so the typed
    // unit is still there after a redraw. A unit longer than kMaxUnit shows its error in the field
    // while the text itself is kept.
    if (c->hasUnit())
        card->addChild(d::textField(&c->unit(), QStringLiteral("shoplib_cf_unit"), zk::tr(QStringLiteral("shoplib_cf_unit")), card, {},
                                    ShopIndCfForm::kMaxUnit, QStringLiteral("shoplib_cf_err_unit")));
    card->addChild(d::switchRow(zk::tr(QStringLiteral("shoplib_cf_required")), QStringLiteral("shoplib_cf_required"), c->required(),
                                [c](bool on) { c->setRequired(on); }, card));
    m_body->addWidget(card);
    if (c->hasChoices()) {
        QList<ShopIndustryRow> rows;
        // A choice has only a name; the empty subtitle makes shopIndustryRow() leave out the
        // second line. The rows keep the order of choices(), since editChoice() and removeChoice()
        // get the position in it.
        for (const QString& name : c->choices()) rows.append({name, {}});
        m_body->addWidget(shopIndustryPlain(zk::tr(QStringLiteral("shoplib_cf_options"), {{QStringLiteral("n"), QString::number(rows.size())}}),
                                            host, QStringLiteral("font-weight:600")));
        m_body->addWidget(d::rowsCard(rows, QStringLiteral("shoplib_cf_opt_"), zk::tr(QStringLiteral("shoplib_cf_opt_add")), c,
                                      [c](int i) { c->launch(c->editChoice(i)); }, [c](int i) { c->removeChoice(i); }, host));
    }
    d::tail(m_body, c->error(), QStringLiteral("shoplib_cf"), [c] { c->confirm(); });
}

// ---- a resource group

ShopIndustryRgView::ShopIndustryRgView(ShopIndustryRgController* controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = shop_industry_part_pages_detail;
    // Everything but the error and the confirm button is built once, so this page reads its kind
    // and its mode, listed or counted, only when it is opened.
    setObjectName(QStringLiteral("shoplib_rg_page"));
    QVBoxLayout* col = shopIndustryFrame(this, controller, std::move(back));
    QWidget* host = col->parentWidget();
    ShopIndustryRgController* c = controller;
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
    card->addChild(shopIndustryNameFields(zk::tr(QStringLiteral("shoplib_name")), QStringLiteral("shoplib_rg_name_"), c->name().fields(), card));
    QList<std::pair<QString, QString>> kinds;
    // The kinds run from 1 to 4 and travel as text: kind 2 is the code "2" with the label
    // "shopres_kind_2", and the callback turns it back with toLongLong() before setKind().
    for (int k = 1; k <= 4; ++k) kinds.append({QString::number(k), zk::tr(QStringLiteral("shopres_kind_") + QString::number(k))});
    card->addChild(d::select(QStringLiteral("shoplib_rg_kind"), zk::tr(QStringLiteral("shoplib_rg_kind")), kinds,
                             QString::number(c->kind()), [c](const QString& k) { c->setKind(k.toLongLong()); }, card));
    // A group that already has listed entries shows only how many are kept. The count, the name
    // pattern and the seats are offered in the other case alone, so the two ways of describing a
    // group are never on the page together. The choice is made here and not repeated by rebuild().
    if (c->listed()) {
        QLabel* kept = shopIndustryPlain(zk::trCount(QStringLiteral("shoplib_rg_list_kept"), c->listedCount()),
                                         card, QStringLiteral("color:gray"));
        kept->setObjectName(QStringLiteral("shoplib_rg_list_kept"));
        card->addChild(kept);
    } else {
        card->addChild(d::textField(&c->count(), QStringLiteral("shoplib_rg_count"), zk::tr(QStringLiteral("shoplib_rg_count")), card));
        card->addChild(shopIndustryNameFields(zk::tr(QStringLiteral("shoplib_rg_pattern")), QStringLiteral("shoplib_rg_pattern_"),
                                              c->pattern().fields(), card));
        card->addChild(shopIndustryPlain(zk::tr(QStringLiteral("shoplib_rg_pattern_hint")), card, QStringLiteral("color:gray;font-size:12px")));
        card->addChild(d::textField(&c->seats(), QStringLiteral("shoplib_rg_seats"), zk::tr(QStringLiteral("shoplib_rg_seats")), card));
    }
    col->addWidget(card);
    m_body = new QVBoxLayout;
    col->addLayout(m_body);
    col->addStretch(1);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Only the tail changes, so a failed confirm can show its error without touching the fields above.
void ShopIndustryRgView::rebuild() {
    clearLayoutLater(m_body);
    ShopIndustryRgController* c = m_controller;
    shop_industry_part_pages_detail::tail(m_body, c->error(), QStringLiteral("shoplib_rg"), [c] { c->confirm(); });
}

// ---- a preset product

namespace shop_industry_part_pages_detail {

// The counterpart of select() for several picks: values holds the codes chosen at the start, and
// changed receives a list of codes. Option pairs and key prefix are built as in select().
QWidget* multi(const QString& key, const QString& label, const QList<std::pair<QString, QString>>& options,
               const QStringList& values, std::function<void(const QList<QString>&)> changed, QWidget* parent) {
    AppSelectFieldArgs<QString> a;
    for (const auto& [code, text] : options) a.options.push_back({code, text});
    a.multi = true;
    a.values = values;
    a.label = label;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    a.onChangedMulti = std::move(changed);
    return new AppSelectField<QString>(std::move(a), parent);
}

// Takes a translation key, not a finished text, unlike shopIndustryPlain(), which it wraps.
QLabel* heading(const QString& key, QWidget* parent) {
    return shopIndustryPlain(zk::tr(key), parent, QStringLiteral("font-weight:600;padding-top:8px"));
}

}  // namespace shop_industry_part_pages_detail

// Builds the parts that stay for the life of the page: the catalogue link when it may be viewed,
// and for an embedded product the notice and the title fields. Everything that depends on switches
// and picks is left to rebuild(). canViewCatalog() is asked only here, so a later change of it
// does not add or remove the link.
ShopIndustryProdView::ShopIndustryProdView(ShopIndustryProdController* controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = shop_industry_part_pages_detail;
    setObjectName(QStringLiteral("shoplib_prod_page"));
    QVBoxLayout* col = shopIndustryFrame(this, controller, std::move(back));
    QWidget* host = col->parentWidget();
    ShopIndustryProdController* c = controller;
    if (c->canViewCatalog()) {
        auto* card = new AppFormCard({}, QMargins(8, 4, 8, 4), host);
        QPushButton* view = shopIndustryActionRow(zk::tr(QStringLiteral("shoplib_prod_view_catalog")), QStringLiteral("shoplib_prod_view"), card);
        QObject::connect(view, &QPushButton::clicked, c, [c] { c->launch(c->viewCatalog()); });
        card->addChild(view);
        col->addWidget(card);
    }
    if (c->embedded()) {
        AppNoticeArgs a;
        a.message = zk::tr(QStringLiteral("shoplib_prod_no_image"));
        col->addWidget(new AppNotice(std::move(a), host));
        col->addWidget(d::heading(QStringLiteral("shoplib_prod_sec_doc"), host));
        auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), host);
        card->setObjectName(QStringLiteral("shoplib_prod_doc"));
        // The titles may have up to 120, in place of the default 32 of the name fields. They sit
        // outside m_body, so toggling a switch further down does not disturb a title being typed.
        card->addChild(shopIndustryNameFields(zk::tr(QStringLiteral("shoplib_title_f")), QStringLiteral("shoplib_prod_title_"),
                                              c->titles().fields(), card, 120));
        col->addWidget(card);
    }
    // The rest follows the switches and picks, so it is drawn again on each change.
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    col->addLayout(m_body);
    col->addStretch(1);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws the page from category to confirm button out of the controller's state: place, reference
// prices, then stock, selling window and shipping. Switches and picks that show or hide other
// fields queue their setters, as the redraw removes them too. Fields appear only when the state
// they belong to is on, so turning a switch off takes its inputs away.
void ShopIndustryProdView::rebuild() {
    namespace d = shop_industry_part_pages_detail;
    ShopIndustryProdController* c = m_controller;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    if (c->embedded()) {
        const QString category = c->categoryText();
        QPushButton* pick = nullptr;
        // Without a category an add row invites the pick; with one, a two-line row shows it. Both
        // branches set pick, by return value or through the last argument, so the connect below
        // never gets null, and both use the same object name, so the row is found the same way in
        // either state.
        if (category.isEmpty()) {
            pick = shopIndustryActionRow(zk::tr(QStringLiteral("shoplib_category_pick")), QStringLiteral("shoplib_prod_category"), host);
            m_body->addWidget(pick);
        } else {
            m_body->addWidget(shopIndustryRow(category, zk::tr(QStringLiteral("shoplib_category")), QStringLiteral("shoplib_prod_category"), host, &pick));
        }
        QObject::connect(pick, &QPushButton::clicked, c, [c] { c->launch(c->pickCategory()); });
    }
    m_body->addWidget(d::heading(QStringLiteral("shoplib_prod_sec_place"), host));
    auto* place = new AppFormCard({}, QMargins(16, 12, 16, 12), host);
    place->setObjectName(QStringLiteral("shoplib_prod_place"));
    place->addChild(d::multi(QStringLiteral("shoplib_prod_sections"), zk::tr(QStringLiteral("shoplib_prod_sections")), c->choices().sections,
                             c->sections(), [c](const QList<QString>& keys) { c->setSections(keys); }, place));
    // The option groups are left out when the template offers none, while the sections select is
    // drawn even when its list is empty.
    if (!c->choices().optgroups.isEmpty())
        place->addChild(d::multi(QStringLiteral("shoplib_prod_optgroups"), zk::tr(QStringLiteral("shoplib_prod_optgroups")),
                                 c->choices().optgroups, c->optgroups(), [c](const QList<QString>& keys) { c->setOptgroups(keys); }, place));
    m_body->addWidget(place);

    m_body->addWidget(d::heading(QStringLiteral("shoplib_prod_sec_price"), host));
    auto* price = new AppFormCard({}, QMargins(16, 12, 16, 12), host);
    price->setObjectName(QStringLiteral("shoplib_prod_price"));
    price->addChild(shopIndustryPlain(zk::tr(QStringLiteral("shoplib_prod_price_hint")), price, QStringLiteral("color:gray;font-size:12px")));
    // The same rows as on the option page, under another prefix: the first amount is
    // "shoplib_prod_price_amount_0". The text controllers are kept in this view's own m_amounts.
    price->addChild(d::priceRows(c->prices(), QStringLiteral("shoplib_prod_price"), zk::tr(QStringLiteral("shoplib_prod_price")),
                                 [c] { c->pricesChanged(); }, m_amounts, price));
    m_body->addWidget(price);

    m_body->addWidget(d::heading(QStringLiteral("shoplib_prod_sec_samples"), host));
    auto* samples = new AppFormCard({}, QMargins(16, 12, 16, 12), host);
    samples->setObjectName(QStringLiteral("shoplib_prod_samples"));
    // Turning stock on or off adds or removes the fields below and so redraws the switch itself.
    // The setter is queued to let its toggled signal finish first.
    samples->addChild(d::switchRow(zk::tr(QStringLiteral("shoplib_prod_stock")), QStringLiteral("shoplib_prod_stock_on"), c->stockOn(),
                                   [c](bool on) { QMetaObject::invokeMethod(c, [c, on] { c->setStockOn(on); }, Qt::QueuedConnection); },
                                   samples));
    if (c->stockOn()) {
        QList<std::pair<QString, QString>> modes;
        // Modes are the numbers 0 to 3, carried as text and read back with toLongLong(). Queuing
        // the pick matters here because mode 2 brings in three more fields, and the select is
        // redrawn with them.
        for (int m = 0; m <= 3; ++m) modes.append({QString::number(m), zk::tr(QStringLiteral("shopstk_mode_") + QString::number(m))});
        samples->addChild(d::select(QStringLiteral("shoplib_prod_stock_mode"), zk::tr(QStringLiteral("shoplib_prod_stock_mode")), modes,
                                    QString::number(c->stockMode()),
                                    [c](const QString& m) {
                                        QMetaObject::invokeMethod(c, [c, m] { c->setStockMode(m.toLongLong()); }, Qt::QueuedConnection);
                                    },
                                    samples));
        // The reset fields belong to mode 2 alone. Switching to another mode takes them off the
        // page.
        if (c->stockMode() == 2) {
            QList<std::pair<QString, QString>> pers, hows;
            // The codes are passed to the controller as they stand and also end the translation
            // keys: "week" is shown through "shoplib_per_week". Changing a code therefore changes
            // both the value given to setReset() and the text looked up.
            for (const char* p : {"day", "week", "month"})
                pers.append({QString::fromLatin1(p), zk::tr(QStringLiteral("shoplib_per_") + QLatin1String(p))});
            for (const char* h : {"fill", "add"}) hows.append({QString::fromLatin1(h), zk::tr(QStringLiteral("shoplib_how_") + QLatin1String(h))});
            // Both reset selects share one setter, told apart by its first argument, "per" or
            // "how". The number beside them needs no callback, since its field is bound to the
            // controller's own text controller.
            samples->addChild(d::select(QStringLiteral("shoplib_prod_reset_per"), zk::tr(QStringLiteral("shoplib_prod_reset_per")), pers,
                                        c->resetPer(), [c](const QString& v) { c->setReset("per", v); }, samples));
            samples->addChild(d::select(QStringLiteral("shoplib_prod_reset_how"), zk::tr(QStringLiteral("shoplib_prod_reset_how")), hows,
                                        c->resetHow(), [c](const QString& v) { c->setReset("how", v); }, samples));
            samples->addChild(d::textField(&c->resetN(), QStringLiteral("shoplib_prod_reset_n"), zk::tr(QStringLiteral("shoplib_prod_reset_n")), samples));
        }
    }
    samples->addChild(d::switchRow(zk::tr(QStringLiteral("shoplib_prod_window")), QStringLiteral("shoplib_prod_window_on"), c->windowOn(),
                                   [c](bool on) { QMetaObject::invokeMethod(c, [c, on] { c->setWindowOn(on); }, Qt::QueuedConnection); },
                                   samples));
    if (c->windowOn()) {
        // The seven days use the editor of the week page, with the same numbering from 1, but
        // under the "shoplib_prod_win_" prefix and with their own setter. The segments are again
        // captured by value and stored by a queued call, as storing a day may replace the editor
        // that reports it.
        for (int day = 1; day <= 7; ++day) {
            samples->addChild(shopIndustryPlain(zk::tr(QStringLiteral("shopm_week_") + QString::number(day)), samples));
            ShopTimeSegmentsArgs a;
            a.segments = c->windowDay(day);
            a.onChanged = [c, day](QList<ShopSeg> segs) {
                QMetaObject::invokeMethod(c, [c, day, segs] { c->setWindowDay(day, segs); }, Qt::QueuedConnection);
            };
            a.keyPrefix = QStringLiteral("shoplib_prod_win_") + QString::number(day);
            samples->addChild(new ShopTimeSegments(std::move(a), samples));
        }
    }
    // The first entry has an empty code and stands for no shipping choice, which gives the user a
    // way back after picking one. The other entries show their key as text, since the choices
    // carry no separate name for them.
    QList<std::pair<QString, QString>> ships = {{QString(), zk::tr(QStringLiteral("shoplib_prod_ship_none"))}};
    for (const QString& key : c->choices().ships) ships.append({key, key});
    samples->addChild(d::select(QStringLiteral("shoplib_prod_ship"), zk::tr(QStringLiteral("shoplib_prod_ship")), ships, c->ship(),
                                [c](const QString& k) { c->setShip(k); }, samples));
    m_body->addWidget(samples);
    // Drawn last, so the error of a failed confirm appears directly above the button that was
    // pressed.
    d::tail(m_body, c->error(), QStringLiteral("shoplib_prod"), [c] { c->confirm(); });
}

}  // namespace zk
