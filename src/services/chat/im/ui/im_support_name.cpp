/*
 * Shows a name with a support badge in one row and switches between that row and a fallback as the
 * support list changes. refresh() decides what is visible, at construction and on each change of
 * the list; resizing decides through applyShares() how the parts share the width. imSupportTitle
 * builds both forms of a chat title as labels and leaves the choice to the widget.
 */
#include "services/chat/im/ui/im_support_name.h"

#include "core/translator.h"
#include "widgets/ui/app_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace zk {

ImSupportName::ImSupportName(const ImSupportSource* source, QString sn, bool isGroup, QWidget* name,
                             QWidget* trailing, QWidget* fallback, QWidget* parent)
    : QWidget(parent), m_source(source), m_sn(std::move(sn)), m_group(isGroup), m_name(name), m_trailing(trailing),
      m_fallback(fallback) {
    setObjectName(QStringLiteral("im_support_name"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_badge = new AppBadge(zk::tr(QStringLiteral("im_support_badge")), BadgeTone::primary, std::nullopt, this);
    m_badge->setObjectName(QStringLiteral("im_support_badge"));
    // Adding to the row gives the passed widgets this widget as parent. The name is used unchecked
    // and must not be null; trailing and fallback may be.
    row->addWidget(m_name);
    row->addWidget(m_badge);
    if (m_trailing) row->addWidget(m_trailing);
    if (m_fallback) row->addWidget(m_fallback);
    row->addStretch(0);
    if (m_source && m_source->supports) m_source->supports->changes(this, [this](const QStringList&) { refresh(); });
    refresh();
}

void ImSupportName::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyShares();
}

void ImSupportName::applyShares() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Hidden parts do not count in the hint. A hint of 200 at width 180 is tight, at 200 it is
    // not.
    const bool tight = width() < row->sizeHint().width();
    // Setting a stretch factor invalidates the layout, so an unchanged state leaves early instead
    // of causing a new pass on each resize.
    if (tight == m_tight) return;
    m_tight = tight;
    // Shares given at all times would cut the badge even where the whole row fits.
    row->setStretchFactor(m_name, tight ? 3 : 0);
    row->setStretchFactor(m_badge, tight ? 2 : 0);
    if (m_trailing) row->setStretchFactor(m_trailing, tight ? 2 : 0);
    if (m_fallback) row->setStretchFactor(m_fallback, tight ? 1 : 0);
}

// A group gets no badge even if its id equals a support sn.
bool ImSupportName::badgeShown() const { return !m_group && imIsSupportSn(m_source, m_sn); }

void ImSupportName::refresh() {
    const bool badge = badgeShown();
    // Three outcomes: a badge shows name, badge and trailing; no badge with a fallback shows the
    // fallback alone; no badge and no fallback shows the name alone.
    const bool plainFallback = !badge && m_fallback;
    m_name->setVisible(!plainFallback);
    m_badge->setVisible(badge);
    if (m_trailing) m_trailing->setVisible(badge);
    if (m_fallback) m_fallback->setVisible(plainFallback);
}

QWidget* imSupportTitle(const ImSupportSource* source, const QString& sn, const QString& title, bool isGroup,
                        QWidget* parent) {
    const auto [head, presence] = imSplitPresence(title);
    auto line = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setWordWrap(false);
        label->setProperty("textRole", QStringLiteral("title"));
        // A name or title containing markup appears as typed.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    QLabel* name = line(head);
    name->setObjectName(QStringLiteral("im_support_title_name"));
    QLabel* status = nullptr;
    if (presence) {
        status = line(*presence);
        status->setObjectName(QStringLiteral("im_support_title_status"));
    }
    // The whole, unsplit title, so an account without a badge keeps its presence in the usual
    // place.
    QLabel* plain = line(title);
    plain->setObjectName(QStringLiteral("im_title_plain"));
    return new ImSupportName(source, sn, isGroup, name, status, plain, parent);
}

}  // namespace zk
