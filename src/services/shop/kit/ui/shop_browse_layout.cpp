/*
 * Lays out the shop's browse page: a rail of level 1 entries and, beside it, a column with the
 * level 2 picker, the view mode and filter buttons, the level 3 tags and the caller's content.
 * Clicks go to m_state first; when it reports a change, rebuildColumn replaces the whole column
 * from it, while the rail cells stay and are only marked anew. The filter sheet edits a draft that
 * reaches m_state when applied. Its attribute fields arrive through a holder shared by the loading
 * coroutine and the sheet, and dropped when the sheet closes.
 */
#include "services/shop/kit/ui/shop_browse_layout.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/shop/kit/ui/shop_category_icon.h"
#include "services/shop/kit/ui/shop_filter_groups.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_browse_layout_detail {

// One rail cell: the selected one on the field fill with a bar in the skin colour at its left edge.
class RailCell : public QAbstractButton {
public:
    // Stacks the optional badge, the optional icon and the name. All three let the mouse through,
    // so a press anywhere lands on the button itself.
    RailCell(const ShopBrowseEntry& entry, bool icon, bool noImage, UrlMediaCache* icons, QWidget* badge, int width,
             int labelHeight, QWidget* parent)
        : QAbstractButton(parent), m_name(entry.name), m_width(width) {
        setObjectName(QStringLiteral("shop_rail_") + entry.id);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(entry.name);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(6, badge ? 4 : 10, 6, 10);
        column->setSpacing(4);
        if (badge) {
            // The badge keeps a band of its own in the top trailing corner, so a count never covers the name;
            // the band stays while the badge hides at 0, so cells keep their height as the cart changes.
            badge->setParent(this);
            badge->setObjectName(QStringLiteral("shop_rail_badge_") + entry.id);
            badge->setAttribute(Qt::WA_TransparentForMouseEvents);
            QSizePolicy policy = badge->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            badge->setSizePolicy(policy);
            column->addWidget(badge, 0, Qt::AlignRight);
        }
        if (icon) {
            ShopCategoryIconArgs a;
            a.name = entry.name;
            // Without images the url is empty but the icon widget is still made, so it has only
            // the name to go by and the cell keeps its place for it.
            a.url = noImage ? QString() : entry.image;
            a.size = 24;
            a.cache = icons;
            auto* picture = new ShopCategoryIcon(std::move(a), this);
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(picture, 0, Qt::AlignHCenter);
        }
        m_label = new QLabel(this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setObjectName(QStringLiteral("shop_rail_name_") + entry.id);
        m_label->setFont(KitTextScale::sized(font(), 12));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->setText(m_name);
        // Every cell keeps room for the rail's longest name.
        m_label->setMinimumHeight(labelHeight);
        column->addWidget(m_label);
    }
    void setSelected(bool on) {
        m_selected = on;
        const ThemeColor& tc = presentThemeColor();
        QPalette pal = m_label->palette();
        // The selected name takes full contrast for the theme, white on dark and black on light;
        // the others take the soft colour. The update() below is needed because paintEvent draws
        // the selection's fill and bar from m_selected.
        pal.setColor(QPalette::WindowText, on ? (tc.isDark() ? QColor(Qt::white) : QColor(Qt::black)) : tc.soft());
        m_label->setPalette(pal);
        update();
    }
    bool selected() const { return m_selected; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QAbstractButton::resizeEvent(e);
        // The name wraps onto two lines; only a longer one is cut, whole in the tooltip.
        const QFontMetrics fm(m_label->font());
        // The 12 is the layout's left and right margins of 6 each, so a cell 92 wide leaves 80 for
        // the name; railLabelHeight and railWidthFor count the same 12 and must change with it.
        const int room = std::max(1, width() - 12);
        const QRect wrapped = fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap | Qt::AlignHCenter, m_name);
        // Word wrap does not break inside a word, so one word wider than the cell shows up as
        // excess width, not height; both are tested.
        const bool cut = wrapped.height() > 2 * fm.lineSpacing() || wrapped.width() > room;
        // The cut is measured as one line of twice the room less two average characters: room 80
        // and an average of 6 give 148. It starts from m_name, not from the label's text, so a
        // cell that grows gets its whole name back.
        m_label->setText(cut ? fm.elidedText(m_name, Qt::ElideRight, 2 * room - fm.averageCharWidth() * 2) : m_name);
        setPlainToolTip(this, cut ? m_name : QString());
    }
    void paintEvent(QPaintEvent*) override {
        // An unselected cell paints nothing and lets the rail's background show. The base class is
        // not called; the name and icon are child widgets and draw themselves.
        if (!m_selected) return;
        QPainter p(this);
        const ThemeColor& tc = presentThemeColor();
        p.fillRect(rect(), tc.fieldFill());
        p.fillRect(QRect(0, 0, 3, height()), tc.primary());
    }
    QSize sizeHint() const override { return QSize(m_width, layout()->sizeHint().height()); }

private:
    QString m_name;
    int m_width = ShopBrowseLayout::kRailWidth;
    QLabel* m_label = nullptr;
    bool m_selected = false;
};

