/*
 * Draws the moderation list of products and catalogue entries, and the detail page of one product,
 * both from controllers that announce changes through shown(). The list keeps its widgets: each
 * rebuild brings notice, state, rows and tail up to date in that order, and each step returns
 * early when what it shows is unchanged. Rows sit in lazy slots that build their content on
 * demand, and scrolling near the end places further rows through placeMore(). The detail page
 * works the other way: it is cleared and drawn again in full on each change, and its buttons call
 * back into the controller.
 */
#include "features/staff/shop_moderation/ui/shop_product_mod_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_moderation/shop_product_mod_controller.h"
#include "features/staff/shop_moderation/shop_product_mod_rules.h"
#include "features/staff/shop_moderation/ui/shop_mod_view_parts.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "models/staff/shop_admin/shop_store_records.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/wrap_layout.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_product_mod_views_detail {

namespace rd = shop_admin_read;
using shop_mod_view_parts::busy;
using shop_mod_view_parts::frame;
using shop_mod_view_parts::plain;

QLabel* muted(const QString& text, QWidget* parent, int maxLines = 0) {
    return plain(text, parent, QStringLiteral("font-size:12px;color:gray"), maxLines);
}

// One line of a list row, its size and colour set directly: a style sheet on
// each label of each row would make every row's polish walk its rules.
QLabel* rowLine(const QString& text, int px, QWidget* parent, std::optional<QColor> color = std::nullopt) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    QFont font = l->font();
    font.setPixelSize(px);
    l->setFont(font);
    // Without a colour the label keeps the palette it inherits.
    if (color) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, *color);
        l->setPalette(pal);
    }
    return l;
}

// An empty message falls back to the general load failure text. The callers pass compact when
// loaded content stays on the page beside the error, and the full form when the error is all there
// is to show.
QWidget* failure(QWidget* parent, const QString& text, std::function<void()> retry, const QString& key, bool compact) {
    AppLoadFailStateArgs args;
    args.message = text.isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : text;
    args.onRetry = std::move(retry);
    args.compact = compact;
    auto* fail = new AppLoadFailState(std::move(args), parent);
    fail->setObjectName(key);
    return fail;
}

QWidget* badgeRow(const QList<ShopAdmBadge>& badges, QWidget* parent) {
    auto* wrap = new QWidget(parent);
    auto* flow = new WrapLayout(wrap, 4, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ShopAdmBadge& b : badges) flow->addWidget(new AppBadge(b.text, b.tone, std::nullopt, wrap));
    return wrap;
}

// Adding the child to the box moves it under the new wrapper, so callers may create it with the
// host as parent first.
QWidget* padded(QWidget* child, QWidget* parent, int top = 12) {
    auto* pad = new QWidget(parent);
    auto* box = new QVBoxLayout(pad);
    box->setContentsMargins(16, top, 16, 0);
    box->addWidget(child);
    return pad;
}

QLabel* heading(const QString& key, QWidget* parent) {
    QLabel* l = plain(zk::tr(key), parent, QStringLiteral("font-size:13px;font-weight:600;color:gray"));
    l->setContentsMargins(16, 16, 16, 6);
    return l;
}

// Hands the inner layout out through col and overwrites what was there, which lets the detail page
// use one variable for section after section. Content must be added before the next call to
// card(), or it lands in the wrong section.
QWidget* card(const QString& key, QWidget* parent, QVBoxLayout** col, int spacing = 8) {
    auto* c = new QFrame(parent);
    c->setObjectName(key);
    c->setFrameShape(QFrame::StyledPanel);
    *col = new QVBoxLayout(c);
    (*col)->setContentsMargins(12, 12, 12, 12);
    (*col)->setSpacing(spacing);
    return c;
}

// Label and value share the width 2 to 3. The label is held to one line, the value may take three.
// labelKey is translated here, so it has to be a key and not a finished text.
void kv(QVBoxLayout* col, const QString& labelKey, const QString& value, QWidget* parent, const QString& valueKey = {}) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(muted(zk::tr(labelKey), parent, 1), 2);
    QLabel* v = plain(value, parent, QStringLiteral("font-size:14px"), 3);
    if (!valueKey.isEmpty()) v->setObjectName(valueKey);
    line->addWidget(v, 3);
    col->addLayout(line);
}

// The media entries carry no product of their own here, so the title and both ids are copied from
// the detail into the arguments of each picture.
QWidget* thumbs(const QList<ShopMedia>& media, const AdminProductDetail& d, const ShopMediaPorts& ports, int size,
                QWidget* parent, const QString& key) {
    auto* wrap = new QWidget(parent);
    wrap->setObjectName(key);
    auto* flow = new WrapLayout(wrap, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ShopMedia& m : media) {
        ShopMediaImageArgs a;
        a.media = m;
        a.name = d.text("title");
        a.merchantid = d.text("merchantid");
        a.productid = d.text("productid");
        a.admin = true;
        a.size = size;
        a.radius = 6;
        a.ports = ports;
        flow->addWidget(new ShopMediaImage(std::move(a), wrap));
    }
    return wrap;
}

