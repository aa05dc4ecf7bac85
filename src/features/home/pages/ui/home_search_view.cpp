/*
 * Builds the search page and swaps what stands below its bar as the search changes. Changes to the
 * controller's query, hits or history go through one scheduling function, which holds the results
 * list and lets a single render run on a later turn of the event loop. render picks the idle page,
 * the empty state or the results: the first two are built anew, while the results list is kept and
 * handed new groups. The view holds the controller and the parts by reference, so both must
 * outlive it.
 */
#include "features/home/pages/ui/home_search_view.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/ui/view_scope.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/home/pages/home_search_controller.h"
#include "features/home/pages/ui/home_search_result_list.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/wrap_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace home_search_view_detail {

constexpr int kTileWidth = 96;
constexpr int kTileGap = 10;
constexpr int kTileHeight = 76;

QLabel* glyph(AppIcon icon, int size, const QColor& color, QWidget* context) {
    auto* l = new QLabel;
    // The pixmap is rendered for the pixel ratio of context, since the new label has no parent or
    // window of its own yet.
    l->setPixmap(AppIcons::pixmap(icon, color, size, context->devicePixelRatioF()));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QScrollArea* scrollOf(QWidget* body) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar the body has to fit the viewport's width, which the resizable setting
    // gives it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    return scroll;
}

