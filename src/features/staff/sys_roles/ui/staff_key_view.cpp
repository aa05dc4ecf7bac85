/*
 * Shows the state of a staff device key together with the actions that fit it. The controller
 * holds the model, and each change of its revision leads to rebuild(), which clears the body and
 * draws it again. The buttons change no widgets themselves: they start a task on the controller,
 * and the view follows through the revision. Loading starts when the view is first shown, and pull
 * to refresh or a retry button loads again.
 */
#include "features/staff/sys_roles/ui/staff_key_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/staff/sys_roles/ui/sys_devices_view.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/sys_role.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_key_fingerprint.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace staff_key_view_detail {

AppNotice* notice(const QString& message, const QString& key, AppIcon icon, bool warn, QWidget* parent) {
    AppNoticeArgs args;
    args.icon = icon;
    args.message = message;
    args.warn = warn;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

// Joins a translated caption and a formatted time. Callers check first that the time is set, so no
// caption stands there without one.
QLabel* line(const QString& key, const std::optional<QDateTime>& time, const QString& name, QWidget* parent) {
    auto* l = new QLabel(zk::tr(key) + QLatin1Char(' ') + fmtTime(time), parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color:gray;font-size:12px"));
    l->setObjectName(name);
    return l;
}

// The danger flag counts only for an outlined button; a filled one looks the same with or without
// it.
QPushButton* button(const QString& textKey, const QString& name, bool filled, bool danger, QWidget* parent) {
    auto* b = new QPushButton(zk::tr(textKey), parent);
    b->setObjectName(name);
    b->setMinimumHeight(42);
    if (filled) {
        b->setStyleSheet(QStringLiteral("QPushButton{background:palette(highlight);color:palette(highlighted-text);border:none;"
                                        "border-radius:8px;font-weight:600}QPushButton:disabled{background:palette(mid)}"));
    } else {
        const QString colour = danger ? QStringLiteral("#780000") : QStringLiteral("palette(highlight)");
        // arg() replaces both places marked %1, so border and text get the same colour, for
        // example #780000 for a dangerous action.
        b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:1px solid %1;color:%1;border-radius:8px;"
                                        "font-weight:600}QPushButton:disabled{color:gray;border-color:gray}")
                             .arg(colour));
    }
    return b;
}

// Used for a pending and for an active key. The expiry line is left out when the model has no such
// time.
QWidget* fingerprintCard(const StaffKeyModel& m, QWidget* parent) {
    QList<QWidget*> rows{new AppKeyFingerprint(m.fp, parent)};
    if (m.expires) rows << line(QStringLiteral("staff_key_expires"), m.expires, QStringLiteral("staff_key_expires"), parent);
    auto* card = new AppFormCard(rows, QMargins(16, 12, 16, 12), parent);
    card->setObjectName(QStringLiteral("staff_key_fp_card"));
    return card;
}

}  // namespace staff_key_view_detail

StaffKeyView::StaffKeyView(StaffKeyController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("staff_key_view"));
    m_title.set(zk::tr(QStringLiteral("staff_key_title")));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_title;
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 12, 16, 32);
    m_body->setSpacing(10);
    auto* body = new AppFormBody({content}, QMargins(0, 0, 0, 0), page);
    body->setObjectName(QStringLiteral("staff_key_body"));
    col->addWidget(body, 1);
    StaffKeyController* c = &controller;
    // PullRefresh is given the task of load() itself, while the retry buttons call reload() and do
    // not wait for anything.
    new PullRefresh(body, [c] { return c->load(); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(c, page, this));
    controller.revision().changes(this, [this](const quint64&) { rebuild(); });
    // Draws the body once by hand, so the page is not blank before the first revision change. With
    // no model and no failure this is the loading state.
    rebuild();
}

// Qt sends a show event each time the widget appears again, for example after being hidden.
// m_loaded lets only the first one load, and it is set before reload() so that a show event during
// that call cannot start a second load.
void StaffKeyView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    m_controller.reload();
}