// The list's counterpart of thumbs(): a single 40 pixel picture, filled from the row because no
// detail has been loaded for it.
QWidget* thumbOf(const AdminProductRow& r, const ShopMediaPorts& ports, QWidget* parent) {
    ShopMediaImageArgs a;
    a.media = r.thumb;
    a.name = r.title;
    a.merchantid = r.merchantid;
    a.productid = r.productid;
    a.admin = true;
    a.size = 40;
    a.radius = 6;
    a.ports = ports;
    return new ShopMediaImage(std::move(a), parent);
}

// A field that opens a choice sheet: its label over the chosen text.
QPushButton* pickButton(const QString& label, const QString& value, const QString& key, QWidget* parent) {
    // An empty value shows as a dash. A chosen value goes through plainButtonText(), since
    // QPushButton reads an ampersand in its text as a shortcut mark.
    auto* b = new QPushButton(label + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("—") : plainButtonText(value)), parent);
    b->setObjectName(key);
    b->setStyleSheet(QStringLiteral("text-align:left;padding:8px"));
    return b;
}

}  // namespace shop_product_mod_views_detail

// Builds the fixed skeleton once: search field and notice above the scroll area, then state, rows,
// tail and a stretch inside it. The later sync steps change the contents of these holders but not
// the holders themselves, which keeps the scroll position and the search field's focus clear of
// reloads.
ShopProductModListView::ShopProductModListView(ShopProductModListController* controller, ShopMediaPorts ports, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_ports(ports) {
    setObjectName(QStringLiteral("shopadm_list_view"));
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("shopadm_search"));
    search.fieldKey = QStringLiteral("shopadm_search");
    // Read just here: later rebuilds update the field's filter count and leave its text alone.
    search.initialText = controller->keyword();
    search.onSubmitted = [controller](const QString& text) { controller->search(text); };
    search.onFilter = [controller] { controller->launch(controller->chooseFilter()); };
    search.filterCount = controller->filter().count();
    auto* top = new QWidget;
    auto* topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(16, 8, 16, 8);
    m_search = new AppSearchField(std::move(search), top);
    m_search->setObjectName(QStringLiteral("shopadm_search"));
    topBox->addWidget(m_search);
    m_notice = new QWidget(top);
    m_noticeBox = new QVBoxLayout(m_notice);
    m_noticeBox->setContentsMargins(0, 8, 0, 0);
    topBox->addWidget(m_notice);
    m_notice->hide();
    // Pulling down loads with true, as the retry after a failed first load does; the tail calls
    // load() without it to continue the list.
    m_body = shop_product_mod_views_detail::frame(this, controller, QStringLiteral("shopadm_list"), top, nullptr,
                                                  [controller] { return controller->load(true); });
    // The page's parts stay across loads; each is drawn again only when what it shows changed.
    QWidget* host = m_body->parentWidget();
    auto* state = new QWidget(host);
    m_stateBox = new QVBoxLayout(state);
    m_stateBox->setContentsMargins(0, 0, 0, 0);
    m_stateBox->setSpacing(0);
    m_body->addWidget(state);
    // Rows are made only near the view, and a row that comes back from a
    // reload or a page unchanged keeps its widgets (and its loaded picture).
    m_rows = new AppRowColumn(host);
    m_rows->setObjectName(QStringLiteral("shopadm_rows"));
    m_body->addWidget(m_rows);
    auto* tail = new QWidget(host);
    m_tailBox = new QVBoxLayout(tail);
    m_tailBox->setContentsMargins(0, 0, 0, 0);
    m_tailBox->setSpacing(0);
    m_body->addWidget(tail);
    m_body->addStretch(1);
    // One store of heights shared by the lazy rows and all slots, so a height measured for one row
    // shape can serve other rows of that shape.
    m_heights = std::make_shared<AppLazyHeights>();
    // frame() returns the column's layout but not its scroll area, so the area is found by name.
    // The name must stay equal to the scroll key passed to frame() above, because the pointer is
    // used at once.
    m_scroll = findChild<QScrollArea*>(QStringLiteral("shopadm_list"));
    m_lazy = new AppLazyRows(m_scroll, m_rows, m_heights);
    // Both signals are needed: the value changes when the user scrolls, while the range changes
    // when rows are added or measured, even in a list still too short to scroll.
    QObject::connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeMore(); });
    QObject::connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeMore(); });
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    // Comes last because the sync steps use the scroll area, the row column and the lazy rows
    // created above.
    rebuild();
}

ShopProductModListView::~ShopProductModListView() = default;

// Returns the slots in display order. A row of another type would appear as null, but the column
// is filled with slots alone.
QList<AppLazyRow*> ShopProductModListView::rowSlots() const {
    QList<AppLazyRow*> out;
    out.reserve(m_rows->count());
    for (int i = 0; i < m_rows->count(); ++i) out << qobject_cast<AppLazyRow*>(m_rows->rowAt(i));
    return out;
}