// A recent text as a pill.
class Chip : public QPushButton {
public:
    Chip(const QString& text, QWidget* parent = nullptr) : QPushButton(parent) {
        QFont f = font();
        f.setPointSizeF(KitTextScale::points(13));
        // The font has to be set before the text is cut, because the cut is measured with the
        // button's own font metrics.
        setFont(f);
        // The 24 is the 12 pixels of padding paintEvent leaves on either side, so the text gets at
        // most 176 of the 200. text() returns the cut form from here on; the tooltip keeps the
        // whole text.
        setText(fontMetrics().elidedText(text, Qt::ElideRight, 200 - 24));
        setPlainToolTip(this, text);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setMaximumWidth(200);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The minimum equals the preferred size, so a layout that respects it does not squeeze the
    // chip below its text.
    QSize minimumSizeHint() const override { return sizeHint(); }
    QSize sizeHint() const override {
        // A text 50 pixels wide gives a chip of 74; a long one stops at 200. The padding here must
        // match the insets in paintEvent.
        return {std::min(200, fontMetrics().horizontalAdvance(text()) + 24), fontMetrics().height() + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColor& theme = presentThemeColor();
        p.setPen(Qt::NoPen);
        p.setBrush(underMouse() ? theme.divider() : theme.fieldFill());
        // The half pixel inset keeps the antialiased edge inside the widget, and a radius of half
        // the height makes the ends round.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

}  // namespace home_search_view_detail

HomeSearchBox::HomeSearchBox(HomeSearchController* controller, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home_search_box"));
    AppSearchFieldArgs args;
    args.hint = zk::tr(QStringLiteral("home_search_hint"));
    args.fieldKey = QStringLiteral("home_search_input");
    if (controller) {
        // The field works on the controller's own input and focus objects, passed by address, and
        // the submit callback keeps the bare pointer. The controller therefore has to outlive this
        // box.
        args.controller = &controller->input();
        args.focusNode = &controller->focus();
        args.autofocus = true;
        args.onSubmitted = [controller](const QString&) { controller->submit(); };
    } else {
        args.readOnly = true;
        args.onTap = [] {
            // The router is looked up at the time of the tap, not when the box is built, and a tap
            // without one does nothing.
            if (Router* r = routeNotifier()) r->open(routePath(RouteId::search));
        };
    }
    m_field = new AppSearchField(std::move(args));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_field);
}

void SearchHighlight::setQuery(const QString& query) {
    // Compares spans, not queries: going from one query without a match to another leaves {0, 0}
    // and needs no repaint, while "w" to "we" on "Weather" changes {0, 1} to {0, 2}.
    const QPair<qsizetype, qsizetype> next = span(m_name, query);
    if (next == m_span) return;
    m_span = next;
    update();
}

SearchHighlight::SearchHighlight(const QString& name, const QString& query, QWidget* parent)
    : QWidget(parent), m_name(name), m_span(span(name, query)) {
    QFont f = font();
    f.setPointSizeF(KitTextScale::points(14));
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The name is painted by hand, so assistive tools have no label text to read; this gives it to
    // them.
    setAccessibleName(name);
}

// Matches without regard to case and returns a position in the original name: "City Library" with
// "lib" gives {5, 3}. That position comes from the lower-cased copy, so it holds just as long as
// both texts have the same length.
QPair<qsizetype, qsizetype> SearchHighlight::span(const QString& name, const QString& query) {
    if (query.isEmpty()) return {0, 0};
    const qsizetype at = name.toLower().indexOf(query.toLower());
    // Lower-casing can change a text's length; then nothing is marked.
    if (at < 0 || name.toLower().size() != name.size()) return {0, 0};
    return {at, query.size()};
}

QSize SearchHighlight::sizeHint() const {
    // Measured in the normal weight, though the marked part is bold and may be wider; paintEvent
    // cuts what does not fit.
    return {fontMetrics().horizontalAdvance(m_name) + 8, fontMetrics().height() + 4};
}

// The small fixed width lets a layout shrink the title far below the full name, leaving the
// ellipsis to paintEvent.
QSize SearchHighlight::minimumSizeHint() const { return {24, fontMetrics().height() + 4}; }

void SearchHighlight::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor text = palette().color(QPalette::WindowText);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    const auto [start, length] = m_span;
    // For a span of {0, 0} the first two pieces are empty and the third is the whole name, so an
    // unmarked name takes the same path.
    const QList<std::tuple<QString, bool>> pieces = {{m_name.left(start), false},
                                                     {m_name.mid(start, length), true},
                                                     {m_name.mid(start + length), false}};
    int x = 0;
    const int right = width();
    for (const auto& [piece, strong] : pieces) {
        if (piece.isEmpty()) continue;
        p.setFont(strong ? bold : font());
        p.setPen(strong ? presentThemeColor().primary() : text);
        // Each piece is measured in the font it is drawn with; using the normal metrics for the
        // bold piece would put the next one in the wrong place.
        const QFontMetrics fm(p.font());
        const int w = fm.horizontalAdvance(piece);
        // The first piece that overruns is cut to the space left and ends the drawing. In a width
        // of 100, pieces of 60, 30 and 50 leave 10 pixels for the last.
        if (x + w > right) {
            p.drawText(QRect(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
                       fm.elidedText(piece, Qt::ElideRight, right - x));
            break;
        }
        p.drawText(QRect(x, 0, w, height()), Qt::AlignVCenter | Qt::AlignLeft, piece);
        x += w;
    }
}

HomeSearchView::HomeSearchView(HomeSearchController& controller, const HomePageParts& parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(parts) {
    setObjectName(QStringLiteral("home_search_view"));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("search_bar"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("search_back"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcon::back, palette().color(QPalette::WindowText), 20));
    back->setIconSize(QSize(20, 20));
    back->setFixedSize(40, 40);
    back->setToolTip(zk::tr(QStringLiteral("back")));
    connect(back, &QToolButton::clicked, this, [] { safeBack(routePath(RouteId::home)); });
    row->addWidget(back);
    auto* box = new HomeSearchBox(&controller);
    row->addWidget(box, 1);
    auto* submit = new QPushButton(zk::tr(QStringLiteral("search")));
    submit->setObjectName(QStringLiteral("search_submit"));
    submit->setFlat(true);
    submit->setCursor(Qt::PointingHandCursor);
    QFont sf = submit->font();
    sf.setWeight(QFont::DemiBold);
    submit->setFont(sf);
    connect(submit, &QPushButton::clicked, this, [this] { m_controller.submit(); });
    row->addWidget(submit);
    // The button never takes more than a quarter of the window.
    const auto capSubmit = [submit] {
        // A window 400 wide allows the button 100 pixels; one 160 wide would give 40, so the floor
        // of 48 applies.
        if (QWidget* w = submit->window()) submit->setMaximumWidth(std::max(48, w->width() / 4));
    };
    // Waits a turn because the view is not yet inside its final window while the constructor runs.
    // With the button as context, the call is dropped if the button is gone by then.
    QTimer::singleShot(0, submit, capSubmit);
    column->addWidget(bar);

    auto* bodyHost = new QWidget;
    m_body = new QVBoxLayout(bodyHost);
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bodyHost, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ViewScope(&controller, page, this));

    const auto schedule = [this] {
        // The list's hits are about to change: it builds no more rows for these.
        if (m_results) m_results->hold();
        // One keystroke can change the query and several hit lists; the flag folds these changes
        // into one render.
        if (m_pending) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before render, so that a change reported while rendering schedules another
            // pass and is not lost.
            m_pending = false;
            render();
        });
    };
    controller.query().changes(this, [schedule](const QString&) { schedule(); });
    controller.serviceHits().changes(this, [schedule](const auto&) { schedule(); });
    controller.mineHits().changes(this, [schedule](const auto&) { schedule(); });
    controller.publicHits().changes(this, [schedule](const auto&) { schedule(); });
    controller.history().changes(this, [schedule](const auto&) { schedule(); });
    // Called directly, so the page already has content when the constructor returns.
    render();
    if (box->field() && box->field()->input()) box->field()->input()->setFocus();
}

