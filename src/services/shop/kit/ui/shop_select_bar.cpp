/*
 * Provides the widgets with which a page drives a shared ShopListSelect: a button that turns
 * selecting on and then picks the whole page, a bottom action row that slides in, a check box for
 * one item, and a progress display. The first three keep no picked ids themselves; they ask the
 * ShopListSelect and refresh on its state changes, so a tick made in one place shows in the
 * others. They use the pointer unchecked, so it must be set and stay valid while they live. The
 * progress display only draws the counts it is given.
 */
#include "services/shop/kit/ui/shop_select_bar.h"

#include "core/translator.h"
#include "services/shop/kit/shop_list_select.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"
#include "widgets/kit_animation.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QLayout>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace shop_select_bar_detail {

int screenShare(double share) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The share is truncated to whole pixels: 0.3 of a width of 1366 is 409. Without a screen the
    // result is 240 whatever the share.
    return screen ? static_cast<int>(screen->availableGeometry().width() * share) : 240;
}

}  // namespace shop_select_bar_detail

ShopSelectAction::ShopSelectAction(ShopListSelect* select, QString keyPrefix, QStringList pageIds, bool enabled,
                                   QWidget* parent)
    : QPushButton(parent), m_select(select), m_keyPrefix(std::move(keyPrefix)), m_enabledOff(enabled) {
    m_anyIds = !pageIds.isEmpty();
    // The ids are kept behind a function that is asked at the click, so a source set later can
    // answer with what the page holds at that moment.
    m_pageIds = [ids = std::move(pageIds)] { return ids; };
    setProperty("variant", QStringLiteral("text"));
    setMaximumWidth(shop_select_bar_detail::screenShare(0.3));
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_select->on())
            m_select->selectAll(m_pageIds());
        else
            m_select->enter();
    });
    m_select->state().subscribe(this, [this](const ShopSelectState&) { refresh(); });
}

void ShopSelectAction::setPageIds(QStringList ids) {
    // Read before the move in the next statement, which may leave ids empty.
    const bool any = !ids.isEmpty();
    setPageIdsSource([ids = std::move(ids)] { return ids; }, any);
}

void ShopSelectAction::setPageIdsSource(std::function<QStringList()> ids, bool any) {
    m_pageIds = std::move(ids);
    // The source is not called to find this out, so the caller has to pass any again when the page
    // gains its first id or loses its last.
    m_anyIds = any;
    refresh();
}

void ShopSelectAction::setEnabledWhenOff(bool enabled) {
    m_enabledOff = enabled;
    refresh();
}

void ShopSelectAction::refresh() {
    const bool on = m_select->on();
    const QString full = zk::tr(on ? QStringLiteral("shopsel_all_page") : QStringLiteral("shopsel_select"));
    // The object name changes with the mode, so a lookup by name has to use the one for the
    // present mode.
    setObjectName(m_keyPrefix + (on ? QStringLiteral("select_all") : QStringLiteral("select")));
    setAccessibleName(full);
    // One line: a long translation is cut rather than widening the bar.
    setText(plainButtonText(fontMetrics().elidedText(full, Qt::ElideRight, maximumWidth() - 16)));
    // While selecting, the button needs ids to pick and an unlocked selection; before that only
    // the caller's flag counts.
    setEnabled(on ? m_anyIds && !m_select->locked() : m_enabledOff);
}

ShopSelectBottom::ShopSelectBottom(ShopListSelect* select, std::function<QString(int n)> label, QString keyPrefix,
                                   std::function<void()> onAction, QWidget* parent, TimeSource time)
    : QWidget(parent), m_select(select), m_label(std::move(label)), m_keyPrefix(std::move(keyPrefix)),
      m_onAction(std::move(onAction)), m_on(select->on()) {
    setAttribute(Qt::WA_TranslucentBackground);  // the row draws; the surface around it is see-through
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // as tall as the part shown
    m_anim = std::make_unique<KitAnimation>(std::move(time), kAnimMs, [this](double v) { apply(v); });
    rebuild();
    // Takes the starting position directly, so a bar created while selecting is already on appears
    // whole instead of sliding in.
    m_anim->setValue(m_on ? 1 : 0);
    apply(m_anim->value());
    m_select->state().changes(this, [this](const ShopSelectState& s) {
        // The row is rebuilt on every change, because the count in its label may differ even when
        // the mode does not, and before follow() so that the slide starts with the new label.
        rebuild();
        follow(s.on);
    });
}