void ShopProductModListView::rebuild() {
    // Read before syncRows(), which sets m_drawnOnce as soon as it places the first rows.
    const bool firstDraw = !m_drawnOnce;
    m_search->setFilterCount(m_controller->filter().count());
    syncNotice();
    syncState();
    syncRows();
    // Must follow syncRows(): the tail appears depending on how many rows have been placed.
    syncTail();
    // The first rows' range is settled before they are painted, so their first paint is not drawn again.
    if (firstDraw && m_drawnOnce) {
        // Sent directly instead of posted, so the scroll area handles its layout now, before
        // control returns to the event loop and a paint can happen.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_scroll, &request);
    }
}

// Shows which store the list is narrowed to. The key joins store id, name and language, for
// example "12|Tea|en", so the notice is rebuilt when one of these changes and left alone
// otherwise. An empty key stands for no store filter and hides the holder.
void ShopProductModListView::syncNotice() {
    const AdminProductFilter& f = m_controller->filter();
    // The id stands in while the store's name is not known.
    const QString name = f.merchantName.isEmpty() ? f.merchantid : f.merchantName;
    const QString key = f.merchantid.isEmpty() ? QString() : f.merchantid + QLatin1Char('|') + name + QLatin1Char('|') + presentLanguageCode();
    if (key == m_noticeKey) return;
    m_noticeKey = key;
    clearLayoutLater(m_noticeBox);
    m_notice->setVisible(!key.isEmpty());
    if (key.isEmpty()) return;
    ShopProductModListController* c = m_controller;
    AppNoticeArgs n;
    n.icon = AppIcon::store;
    n.message = zk::tr(QStringLiteral("shopadm_only_store"), {{QStringLiteral("name"), name}});
    n.actionLabel = zk::tr(QStringLiteral("shopr_clear"));
    n.actionKey = QStringLiteral("shopadm_merchant_clear");
    n.onAction = [c] { c->clearStore(); };
    auto* notice = new AppNotice(std::move(n), m_notice);
    notice->setObjectName(QStringLiteral("shopadm_merchant_notice"));
    m_noticeBox->addWidget(notice);
}

// Shows what takes the place of rows: busy, a failed first load, or an empty answer. Its key is
// "busy|en", "failed|" with the error text, or "empty|en", and is empty when there are rows. An
// error that comes after a successful load is not handled here but by syncTail().
void ShopProductModListView::syncState() {
    namespace d = shop_product_mod_views_detail;
    ShopProductModListController* c = m_controller;
    QString key;
    if (!c->loaded()) key = c->failed() ? QStringLiteral("failed|") + c->errorText() : QStringLiteral("busy");
    else if (c->rows().isEmpty()) key = QStringLiteral("empty");
    if (!key.isEmpty()) key += QLatin1Char('|') + presentLanguageCode();
    if (key == m_stateKey) return;
    m_stateKey = key;
    // When rows have arrived the key is empty and neither branch below adds anything, so this line
    // alone removes the busy sign or the error.
    clearLayoutLater(m_stateBox);
    QWidget* host = m_stateBox->parentWidget();
    if (!c->loaded()) {
        if (c->failed()) {
            m_stateBox->addWidget(d::failure(host, c->errorText(), [c] { c->launch(c->load(true)); }, QStringLiteral("shopadm_error"), false));
        } else {
            d::busy(m_stateBox);
        }
    } else if (c->rows().isEmpty()) {
        m_stateBox->addSpacing(48);
        AppNoticeArgs n;
        n.icon = AppIcon::inventory;
        n.message = zk::tr(QStringLiteral("shopadm_empty"));
        auto* empty = new AppNotice(std::move(n), host);
        empty->setObjectName(QStringLiteral("shopadm_empty"));
        m_stateBox->addWidget(d::padded(empty, host, 0));
    }
}

