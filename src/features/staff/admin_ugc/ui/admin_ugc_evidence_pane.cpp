#include "features/staff/admin_ugc/ui/admin_ugc_evidence_pane.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/staff/admin_ugc/ui/admin_ugc_view_kit.h"
#include "models/staff/admin/admin_ugc_rules.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace admin_ugc_evidence_pane_detail {

using admin_ugc_view_kit::faint;
using admin_ugc_view_kit::clear;

// Server and user texts are plain text, never markup.
QLabel* text(const QString& value, qreal points, bool wrap = false, std::optional<QColor> colour = std::nullopt,
             bool mono = false) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(value);
    QFont f = KitTextScale::sized(l, points, QFont::Normal);
    if (mono) f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas")});
    l->setFont(f);
    l->setWordWrap(wrap);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (colour) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, *colour);
        l->setPalette(p);
    }
    return l;
}

QLabel* heading(const QString& value) {
    QLabel* l = text(value, 15);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setContentsMargins(0, 12, 0, 2);
    return l;
}

// A faint one-line label over the whole value, wrapping.
QWidget* longField(const QString& label, const QString& value, const QString& key = {}, bool mono = false) {
    const ThemeColor tc = presentThemeColor();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(2);
    col->addWidget(text(label, 12, false, faint(tc)));
    QLabel* v = text(value, 14, true, std::nullopt, mono);
    v->setObjectName(key.isEmpty() ? QString() : key + QStringLiteral("_value"));
    col->addWidget(v);
    if (!key.isEmpty()) box->setObjectName(key);
    return box;
}

QWidget* card(const QString& key, QVBoxLayout*& col) {
    auto* inner = new QWidget;
    col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* c = new AdminCard(inner);
    c->setObjectName(key);
    return c;
}

QWidget* row(const QString& labelKey, const QString& value, bool mono = false, const QString& key = {}) {
    auto* r = new SysInfoRow(zk::tr(labelKey), value, mono);
    if (!key.isEmpty()) r->setObjectName(key);
    return r;
}

QString noText(const QString& content) { return content.isEmpty() ? zk::tr(QStringLiteral("ugc_no_text")) : content; }

QPushButton* button(const QString& labelKey, const QString& key, bool filled) {
    const ThemeColor tc = presentThemeColor();
    auto* b = new QPushButton(zk::tr(labelKey));
    b->setObjectName(key);
    b->setFont(KitTextScale::sized(b, 14, QFont::Medium));
    b->setFixedHeight(44);
    if (filled) {
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:8px;padding:0 12px;}"
                                        "QPushButton:disabled{background:%3;}")
                             .arg(tc.primary().name(), tc.onPrimary().name(), tc.divider().name()));
    } else {
        b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:8px;padding:0 12px;}")
                             .arg(tc.divider().name()));
    }
    return b;
}

}  // namespace admin_ugc_evidence_pane_detail