// Defined here, where KitAnimation is a complete type, as the unique_ptr needs for deleting it.
ShopSelectBottom::~ShopSelectBottom() = default;

double ShopSelectBottom::shown() const { return m_anim->value(); }

void ShopSelectBottom::follow(bool on) {
    // Ticking items also changes the state; without this check each tick would start the animation
    // again.
    if (on == m_on) return;
    m_on = on;
    m_anim->animateTo(on ? 1 : 0, std::nullopt, KitAnimation::Curve::easeOut);
}

void ShopSelectBottom::apply(double shown) {
    setVisible(shown > 0);
    updateGeometry();
    // Activating the parent's layout at once makes the neighbours move in step with each animation
    // value instead of waiting for a posted layout request.
    if (QWidget* p = parentWidget(); p && p->layout()) p->layout()->activate();
}

QSize ShopSelectBottom::sizeHint() const {
    const QSize row = m_row ? m_row->sizeHint() : QSize();
    // The height follows the animation: a row 48 high at 0.25 asks for 12. Before m_anim exists
    // the full height counts.
    return {row.width(), static_cast<int>(std::lround(row.height() * (m_anim ? m_anim->value() : 1)))};
}

void ShopSelectBottom::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The row keeps its height: the growing surface uncovers it.
    if (m_row) m_row->setGeometry(0, 0, width(), m_row->sizeHint().height());
}

void ShopSelectBottom::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    rebuild();
}

void ShopSelectBottom::rebuild() {
    const int n = m_select->count();
    const bool live = n > 0 && !m_busy;
    auto* row = new AppActionRow(
        AppActionRowArgs{.label = m_label(n),
                         .onTap = live ? m_onAction : std::function<void()>{},
                         .icon = AppIcon::checkCircle,
                         .tone = AppActionTone::primary},
        this);
    row->setObjectName(m_keyPrefix + QStringLiteral("select_act"));
    row->setEnabled(live);
    // The row is in no layout, so it gets its geometry by hand, and a child added to a visible
    // parent stays hidden until show().
    row->setGeometry(0, 0, width(), row->sizeHint().height());
    row->show();
    if (m_row) {
        m_row->hide();
        // The old row may be the one whose tap led here, through an action that changed the
        // selection or the busy flag, so it is hidden now and deleted once control is back in the
        // event loop.
        m_row->deleteLater();
    }
    m_row = row;
    updateGeometry();
}

ShopSelectCheck::ShopSelectCheck(ShopListSelect* select, QString id, const QString& keyPrefix, QWidget* parent)
    : QCheckBox(parent), m_select(select), m_id(std::move(id)) {
    setObjectName(keyPrefix + QStringLiteral("check_") + m_id);
    // clicked comes from the user only; the setChecked() in refresh() does not emit it, so
    // refreshing cannot toggle the selection again.
    connect(this, &QCheckBox::clicked, this, [this] {
        m_select->toggle(m_id);
        refresh();  // a locked selection keeps the old tick
    });
    m_select->state().subscribe(this, [this](const ShopSelectState&) { refresh(); });
}

void ShopSelectCheck::refresh() {
    setChecked(m_select->isOn(m_id));
    setEnabled(!m_select->locked());
}

QWidget* shopSelectProgress(int done, int total, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("shop_product_select_progress"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 8, 16, 8);
    col->setSpacing(6);
    auto* bar = new QProgressBar(box);
    bar->setTextVisible(false);
    bar->setRange(0, total > 0 ? total : 0);  // 0..0 draws the endless bar
    // Only the bar is clamped: 12 of 10 draws it full, while the text below still shows the
    // numbers as given.
    if (total > 0) bar->setValue(qBound(0, done, total));
    col->addWidget(bar);
    auto* text = new ElidedLabel(
        zk::tr(QStringLiteral("shopsel_progress"), {{QStringLiteral("x"), QString::number(done)},
                                                 {QStringLiteral("n"), QString::number(total)}}),
        box);
    QFont f = text->font();
    f.setPointSizeF(KitTextScale::points(12));
    text->setFont(f);
    col->addWidget(text);
    return box;
}

}  // namespace zk