// A row kept is one whose product (or catalogue entry) comes back exactly as
// drawn; any other is made anew in its place, and a list that only grew adds
// its new rows below the drawn ones. Places are added a page at a time as the
// view nears the last one placed, so a long answer costs its first page.
void ShopProductModListView::syncRows() {
    const bool shown = m_controller->loaded();
    // Stands in for the answer while nothing is loaded, so that rows still drawn are removed by
    // the same code that handles a shorter list.
    const QList<AdminProductRow> none;
    const QList<AdminProductRow>& all = shown ? m_controller->rows() : none;
    // Before the first answer the rows stay as they were (none); a failed first load shows none.
    // A page answered to "more" below rows all placed gets its places at once.
    if (m_allPlaced && all.size() > m_drawn.size())
        m_placeUpTo = std::max(m_placeUpTo, std::min(all.size(), m_drawn.size() + kPlaceStep));
    // At least one step is placed, at most the whole answer. With 50 rows and a step of 20, say,
    // the first call places 20; placeMore() then raises the limit to 40 and later to 60, which is
    // cut to 50.
    qsizetype placed = std::min(all.size(), std::max<qsizetype>(m_placeUpTo, kPlaceStep));
    // A first draw makes and places only the rows that cover the view: the turn that brings the answer stays short.
    const bool firstDraw = m_drawn.isEmpty() && !m_drawnOnce;
    // While the rest of a first draw waits for its timer, a rebuild in between must not place more
    // rows than are drawn, or the work put off would be done in this turn after all.
    if (m_restLater) placed = std::min(placed, m_drawn.size());
    const QString language = presentLanguageCode();
    // Row widgets hold translated text, so after a language change none of them can be kept.
    const bool sameLanguage = language == m_language;
    m_language = language;
    // The prefix keeps a catalogue entry apart from a product with the same id, and a product is
    // identified by its store and product id together.
    const auto keyOf = [](const AdminProductRow& r) {
        return r.isCatalog() ? QStringLiteral("c:") + r.catalogId : QStringLiteral("p:") + r.merchantid + QLatin1Char(':') + r.productid;
    };
    // Unchanged, or only grown: nothing drawn is touched.
    qsizetype same = 0;
    // Counts the leading rows that can stay. Drawn A B C against an answer A B D gives 2; against
    // A B C D it gives 3, the full drawn length. In another language the count stays 0.
    if (sameLanguage)
        while (same < m_drawn.size() && same < placed && m_drawn.at(same).slot && m_drawn.at(same).row == all.at(same)) ++same;
    // All that is drawn is a prefix of the answer, so new slots are appended and nothing is moved.
    // An empty list takes this path too.
    if (same == m_drawn.size()) {
        m_allPlaced = placed == all.size();
        if (same == placed) return;
        QList<QWidget*> built;
        built.reserve(placed - same);
        m_drawn.reserve(placed);
        const int screen = firstDraw ? firstScreenHeight(m_scroll->viewport()) : 0;
        int covered = 0;
        for (qsizetype i = same; i < placed; ++i) {
            // The test on i makes at least one row even if the reported screen height is 0.
            if (firstDraw && i > same && covered >= screen) {
                // The rest of the step a turn later, once the first rows are drawn.
                m_restLater = true;
                m_placeRest.start(1, [this](int) {
                    // The flag is cleared before syncRows(), which would otherwise hold the placed
                    // count down to the rows already drawn.
                    if (!std::exchange(m_restLater, false)) return;
                    syncRows();
                    // The tail was held back while rows were missing, so it needs its own update
                    // once they are placed.
                    syncTail();
                });
                break;
            }
            AppLazyRow* slot = slotFor(all.at(i));
            if (firstDraw) {
                // Made now, so it is measured as drawn, not made once to be measured.
                m_lazy->makeNow(slot);
                // Adds up the height used so far. With rows of 76 pixels, no spacing and a view of
                // 600, eight rows give 608 and the ninth is put off.
                covered += slot->sizeHint().height() + m_rows->spacing();
            }
            built << slot;
            m_drawn.append({all.at(i), slot});
        }
        // Worked out again from the real count, since the loop may have stopped before reaching
        // the placed limit.
        m_allPlaced = m_drawn.size() == all.size();
        m_rows->appendRows(built);
        m_drawnOnce = true;
        m_lazy->refresh();
        return;
    }
    // Rows changed, moved or disappeared, so the old slots are looked up by key. Each key leads to
    // a list of positions, because an answer may contain the same product more than once.
    QHash<QString, QList<qsizetype>> old;
    if (sameLanguage)
        for (qsizetype i = 0; i < m_drawn.size(); ++i)
            if (m_drawn.at(i).slot) old[keyOf(m_drawn.at(i).row)].append(i);
    QList<Drawn> next;
    next.reserve(placed);
    QList<QWidget*> order;
    order.reserve(placed);
    // Marks old slots already handed out: two equal rows in the answer must not receive the same
    // widget. What stays unmarked is removed further down.
    QList<bool> used(m_drawn.size(), false);
    for (qsizetype k = 0; k < placed; ++k) {
        const AdminProductRow& r = all.at(k);
        AppLazyRow* slot = nullptr;
        // A matching key is not enough, the whole row must be equal. With A B C drawn and the
        // answer B, A with a new title, C, the slots of B and C are reused and A gets a new one.
        const auto it = old.find(keyOf(r));
        if (it != old.end())
            for (const qsizetype i : std::as_const(*it))
                if (!used.at(i) && m_drawn.at(i).row == r) {
                    used[i] = true;
                    slot = m_drawn.at(i).slot;
                    break;
                }
        if (!slot) slot = slotFor(r);
        next.append({r, slot});
        order << slot;
    }
    // The column is set in the new order: kept holders move with their height, new ones are measured.
    m_rows->takeRows(0, m_rows->count());
    m_rows->insertRows(0, order);
    for (qsizetype i = 0; i < m_drawn.size(); ++i) {
        // Slots taken over by the new list are now in the column again and must be left alone;
        // null slots have nothing to remove.
        if (used.at(i) || !m_drawn.at(i).slot) continue;
        AppLazyRow* gone = m_drawn.at(i).slot;
        gone->hide();
        gone->setParent(nullptr);
        // Deleted later and not at once, so a row whose own event handler led to this rebuild
        // stays valid until that handler has returned.
        gone->deleteLater();
    }
    // Replaced after the loop above, which still needs the old list and its positions.
    m_drawn = std::move(next);
    m_allPlaced = placed == all.size();
    // Falls back to false when the answer leaves no rows, so the next rows to arrive count as a
    // first draw again and come in the short first batch.
    if (!std::exchange(m_drawnOnce, !m_drawn.isEmpty())) m_lazy->makeFirst();
    m_lazy->refresh();
}