// The rail widens, up to a limit, for its longest word, so names wrap between words.
int railWidthFor(const QList<ShopBrowseEntry>& entries, const QFont& font) {
    const QFontMetrics fm(font);
    int longest = 0;
    for (const ShopBrowseEntry& e : entries) {
        for (const QString& word : e.name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, fm.horizontalAdvance(word));
    }
    // Adds the 12 of margins and 4 to spare: a longest word of 80 asks for 96, which is then held
    // between the two rail limits.
    return std::clamp(longest + 12 + 4, int(ShopBrowseLayout::kRailWidth), int(ShopBrowseLayout::kRailWidestWidth));
}

// The height of the rail's tallest name at its width: one line or two.
int railLabelHeight(const QList<ShopBrowseEntry>& entries, const QFont& font, int width) {
    const QFontMetrics fm(font);
    int tallest = fm.height();
    for (const ShopBrowseEntry& e : entries) {
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width - 12), 10000), Qt::TextWordWrap | Qt::AlignHCenter, e.name);
        // A name that wraps to three lines counts as two, since resizeEvent cuts it there: with a
        // line spacing of 15, 45 becomes 30.
        tallest = std::max(tallest, std::min(r.height(), 2 * fm.lineSpacing()));
    }
    return tallest;
}

QString idOr(const std::optional<ShopBrowseEntry>& e) {
    // Stands for a level that is not chosen in the content's object name.
    return e ? e->id : QStringLiteral("null");
}

AppIcon modeIcon(ShopViewMode mode) {
    switch (mode) {
        case ShopViewMode::text: return AppIcon::listAlt;
        case ShopViewMode::thumb: return AppIcon::menu;
        case ShopViewMode::large: return AppIcon::apps;
    }
    return AppIcon::menu;
}

// One attribute field's choices: yes and no for a flag, else its active options.
FilterOptions<qint64> attrOptions(const ShopField& field) {
    FilterOptions<qint64> out;
    if (field.type == QLatin1String("bool")) {
        // The ids 1 and 0 are the values the filter stores for a flag, in the same list of numbers
        // that holds option ids for other fields.
        out.append({1, zk::tr(QStringLiteral("shop_yes"))});
        out.append({0, zk::tr(QStringLiteral("shop_no"))});
        return out;
    }
    for (const ShopOption& o : field.options) {
        // A field with no option in state 1 gives an empty list; attrLead still makes a group for
        // it.
        if (o.state == 1) out.append({o.id, o.label});
    }
    return out;
}

}  // namespace shop_browse_layout_detail

// m_state is built from m_args.config, not from the parameter, which has been moved from by then;
// m_args must therefore stay declared before m_state.
ShopBrowseLayout::ShopBrowseLayout(ShopBrowseLayoutArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_state(m_args.config) {
    setObjectName(QStringLiteral("shop_browse_layout"));
    // With no entries the widget stays empty, with neither rail nor column. This also keeps
    // syncRail from running without cells.
    if (m_args.config.entries.isEmpty()) return;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildRail());
    auto* divider = new QWidget(this);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, presentThemeColor().divider());
    divider->setPalette(pal);
    row->addWidget(divider);
    auto* column = new QWidget(this);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    row->addWidget(column, 1);
    rebuildColumn();
}

ShopBrowseLayout::~ShopBrowseLayout() {
    // A sheet still open is finished with the layout, as its result could no longer be applied.
    // The sheet's callbacks hold a QPointer to the layout and test it before use.
    if (m_sheet) m_sheet->finish();
}

