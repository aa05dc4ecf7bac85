/*
 * Shows the page where sections and products are ticked for cloning, and a sheet where values to
 * overwrite are ticked. The page holds no choice of its own: a tap calls the controller, and a
 * change of its state runs rebuild(), which renews the counter and then either the loading or
 * error state or both lists. The sheet works the other way round, keeping its choice in m_on,
 * redrawing itself with fill() and handing the list over when it is confirmed. Both make their
 * rows with checkRow(), whose rows are replaced after a change, not updated.
 */
#include "features/shop/clone/ui/shop_clone_pick_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/clone/shop_clone_pick_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace zk {

namespace shop_clone_pick_view_detail {

// A row with a title, an optional faint second line and a check box; a tap
// anywhere inverts it. Without onToggle the row cannot be changed.
QWidget* checkRow(const QString& key, const QString& title, const QString& line, bool on, bool bold, int indent,
                  std::function<void(bool)> onToggle) {
    // The row's tap uses the value of on from the time the row was made: a row built ticked asks
    // for false however often it is tapped. It relies on the owner making a new row once the
    // choice has changed. The box, by contrast, passes on its own new value.
    auto* row =
        new AppTapRow(onToggle ? std::function<void()>([onToggle, on] { onToggle(!on); }) : std::function<void()>());
    row->setObjectName(key);
    auto* h = new QHBoxLayout(row);
    // The indent is added to the left margin alone, so 24 puts the texts at 40 while the check box
    // stays in line with those of other rows.
    h->setContentsMargins(16 + indent, 8, 12, 8);
    h->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* t = shopFormLine(title, "", 2, 14);
    if (bold) {
        QFont f = t->font();
        f.setWeight(QFont::DemiBold);
        t->setFont(f);
    }
    texts->addWidget(t);
    if (!line.isEmpty()) texts->addWidget(shopFormLine(line, "faint", 1, 12));
    h->addLayout(texts, 1);
    auto* box = new QCheckBox;
    box->setObjectName(key + QStringLiteral("_box"));
    // The tick is set before the signal is connected. The other way round, building a ticked row
    // would emit toggled and report a change nobody made.
    box->setChecked(on);
    box->setEnabled(bool(onToggle));
    if (onToggle) QObject::connect(box, &QCheckBox::toggled, box, [onToggle](bool v) { onToggle(v); });
    h->addWidget(box);
    return row;
}

// Makes a scroll area without a parent and passes its layout out through rows; the caller has to
// put the area into a stack or layout, which then takes ownership. The side margins are 0 because
// the rows bring their own.
QScrollArea* scrolled(QVBoxLayout** rows) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 12);
    box->setSpacing(0);
    scroll->setWidget(host);
    *rows = box;
    return scroll;
}

QWidget* busy(const QString& key, TimeSource time) {
    AppLogoBusyArgs a;
    a.caption = zk::tr(QStringLiteral("loading"));
    a.time = std::move(time);
    auto* logo = new AppLogoBusy(std::move(a));
    logo->setObjectName(key);
    return logo;
}

}  // namespace shop_clone_pick_view_detail