// Near the last place: the next rows of the answer get theirs.
void ShopProductModListView::placeMore() {
    // Does nothing while the rest of a first draw is pending, before an answer is there, or once
    // all its rows have a place.
    if (m_restLater || !m_controller->loaded() || m_drawn.size() >= m_controller->rows().size()) return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Measures the distance left to the bottom. A list shorter than the view has both maximum and
    // value at 0, so it passes and goes on filling.
    if (bar->maximum() - bar->value() > 2 * AppLazyRows::kAhead) return;
    // Raising the limit is what makes syncRows() go further; notice and state do not depend on it
    // and are not synced here.
    m_placeUpTo = m_drawn.size() + kPlaceStep;
    syncRows();
    syncTail();
}

// Rows of like badges share their height: the title and the store line keep one line each.
AppLazyRow* ShopProductModListView::slotFor(const AdminProductRow& r) {
    // Collects what decides a row's height. The badges wrap, so different texts can take a
    // different number of lines: a catalogue entry in state 2 has the shape "c|2", a product "p"
    // followed by the text of each badge.
    QStringList shape{r.isCatalog() ? QStringLiteral("c") : QStringLiteral("p")};
    if (r.isCatalog()) {
        shape << QString::number(r.state);
    } else {
        for (const ShopAdmBadge& b : shopAdmStateBadges(r.audit, r.ban, r.hold, r.auditItem, r.official, r.state)) shape << b.text;
    }
    // The slot may ask for its content long after this call. It therefore holds its own copy of
    // the row and a guarded pointer, and gets null if the view is gone by then.
    QPointer<ShopProductModListView> self(this);
    auto* slot = new AppLazyRow([self, r]() -> QWidget* { return self ? self->rowWidget(r) : nullptr; }, m_heights,
                                shape.join(QLatin1Char('|')));
    slot->setObjectName(r.isCatalog() ? QStringLiteral("shopadm_slot_c") + r.catalogId : QStringLiteral("shopadm_slot_") + r.productid);
    return slot;
}