QWidget* ShopBrowseLayout::buildRail() {
    namespace d = shop_browse_layout_detail;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shop_rail"));
    // Must be the same font as RailCell's label, or the width and height measured here would not
    // fit the names drawn.
    const QFont nameFont = KitTextScale::sized(font(), 12);
    // Both measures are taken over all entries before any cell exists, then given to each cell, so
    // the names get equal room. The height depends on the width and comes second.
    const int railWidth = d::railWidthFor(m_args.config.entries, nameFont);
    const int labelHeight = d::railLabelHeight(m_args.config.entries, nameFont, railWidth);
    scroll->setFixedWidth(railWidth);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool platform = m_args.config.mode == ShopBrowseMode::platform;
    for (int i = 0; i < m_args.config.entries.size(); ++i) {
        const ShopBrowseEntry& e = m_args.config.entries[i];
        // Both a missing factory and a null result mean no badge. A badge that is returned becomes
        // the cell's child and is destroyed with it.
        QWidget* badge = m_args.railBadge ? m_args.railBadge(e) : nullptr;
        auto* cell = new d::RailCell(e, platform, m_args.config.noImage, m_args.icons, badge, railWidth, labelHeight, list);
        // The index is the entry's place in the config, so cells and entries must keep the same
        // order. A press opens the entry on its first level 2 child with no level 3 chosen (-1).
        connect(cell, &QAbstractButton::clicked, this, [this, i] { select(i, 0, -1); });
        column->addWidget(cell);
        m_cells.append(cell);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    // Runs once m_cells is filled, since it marks cells by index.
    syncRail();
    return scroll;
}

void ShopBrowseLayout::syncRail() {
    // Needs at least one cell: with none the upper bound would be -1, below the lower one, which
    // std::clamp does not allow.
    const int selected = std::clamp(m_state.level1(), 0, int(m_cells.size()) - 1);
    for (int i = 0; i < m_cells.size(); ++i) {
        // The cast holds because buildRail puts nothing but RailCell objects into m_cells.
        static_cast<shop_browse_layout_detail::RailCell*>(m_cells[i])->setSelected(i == selected);
    }
}

void ShopBrowseLayout::select(int l1, int l2, int l3) {
    // When the state reports no change the column is left alone, so the content widget is not
    // thrown away and made again. The rail and the column are otherwise updated together.
    if (!m_state.select(l1, l2, l3)) return;
    syncRail();
    rebuildColumn();
}

void ShopBrowseLayout::cycleMode() {
    if (!m_state.cycleMode()) return;
    rebuildColumn();
}

void ShopBrowseLayout::rebuildColumn() {
    namespace d = shop_browse_layout_detail;
    const std::optional<ShopBrowseSelection> sel = m_state.selection();
    // Without a selection or a column nothing has been touched yet, so what is on screen stays.
    if (!sel || !m_column) return;
    for (QWidget* old : {m_top, m_tags, m_holder}) {
        if (!old) continue;
        m_column->removeWidget(old);
        old->hide();
        // The rebuild often starts in a click on a tab, chip or button inside the row being
        // replaced, so deleting at once would destroy the sender during its own signal. Hiding
        // first keeps the old row from showing until the event loop deletes it.
        old->deleteLater();
    }
    // Unlike the top row and the content, the tag row is not made on every pass; left set, the
    // pointer would still name the old row at the next rebuild.
    m_tags = nullptr;
    const ThemeColor& tc = presentThemeColor();
    const ShopViewMode mode = m_state.viewMode();

    // The top row: level 2, the view mode, the filter.
    m_top = new QWidget(this);
    m_top->setFixedHeight(AppTabStrip::height(this));
    auto* top = new QHBoxLayout(m_top);
    top->setContentsMargins(0, 0, 8, 0);
    top->setSpacing(4);
    const QList<ShopBrowseEntry>& twos = sel->level1.children;
    if (!twos.isEmpty()) {
        const int l2 = std::clamp(m_state.level2(), 0, int(twos.size()) - 1);
        if (m_args.config.mode == ShopBrowseMode::platform) {
            QStringList names;
            for (const ShopBrowseEntry& e : twos) names.append(e.name);
            const int l1 = m_state.level1();
            // The level 1 index is copied, so a tab picks a child of the entry it was built for;
            // level 3 starts at none.
            auto* tabs = new AppTabStrip(names, l2, [this, l1](int j) { select(l1, j, -1); }, true, {}, m_args.time, m_top);
            tabs->setObjectName(QStringLiteral("shop_l2_tabs"));
            top->addWidget(tabs, 1);
        } else {
            QList<std::pair<QString, QString>> options;
            for (const ShopBrowseEntry& e : twos) options.append({e.id, e.name});
            // Chips report an id where tabs report an index, hence selectLevel2Id. Only the column
            // is rebuilt; the rail is not marked again.
            auto* chips = new AppChoiceChips(options, twos[l2].id,
                                             [this](const QString& id) {
                                                 if (m_state.selectLevel2Id(id)) rebuildColumn();
                                             },
                                             QStringLiteral("shop_l2_chip_"), m_top);
            chips->setObjectName(QStringLiteral("shop_l2_chips"));
            top->addWidget(chips, 1);
        }
    } else {
        // Takes the place of the level 2 picker, so the buttons stay at the trailing edge.
        top->addStretch(1);
    }
    auto* modeButton = new QToolButton(m_top);
    modeButton->setObjectName(QStringLiteral("shop_view_mode"));
    modeButton->setAutoRaise(true);
    modeButton->setIcon(AppIcons::icon(d::modeIcon(mode), tc.soft(), 22));
    // With images off the button is not connected: a press changes nothing, and the tooltip gives
    // the text for this case in place of the mode's name.
    if (m_args.config.noImage) {
        modeButton->setToolTip(zk::tr(QStringLiteral("shop_view_saver")));
    } else {
        setPlainToolTip(modeButton,
                        zk::tr(QStringLiteral("shop_view_mode_tip"), {{QStringLiteral("mode"), zk::tr(shopViewModeKey(mode))}}));
        connect(modeButton, &QToolButton::clicked, this, [this] { cycleMode(); });
    }
    top->addWidget(modeButton);
    if (m_args.showFilter) {
        // The count is read once, when the button is made; it stays right because applying a
        // filter rebuilds the column.
        auto* filter = new AppFilterButton(m_state.filter().count(), [this] { openFilter(); }, false, m_top);
        filter->setObjectName(QStringLiteral("shop_filter_open"));
        top->addWidget(filter);
    }
    m_column->addWidget(m_top);

    // The tag row of level 3.
    if (sel->level2 && !sel->level2->children.isEmpty()) {
        m_tags = new QWidget(this);
        m_tags->setObjectName(QStringLiteral("shop_l3_of_") + sel->level2->id);
        auto* box = new QHBoxLayout(m_tags);
        box->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(m_tags);
        scroll->setObjectName(QStringLiteral("shop_l3_tags"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        auto* strip = new QWidget(scroll);
        auto* chips = new QHBoxLayout(strip);
        chips->setContentsMargins(12, 8, 12, 8);
        chips->setSpacing(8);
        const int l1 = m_state.level1();
        const int l2 = m_state.level2();
        // Each chip copies the level 1 and 2 indexes it was built under and changes level 3 alone.
        auto addChip = [&](const QString& label, const QString& key, bool on, int k) {
            auto* chip = new AppFilterChip(label, on, [this, l1, l2, k] { select(l1, l2, k); }, strip);
            chip->setObjectName(key);
            // The strip scrolls sideways, so a chip shows its whole name; only a very long
            // one is cut, its tooltip giving the rest.
            chip->setMaximumWidth(240);
            chips->addWidget(chip);
        };
        // The first chip sends -1, meaning no level 3, and is lit when none is chosen.
        addChip(zk::tr(QStringLiteral("shop_all")), QStringLiteral("shop_l3_all"), !sel->level3, -1);
        for (int k = 0; k < sel->level2->children.size(); ++k) {
            const ShopBrowseEntry& e = sel->level2->children[k];
            addChip(e.name, QStringLiteral("shop_l3_") + e.id, sel->level3 && sel->level3->id == e.id, k);
        }
        chips->addStretch(1);
        scroll->setWidget(strip);
        // Measured after the chips are in; earlier the hint would hold little more than the
        // margins and the row would cut its chips.
        scroll->setFixedHeight(strip->sizeHint().height());
        box->addWidget(scroll);
        m_column->addWidget(m_tags);
    }

    // The content, with an identity per selection.
    m_holder = new QWidget(this);
    m_holder->setObjectName(QStringLiteral("shop_browse_content"));
    auto* holder = new QVBoxLayout(m_holder);
    holder->setContentsMargins(0, 0, 0, 0);
    // The factory is called on each rebuild, so a change of view mode or filter also yields a new
    // content widget. Without a factory an empty widget fills the space.
    m_content = m_args.content ? m_args.content(*sel, mode) : new QWidget;
    m_content->setParent(m_holder);
    auto* scope = new QWidget(m_holder);
    // For level 1 id 3, level 2 id 31 and no level 3 the name is shop_sel_3_31_null.
    scope->setObjectName(QStringLiteral("shop_sel_") + sel->level1.id + QLatin1Char('_') + d::idOr(sel->level2) +
                         QLatin1Char('_') + d::idOr(sel->level3));
    auto* scoped = new QVBoxLayout(scope);
    scoped->setContentsMargins(0, 0, 0, 0);
    scoped->addWidget(m_content);
    holder->addWidget(scope);
    m_column->addWidget(m_holder, 1);
}

void ShopBrowseLayout::openFilter() {
    // One sheet at a time: a press while m_sheet is set does nothing.
    if (m_sheet) return;
    const std::optional<ShopBrowseSelection> sel = m_state.selection();
    // Each opening gets a holder of its own, so a slow reply for an earlier sheet can't show in
    // this one. It is put in m_attrs before the sheet is opened because attrLead takes it from
    // there.
    auto holder = std::make_shared<Rx<ShopAttrState>>();
    m_attrs = holder;
    if (m_args.spec.attrs && sel) runDetached(loadAttrs(*sel, holder), QStringLiteral("shop filter attributes"));
    QPointer<ShopBrowseLayout> self(this);
    AppFilterBuilder<ShopBrowseFilter> groups = [self](QWidget* sheet, const ShopBrowseFilter& draft,
                                                        std::function<void(ShopBrowseFilter)> update) {
        // The sheet may ask for its groups after the layout is gone; it then gets none.
        if (!self) return QList<QWidget*>{};
        QList<QWidget*> lead;
        if (self->m_args.spec.attrs) lead.append(self->attrLead(draft, update));
        return shopFilterGroups(sheet, draft, update, self->m_args.spec, lead);
    };
    OverlayEntry* entry = openAppFilterSheet<ShopBrowseFilter>(
        this, std::move(groups), QStringLiteral("shop_filter"), ShopBrowseFilter{}, m_state.filter(), std::nullopt,
        [self](ShopBrowseFilter chosen) {
            // Applying a filter that the state reports as unchanged leaves the content as it is.
            if (self && self->m_state.setFilter(chosen)) self->rebuildColumn();
        },
        m_args.time);
    if (!entry) return;
    m_sheet = entry;
    app_filter_sheet_detail::onFinished(entry, [self](const std::any&) {
        if (!self) return;
        // A reply of the loader after the sheet closed finds nobody.
        self->m_attrs.reset();
    });
}

// The selection is taken by value because the coroutine can outlive the caller's copy. After the
// await no member is touched, so the layout may be destroyed while the load runs.
QCoro::Task<> ShopBrowseLayout::loadAttrs(ShopBrowseSelection selection, std::shared_ptr<Rx<ShopAttrState>> holder) {
    std::weak_ptr<Rx<ShopAttrState>> weak = holder;
    if (!m_args.loadAttrs) {
        // Without a loader the state is neither loading nor failed and has no fields, which
        // attrLead shows as the note that there are none.
        holder->set(ShopAttrState{false, false, false, {}});
        co_return;
    }
    // Published before the load starts, so on a retry it replaces the error.
    holder->set(ShopAttrState{});
    // Copied into the coroutine, so the function object lives through the await even if the layout
    // and m_args do not.
    auto loader = m_args.loadAttrs;
    // The strong reference is given up before the await; otherwise the coroutine would keep the
    // holder alive after the sheet closed, and the lock() at the end would still succeed.
    holder.reset();
    ShopAttrState result{false, false, false, {}};
    try {
        auto loading = loader(std::move(selection));
        std::optional<QList<ShopField>> fields = co_await loading;
        // No value and an empty list differ: no value asks the buyer to pick a leaf category, an
        // empty list means the category has no attributes.
        if (fields) result.fields = std::move(*fields);
        else result.pickLeaf = true;
    } catch (...) {
        // Any exception becomes a state with a retry button instead of leaving the coroutine.
        result.failed = true;
    }
    if (auto alive = weak.lock()) alive->set(result);
}

// Makes an empty container and fills it from the holder's state, so the rest of the sheet need not
// wait for the load. The draft and selection are copied as they are at this call.
QWidget* ShopBrowseLayout::attrLead(const ShopBrowseFilter& draft, const std::function<void(ShopBrowseFilter)>& update) {
    namespace d = shop_browse_layout_detail;
    auto* lead = new QWidget;
    lead->setObjectName(QStringLiteral("shop_filter_attrs"));
    auto* column = new QVBoxLayout(lead);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    std::shared_ptr<Rx<ShopAttrState>> holder = m_attrs;
    // After the sheet has finished m_attrs is empty, and the container stays empty too.
    if (!holder) return lead;
    QPointer<ShopBrowseLayout> self(this);
    const std::optional<ShopBrowseSelection> sel = m_state.selection();
    // The holder keeps this function as a subscriber, so it is captured weakly: a strong copy
    // would make the holder own itself and never be freed.
    auto fill = [lead, column, draft, update, self, sel, weak = std::weak_ptr(holder)](const ShopAttrState& s) {
        // A retry sets the holder and so gets here while the error state's button is still
        // handling its click, so the old widgets must not be deleted on the spot.
        clearLayoutLater(column);
        auto single = [&](QWidget* body) {
            AppFilterGroupArgs g;
            g.title = zk::tr(QStringLiteral("shop_filter_attr"));
            g.child = body;
            g.first = true;
            auto* group = new AppFilterGroup(std::move(g), lead);
            group->setObjectName(QStringLiteral("shop_filter_attr"));
            column->addWidget(group);
        };
        // The order matters: a failed load and a missing leaf also come with no fields, so the
        // test for an empty list has to follow both.
        if (s.loading) {
            auto* spinner = appSpinnerRow(QStringLiteral("shop_filter_attr_loading"));
            single(spinner);
        } else if (s.failed) {
            AppErrorStateArgs e;
            e.message = zk::tr(QStringLiteral("sys_load_failed"));
            e.compact = true;
            e.messageKey = QStringLiteral("shop_filter_attr_error");
            e.retryKey = QStringLiteral("shop_filter_attr_retry");
            e.onRetry = [self, sel, weak] {
                auto h = weak.lock();
                // The retry writes to the same holder, which this container is already subscribed
                // to. It needs the layout, a selection and the holder, and does nothing if one is
                // missing.
                if (self && sel && h) runDetached(self->loadAttrs(*sel, h), QStringLiteral("shop filter attributes"));
            };
            single(new AppErrorState(std::move(e)));
        } else if (s.pickLeaf) {
            ClampedLabel* note = shopInfoLine(zk::tr(QStringLiteral("shop_filter_attr_pick_leaf")), 2);
            note->setObjectName(QStringLiteral("shop_filter_attr_pick_leaf"));
            single(note);
        } else if (s.fields.isEmpty()) {
            ClampedLabel* note = shopInfoLine(zk::tr(QStringLiteral("shop_filter_attr_none")), 2);
            note->setObjectName(QStringLiteral("shop_filter_attr_none"));
            single(note);
        } else {
            for (int i = 0; i < s.fields.size(); ++i) {
                const ShopField& f = s.fields[i];
                AppFilterChoice<qint64>::Args a;
                a.title = f.label;
                a.options = d::attrOptions(f);
                a.keyPrefix = QStringLiteral("shop_attr_") + f.key + QLatin1Char('_');
                a.first = i == 0;
                a.values = draft.attrs.value(f.key);
                const QString key = f.key;
                // Starts from the draft this container was built with. It therefore relies on the
                // groups being built again after update(); otherwise a choice in a second field
                // would drop the one just made in the first.
                a.onValues = [draft, update, key](QList<qint64> ids) { update(draft.withAttr(key, ids)); };
                auto* g = new AppFilterChoice<qint64>(std::move(a), lead);
                g->setObjectName(QStringLiteral("shop_filter_attr_") + f.key);
                column->addWidget(g);
            }
        }
    };
    holder->subscribe(lead, fill);
    return lead;
}

}  // namespace zk