// Builds the parts that stay for the life of the page. The subscription and the first rebuild()
// come at the end because rebuild() uses the tabs, the counter, the stack and its three layouts
// without checking them for null.
ShopClonePickView::ShopClonePickView(ShopClonePickController& controller, std::function<void()> onBack, TimeSource time,
                                     QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    // A page built after a change of language shows the controller's texts in it.
    controller.followLanguage();
    namespace d = shop_clone_pick_view_detail;
    setObjectName(QStringLiteral("shop_clone_pick_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = std::move(onBack);
    column->addWidget(new AppbarWidget(std::move(bar), this));
    ShopClonePickController* c = &controller;
    // The strip opens on the tab held in the state, so a page built anew returns to the tab last
    // used. A tap only tells the controller.
    m_tabs = new AppTabStrip(
        {zk::tr(QStringLiteral("shopcln_pick_tab_sections")), zk::tr(QStringLiteral("shopcln_pick_tab_products"))},
        controller.state().get().tab, [c](int i) { c->setTab(i); }, true, {}, m_time);
    m_tabs->setObjectName(QStringLiteral("shop_clone_pick_tabs"));
    m_tabs->setFixedHeight(AppTabStrip::height(this));
    column->addWidget(m_tabs);
    auto* counterBox = new QWidget;
    m_counter = new QVBoxLayout(counterBox);
    m_counter->setContentsMargins(16, 10, 16, 6);
    column->addWidget(counterBox);

    // The order of adding fixes the indexes rebuild() switches to: 0 is loading or error, 1 the
    // sections, 2 the products with their search field. A page inserted in between would shift
    // them.
    m_stack = new QStackedWidget;
    auto* stateHost = new QWidget;
    m_state = new QVBoxLayout(stateHost);
    m_stack->addWidget(stateHost);
    m_stack->addWidget(d::scrolled(&m_sections));
    auto* products = new QWidget;
    auto* pv = new QVBoxLayout(products);
    pv->setContentsMargins(0, 8, 0, 0);
    pv->setSpacing(8);
    AppSearchFieldArgs search;
    // The field works on the controller's own input and is made once here, outside the list that
    // fillProducts() clears. New results therefore do not replace the field while someone is
    // typing in it.
    search.controller = &controller.searchInput();
    search.hint = zk::tr(QStringLiteral("shopp_search_hint"));
    search.inputFormatters = {shopRuneLimitFormatter()};
    search.onSubmitted = [c](const QString& text) { c->search(text); };
    search.onChanged = [c](const QString& text) { c->typed(text); };
    search.fieldKey = QStringLiteral("shop_clone_pick_search_input");
    auto* field = new AppSearchField(std::move(search));
    field->setObjectName(QStringLiteral("shop_clone_pick_search"));
    auto* fieldBox = new QWidget;
    auto* fb = new QVBoxLayout(fieldBox);
    fb->setContentsMargins(16, 0, 16, 0);
    fb->addWidget(field);
    pv->addWidget(fieldBox);
    QScrollArea* list = d::scrolled(&m_products);
    list->setObjectName(QStringLiteral("shop_clone_pick_list"));
    pv->addWidget(list, 1);
    m_stack->addWidget(products);
    column->addWidget(m_stack, 1);

    auto* done = new QPushButton(zk::tr(QStringLiteral("shopcln_pick_done")));
    done->setObjectName(QStringLiteral("shop_clone_pick_done"));
    done->setProperty("variant", QStringLiteral("filled"));
    connect(done, &QPushButton::clicked, this, [c] { c->done(); });
    auto* doneBox = new QWidget;
    auto* db = new QVBoxLayout(doneBox);
    db->setContentsMargins(16, 8, 16, 12);
    db->addWidget(done);
    column->addWidget(doneBox);
    controller.state().changes(this, [this](const ShopClonePickState&) { rebuild(); });
    rebuild();
}

// Runs on each state change and once from the constructor. The tab strip and the counter are
// brought up to date first, also while nothing is loaded yet; what follows depends on loaded.
void ShopClonePickView::rebuild() {
    namespace d = shop_clone_pick_view_detail;
    const ShopClonePickState& s = m_c.state().get();
    ShopClonePickController* c = &m_c;
    m_tabs->setIndex(s.tab);
    // The line takes its colour when it is made: a new one for every change.
    shopFormClear(m_counter);
    QLabel* counter = shopFormLine(m_c.counterText(), m_c.overLimit() ? "danger" : "faint", 1, 13);
    QFont f = counter->font();
    f.setWeight(QFont::DemiBold);
    counter->setFont(f);
    counter->setObjectName(QStringLiteral("shop_clone_pick_counter"));
    m_counter->addWidget(counter);
    // Until the first load has succeeded, page 0 covers both tabs, and the early return leaves the
    // section and product lists unfilled. A failure after that is handled in fillProducts(), so
    // the sections stay usable.
    if (!s.loaded) {
        shopFormClear(m_state);
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [c] { c->reload(); };
            a.retryKey = QStringLiteral("shop_clone_pick_retry");
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("shop_clone_pick_error"));
            m_state->addWidget(e);
        } else {
            // With the stretch after the branch this centres the logo; an error gets just the
            // later one and sits at the top.
            m_state->addStretch(1);
            m_state->addWidget(d::busy(QStringLiteral("shop_clone_pick_loading"), m_time), 0, Qt::AlignHCenter);
        }
        m_state->addStretch(1);
        m_stack->setCurrentIndex(0);
        return;
    }
    // Both lists are renewed whichever tab is open, so the hidden one also matches the state when
    // it comes into view.
    fillSections();
    fillProducts();
    // Page 0 holds the loading state, so the tabs are shifted by one: tab 1 shows page 2, any
    // other value shows page 1.
    m_stack->setCurrentIndex(s.tab == 1 ? 2 : 1);
}

