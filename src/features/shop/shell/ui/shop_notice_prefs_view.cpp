/*
 * Draws the preferences from the controller's state as one of three bodies under the bar: busy
 * logo, failure or form. A click on a switch goes to the controller's tapToggle(), and a reported
 * change comes back through m_redraw to rebuild(), which replaces the whole body. The switches
 * therefore take their position from the state again on each draw.
 */
#include "features/shop/shell/ui/shop_notice_prefs_view.h"

#include "core/translator.h"
#include "features/shop/shell/shop_notice_prefs_controller.h"
#include "features/shop/shell/ui/shop_notice_frame.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zk {

namespace shop_notice_prefs_view_detail {

ClampedLabel* faint(const QString& text, const QString& key, QWidget* parent = nullptr) {
    auto* l = new ClampedLabel(text, 0, parent);
    l->setObjectName(key);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(12));
    l->setFont(f);
    l->setColor(presentThemeColor().onSurfaceFaint());
    return l;
}

}  // namespace shop_notice_prefs_view_detail

ShopNoticePrefsView::ShopNoticePrefsView(ShopNoticePagesDeps deps, QWidget* parent)
    : QWidget(parent), m_deps(deps), m_c(new ShopNoticePrefsController(std::move(deps), this)) {
    setObjectName(QStringLiteral("shop_ntc_prefs_view"));
    m_title.set(zk::tr(QStringLiteral("shop_me_notice")));
    m_column = shopNoticeColumn(this, &m_title, QStringLiteral("shop_ntc_prefs_back"));
    connect(m_c, &ShopNoticePrefsController::changed, this, [this] { m_redraw.request(); });
    // The first load is the same call as the failure's retry. It follows the connection, so a
    // change signalled during the call still asks for a redraw.
    m_c->retry();
    rebuild();
}

// Closes the controller while it still exists; as a child it is deleted later, by the base
// destructor.
ShopNoticePrefsView::~ShopNoticePrefsView() {
    m_c->close();
}

void ShopNoticePrefsView::rebuild() {
    namespace d = shop_notice_prefs_view_detail;
    const ShopNoticePrefsState& s = m_c->state();
    ShopNoticePrefsController* c = m_c;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    // Stays empty for the failure and the form, which then fill the cell; only the busy logo is
    // centred.
    Qt::Alignment align;
    if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_deps.time;
        m_body = new AppLogoBusy(std::move(busy), this);
        m_body->setObjectName(QStringLiteral("shop_ntc_prefs_loading"));
        align = Qt::AlignCenter;
    } else if (s.failed || !s.prefs) {
        // Also taken when no failure is flagged but prefs is unset, so the form branch can
        // dereference s.prefs.
        AppLoadFailStateArgs fail;
        fail.error = s.error;
        fail.message = zk::tr(QStringLiteral("sys_load_failed"));
        fail.onRetry = [c] { c->retry(); };
        m_body = new AppLoadFailState(std::move(fail), this);
        m_body->setObjectName(QStringLiteral("shop_ntc_prefs_fail"));
    } else {
        QList<QWidget*> children;
        const QList<ShopNoticePrefRow> rows = shopNoticePrefRows(s.prefs->mutableCats);
        // With no mutable category the card is left out, and the footnote stands alone with a top
        // margin of 0 instead of 4.
        if (!rows.isEmpty()) {
            QList<QWidget*> lines;
            for (const ShopNoticePrefRow& r : rows) {
                auto* line = new QWidget;
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 10, 0, 10);
                auto* texts = new QVBoxLayout;
                texts->setSpacing(2);
                auto* title = new ClampedLabel(zk::tr(r.titleKey), 1);
                QFont tf = title->font();
                tf.setPointSizeF(KitTextScale::points(15));
                title->setFont(tf);
                texts->addWidget(title);
                texts->addWidget(d::faint(zk::tr(r.descKey), QStringLiteral("shop_ntc_pref_desc_") + r.cat));
                h->addLayout(texts, 1);
                // The list holds what is muted while the switch means received, so the test is
                // negated: a category found in mute starts off, one not found starts on.
                auto* sw = new AppSwitch(!s.prefs->mute.contains(r.cat));
                sw->setObjectName(QStringLiteral("shop_ntc_pref_") + r.cat);
                sw->setAccessibleName(zk::tr(r.titleKey));
                sw->setEnabled(!s.saving);
                // The handler needs its own copy: r refers into the local rows, which are gone by
                // the time of a click.
                const QString cat = r.cat;
                connect(sw, &AppSwitch::clicked, this, [c, cat](bool on) { c->tapToggle(cat, on); });
                h->addWidget(sw, 0, Qt::AlignVCenter);
                lines.append(line);
            }
            children.append(appDividedCard(lines, QStringLiteral("shop_ntc_prefs_card"), QMargins(16, 4, 16, 4)));
        }
        auto* locked = d::faint(zk::tr(QStringLiteral("shop_ntc_pref_locked")), QStringLiteral("shop_ntc_pref_locked"));
        locked->setContentsMargins(4, rows.isEmpty() ? 0 : 4, 4, 0);
        children.append(locked);
        // The form takes in the card, if there is one, and then the footnote, in the order they
        // were appended.
        m_body = new AppFormBody(children, QMargins(16, 16, 16, 24), this);
    }
    m_column->addWidget(m_body, 1, align);
}

}  // namespace zk