AdminUgcEvidencePane::AdminUgcEvidencePane(AdminUgcEvidenceModel* model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    namespace d = admin_ugc_evidence_pane_detail;
    setObjectName(QStringLiteral("admin_ugc_ev_pane"));
    model->setParent(this);
    const ThemeColor tc = presentThemeColor();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("admin_ugc_ev_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 32);
    col->setSpacing(8);
    scroll->setWidget(content);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(model, scroll, this));

    col->addWidget(appNotice(QStringLiteral("admin_ugc_ev_notice"), zk::tr(QStringLiteral("admin_ugc_ev_notice")),
                             NoticeTone::warn)
                       .icon(AppIcon::eyeOff)
                       .make());

    auto* form = new QWidget;
    auto* formCol = new QVBoxLayout(form);
    formCol->setContentsMargins(0, 0, 0, 0);
    formCol->setSpacing(8);
    AppTextFieldArgs field;
    field.label = zk::tr(QStringLiteral("admin_ugc_ev_postid"));
    field.icon = AppIcons::icon(AppIcon::numbers, d::faint(tc), 20);
    field.fieldKey = QStringLiteral("admin_ugc_ev_postid");
    // Kept as typed: what is not a post id shows its error instead of the field dropping characters.
    QPointer<AdminUgcEvidenceModel> m(model);
    field.onChanged = [m](const QString& text) {
        if (m) m->setText(text);
    };
    field.onSubmitted = [m](const QString&) {
        if (m) m->startLookup();
    };
    m_field = new AppTextField(std::move(field));
    if (QLineEdit* edit = m_field->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    formCol->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_export = d::button(QStringLiteral("admin_ugc_ev_export"), QStringLiteral("admin_ugc_ev_export"), true);
    QObject::connect(m_export, &QPushButton::clicked, model, [m] {
        if (m) m->startLookup();
    });
    buttons->addWidget(m_export, 1);
    m_spinner = new AppInlineSpinner;
    buttons->addWidget(m_spinner);
    formCol->addLayout(buttons);
    col->addWidget(new AdminCard(form));

    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    col->addWidget(body);
    col->addStretch(1);

    QObject::connect(model, &AdminUgcEvidenceModel::changed, this, [this] { refresh(); });
    refresh();
}

AdminUgcEvidencePane::~AdminUgcEvidencePane() {
    // The bundle and the screen go first, before any child is taken down.
    if (m_model) m_model->dispose();
}

void AdminUgcEvidencePane::refresh() {
    AdminUgcEvidenceModel* m = m_model;
    if (!m) return;
    m_export->setEnabled(m->mayLookUp());
    m_spinner->setVisible(m->busy());
    m_field->setErrorText(m->inputBad() ? zk::tr(QStringLiteral("admin_ugc_ev_postid_bad")) : QString());
    // Typing alone leaves the body as it is.
    const QString shown = QStringLiteral("%1/%2/%3/%4/%5/%6")
                              .arg(int(m->outcome()))
                              .arg(m->failKey())
                              .arg(m->saving() ? 1 : 0)
                              .arg(m->evidence() ? 1 : 0)
                              .arg(m->fetchedMs())
                              .arg(m->postId());
    if (shown == m_shownBody) return;
    m_shownBody = shown;
    rebuildBody();
}

void AdminUgcEvidencePane::rebuildBody() {
    namespace d = admin_ugc_evidence_pane_detail;
    AdminUgcEvidenceModel* m = m_model;
    d::clear(m_body);
    const auto serverText = [m](const QString& key) {
        const QString fallback = QStringLiteral("ugc_action_failed");
        return m->deps().serverText ? m->deps().serverText(key, fallback) : zk::tr(fallback);
    };
    using O = AdminUgcEvidenceModel::Outcome;
    switch (m->outcome()) {
        case O::none: break;
        case O::empty: {
            auto* none = new AppEmptyState(AppIcon::searchOff, serverText(QStringLiteral("ugc.evidence_none")));
            none->setObjectName(QStringLiteral("admin_ugc_ev_none"));
            m_body->addWidget(none);
            break;
        }
        case O::busy: {
            AppErrorStateArgs args;
            args.message = zk::tr(QStringLiteral("admin_ugc_em_busy"));
            QPointer<AdminUgcEvidenceModel> guard(m);
            args.onRetry = [guard] {
                if (guard) guard->startLookup();
            };
            args.retryKey = QStringLiteral("admin_ugc_ev_retry");
            args.compact = true;
            auto* busy = new AppErrorState(std::move(args));
            busy->setObjectName(QStringLiteral("admin_ugc_ev_busy"));
            m_body->addWidget(busy);
            break;
        }
        case O::denied:
            m_body->addWidget(
                appNotice(QStringLiteral("admin_ugc_ev_denied"), zk::tr(QStringLiteral("admin_ugc_ev_denied")))
                    .icon(AppIcon::lock)
                    .make());
            break;
        case O::failed:
            m_body->addWidget(appNotice(QStringLiteral("admin_ugc_ev_failed"),
                                        m->failKey().isEmpty() ? zk::tr(QStringLiteral("admin_ugc_em_failed"))
                                                               : serverText(m->failKey()),
                                        NoticeTone::warn)
                                  .icon(AppIcon::error)
                                  .make());
            break;
        case O::unconfirmed:
            m_body->addWidget(appNotice(QStringLiteral("admin_ugc_ev_unknown"),
                                        zk::tr(QStringLiteral("admin_ugc_ev_unknown")), NoticeTone::warn)
                                  .icon(AppIcon::shieldQuestion)
                                  .make());
            break;
    }
    if (!m->evidence()) return;
    QPointer<AdminUgcEvidenceModel> guard(m);
    QPushButton* clearButton = d::button(QStringLiteral("admin_ugc_ev_clear"), QStringLiteral("admin_ugc_ev_clear"), false);
    QObject::connect(clearButton, &QPushButton::clicked, m, [guard] {
        if (guard) guard->clear();
    });
    if (m->canSave()) {
        auto* actions = new QWidget;
        auto* rowLayout = new QHBoxLayout(actions);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        QPushButton* save = d::button(QStringLiteral("admin_ugc_ev_save"), QStringLiteral("admin_ugc_ev_save"), false);
        QObject::connect(save, &QPushButton::clicked, m, [guard] {
            if (guard) guard->startSave();
        });
        save->setEnabled(!m->saving());
        clearButton->setEnabled(!m->saving());
        rowLayout->addWidget(save, 1);
        rowLayout->addWidget(clearButton, 1);
        m_body->addWidget(actions);
    } else {
        m_body->addWidget(
            appNotice(QStringLiteral("admin_ugc_ev_nosave"), zk::tr(QStringLiteral("admin_ugc_ev_nosave")))
                .icon(AppIcon::computer)
                .make());
        m_body->addWidget(clearButton);
    }
    if (m->saving()) m_body->addWidget(new AppInlineSpinner, 0, Qt::AlignHCenter);
    m_body->addWidget(evidenceRows(*m->evidence()));
}

QWidget* AdminUgcEvidencePane::evidenceRows(const AdminUgcEvidence& ev) {
    namespace d = admin_ugc_evidence_pane_detail;
    const ThemeColor tc = presentThemeColor();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const auto none = [&] {
        col->addWidget(d::text(zk::tr(QStringLiteral("admin_ugc_ev_none_items")), 13, false, d::faint(tc)));
    };
    const TimeBasis basis = TimeBasis::system();

    col->addWidget(d::heading(zk::tr(QStringLiteral("admin_ugc_ev_sec_post"))));
    if (!ev.post) {
        col->addWidget(
            appNotice(QStringLiteral("admin_ugc_ev_no_post"), zk::tr(QStringLiteral("admin_ugc_ev_no_post"))).make());
    } else {
        const AdminUgcItem& item = *ev.post;
        const UgcPost& p = item.post;
        QVBoxLayout* c = nullptr;
        QWidget* postCard = d::card(QStringLiteral("admin_ugc_ev_post"), c);
        c->addWidget(d::row(QStringLiteral("admin_ugc_info_postid"), ev.postId, true));
        c->addWidget(d::row(QStringLiteral("admin_ugc_info_state"),
                            p.state >= 1 ? adminUgcState(p.state).label : kAdminUgcAbsent, false,
                            QStringLiteral("admin_ugc_ev_state")));
        const auto& typeLabel = m_model->deps().typeLabel;
        const QString type = typeLabel ? typeLabel(p.type, item.typeName, item.typeLabel)
                                       : adminUgcTypeLabel(p.type, item.typeName, item.typeLabel, {});
        c->addWidget(d::row(QStringLiteral("admin_ugc_info_target"), type + QStringLiteral(" · ") + p.target));
        c->addWidget(d::row(QStringLiteral("admin_ugc_ev_form"), adminUgcFormLabel(p.form)));
        const std::optional<QDateTime> created = p.createTime();
        c->addWidget(d::row(QStringLiteral("admin_ugc_info_time"),
                            adminUgcEvTime(created ? created->toMSecsSinceEpoch() : 0, basis), false,
                            QStringLiteral("admin_ugc_ev_created")));
        c->addWidget(d::longField(zk::tr(QStringLiteral("admin_ugc_ev_author")), adminUgcEvAuthor(p.author),
                                  QStringLiteral("admin_ugc_ev_author")));
        c->addWidget(d::row(QStringLiteral("admin_ugc_ev_media"), adminUgcEvMedia(p.media)));
        c->addWidget(d::longField(zk::tr(QStringLiteral("admin_ugc_ev_content")), d::noText(p.content),
                                  QStringLiteral("admin_ugc_ev_content")));
        col->addWidget(postCard);
    }

    const QString n = QStringLiteral("n");
    col->addWidget(d::heading(zk::tr(QStringLiteral("admin_ugc_ev_sec_edits"), {{n, QString::number(ev.edits.size())}})));
    if (ev.edits.isEmpty()) none();
    for (const AdminUgcEvEdit& e : ev.edits) {
        QVBoxLayout* c = nullptr;
        QWidget* editCard = d::card(QStringLiteral("admin_ugc_ev_edit_") + QString::number(e.seq), c);
        c->addWidget(new SysInfoRow(zk::tr(QStringLiteral("admin_ugc_ev_edit_title"), {{n, QString::number(e.seq)}}),
                                    adminUgcEvTime(e.editMs, basis)));
        if (e.stars > 0) {
            c->addWidget(d::row(QStringLiteral("admin_ugc_ev_stars_label"),
                                zk::trCount(QStringLiteral("admin_ugc_ev_stars"), e.stars)));
        }
        c->addWidget(d::longField(zk::tr(QStringLiteral("admin_ugc_ev_content")), d::noText(e.content),
                                  QStringLiteral("admin_ugc_ev_content")));
        col->addWidget(editCard);
    }

    col->addWidget(
        d::heading(zk::tr(QStringLiteral("admin_ugc_ev_sec_reports"), {{n, QString::number(ev.reports.size())}})));
    if (ev.reports.isEmpty()) none();
    for (int i = 0; i < ev.reports.size(); ++i) {
        const AdminUgcEvReport& r = ev.reports[i];
        const QString key = QStringLiteral("admin_ugc_ev_report_") + QString::number(i);
        QVBoxLayout* c = nullptr;
        QWidget* reportCard = d::card(key, c);
        c->addWidget(d::row(QStringLiteral("admin_ugc_ev_reason"), adminUgcEvReason(r.reason), false, key + QStringLiteral("_reason")));
        c->addWidget(d::row(QStringLiteral("admin_ugc_ev_reporter"),
                            r.reporterSn.isEmpty() ? kAdminUgcAbsent
                                                   : zk::tr(QStringLiteral("ugc_account_n"), {{n, r.reporterSn}})));
        c->addWidget(d::row(QStringLiteral("admin_ugc_ev_rstate"), adminUgcEvReportState(r.state), false, key + QStringLiteral("_state")));
        c->addWidget(d::row(QStringLiteral("admin_ugc_ev_time"), adminUgcEvTime(r.atMs, basis)));
        if (!r.detail.isEmpty())
            c->addWidget(d::longField(zk::tr(QStringLiteral("admin_ugc_ev_detail")), r.detail, key + QStringLiteral("_detail")));
        if (!r.evidenceUrl.isEmpty()) {
            c->addWidget(d::longField(zk::tr(QStringLiteral("admin_ugc_ev_url")), r.evidenceUrl, key + QStringLiteral("_url"), true));
        }
        col->addWidget(reportCard);
    }

    col->addWidget(d::heading(zk::tr(QStringLiteral("admin_ugc_ev_sec_logs"), {{n, QString::number(ev.logs.size())}})));
    if (ev.logs.isEmpty()) none();
    for (int i = 0; i < ev.logs.size(); ++i) {
        const AdminUgcEvLog& l = ev.logs[i];
        const QString key = QStringLiteral("admin_ugc_ev_log_") + QString::number(i);
        QVBoxLayout* c = nullptr;
        QWidget* logCard = d::card(key, c);
        c->addWidget(d::row(QStringLiteral("admin_ugc_ev_action"), adminUgcEvAction(l.action), false, key + QStringLiteral("_action")));
        c->addWidget(d::row(QStringLiteral("admin_ugc_ev_time"), adminUgcEvTime(l.atMs, basis)));
        if (!l.operatorSn.isEmpty()) {
            c->addWidget(d::row(QStringLiteral("admin_ugc_ev_operator"),
                                zk::tr(QStringLiteral("ugc_account_n"), {{n, l.operatorSn}})));
        }
        if (!l.reason.isEmpty())
            c->addWidget(d::longField(zk::tr(QStringLiteral("admin_ugc_ev_reason")), l.reason, key + QStringLiteral("_why")));
        if (l.hasEvidence) {
            QLabel* snap = d::text(zk::tr(QStringLiteral("admin_ugc_ev_snapshot")), 12, false, d::faint(tc));
            snap->setObjectName(key + QStringLiteral("_snapshot"));
            c->addWidget(snap);
        }
        col->addWidget(logCard);
    }
    return box;
}

QWidget* makeAdminUgcEvidencePane(std::shared_ptr<AdminUgcApi> api, AdminUgcEvidenceDeps deps, QWidget* parent) {
    deps.lookup = adminUgcEvidenceLookupOver(std::move(api));
    auto* model = new AdminUgcEvidenceModel(std::move(deps));
    return new AdminUgcEvidencePane(model, parent);
}

}  // namespace zk