// Refills the sections tab from the controller's rows, which come with a flag for child sections.
// A top section is bold and not indented; a child is in normal weight and moved in by 24. The tick
// is read from the state's chosen keys.
void ShopClonePickView::fillSections() {
    namespace d = shop_clone_pick_view_detail;
    shopFormClear(m_sections);
    const ShopClonePickState& s = m_c.state().get();
    ShopClonePickController* c = &m_c;
    if (s.tree.sections.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::listAlt, zk::tr(QStringLiteral("shopcln_pick_no_sections")));
        m_sections->addWidget(empty);
        m_sections->addStretch(1);
        return;
    }
    for (const auto& [section, child] : m_c.sectionRows()) {
        // The handler outlives this loop, so it captures a copy of the key and not the section
        // itself.
        const QString key = section.key;
        m_sections->addWidget(d::checkRow(
            QStringLiteral("shop_clone_pick_sec_") + key, section.name,
            zk::trCount(QStringLiteral("shopcln_products_n"), section.count),
            s.sections.contains(key), !child, child ? 24 : 0, [c, key](bool on) { c->toggleSection(key, on); }));
    }
    m_sections->addStretch(1);
}

// Refills the products under the search field. An error goes before a running search, and both go
// before products that are already loaded, so old results are not shown under a failed or
// unfinished search.
void ShopClonePickView::fillProducts() {
    namespace d = shop_clone_pick_view_detail;
    shopFormClear(m_products);
    const ShopClonePickState& s = m_c.state().get();
    ShopClonePickController* c = &m_c;
    if (s.failed) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("shop_clone_pick_search_retry");
        auto* e = new AppErrorState(std::move(a));
        e->setObjectName(QStringLiteral("shop_clone_pick_search_error"));
        m_products->addWidget(e);
    } else if (s.searching) {
        m_products->addWidget(d::busy(QStringLiteral("shop_clone_pick_searching"), m_time), 0, Qt::AlignHCenter);
    } else if (s.tree.products.isEmpty() && s.tree.next.isEmpty()) {
        m_products->addWidget(
            new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopcln_pick_no_products"))));
    } else {
        for (const ShopCloneTreeProduct& p : s.tree.products) {
            const QString key = p.key;
            // A locked product gets an empty handler, which makes checkRow() disable its box and
            // give the row no tap. Its tick is still drawn from productOn(), so it can be shown
            // ticked and yet not be changed here.
            const bool locked = m_c.productLocked(p);
            m_products->addWidget(d::checkRow(
                QStringLiteral("shop_clone_pick_prod_") + key,
                p.name.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : p.name, m_c.sectionName(p.sectionKey),
                m_c.productOn(p), false, 0,
                locked ? std::function<void(bool)>() : [c, key](bool on) { c->toggleProduct(key, on); }));
        }
        if (!s.tree.next.isEmpty()) {
            auto* more = new QPushButton(zk::tr(QStringLiteral("shopp_more")));
            more->setObjectName(QStringLiteral("shop_clone_pick_more"));
            more->setProperty("variant", QStringLiteral("text"));
            // Disabled while a page is on its way, so the same page is not asked for twice; the
            // rebuild after the load makes a new button.
            more->setEnabled(!s.loadingMore);
            connect(more, &QPushButton::clicked, this, [c] { c->more(); });
            m_products->addWidget(more);
        }
    }
    m_products->addStretch(1);
}

