/*
 * Lets an administrator look up an account's login locks by number and ask for their release. A
 * query goes from the search field to the controller; when the query count changes, the view drops
 * the old section and builds a new one around a state of its own. That section starts the load
 * itself and redraws its body from the state whenever the revision changes or the layout turns
 * narrow or wide. Clicks go back to the state through a QPointer, because the state dies with its
 * section.
 */
#include "features/staff/sysadmin/ui/sys_attempt_view.h"

#include "core/controller/ui/view_scope.h"
#include "features/staff/sysadmin/ui/sys_user_detail_attempts.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/sys_role.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace sys_attempt_view_detail {

AppIcon iconOf(AttemptRowKind kind) {
    switch (kind) {
    case AttemptRowKind::lock: return AppIcon::history;
    case AttemptRowKind::setupTotp: return AppIcon::pushPin;
    case AttemptRowKind::device: return AppIcon::phoneLock;
    case AttemptRowKind::all: return AppIcon::lock;
    }
    return AppIcon::lock;
}

QString subtitleOf(const AttemptRow& row) {
    switch (row.kind) {
    case AttemptRowKind::lock:
        return zk::tr(QStringLiteral("sys_lock_until"), {{QStringLiteral("time"), fmtTime(row.until)}});
    case AttemptRowKind::setupTotp:
        return zk::trCount(QStringLiteral("sys_attempt_fails"), row.fails);
    case AttemptRowKind::device:
        return zk::tr(QStringLiteral("sys_device_blocked"), {{QStringLiteral("time"), fmtTime(row.until)}});
    case AttemptRowKind::all: return zk::tr(QStringLiteral("sys_attempt_all_desc"));
    }
    return {};
}

// With a titleKey the title is translated, without one the row's own title is shown as it is. In a
// narrow row the action goes below the texts, else to the right end of the line.
QWidget* rowWidget(const AttemptRow& row, SysAttemptState* state, bool narrow, int width, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(row.key);
    auto* line = new QHBoxLayout(w);
    const int pad = narrow ? 12 : 16;
    line->setContentsMargins(pad, 8, pad, 8);
    line->setSpacing(narrow ? 12 : 16);
    auto* icon = new QLabel(w);
    icon->setPixmap(AppIcons::pixmap(iconOf(row.kind), presentThemeColor().muted(), 24, w->devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ElidedLabel(row.titleKey.isEmpty() ? row.title : zk::tr(row.titleKey), w);
    title->setObjectName(QStringLiteral("attempt-title"));
    title->setFont(KitTextScale::sized(w, 14));
    texts->addWidget(title);
    auto* sub = new ElidedLabel(subtitleOf(row), w);
    sub->setObjectName(QStringLiteral("attempt-subtitle"));
    sub->setFont(KitTextScale::sized(w, 12));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    if (row.request) {
        auto* ask = new QPushButton(zk::tr(QStringLiteral("sys_attempt_request")), w);
        ask->setObjectName(QStringLiteral("attempt-action"));
        ask->setFlat(true);
        // While the state reports an unknown outcome the button stays visible but cannot be
        // pressed, so no second request goes out on top of one that may have worked.
        ask->setEnabled(!state->outcomeUnknown());
        // Copied, since row refers into a list that rebuild() holds only while it draws, and the
        // click comes later.
        const Json data = *row.request;
        QPointer<SysAttemptState> guard = state;
        QObject::connect(ask, &QPushButton::clicked, w, [guard, data] {
            if (guard) guard->requestRelease(data);
        });
        if (narrow) {
            ask->setContentsMargins(0, 0, 0, 0);
            texts->addWidget(ask, 0, Qt::AlignLeft);
        } else {
            // Caps the button at 35% of the given width, so the texts keep room: a width of 400
            // gives 140.
            ask->setMaximumWidth(static_cast<int>(width * 0.35));
            line->addWidget(ask, 0, Qt::AlignVCenter);
        }
    }
    return w;
}

}  // namespace sys_attempt_view_detail

AttemptSection::AttemptSection(SysAttemptState* state, QWidget* header, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("attempt-section"));
    // Takes ownership: the state is deleted with the section, so nobody else may own the pointer
    // passed in.
    state->setParent(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    if (header) col->addWidget(header);
    m_body = new QVBoxLayout;
    col->addLayout(m_body);
    // The listener is in place before start(), so a change made during start() is not missed. The
    // rebuild() in between draws the state as it is before that.
    state->revision().changes(this, [this](const quint64&) { rebuild(); });
    rebuild();
    state->start();
}

void AttemptSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // When the state cannot request, the wide layout is kept at any width. The rows are rebuilt
    // only when the answer flips, not at each step of a resize.
    const bool narrow = m_state->canRequest() && attemptNarrowRow(width(), KitTextScale::sized(this, 16).pointSizeF());
    if (narrow != m_narrow) {
        m_narrow = narrow;
        rebuild();
    }
}