// Builds the content of one slot on demand and returns it without a parent, for the slot that
// asked to take in. Title and store line are not wrapped, which keeps rows of one shape equally
// high.
QWidget* ShopProductModListView::rowWidget(const AdminProductRow& r) {
    namespace d = shop_product_mod_views_detail;
    ShopProductModListController* c = m_controller;
    auto* row = new QWidget;
    auto* rowBox = new QVBoxLayout(row);
    rowBox->setContentsMargins(0, 0, 0, 0);
    rowBox->setSpacing(0);
    auto* tap = new TapTarget(row);
    tap->setObjectName(r.isCatalog() ? QStringLiteral("shopadm_row_c") + r.catalogId : QStringLiteral("shopadm_row_") + r.productid);
    auto* line = new QHBoxLayout(tap);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    line->addWidget(d::thumbOf(r, m_ports, tap), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    col->addWidget(d::rowLine(r.title, 14, tap));
    // A catalogue entry shows a fixed queue badge and its own state, in place of the moderation
    // badges worked out for a product.
    if (r.isCatalog()) {
        auto* badges = new QWidget(tap);
        auto* flow = new WrapLayout(badges, 4, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        auto* queue = new AppBadge(zk::tr(QStringLiteral("shopadm_queue_4")), BadgeTone::primary, std::nullopt, badges);
        queue->setObjectName(QStringLiteral("shopadm_catalog_badge_") + r.catalogId);
        flow->addWidget(queue);
        flow->addWidget(new AppBadge(zk::tr(QStringLiteral("shoplib_state_") + QString::number(r.state)),
                                     shopAdmCatalogStateTone(r.state), std::nullopt, badges));
        col->addWidget(badges);
    } else {
        col->addWidget(d::badgeRow(shopAdmStateBadges(r.audit, r.ban, r.hold, r.auditItem, r.official, r.state), tap));
    }
    col->addWidget(d::rowLine(r.merchantName + QStringLiteral(" · ") + localTimeText(r.updateMs), 12, tap, QColor(Qt::gray)));
    line->addLayout(col, 1);
    // Captures a copy of the row, so a tap opens what is drawn even after the controller has
    // replaced its list.
    tap->setOnTap([c, r] { c->launch(c->open(r)); });
    rowBox->addWidget(tap);
    auto* divider = new QFrame(row);
    divider->setFrameShape(QFrame::HLine);
    // The line is coloured through the palette, as in rowLine(), to keep style sheets out of the
    // list rows.
    QPalette rule = divider->palette();
    rule.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    divider->setPalette(rule);
    rowBox->addWidget(d::padded(divider, row, 0));
    return row;
}

// Shows what follows the last row: an error with retry, some space at the end, or the button for
// the next page. The busy flag is part of the key, so "more|0|en" turning into "more|1|en"
// replaces the button with a disabled one while a page loads.
void ShopProductModListView::syncTail() {
    namespace d = shop_product_mod_views_detail;
    ShopProductModListController* c = m_controller;
    QString key;
    // "more" and the end come once every row of the answer has its place.
    if (c->loaded() && !c->rows().isEmpty() && m_drawn.size() >= c->rows().size()) {
        if (c->failed()) key = QStringLiteral("failed|") + c->errorText();
        else if (c->next().isEmpty()) key = QStringLiteral("end");
        else key = QStringLiteral("more|") + QString::number(c->busy());
        key += QLatin1Char('|') + presentLanguageCode();
    }
    if (key == m_tailKey) return;
    m_tailKey = key;
    clearLayoutLater(m_tailBox);
    if (key.isEmpty()) return;
    QWidget* host = m_tailBox->parentWidget();
    // Asked before next(), so a failed page shows its error even if more could follow. The retry
    // calls load() just as the button does, which leaves the rows above in place.
    if (c->failed()) {
        m_tailBox->addWidget(d::padded(d::failure(host, c->errorText(), [c] { c->launch(c->load()); }, QStringLiteral("shopadm_more_error"), true), host));
    } else if (c->next().isEmpty()) {
        m_tailBox->addSpacing(32);
    } else {
        auto* more = new QPushButton(zk::tr(QStringLiteral("shopm_oplog_more")), host);
        more->setObjectName(QStringLiteral("shopadm_more"));
        more->setFlat(true);
        more->setEnabled(!c->busy());
        QObject::connect(more, &QPushButton::clicked, c, [c] { c->launch(c->load()); });
        m_tailBox->addWidget(more, 0, Qt::AlignHCenter);
    }
}

ShopProductModDetailView::ShopProductModDetailView(ShopProductModDetailController* controller,
                                                   ShopProductModDetailViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopadm_detail_view"));
    // No refresh function is passed, so this page has no pull to refresh.
    m_body = shop_product_mod_views_detail::frame(this, controller, QStringLiteral("shopadm_detail"));
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Clears the page and draws it in full. Without a detail it ends early with the busy sign or a
// full error. With one, an error from a later load is shown in compact form above the content,
// which stays readable.
void ShopProductModDetailView::rebuild() {
    namespace d = shop_product_mod_views_detail;
    namespace rd = shop_admin_read;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopProductModDetailController* c = m_controller;
    if (!c->detail()) {
        // No detail and no error text means that the load is still under way.
        if (c->errorText().isEmpty()) {
            d::busy(m_body);
        } else {
            m_body->addWidget(d::failure(host, c->errorText(), [c] { c->launch(c->load()); }, QStringLiteral("shopadm_detail_error"), false));
            m_body->addStretch(1);
        }
        return;
    }
    // Refers to the controller's own detail and is good for this draw alone. The button handlers
    // below therefore capture the controller or the view and never p, since a reload may have
    // replaced the detail by the time of a click.
    const AdminProductDetail& p = *c->detail();
    AppNoticeArgs logged;
    logged.icon = AppIcon::eye;
    logged.warn = true;
    logged.message = zk::tr(QStringLiteral("shopadm_logged"));
    auto* notice = new AppNotice(std::move(logged), host);
    notice->setObjectName(QStringLiteral("shopadm_detail_logged"));
    m_body->addWidget(d::padded(notice, host));
    if (!c->errorText().isEmpty())
        m_body->addWidget(d::padded(d::failure(host, c->errorText(), [c] { c->launch(c->load()); }, QStringLiteral("shopadm_detail_reload_error"), true), host));

    // Basic facts.
    m_body->addWidget(d::heading(QStringLiteral("shopadm_sec_basic"), host));
    QVBoxLayout* col = nullptr;
    QWidget* basic = d::card(QStringLiteral("shopadm_detail_basic"), host, &col, 6);
    const QList<ShopMedia> media = p.media();
    if (!media.isEmpty()) col->addWidget(d::thumbs(media, p, m_parts.ports, 64, basic, QStringLiteral("shopadm_detail_media")));
    QLabel* title = d::plain(p.text("title"), basic, QStringLiteral("font-size:16px;font-weight:600"), 2);
    title->setObjectName(QStringLiteral("shopadm_detail_title"));
    col->addWidget(title);
    if (!p.subtitle().isEmpty()) col->addWidget(d::muted(p.subtitle(), basic, 2));
    QWidget* badges = d::badgeRow(shopAdmStateBadges(p.audit(), p.ban(), p.hold(), c->auditItem(), p.official(), p.state()), basic);
    badges->setObjectName(QStringLiteral("shopadm_detail_badges"));
    col->addWidget(badges);
    const QList<AdminProductRev> revs = p.revs();
    if (!revs.isEmpty()) {
        // Stays empty if no revision matches the one shown, and the button then displays a dash.
        QString current;
        for (const AdminProductRev& r : revs)
            if (r.rev == c->shownRev()) current = shopAdmRevLabel(r, p.liveRev());
        QPushButton* revField = d::pickButton(zk::tr(QStringLiteral("shopadm_rev")), current, QStringLiteral("shopadm_rev"), basic);
        QObject::connect(revField, &QPushButton::clicked, c, [c] { c->launch(c->pickRevision()); });
        col->addWidget(revField);
    }
    // An empty range has no price to format and gives a dash; otherwise lowest and highest price
    // are formatted together with their currency.
    const Json range = p.priceRange();
    const QString price = range.empty() ? QStringLiteral("—")
                                        : ShopMoney::range(rd::text(rd::at(range, "min")), rd::text(rd::at(range, "max")),
                                                           rd::text(rd::at(range, "currency")));
    d::kv(col, QStringLiteral("shopadm_price"), price, basic, QStringLiteral("shopadm_detail_price"));
    d::kv(col, QStringLiteral("shopadm_skus"), QString::number(p.skuCount()), basic);
    // Zero means no age limit and leaves the line out; a limit of 18 reads "18+". The next line
    // treats its level the same way.
    if (p.age() > 0) d::kv(col, QStringLiteral("shopadm_age"), QString::number(p.age()) + QLatin1Char('+'), basic);
    if (p.kyc() > 0) d::kv(col, QStringLiteral("shopadm_kyc"), QString::number(p.kyc()), basic);
    d::kv(col, QStringLiteral("shopadm_reports"), QString::number(p.reports()), basic, QStringLiteral("shopadm_detail_reports"));
    // The line appears while something is pending or an error text remains, so a move with 0
    // pending that ended in an error can still be seen.
    const Json move = p.move();
    if (rd::integer(rd::at(move, "pending")) > 0 || !rd::text(rd::at(move, "error")).isEmpty())
        d::kv(col, QStringLiteral("shopadm_move"),
              zk::trCountOf(QStringLiteral("shopadm_move_v"), {{QStringLiteral("n"), rd::text(rd::at(move, "pending"))},
                                                        {QStringLiteral("tries"), rd::text(rd::at(move, "tries"))},
                                                        {QStringLiteral("err"), rd::text(rd::at(move, "error"))}}, QStringLiteral("tries")),
              basic, QStringLiteral("shopadm_detail_move"));
    m_body->addWidget(d::padded(basic, host, 0));

    // The store behind it.
    m_body->addWidget(d::heading(QStringLiteral("shopadm_sec_merchant"), host));
    const Json merchant = p.merchant();
    QWidget* store = d::card(QStringLiteral("shopadm_detail_merchant"), host, &col);
    d::kv(col, QStringLiteral("shopm_name"), rd::text(rd::at(merchant, "name")), store);
    d::kv(col, QStringLiteral("shopm_kind"), zk::tr(shopStaffKindKey(rd::integer(rd::at(merchant, "kind")))), store);
    d::kv(col, QStringLiteral("sn"), rd::text(rd::at(merchant, "owner_sn")), store);
    // The state becomes part of the translation key: a state of 1 asks for shopm_state_1.
    d::kv(col, QStringLiteral("shopm_state"), zk::tr(QStringLiteral("shopm_state_") + rd::text(rd::at(merchant, "state"))), store);
    auto* only = new QPushButton(zk::tr(QStringLiteral("shopadm_only_store_btn")), store);
    only->setObjectName(QStringLiteral("shopadm_only_store"));
    only->setFlat(true);
    // The context is the view and not the controller, because the handler reads m_parts. The
    // callback is optional and is checked at the time of the click.
    QObject::connect(only, &QPushButton::clicked, this, [this] {
        if (m_parts.onlyStore) m_parts.onlyStore();
    });
    col->addWidget(only, 0, Qt::AlignRight);
    m_body->addWidget(d::padded(store, host, 0));

    const QList<AdminProductReport> reports = p.reportList();
    if (!reports.isEmpty()) {
        m_body->addWidget(d::heading(QStringLiteral("shopadm_sec_reports"), host));
        QWidget* list = d::card(QStringLiteral("shopadm_detail_report_list"), host, &col);
        for (const AdminProductReport& r : reports) {
            // Prefers the ready time text, falls back to the milliseconds if they are positive,
            // and ends with a dash if neither is given.
            const QString when = !r.createTime.isEmpty() ? r.createTime : r.createMs > 0 ? localTimeText(r.createMs) : QStringLiteral("—");
            auto* line = new QHBoxLayout;
            line->addWidget(d::muted(when, list, 1), 2);
            line->addWidget(d::plain(shopAdmReportReason(r.reason), list, QStringLiteral("font-size:14px"), 3), 3);
            col->addLayout(line);
        }
        m_body->addWidget(d::padded(list, host, 0));
    }
    const auto attrs = p.attrs();
    if (!attrs.isEmpty()) {
        m_body->addWidget(d::heading(QStringLiteral("shopadm_sec_attrs"), host));
        QWidget* list = d::card(QStringLiteral("shopadm_detail_attrs"), host, &col);
        for (const auto& [name, value] : attrs) {
            // Laid out by hand because kv() would translate the label, whereas attribute names are
            // shown as they come.
            auto* line = new QHBoxLayout;
            line->addWidget(d::muted(name, list, 1), 2);
            line->addWidget(d::plain(value, list, QStringLiteral("font-size:14px"), 3), 3);
            col->addLayout(line);
        }
        m_body->addWidget(d::padded(list, host, 0));
    }
    const QStringList texts = p.texts();
    const QList<ShopMedia> descMedia = p.descMedia();
    if (!texts.isEmpty() || !descMedia.isEmpty()) {
        m_body->addWidget(d::heading(QStringLiteral("shopadm_sec_desc"), host));
        QWidget* desc = d::card(QStringLiteral("shopadm_detail_desc"), host, &col, 4);
        // No line limit is passed, so the description wraps and can be read to its end.
        for (const QString& t : texts) col->addWidget(d::plain(t, desc, QStringLiteral("font-size:14px")));
        if (!descMedia.isEmpty()) col->addWidget(d::thumbs(descMedia, p, m_parts.ports, 64, desc, QStringLiteral("shopadm_detail_desc_media")));
        m_body->addWidget(d::padded(desc, host, 0));
    }

    // Ban and unban.
    m_body->addWidget(d::heading(QStringLiteral("shopadm_sec_action"), host));
    QWidget* actions = d::card(QStringLiteral("shopadm_detail_actions"), host, &col, 16);
    // The two tests overlap on purpose of the value: ban() at 0 offers just the ban, 1 just the
    // unban, and any other value both.
    if (p.ban() != 1) {
        const QString chosen = c->reason() ? zk::tr(QStringLiteral("shopadm_reason_") + *c->reason()) : QString();
        QPushButton* reason = d::pickButton(zk::tr(QStringLiteral("shopadm_reason")), chosen, QStringLiteral("shopadm_reason"), actions);
        reason->setEnabled(!c->busy());
        QObject::connect(reason, &QPushButton::clicked, c, [c] { c->launch(c->pickReason()); });
        col->addWidget(reason);
        auto* ban = new QPushButton(zk::tr(QStringLiteral("shopadm_ban")), actions);
        ban->setObjectName(QStringLiteral("shopadm_ban"));
        ban->setStyleSheet(QStringLiteral("QPushButton{background:#c62828;color:white;padding:8px;border-radius:6px}"
                                          "QPushButton:disabled{background:#e0a0a0}"));
        // A reason must have been picked first. Picking one changes the controller, and the redraw
        // that follows enables the button.
        ban->setEnabled(!c->busy() && c->reason().has_value());
        QObject::connect(ban, &QPushButton::clicked, c, [c] { c->launch(c->ban()); });
        col->addWidget(ban);
    }
    if (p.ban() != 0) {
        auto* unban = new QPushButton(zk::tr(QStringLiteral("shopadm_unban")), actions);
        unban->setObjectName(QStringLiteral("shopadm_unban"));
        unban->setEnabled(!c->busy());
        QObject::connect(unban, &QPushButton::clicked, c, [c] { c->launch(c->unban()); });
        col->addWidget(unban);
    }
    m_body->addWidget(d::padded(actions, host, 0));

    // The audit item the page was opened from.
    if (c->hasAuditItem()) {
        m_body->addWidget(d::heading(QStringLiteral("shopadm_sec_audit"), host));
        QWidget* audit = d::card(QStringLiteral("shopadm_audit_card"), host, &col, 12);
        // The item may be dereferenced here because hasAuditItem() was checked just above.
        const AdminAuditItem item = *c->auditItemGiven();
        col->addWidget(d::muted(zk::tr(QStringLiteral("shopadm_queue_from"),
                                       {{QStringLiteral("src"), zk::tr(QStringLiteral("shopadm_queue_") + QString::number(item.source))},
                                        {QStringLiteral("t"), localTimeText(item.createMs)}}),
                                audit, 2));
        // Once the item is settled a note takes the place of both buttons, so it cannot be settled
        // again from this page.
        if (c->auditDone()) {
            QLabel* done = d::plain(zk::tr(QStringLiteral("shopadm_audit_done")), audit, QStringLiteral("font-size:12px;color:#2e7d32"));
            done->setObjectName(QStringLiteral("shopadm_audit_done"));
            col->addWidget(done);
        } else {
            auto* line = new QHBoxLayout;
            line->setSpacing(12);
            auto* pass = new QPushButton(zk::tr(QStringLiteral("shopadm_audit_pass")), audit);
            pass->setObjectName(QStringLiteral("shopadm_audit_pass"));
            pass->setEnabled(!c->busy());
            QObject::connect(pass, &QPushButton::clicked, c, [c] { c->launch(c->done(ShopProductAdminApi::kAuditPassed)); });
            auto* banned = new QPushButton(zk::tr(QStringLiteral("shopadm_audit_banned")), audit);
            banned->setObjectName(QStringLiteral("shopadm_audit_banned"));
            // The item can be closed as banned only when the product really is banned, so the ban
            // above has to go through first. Passing it has no such condition.
            banned->setEnabled(!c->busy() && p.ban() == 1);
            QObject::connect(banned, &QPushButton::clicked, c, [c] { c->launch(c->done(ShopProductAdminApi::kAuditBanned)); });
            line->addWidget(pass, 1);
            line->addWidget(banned, 1);
            col->addLayout(line);
        }
        m_body->addWidget(d::padded(audit, host, 0));
    }
    // Takes up the spare height, so a short page keeps its sections at the top instead of
    // spreading them.
    m_body->addStretch(1);
}

}  // namespace zk
