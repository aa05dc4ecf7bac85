#include "features/staff/sysadmin/ui/sys_user_detail_attempts.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/staff/admin/sys_role.h"
#include "page_parts/staff/kit/ui/scaled_css.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zk {

AppNotice* attemptOutcomeUnknownNotice(QWidget* parent) {
    AppNoticeArgs unknown;
    unknown.icon = AppIcon::error;
    unknown.warn = true;
    unknown.message = zk::tr(QStringLiteral("flow_request_unknown"));
    auto* notice = new AppNotice(std::move(unknown), parent);
    notice->setObjectName(QStringLiteral("attempt-unknown"));
    return notice;
}

namespace sys_user_detail_attempts_detail {

QLabel* line(const QString& text, QWidget* parent, const QString& style) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setStyleSheet(scaledCss(style));
    return l;
}

QString subtitleOf(const AttemptRow& r) {
    switch (r.kind) {
    case AttemptRowKind::lock:
        return zk::tr(QStringLiteral("sys_lock_until"), {{QStringLiteral("time"), fmtTime(r.until)}});
    case AttemptRowKind::setupTotp:
        return zk::trCount(QStringLiteral("sys_attempt_fails"), r.fails);
    case AttemptRowKind::device:
        return zk::tr(QStringLiteral("sys_device_blocked"), {{QStringLiteral("time"), fmtTime(r.until)}});
    case AttemptRowKind::all:
        return zk::tr(QStringLiteral("sys_attempt_all_desc"));
    }
    return {};
}

QString glyphOf(AttemptRowKind kind) {
    switch (kind) {
    case AttemptRowKind::lock: return QStringLiteral("\u23F2");
    case AttemptRowKind::setupTotp: return QStringLiteral("\u2317");
    case AttemptRowKind::device: return QStringLiteral("\u260E");
    case AttemptRowKind::all: return QStringLiteral("\u2713");
    }
    return {};
}

}  // namespace sys_user_detail_attempts_detail

SysUserDetailAttempts::SysUserDetailAttempts(SysAttemptState& state, QWidget* parent) : QWidget(parent), m_state(&state) {
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    state.revision().changes(this, [this](const quint64&) { rebuild(); });
    rebuild();
}

bool SysUserDetailAttempts::narrow() const {
    if (!m_state || !m_state->canRequest()) return false;
    return attemptNarrowRow(width(), KitTextScale::sized(this, 16).pointSizeF());
}

void SysUserDetailAttempts::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (narrow() != m_narrow) rebuild();
}

void SysUserDetailAttempts::rebuild() {
    namespace d = sys_user_detail_attempts_detail;
    clearLayoutLater(m_box);
    if (!m_state) return;
    SysAttemptState& s = *m_state;
    if (!s.status() && s.error().isEmpty()) {
        auto* spin = new AppInlineSpinner({}, this);
        m_box->addWidget(spin, 0, Qt::AlignHCenter);
        return;
    }
    if (!s.status()) {
        AppLoadFailStateArgs a;
        a.result = s.failure();
        a.message = s.error();
        a.compact = true;
        a.retryKey = QStringLiteral("attempt-retry");
        QPointer<SysAttemptState> guard = m_state;
        a.onRetry = [guard] {
            if (guard) guard->requestLoad();
        };
        m_box->addWidget(new AppLoadFailState(std::move(a), this));
        return;
    }
    const QList<AttemptRow> rows = s.rows();
    if (rows.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::verifiedUser, zk::tr(QStringLiteral("sys_attempt_none")), this);
        empty->setObjectName(QStringLiteral("sys_attempt_none"));
        m_box->addWidget(empty);
        return;
    }
    m_narrow = narrow();
    if (s.outcomeUnknown()) {
        m_box->addWidget(attemptOutcomeUnknownNotice(this));
    }
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4), this);
    card->setObjectName(QStringLiteral("sys_attempt_card"));
    for (const AttemptRow& r : rows) {
        auto* row = new QWidget(card);
        row->setObjectName(r.key);
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(m_narrow ? 12 : 16, 6, m_narrow ? 12 : 16, 6);
        grid->setHorizontalSpacing(m_narrow ? 12 : 16);
        grid->addWidget(d::line(d::glyphOf(r.kind), row, QStringLiteral("color:gray;font-size:18px")), 0, 0, 2, 1);
        const QString title = r.titleKey.isEmpty() ? r.title : zk::tr(r.titleKey);
        grid->addWidget(d::line(title, row, QStringLiteral("font-size:14px")), 0, 1);
        grid->addWidget(d::line(d::subtitleOf(r), row, QStringLiteral("font-size:12px;color:gray")), 1, 1);
        grid->setColumnStretch(1, 1);
        if (r.request && s.canRequest()) {
            auto* b = new QPushButton(zk::tr(QStringLiteral("sys_attempt_request")), row);
            b->setObjectName(QStringLiteral("attempt-action"));
            b->setFlat(true);
            b->setEnabled(!s.outcomeUnknown());
            const Json data = *r.request;
            QPointer<SysAttemptState> guard = m_state;
            QObject::connect(b, &QPushButton::clicked, b, [guard, data] {
                if (guard) guard->requestRelease(data);
            });
            if (m_narrow) {
                grid->addWidget(b, 2, 1, Qt::AlignLeft);
            } else {
                b->setMaximumWidth(int(width() * 0.35) > 0 ? int(width() * 0.35) : QWIDGETSIZE_MAX);
                grid->addWidget(b, 0, 2, 2, 1);
            }
        }
        card->addChild(row);
    }
    m_box->addWidget(card);
}

}  // namespace zk