// Takes over the offered items and reads chosen only while being built, so the caller's list need
// not live on.
ShopCloneOverwriteSheet::ShopCloneOverwriteSheet(QList<ShopCloneOverwriteView> offered, const QStringList& chosen,
                                                 QWidget* parent)
    : QWidget(parent), m_offered(std::move(offered)) {
    setObjectName(QStringLiteral("shop_clone_ow_sheet"));
    // Going through the offered items, not the chosen ones, puts m_on in the order offered and
    // drops unknown and repeated entries. With a, b, c offered and c, x, a chosen, m_on becomes a,
    // c.
    for (const ShopCloneOverwriteView& v : m_offered)
        if (chosen.contains(v.item) && !m_on.contains(v.item)) m_on << v.item;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("shopcln_overwrite_title"));
    title.subtitle = zk::tr(QStringLiteral("shopcln_overwrite_hint"));
    column->addWidget(new AppSheetTitle(std::move(title)));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("shop_clone_ow_list"));
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(list);
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")));
    ok->setObjectName(QStringLiteral("shop_clone_ow_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    // The value in the std::any is a QStringList, the same type showShopCloneOverwriteSheet() asks
    // for; the two have to be changed together. Confirming with nothing ticked answers with an
    // empty list, which is still an answer and not a missing one.
    connect(ok, &QPushButton::clicked, this, [this] { closeOverlay(this, std::any(QStringList(m_on))); });
    auto* okBox = new QWidget;
    auto* ob = new QVBoxLayout(okBox);
    ob->setContentsMargins(16, 12, 16, 0);
    ob->addWidget(ok);
    column->addWidget(okBox);
    fill();
}

// Draws one row for each offered item with its tick taken from m_on. It runs from the constructor
// and again after a toggle, since checkRow() rows keep the value they were built with. An empty
// old or new value is shown as "-".
void ShopCloneOverwriteSheet::fill() {
    namespace d = shop_clone_pick_view_detail;
    shopFormClear(m_rows);
    for (const ShopCloneOverwriteView& v : m_offered) {
        const QString item = v.item;
        const QString line = zk::tr(QStringLiteral("shopcln_ow_from_to"),
                                    {{QStringLiteral("from"), v.from.isEmpty() ? QStringLiteral("-") : v.from},
                                     {QStringLiteral("to"), v.to.isEmpty() ? QStringLiteral("-") : v.to}});
        m_rows->addWidget(d::checkRow(QStringLiteral("shop_clone_ow_") + item,
                                      zk::tr(QStringLiteral("shopcln_ow_") + item), line, m_on.contains(item), false, 0,
                                      [this, item](bool on) {
                                          // The choice is built anew in the order offered: the
                                          // toggled item follows on, the others keep what m_on
                                          // says. With a, b, c offered and c chosen, ticking a
                                          // gives a, c. Repeating the same value changes nothing.
                                          QStringList next;
                                          for (const ShopCloneOverwriteView& o : m_offered)
                                              if (o.item == item ? on : m_on.contains(o.item)) next << o.item;
                                          m_on = next;
                                          // The redraw is queued because this handler runs inside
                                          // a signal from the very row that fill() clears;
                                          // clearing at once could destroy the sender in the
                                          // middle of its signal. With the sheet as context, the
                                          // call is dropped if the sheet is gone by then.
                                          QMetaObject::invokeMethod(
                                              this, [this] { fill(); }, Qt::QueuedConnection);
                                      }));
    }
}

// Both lists are taken by value, so the caller may let go of its own while the sheet is open. The
// optional keeps an empty choice apart from no answer at all.
QCoro::Task<std::optional<QStringList>> showShopCloneOverwriteSheet(QList<ShopCloneOverwriteView> offered,
                                                                    QStringList chosen) {
    return sheetAnswer<QStringList>(new ShopCloneOverwriteSheet(std::move(offered), chosen));
}

}  // namespace zk
