/*
 * Shows a searchable list of choices and passes taps on without knowing the value type, since
 * rows, ticks and actions all come from the functions in AppSelectPickBinding. A keystroke, or a
 * change reported through the binding's watch, runs refresh, which fetches rows and then ticks,
 * gives both to the model and switches to the empty state when no row is left. The delegate
 * measures and paints from the model's roles. A click travels through tapped to onPick as a bare
 * row number, so the model's rows and the rows the binding last returned must stay in step.
 */
#include "widgets/ui/app_select_pick_page.h"
#include "widgets/ui/top_bar_height.h"
#include "widgets/ui/text_scale.h"

#include "core/registry.h"
#include "core/translator.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/elided_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOption>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace select_pick_page_detail {

// Pixel measures used by both sizeHint and paint; a row is only as tall as its drawing needs while
// the two share them.
constexpr int kGroupTop = 16;
constexpr int kGroupBottom = 4;
constexpr int kRowV = 10;
constexpr int kMark = 22;

// Scales from the list's own font, so headings follow its size: a 14 pt base gives 13 pt.
QFont groupFont(QFont f) {
    f.setPointSizeF(f.pointSizeF() * 13.0 / 14.0);
    return f;
}

QFont subtitleFont(QFont f) {
    f.setPointSizeF(f.pointSizeF() * 12.0 / 14.0);
    return f;
}

// Left inset of a row: depth 0 starts at 16, depth 2 at 48.
int startPad(int depth) { return 16 * depth + 16; }

}  // namespace select_pick_page_detail

AppSelectRowsModel::AppSelectRowsModel(QString keyPrefix, bool multi, QObject* parent)
    : QAbstractListModel(parent), m_keyPrefix(std::move(keyPrefix)), m_multi(multi) {}

void AppSelectRowsModel::setRows(std::vector<AppSelectRowView> rows, QList<bool> checked,
                                 std::optional<QString> selectedId) {
    // Gives each row exactly one tick: missing entries become false and surplus ones are dropped.
    // Single choice passes an empty list and so gets all false.
    checked.resize(qsizetype(rows.size()));
    if (rows == m_rows) {
        // Only the ticks changed: repaint, keep the scroll position.
        m_checked = std::move(checked);
        m_selectedId = std::move(selectedId);
        // With no rows the last index would be row -1, so nothing is announced.
        if (!m_rows.empty()) Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {CheckedRole, SelectedRole});
        return;
    }
    // Rows, ticks and selected id are replaced together inside the reset, so a view never reads
    // new rows against old ticks.
    beginResetModel();
    m_rows = std::move(rows);
    m_checked = std::move(checked);
    m_selectedId = std::move(selectedId);
    endResetModel();
}

// Compares with the key that data() builds, so the key format is kept in one place. This is a
// linear scan that also finds headings but not check box keys.
int AppSelectRowsModel::rowOfKey(const QString& key) const {
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (data(index(i), KeyRole).toString() == key) return i;
    }
    return -1;
}

int AppSelectRowsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invalid root index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AppSelectRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const AppSelectRowView& r = m_rows[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return r.label;
        case KeyRole:
            // With prefix "x-" and id "7", an option's key is "x-opt-7" and a heading's is
            // "x-group-7", so the two can share an id.
            return m_keyPrefix + (r.group ? QStringLiteral("group-") : QStringLiteral("opt-")) + r.id;
        case CheckKeyRole:
            return r.group || !m_multi ? QVariant() : QVariant(m_keyPrefix + QStringLiteral("check-") + r.id);
        case IdRole:
            return r.id;
        case SubtitleRole:
            return r.subtitle ? QVariant(*r.subtitle) : QVariant();
        case DepthRole:
            return r.depth;
        case GroupRole:
            return r.group;
        case CheckedRole:
            // value() answers false for a row beyond the list instead of failing.
            return m_multi && !r.group && m_checked.value(index.row());
        case SelectedRole:
            return !m_multi && !r.group && m_selectedId && *m_selectedId == r.id;
        case MultiRole:
            return m_multi;
        default:
            return {};
    }
}

Qt::ItemFlags AppSelectRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Headings stay enabled, so a click on one can still be reported; tapped is what ignores it.
    if (index.data(GroupRole).toBool()) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Only the height depends on the row. With a 17 px label line an option needs 20 + 17 = 37 and is
// raised to 48; a 15 px subtitle line makes it 20 + 17 + 2 + 15 = 54.
QSize AppSelectRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = select_pick_page_detail;
    const QFont base = option.font;
    if (index.data(AppSelectRowsModel::GroupRole).toBool()) {
        return {100, d::kGroupTop + QFontMetrics(d::groupFont(base)).height() + d::kGroupBottom};
    }
    int h = 2 * d::kRowV + QFontMetrics(base).height();
    if (!index.data(AppSelectRowsModel::SubtitleRole).isNull()) h += 2 + QFontMetrics(d::subtitleFont(base)).height();
    return {100, std::max(48, h)};
}

void AppSelectRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = select_pick_page_detail;
    const ThemeColor& tc = presentThemeColor();
    const QRect r = option.rect;
    const int depth = index.data(AppSelectRowsModel::DepthRole).toInt();
    const QString label = index.data(Qt::DisplayRole).toString();
    // Paired with a restore on both ways out, the early return for headings and the end, so that
    // fonts and pens don't leak into the next row.
    p->save();
    if (index.data(AppSelectRowsModel::GroupRole).toBool()) {
        p->setFont(d::groupFont(option.font));
        p->setPen(tc.soft());
        const QRect text = r.adjusted(d::startPad(depth), d::kGroupTop, -16, -d::kGroupBottom);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, p->fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
        p->restore();
        return;
    }
    if (option.state & QStyle::State_MouseOver) p->fillRect(r, tc.fieldFill());
    const bool multi = index.data(AppSelectRowsModel::MultiRole).toBool();
    const bool checked = index.data(AppSelectRowsModel::CheckedRole).toBool();
    const bool selected = index.data(AppSelectRowsModel::SelectedRole).toBool();
    const bool mark = multi || selected;
    // The right side keeps 16 free, or 16 + 22 + 12 = 50 when a mark is drawn, so long text is
    // elided before it reaches the mark.
    const QRect texts = r.adjusted(d::startPad(depth), d::kRowV, -(16 + (mark ? d::kMark + 12 : 0)), -d::kRowV);
    const QVariant sub = index.data(AppSelectRowsModel::SubtitleRole);
    QFont lf = option.font;
    if (selected) lf.setWeight(QFont::DemiBold);
    // Measured after the weight is set, because the bolder label of the selected row is wider and
    // must be elided by its own metrics.
    const QFontMetrics lfm(lf);
    const QFont sf = d::subtitleFont(option.font);
    const QFontMetrics sfm(sf);
    const int block = lfm.height() + (sub.isNull() ? 0 : 2 + sfm.height());
    // Centres label and subtitle as one block: a 17 px label in a 48 px row has 28 px of room and
    // starts 5 px down. The lower bound of 0 keeps a block that is too tall from starting above
    // its area.
    int y = texts.top() + std::max(0, (texts.height() - block) / 2);
    p->setFont(lf);
    p->setPen(selected ? tc.primary() : option.palette.color(QPalette::WindowText));
    p->drawText(QRect(texts.left(), y, texts.width(), lfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                lfm.elidedText(label, Qt::ElideRight, texts.width()));
    if (!sub.isNull()) {
        y += lfm.height() + 2;
        p->setFont(sf);
        p->setPen(tc.soft());
        p->drawText(QRect(texts.left(), y, texts.width(), sfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    sfm.elidedText(sub.toString(), Qt::ElideRight, texts.width()));
    }
    // Placed from the right edge whatever the depth, so marks line up in one column while the
    // labels are indented.
    const QRect markRect(r.right() - 16 - d::kMark, r.center().y() - d::kMark / 2, d::kMark, d::kMark);
    if (multi) {
        // The box is only painted, with the list's own style; there is no child widget to click,
        // and a tap anywhere on the row toggles it.
        QStyleOptionButton box;
        box.rect = markRect;
        box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, w);
    } else if (selected) {
        p->drawPixmap(markRect, AppIcons::pixmap(AppIcon::check, tc.primary(), d::kMark, p->device()->devicePixelRatioF()));
    }
    p->restore();
}