// Draws the whole body from the controller's present state. A click on a button in this body can
// lead here, so the old widgets go through clearLayoutLater() and are not deleted directly.
void StaffKeyView::rebuild() {
    namespace x = staff_key_view_detail;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    StaffKeyController* c = &m_controller;
    // This reference, and m below, point into the controller and are meant for this call only. The
    // click handlers capture the controller pointer instead and ask it again when they run.
    const std::optional<StaffKeyModel>& model = c->model();
    if (!model) {
        StaffLoadStateArgs state;
        // Without a model the load is either still running or has failed, and failed() tells
        // which. While the controller holds a model this branch is skipped, so the key stays on
        // screen during a refresh.
        state.loading = !c->failed();
        state.key = QStringLiteral("staff_key");
        state.result = c->failure();
        state.errorText = zk::tr(QStringLiteral("sys_load_failed"));
        state.retry = [c] { c->reload(); };
        if (state.loading) m_body->addSpacing(60);
        // The loading body is centred; an empty alignment lets the error body fill the width.
        m_body->addWidget(staffLoadStateBody(state, host), 0, state.loading ? Qt::AlignCenter : Qt::Alignment());
        m_body->addStretch(1);
        return;
    }
    const StaffKeyModel& m = *model;
    m_body->addWidget(x::notice(zk::tr(QStringLiteral("staff_key_intro")), QStringLiteral("staff_key_intro"), AppIcon::info,
                                false, host));
    QList<QPushButton*> actions;
    // Adds the apply button for the states that may ask for a key; the text differs but the object
    // name stays the same. The outer lambda captures by reference because it runs only within
    // rebuild(), while the click handler outlives it and so takes the pointer by value.
    const auto apply = [&](const char* key) {
        QPushButton* b = x::button(QString::fromLatin1(key), QStringLiteral("staff_key_apply"), true, false, host);
        connect(b, &QPushButton::clicked, this, [c] { c->launch(c->apply()); });
        actions << b;
    };
    // Shows when the key or request ended, if the model knows it. The rejected and lapsed states
    // use it.
    const auto ended = [&] {
        if (m.ended) m_body->addWidget(x::line(QStringLiteral("staff_key_ended"), m.ended, QStringLiteral("staff_key_ended"), host));
    };
    switch (m.state) {
    // This state and the next return early, so they get neither the web note nor any action
    // button.
    case StaffKeyState::notStaff: {
        auto* e = new AppEmptyState(AppIcon::block, zk::tr(QStringLiteral("staff_key_not_staff")), host);
        e->setObjectName(QStringLiteral("staff_key_not_staff"));
        m_body->addWidget(e);
        m_body->addStretch(1);
        return;
    }
    case StaffKeyState::unavailable: {
        AppErrorStateArgs args;
        // Retrying here only loads the state again; it does not apply for a key.
        args.onRetry = [c] { c->reload(); };
        args.messageKey = QStringLiteral("staff_key_unavailable");
        auto* e = new AppErrorState(std::move(args), host);
        e->setObjectName(QStringLiteral("staff_key_unavailable"));
        m_body->addWidget(e);
        m_body->addStretch(1);
        return;
    }
    case StaffKeyState::none:
        m_body->addWidget(x::notice(zk::tr(QStringLiteral("staff_key_none")), QStringLiteral("staff_key_none"), AppIcon::info,
                                    false, host));
        apply("staff_key_apply");
        break;
    case StaffKeyState::rejected: {
        // The reason is put into the text only when there is one, so no empty reason is shown.
        const QString text = m.reason.isEmpty()
                                 ? zk::tr(QStringLiteral("staff_key_rejected"))
                                 : zk::tr(QStringLiteral("staff_key_rejected_reason"), {{QStringLiteral("r"), m.reason}});
        m_body->addWidget(x::notice(text, QStringLiteral("staff_key_rejected"), AppIcon::warning, true, host));
        ended();
        apply("staff_key_reapply");
        break;
    }
    case StaffKeyState::lapsed:
        m_body->addWidget(x::notice(zk::tr(QStringLiteral("staff_key_lapsed")), QStringLiteral("staff_key_lapsed"),
                                    AppIcon::warning, true, host));
        ended();
        apply("staff_key_reapply");
        break;
    case StaffKeyState::lost:
    case StaffKeyState::expired: {
        // The same string serves as the text key and as the notice's object name, so renaming one
        // renames the other.
        const QString key = m.state == StaffKeyState::lost ? QStringLiteral("staff_key_lost") : QStringLiteral("staff_key_expired");
        m_body->addWidget(x::notice(zk::tr(key), key, AppIcon::warning, true, host));
        apply("staff_key_reapply");
        break;
    }
    case StaffKeyState::pending: {
        m_body->addWidget(x::notice(zk::tr(QStringLiteral("staff_key_pending")), QStringLiteral("staff_key_pending"),
                                    AppIcon::hourglass, false, host));
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("staff_key_fp")), true, false, host));
        m_body->addWidget(x::fingerprintCard(m, host));
        QPushButton* cancel = x::button(QStringLiteral("staff_key_cancel"), QStringLiteral("staff_key_cancel"), false, false, host);
        connect(cancel, &QPushButton::clicked, this, [c] { c->launch(c->cancel()); });
        QPushButton* resubmit =
            x::button(QStringLiteral("staff_key_resubmit"), QStringLiteral("staff_key_resubmit"), false, false, host);
        // Sending the request again uses apply(), the same call as a first request.
        connect(resubmit, &QPushButton::clicked, this, [c] { c->launch(c->apply()); });
        actions << cancel << resubmit;
        break;
    }
    case StaffKeyState::active: {
        auto* box = new QWidget(host);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(16, 12, 16, 12);
        col->addWidget(sysTitleRow(QStringLiteral("staff_key_active_title"), zk::tr(QStringLiteral("staff_key_active")),
                                   {kindBadge(m.kind, box), new AppBadge(zk::tr(QStringLiteral("staff_key_active_badge")),
                                                                         BadgeTone::success, std::nullopt, box)},
                                   box));
        // A key without a creation time gets its title row only.
        if (m.created) col->addWidget(x::line(QStringLiteral("staff_key_created"), m.created, QStringLiteral("staff_key_created"), box));
        auto* card = new AppFormCard({box}, QMargins(0, 0, 0, 0), host);
        card->setObjectName(QStringLiteral("staff_key_active"));
        m_body->addWidget(card);
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("staff_key_fp")), true, false, host));
        m_body->addWidget(x::fingerprintCard(m, host));
        // The only button here with the danger flag, which gives it the dark red outline.
        QPushButton* regen = x::button(QStringLiteral("staff_key_regen"), QStringLiteral("staff_key_regen"), false, true, host);
        connect(regen, &QPushButton::clicked, this, [c] { c->launch(c->regenerate()); });
        actions << regen;
        break;
    }
    }
    // Follows the notices of whichever state got this far. A key that is not persisted turns the
    // note into a warning: persisted false picks the "not persisted" text and sets warn to true.
    if (m.kind == 3) {
        m_body->addSpacing(6);
        m_body->addWidget(x::notice(zk::tr(m.persisted ? QStringLiteral("staff_key_web_persisted")
                                                       : QStringLiteral("staff_key_web_not_persisted")),
                                    QStringLiteral("staff_key_web_note"), AppIcon::globe, !m.persisted, host));
    }
    m_body->addSpacing(8);
    // The buttons were collected above so that they all land below the notices and follow one busy
    // rule. The busy state is read while drawing, so a button is enabled or disabled only by the
    // next rebuild().
    for (QPushButton* b : actions) {
        b->setEnabled(!c->busy());
        m_body->addWidget(b);
    }
    // Takes up the spare height, so the content stays at the top of the page.
    m_body->addStretch(1);
}

}  // namespace zk