QWidget* HomeSearchView::serviceIcon(const ServiceEntry& entry, int size) {
    // The parts may supply the icon; the glyph below is used when they have no such function.
    if (m_parts.serviceIcon) return m_parts.serviceIcon(entry, size, nullptr);
    return home_search_view_detail::glyph(entry.isApp() ? AppIcon::globe : AppIcon::apps, size,
                                          presentThemeColor().primary(), this);
}

void HomeSearchView::render() {
    if (m_shown) {
        // Hidden at once, so the old page is not seen beside the new one before its deferred
        // deletion. The QPointer turns null when that deletion happens, which lets the results
        // path leave m_shown alone.
        m_shown->hide();
        m_shown->deleteLater();
    }
    // An empty query leads to the idle page even if hits of an earlier search are still there.
    if (!m_controller.query().get().isEmpty() && m_controller.hasResult()) {
        showResults();
        return;
    }
    // Hidden, not deleted, so that its rows can be taken over when results return. A held list
    // stays held until the next setGroups.
    if (m_results) m_results->hide();
    m_shown = m_controller.query().get().isEmpty() ? buildIdle() : buildEmpty();
    m_body->addWidget(m_shown);
}

QWidget* HomeSearchView::buildIdle() {
    using namespace home_search_view_detail;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // The page's side margins can change later, so the column adds its own 16 pixels each time
    // they are reported.
    AppPageFrame::scroll(body, [column](QMargins m) {
        column->setContentsMargins(m.left() + 16, 8, m.right() + 16, 32);
    });
    column->setSpacing(0);
    const QStringList history = m_controller.history().get();
    bool first = true;
    if (!history.isEmpty()) {
        auto* heading = new QWidget;
        heading->setObjectName(QStringLiteral("search_recent"));
        auto* hr = new QHBoxLayout(heading);
        hr->setContentsMargins(0, 0, 0, 0);
        hr->addWidget(new AppFormSection(zk::tr(QStringLiteral("search_recent")), true, true), 1);
        auto* clear = new QToolButton;
        clear->setObjectName(QStringLiteral("search_clear_history"));
        clear->setAutoRaise(true);
        clear->setToolTip(zk::tr(QStringLiteral("search_clear_history")));
        clear->setIcon(AppIcons::icon(AppIcon::trash, presentThemeColor().soft(), 18));
        connect(clear, &QToolButton::clicked, this, [this] { m_controller.clearHistory(); });
        hr->addWidget(clear, 0, Qt::AlignVCenter);
        column->addWidget(heading);
        auto* chips = new QWidget;
        auto* wrap = new WrapLayout(chips, 8, 8);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < history.size(); ++i) {
            auto* chip = new Chip(history[i]);
            chip->setObjectName(QStringLiteral("search_chip_%1").arg(i));
            // The click needs the whole text, which the chip no longer holds once it is cut, and a
            // copy, because the history list is local.
            const QString text = history[i];
            connect(chip, &QPushButton::clicked, this, [this, text] { m_controller.useHistory(text); });
            wrap->addWidget(chip);
        }
        column->addWidget(chips);
        column->addSpacing(24);
        first = false;
    }
    const QList<ServiceEntry> fixed = m_controller.recommended();
    if (!fixed.isEmpty()) {
        // The flag is true just when no recent texts stand above, which makes this the first
        // heading of the page.
        auto* heading = new AppFormSection(zk::tr(QStringLiteral("search_recommend")), true, first);
        heading->setObjectName(QStringLiteral("search_recommend"));
        column->addWidget(heading);
        auto* tiles = new QWidget;
        auto* wrap = new WrapLayout(tiles, kTileGap, kTileGap);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const ServiceEntry& e : fixed) {
            // Both a missing serviceTile function and a null result from it fall through to the
            // plain tile below. The entry is captured by value, since the list it comes from ends
            // with this method.
            if (QWidget* card = m_parts.serviceTile ? m_parts.serviceTile(e, [this, e] { m_controller.open(e); }, tiles)
                                                    : nullptr) {
                card->setObjectName(QStringLiteral("search_tile_%1").arg(e.id));
                card->setFixedWidth(kTileWidth);
                wrap->addWidget(card);
                continue;
            }
            auto* tile = new AppTapRow([this, e] { m_controller.open(e); });
            tile->setObjectName(QStringLiteral("search_tile_%1").arg(e.id));
            tile->setCursor(Qt::PointingHandCursor);
            tile->setFixedSize(kTileWidth, kTileHeight);
            auto* tl = new QVBoxLayout(tile);
            tl->setContentsMargins(4, 8, 4, 4);
            tl->setSpacing(6);
            tl->addWidget(serviceIcon(e, 28), 0, Qt::AlignHCenter);
            auto* name = new QLabel;
            name->setTextFormat(Qt::PlainText);
            name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            // The 8 taken off are the tile's side margins of 4 each, leaving 88 pixels for the
            // name; the tooltip shows it whole.
            name->setText(name->fontMetrics().elidedText(e.name, Qt::ElideRight, kTileWidth - 8));
            setPlainToolTip(name, e.name);
            tl->addWidget(name);
            wrap->addWidget(tile);
        }
        column->addWidget(tiles);
    }
    // Takes up the spare height, so short content stays at the top.
    column->addStretch(1);
    auto* scroll = scrollOf(body);
    scroll->setObjectName(QStringLiteral("search_idle"));
    return scroll;
}