AppSelectPickScaffold::AppSelectPickScaffold(AppSelectPickBinding binding, QWidget* parent)
    : QWidget(parent), m_b(std::move(binding)) {
    // Refers to the member, because the binding parameter has already been moved from.
    const QString& kp = m_b.keyPrefix;
    setObjectName(kp + QStringLiteral("pick-page"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(kTopBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    m_back = new QToolButton(bar);
    m_back->setObjectName(kp + QStringLiteral("pick-back"));
    m_back->setAutoRaise(true);
    m_back->setIcon(AppIcons::icon(AppIcon::back, palette().color(QPalette::WindowText)));
    m_back->setIconSize(QSize(24, 24));
    m_back->setToolTip(zk::tr(QStringLiteral("back")));
    // Closes with an empty result, which stands for leaving without a choice.
    connect(m_back, &QToolButton::clicked, this, [] { closePage(); });
    row->addWidget(m_back);
    auto* title = new ElidedLabel(m_b.title, bar);
    title->setObjectName(kp + QStringLiteral("pick-title"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSizeF(KitTextScale::points(16));
    tf.setBold(true);
    title->setFont(tf);
    row->addWidget(title, 1);
    // m_done stays null in single choice, hence the null checks in refresh and resizeEvent.
    if (m_b.multi) {
        m_done = new QPushButton(zk::tr(QStringLiteral("select_pick_done")), bar);
        m_done->setObjectName(kp + QStringLiteral("pick-done"));
        m_done->setProperty("variant", QStringLiteral("text"));
        m_done->setProperty("compact", QStringLiteral("true"));
        connect(m_done, &QPushButton::clicked, this, [this] {
            // Asks canDone again at the click, since the button's enabled state is only as recent
            // as the last refresh.
            if (m_b.canDone && m_b.canDone() && m_b.onDone) m_b.onDone();
        });
        row->addWidget(m_done);
    } else {
        // Keeps the title centred against the back button.
        row->addSpacing(m_back->sizeHint().width());
    }
    col->addWidget(bar);

    auto* body = new QWidget(this);
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    bodyCol->setSpacing(0);
    AppSearchFieldArgs sa;
    sa.hint = m_b.searchHint;
    sa.fieldKey = kp + QStringLiteral("pick-search");
    // The query must reach the binding before the rows are read again. The explicit refresh is
    // needed because the watch set up by makeSelectPickPage follows the selection and its extra
    // source, not the query.
    sa.onChanged = [this](const QString& text) {
        if (m_b.onSearch) m_b.onSearch(text);
        refresh();
    };
    m_search = new AppSearchField(std::move(sa), body);
    auto* searchBox = new QWidget(body);
    auto* searchRow = new QVBoxLayout(searchBox);
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->addWidget(m_search);
    bodyCol->addWidget(searchBox);

    m_stack = new QStackedWidget(body);
    m_model = new AppSelectRowsModel(kp, m_b.multi, this);
    m_list = new QListView(m_stack);
    m_list->setObjectName(kp + QStringLiteral("pick-list"));
    m_list->setModel(m_model);
    // The view doesn't take ownership of a delegate, so the list is made its parent.
    m_list->setItemDelegate(new AppSelectRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // Ticks come from the binding through the model's roles; Qt's own selection would be a second,
    // competing state.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Headings, plain options and options with a subtitle differ in height, so each row has to be
    // measured.
    m_list->setUniformItemSizes(false);
    connect(m_list, &QListView::clicked, this, &AppSelectPickScaffold::tapped);
    connect(m_list, &QListView::activated, this, &AppSelectPickScaffold::tapped);
    // The order of adding matters: refresh shows index 0 for the list and index 1 for the empty
    // state.
    m_stack->addWidget(m_list);
    auto* empty = new AppEmptyState(AppIcon::search, zk::tr(QStringLiteral("select_pick_no_match")), m_stack);
    empty->setObjectName(kp + QStringLiteral("pick-empty"));
    m_stack->addWidget(empty);
    bodyCol->addWidget(m_stack, 1);
    // The search box and the rows keep to the content width.
    AppPageFrame::scroll(body, [bodyCol](QMargins m) { bodyCol->setContentsMargins(m.left(), 0, m.right(), 0); });
    col->addWidget(body, 1);

    // Comes last because refresh uses the model, the stack and the done button. The page is passed
    // as the context that the change callbacks are bound to.
    if (m_b.watch) m_b.watch(this, [this] { refresh(); });
    refresh();
}

// Rows must be fetched before ticks: in makeSelectPickPage, rows() stores the list that checked()
// and onPick() then read, and checked() ignores its argument.
void AppSelectPickScaffold::refresh() {
    std::vector<AppSelectRowView> rows = m_b.rows ? m_b.rows() : std::vector<AppSelectRowView>{};
    QList<bool> checked = m_b.multi && m_b.checked ? m_b.checked(rows) : QList<bool>{};
    // Noted before the rows are moved into the model.
    const bool none = rows.empty();
    m_model->setRows(std::move(rows), std::move(checked), m_b.selectedId);
    m_stack->setCurrentIndex(none ? 1 : 0);
    if (m_done) m_done->setEnabled(m_b.canDone && m_b.canDone());
}

// Tries option and heading keys first, then check box keys. A heading's key also answers true,
// although tapped does nothing for it.
bool AppSelectPickScaffold::tapKey(const QString& key) {
    const int row = m_model->rowOfKey(key);
    if (row < 0) {
        // A check box key taps its row.
        for (int i = 0; i < m_model->rowCount(); ++i) {
            if (m_model->index(i).data(AppSelectRowsModel::CheckKeyRole).toString() == key) {
                tapped(m_model->index(i));
                return true;
            }
        }
        return false;
    }
    tapped(m_model->index(row));
    return true;
}

void AppSelectPickScaffold::tapped(const QModelIndex& index) {
    if (!index.isValid() || index.data(AppSelectRowsModel::GroupRole).toBool()) return;
    // The row number counts headings too, as it indexes the full list last returned by the
    // binding's rows.
    if (m_b.onPick) m_b.onPick(index.row());
}

void AppSelectPickScaffold::resizeEvent(QResizeEvent* event) {
    // The limit follows each resize: 360 px gives the button at most 108, while 200 px would give
    // 60 and is raised to 64.
    QWidget::resizeEvent(event);
    // The done action takes at most 30 % of the width.
    if (m_done) m_done->setMaximumWidth(std::max(64, width() * 3 / 10));
}

// The result has to hold the type the opener expects: makeSelectPickPage passes a T for single
// choice and a QList<T> for multiple. Without a navigator, or with nothing to pop, the call does
// nothing and the result is dropped.
void AppSelectPickScaffold::closePage(std::any result) {
    RootNavigator* nav = nearestNavigator(nullptr);
    if (nav && nav->canPop()) nav->pop(std::move(result));
}

}  // namespace zk