// Redraws what is below the header, which sits outside m_body and so survives. The first case that
// fits ends the call: no status and no error gives the spinner, no status but an error the retry
// state, no rows the empty state. Once there is a status, an error no longer decides what is
// drawn, so known rows stay on screen.
void AttemptSection::rebuild() {
    namespace d = sys_attempt_view_detail;
    clearLayoutLater(m_body);
    const auto& status = m_state->status();
    if (!status && m_state->error().isEmpty()) {
        m_body->addWidget(new AppInlineSpinner({}, this), 0, Qt::AlignCenter);
        return;
    }
    if (!status) {
        AppLoadFailStateArgs a;
        a.result = m_state->failure();
        a.message = m_state->error();
        a.compact = true;
        a.retryKey = QStringLiteral("attempt-retry");
        QPointer<SysAttemptState> guard = m_state;
        a.onRetry = [guard] {
            if (guard) guard->requestLoad();
        };
        m_body->addWidget(new AppLoadFailState(std::move(a), this));
        return;
    }
    const QList<AttemptRow> rows = m_state->rows();
    if (rows.isEmpty()) {
        auto* none = new AppEmptyState(AppIcon::verifiedUser, zk::tr(QStringLiteral("sys_attempt_none")), this);
        none->setObjectName(QStringLiteral("attempt-none"));
        m_body->addWidget(none);
        return;
    }
    if (m_state->outcomeUnknown()) {
        m_body->addWidget(attemptOutcomeUnknownNotice(this));
    }
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4), this);
    card->setObjectName(QStringLiteral("attempt-rows"));
    for (const AttemptRow& row : rows) card->addChild(d::rowWidget(row, m_state, m_narrow, width(), card));
    m_body->addWidget(card);
}

SysAttemptView::SysAttemptView(SysAttemptController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("sys_attempt_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* go = AppbarWidget::iconButton(AppIcons::themed(AppIcon::arrowForward), zk::tr(QStringLiteral("sys_attempt_query")), nullptr);
    go->setObjectName(QStringLiteral("attempt-query"));
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("sys_attempt_sn_hint"));
    search.fieldKey = QStringLiteral("attempt-sn");
    search.trailing = go;
    auto* holder = new QWidget(page);
    auto* h = new QVBoxLayout(holder);
    h->setContentsMargins(16, 8, 16, 8);
    auto* field = new AppSearchField(std::move(search), holder);
    field->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    h->addWidget(field);
    col->addWidget(holder);
    SysAttemptController* c = &controller;
    QPointer<QLineEdit> input = field->input();
    // The button and the Enter key share this path. The text is passed on as typed: the digits
    // hint only suggests a keyboard and rejects no letters, so the controller has to cope with
    // other input.
    const auto run = [c, input] {
        if (input) c->query(input->text());
    };
    connect(go, &QToolButton::clicked, this, run);
    connect(field->input(), &QLineEdit::returnPressed, this, run);
    auto* body = new QWidget(page);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(16, 8, 16, 16);
    col->addWidget(body);
    col->addStretch(1);
    // Following the query count rather than the number lets the same account be shown afresh. sn
    // is read when the count changes, so the controller must set it before the count.
    controller.queryNo().subscribe(this, [this, c](const int& n) { showSection(c->sn().get(), n); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
}

void SysAttemptView::showSection(qint64 sn, int queryNo) {
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    if (sn < 1) {
        auto* empty = new AppEmptyState(AppIcon::lockPerson, zk::tr(QStringLiteral("sys_attempt_sn_hint")), host);
        empty->setObjectName(QStringLiteral("attempt-empty"));
        m_body->addWidget(empty);
        return;
    }
    auto* title = new QLabel;
    title->setTextFormat(Qt::PlainText);
    title->setText(zk::tr(QStringLiteral("sys_attempt_title")));
    title->setFont(KitTextScale::sized(host, 14, QFont::DemiBold));
    // release() gives up the state to the section, which becomes its parent. The title gets its
    // parent when the section adds it to its layout.
    auto* section = new AttemptSection(m_controller.section(sn).release(), title, host);
    // Number and query count together tell two lookups of one account apart: account 7 in query 2
    // gives "attempt-7-2".
    section->setObjectName(QStringLiteral("attempt-") + QString::number(sn) + QLatin1Char('-') + QString::number(queryNo));
    m_body->addWidget(section);
}

}  // namespace zk