QWidget* HomeSearchView::buildEmpty() {
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(16, 40, 16, 16);
    const QString message =
        zk::tr(QStringLiteral("search_empty_title"),
               {{QStringLiteral("q"), HomeSearchController::shortQuery(m_controller.query().get())}}) +
        u'\n' + zk::tr(QStringLiteral("search_empty_desc"));
    auto* empty = new AppEmptyState(AppIcon::searchOff, message);
    empty->setObjectName(QStringLiteral("search_empty"));
    column->addWidget(empty);
    column->addStretch(1);
    return host;
}

void HomeSearchView::showResults() {
    QList<HomeSearchResultList::Group> groups;
    const auto group = [&groups](const char* key, auto hits) {
        // A group without hits is left out altogether, so no heading stands without rows below it.
        if (hits.isEmpty()) return;
        const bool first = groups.isEmpty();
        // Read before the list is moved into the closure further down.
        const qsizetype count = hits.size();
        // The first group's heading sits closer to the top: a heading of its own.
        groups.append({QString::fromLatin1(key) + (first ? QStringLiteral("/first") : QString()),
                       [key, first] {
                           auto* section = new QWidget;
                           section->setObjectName(QString::fromLatin1(key));
                           auto* sl = new QVBoxLayout(section);
                           sl->setContentsMargins(16, 0, 16, 0);
                           sl->addWidget(new AppFormSection(zk::tr(QString::fromLatin1(key)), true, first));
                           return section;
                       },
                       count, [hits = std::move(hits)](qsizetype i) -> const ServiceEntry& { return hits[i]; }});
    };
    // Copies of the hits share their lists with the controller's.
    group("search_group_services", m_controller.serviceHits().get());
    group("search_group_mine", m_controller.mineHits().get());
    group("search_group_public", m_controller.publicHits().get());
    if (m_results) {
        // The new groups go in before show, so a list that was hidden does not come back with its
        // old hits.
        m_results->setGroups(std::move(groups));
        m_results->show();
        return;
    }
    // Both callbacks are stored once and serve later searches as well. They read the query from
    // the controller when called; a captured copy would mark the text of the first search.
    const auto row = [this](const ServiceEntry& e) -> QWidget* {
        AppRecordRowArgs args;
        auto* iconBox = new QWidget;
        iconBox->setFixedSize(36, 36);
        auto* il = new QHBoxLayout(iconBox);
        il->setContentsMargins(0, 0, 0, 0);
        il->addWidget(serviceIcon(e, 28), 0, Qt::AlignCenter);
        args.leading = iconBox;
        args.title = new SearchHighlight(e.name, m_controller.query().get());
        args.chevron = true;
        args.padding = QMargins(16, 10, 16, 10);
        // The row keeps its own copy of the entry, because it can outlive the group of hits it was
        // built from.
        args.onTap = [this, e] { m_controller.open(e); };
        auto* hit = new AppRecordRow(std::move(args));
        hit->setObjectName(QStringLiteral("search_hit_%1").arg(e.id));
        hit->setCursor(Qt::PointingHandCursor);
        return hit;
    };
    // A row built for the same entry only marks the new query.
    const auto reuse = [this](QWidget* row, const ServiceEntry& was, const ServiceEntry& entry) {
        // The pool matches on the id alone, so the same id may come with other content. The icon
        // and the tap callback belong to the old entry, and a row whose entry differs has to be
        // built again.
        if (!(was == entry)) return false;
        // Finds the title the row factory above put in; without one the row is refused and
        // replaced.
        auto* title = row->findChild<SearchHighlight*>();
        if (!title) return false;
        title->setQuery(m_controller.query().get());
        return true;
    };
    m_results = new HomeSearchResultList(std::move(groups), row, reuse);
    m_results->setObjectName(QStringLiteral("search_results"));
    m_body->addWidget(m_results);
}

}  // namespace zk
