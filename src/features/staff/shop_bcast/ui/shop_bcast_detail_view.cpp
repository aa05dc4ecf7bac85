/*
 * Draws one broadcast from its controller's state, and asks for a new recipient cap in a sheet.
 * The view keeps no data of its own: each change of the controller's revision clears the body and
 * builds it again from the detail, the meta, the load failure and the action error. Presses go the
 * other way, as action keys handed to the controller's run(). The free functions build the header,
 * progress and button parts, and the order of calls in rebuild() is the order on the page. The
 * sheet checks the typed cap before it closes with a number.
 */
#include "features/staff/shop_bcast/ui/shop_bcast_detail_view.h"

#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_bcast/shop_bcast_detail_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_parts.h"
#include "services/shop/notice/ui/shop_bcast_preview_card.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zk {

namespace shop_bcast_detail_view_detail {

QString dash(const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; }

// Zero and negative times count as unset: 0 gives "-", and 1 is the first value shown as a date.
QString timeOr(qint64 ms) { return ms >= 1 ? localTimeText(ms) : QStringLiteral("-"); }

QWidget* section(const char* titleKey) { return shopBcastBold(zk::tr(QString::fromLatin1(titleKey)), 14, 1); }

QWidget* head(const ShopBcastDetailController& c, const BcastDetail& d) {
    const BcastMeta& meta = c.meta();
    QWidget* content = shopBcastColumn(6);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // The title is taken from the default language alone. If that language has no text or an empty
    // title, the placeholder for an unset title appears, even when another language has one.
    const std::optional<BcastText> text = d.textOf(d.defLang);
    const QString title = text && !text->t.isEmpty() ? text->t : zk::tr(QStringLiteral("shop_bcast_preview_unset"));
    top->addWidget(shopBcastBold(title, 16, 2), 1);
    auto* badge = new AppBadge(meta.stateText(d.state), bcastStateTone(d.state));
    badge->setObjectName(QStringLiteral("bcast_state"));
    top->addWidget(badge, 0, Qt::AlignTop);
    col->addLayout(top);
    if (const std::optional<QString> reason = bcastReasonText(meta, d.state, d.pauseReason, d.endReason)) {
        col->addWidget(shopBcastLine(*reason, "warning", 13, 3, QStringLiteral("bcast_reason")));
    }
    if (d.expired) {
        col->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_expired_review_desc")), "warning", 13, 3,
                                     QStringLiteral("bcast_expired_review")));
    }
    if (!d.creatorName.isEmpty()) {
        col->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_row_creator"), {{QStringLiteral("name"), d.creatorName}}),
                                     "muted", 12, 1));
    }
    return shopBcastCard(QStringLiteral("bcast_head"), content);
}

// Pairs the bar for the units with the counts of recipients. The caller decides whether there is
// progress to show; called too early, this would draw a card of zeros.
QWidget* progress(const BcastDetail& d) {
    QWidget* content = shopBcastColumn(6);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    col->addWidget(shopBcastLine(zk::trCount(QStringLiteral("shop_bcast_units"), d.units.total,
                                             {{QStringLiteral("done"), QString::number(d.units.done)},
                                              {QStringLiteral("failed"), QString::number(d.units.failed)}},
                                             QStringLiteral("total")),
                                 "", 13, 2, QStringLiteral("bcast_units")));
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("bcast_units_bar"));
    bar->setRange(0, 1000);
    // Thousandths rather than percent let small steps show: a progress of 0.4567 becomes 456, the
    // rest cut off. QProgressBar ignores a value outside its range, so progress() has to stay
    // between 0 and 1.
    bar->setValue(static_cast<int>(d.units.progress() * 1000));
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    col->addWidget(bar);
    const auto row = [&](const char* key, qint64 n) { col->addWidget(shopBcastRecordRow(zk::tr(QString::fromLatin1(key)), QString::number(n))); };
    row("shop_bcast_reach_n", d.reachN);
    row("shop_bcast_insert_n", d.insertN);
    row("shop_bcast_push_ok_n", d.pushOkN);
    row("shop_bcast_push_fail_n", d.pushFailN);
    row("shop_bcast_read_n", d.readN);
    // A cap of 0 or less means none to show, so the row is dropped instead of reading 0.
    if (d.cap > 0) row("shop_bcast_cap", d.cap);
    for (const auto& [reason, n] : d.skipN) {
        col->addWidget(shopBcastRecordRow(zk::tr(QStringLiteral("shop_bcast_skip"), {{QStringLiteral("kind"), bcastSkipText(reason)}}),
                                          QString::number(n)));
    }
    return shopBcastCard(QStringLiteral("bcast_progress"), content);
}

// One possible action. The key does three jobs: it is matched against the controller's actions(),
// it names the button, and it is the argument to run(), so the three must be spelled the same.
struct Button {
    const char* key;
    const char* text;
    const char* kind;  // "filled", "outlined", "danger"
};

// The table fixes the order on the page, whatever order actions() returns: filled buttons first,
// then outlined, then the danger ones. A key that actions() returns but the table lacks gets no
// button, so a new action needs a row here.
QWidget* actions(ShopBcastDetailController& c, const BcastDetail& d) {
    static const Button buttons[] = {
        {"bcast_pause", "shop_bcast_pause", "filled"},       {"bcast_resume", "shop_bcast_resume", "filled"},
        {"bcast_confirm_over", "shop_bcast_confirm_over", "filled"}, {"bcast_edit", "shop_bcast_edit", "filled"},
        {"bcast_flow", "shop_bcast_view_flow", "outlined"}, {"bcast_retry", "shop_bcast_retry", "outlined"},
        {"bcast_copy", "shop_bcast_copy", "outlined"},       {"bcast_recall", "shop_bcast_recall", "danger"},
        {"bcast_void", "shop_bcast_void", "danger"},         {"bcast_withdraw", "shop_bcast_withdraw", "danger"},
    };
    const QStringList shown = c.actions();
    if (shown.isEmpty()) return nullptr;
    QWidget* box = shopBcastColumn(8);
    auto* col = static_cast<QVBoxLayout*>(box->layout());
    if (c.busy()) {
        auto* spin = new AppInlineSpinner;
        spin->setObjectName(QStringLiteral("bcast_busy"));
        col->addWidget(spin, 0, Qt::AlignCenter);
    }
    QPointer<ShopBcastDetailController> ctl = &c;
    for (const Button& b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        if (!shown.contains(key)) continue;
        // Only the retry speaks of a count: the units that failed.
        const QString label = zk::trCount(QString::fromLatin1(b.text), d.units.failed);
        const auto press = [ctl, key] {
            if (ctl) ctl->run(key);
        };
        QPushButton* button = nullptr;
        if (QLatin1String(b.kind) == QLatin1String("danger")) {
            button = new AppRejectButton(label, press);
            button->setObjectName(key);
        } else {
            button = shopBcastButton(key, label, b.kind, true, press);
        }
        // Set here for both kinds: while an action runs the buttons stay visible but cannot start
        // a second one.
        button->setEnabled(!c.busy());
        col->addWidget(button);
    }
    return box;
}

}  // namespace shop_bcast_detail_view_detail

ShopBcastDetailView::ShopBcastDetailView(ShopBcastDetailController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("bcast_detail_view"));
    QPointer<ShopBcastDetailController> c = &controller;
    ShopBcastFrame f = shopBcastFrame(&controller, this, QStringLiteral("bcast_detail_list"),
                                      [c] { return c ? c->load() : readyTask(); });
    m_body = f.body;
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// The state leads to one of three pages. Without a detail there is either the full failure page or
// the busy logo, and the function ends there. With a detail the whole page is drawn, with a
// compact failure on top if the controller holds one, so data already loaded stays readable.
void ShopBcastDetailView::rebuild() {
    namespace d = shop_bcast_detail_view_detail;
    // Nothing from the last draw is reused, so anything that must survive a redraw, such as the
    // chosen tab, has to live in the controller.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopBcastDetailController* c = &m_c;
    const std::optional<BcastDetail>& shown = m_c.detail();
    if (!shown) {
        if (m_c.loadFailure()) {
            AppLoadFailStateArgs a;
            a.error = m_c.loadFailure();
            a.message = zk::tr(QStringLiteral("msg_load_failed"));
            a.deniedKey = QStringLiteral("admin_shop_ops_denied_bcast");
            a.onRetry = [c] { c->start(); };
            auto* fail = new AppLoadFailState(std::move(a), host);
            fail->setObjectName(QStringLiteral("bcast_detail_fail"));
            m_body->addWidget(fail);
        } else {
            AppLogoBusyArgs b;
            b.captionKey = QStringLiteral("loading");
            m_body->addStretch(1);
            m_body->addWidget(new AppLogoBusy(std::move(b), host), 0, Qt::AlignCenter);
        }
        m_body->addStretch(1);
        return;
    }
    // Refers into the controller's detail without a copy, so nothing during the draw may replace
    // it.
    const BcastDetail& b = *shown;
    const BcastMeta& meta = m_c.meta();
    if (m_c.loadFailure()) {
        AppLoadFailStateArgs a;
        a.error = m_c.loadFailure();
        a.message = zk::tr(QStringLiteral("msg_load_failed"));
        a.compact = true;
        a.onRetry = [c] { c->start(); };
        auto* fail = new AppLoadFailState(std::move(a), host);
        fail->setObjectName(QStringLiteral("bcast_detail_refresh_fail"));
        m_body->addWidget(fail);
    }
    m_body->addWidget(d::head(m_c, b));
    // State 5 with pause reason 2 gets the over-cap notice, for example a reach of 1200 against an
    // estimate of 900 and a cap of 1000. The same three numbers appear again in the sheet.
    if (b.state == 5 && b.pauseReason == 2) {
        m_body->addWidget(appNotice(QStringLiteral("bcast_over_notice"),
                                    zk::tr(QStringLiteral("shop_bcast_over_desc"),
                                           {{QStringLiteral("reach"), QString::number(b.reachN)},
                                            {QStringLiteral("est"), QString::number(b.estimate)},
                                            {QStringLiteral("cap"), QString::number(b.cap)}}),
                                    NoticeTone::warn)
                              .make());
        // Users without the confirm_over right still see the notice, plus a line about who may
        // confirm, so the absence of a way on is explained.
        if (!meta.may(QStringLiteral("confirm_over"))) {
            m_body->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_over_super_only")), "muted", 12, 3,
                                            QStringLiteral("bcast_over_super_only")));
        }
    }
    if (b.state == 5 && b.pauseReason == 3) {
        m_body->addWidget(appNotice(QStringLiteral("bcast_land_gone_notice"),
                                    zk::tr(QStringLiteral("shop_bcast_land_gone_desc")), NoticeTone::warn)
                              .make());
    }
    // Preview, per language.
    m_body->addWidget(d::section("shop_bcast_sec_preview"));
    const QStringList langs = m_c.langs();
    // A single language needs no choice, so the strip appears from two on. The tab's index is a
    // position in langs, the same list the preview text is looked up in.
    if (langs.size() >= 2) {
        QStringList names;
        for (const QString& l : langs) names << bcastLangName(l);
        auto* tabs = new AppTabStrip(names, m_c.shownTab(), [c](int i) { c->selectTab(i); });
        tabs->setObjectName(QStringLiteral("bcast_detail_tabs"));
        m_body->addWidget(tabs);
    }
    // Both value() calls fall back to a default when nothing matches: a tab past the end gives an
    // empty language, and a language without text gives an empty title and body, so the card is
    // drawn blank instead of failing.
    const BcastText text = langs.isEmpty() ? BcastText{} : b.texts.value(langs.value(m_c.shownTab()));
    auto* preview = new ShopBcastPreviewCard(ShopBcastPreviewArgs{text.t, text.b, false, nullptr});
    preview->setObjectName(QStringLiteral("bcast_detail_preview"));
    m_body->addWidget(preview);
    if (!langs.isEmpty()) {
        m_body->addWidget(shopBcastLine(
            zk::tr(QStringLiteral("shop_bcast_def_lang_is"), {{QStringLiteral("lang"), bcastLangName(b.defLang)}}), "muted", 12, 1));
    }
    // Landing.
    m_body->addWidget(d::section("shop_bcast_sec_land"));
    const std::optional<BcastLandDef> land = meta.land(b.land.kind);
    // Label first, then the raw reference, then a dash: with no label and a reference of 812 the
    // row reads 812, and with neither it reads "-". The left side falls back likewise, to the bare
    // kind when meta does not know it.
    const QString landValue = !b.land.label.isEmpty() ? b.land.label : d::dash(b.land.ref);
    m_body->addWidget(shopBcastCard(QStringLiteral("bcast_land"), shopBcastRecordRow(land ? land->label : b.land.kind, landValue)));
    // Audience.
    m_body->addWidget(d::section("shop_bcast_sec_audience"));
    {
        QWidget* content = shopBcastColumn(6);
        auto* col = static_cast<QVBoxLayout*>(content->layout());
        col->addWidget(shopBcastLine(d::dash(b.audienceText), "", 13, 0, QStringLiteral("bcast_audience_text")));
        col->addWidget(shopBcastRecordRow(zk::tr(QStringLiteral("shop_bcast_estimate_n")), QString::number(b.estimate)));
        if (b.all) col->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_est_all")), "muted", 12, 2, QStringLiteral("bcast_all")));
        if (b.needSuper) {
            col->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_est_super")), "warning", 12, 2, QStringLiteral("bcast_need_super")));
        }
        m_body->addWidget(shopBcastCard(QStringLiteral("bcast_audience"), content));
    }
    // Times.
    m_body->addWidget(d::section("shop_bcast_sec_time"));
    {
        QWidget* content = shopBcastColumn(4);
        auto* col = static_cast<QVBoxLayout*>(content->layout());
        col->addWidget(shopBcastRecordRow(zk::tr(QStringLiteral("shop_bcast_send_at")), d::timeOr(b.sendAtMs)));
        col->addWidget(shopBcastRecordRow(zk::tr(QStringLiteral("shop_bcast_expire_at")), d::timeOr(b.expireAtMs)));
        if (b.doneTimeMs > 0) col->addWidget(shopBcastRecordRow(zk::tr(QStringLiteral("shop_bcast_done_at")), localTimeText(b.doneTimeMs)));
        m_body->addWidget(shopBcastCard(QStringLiteral("bcast_times"), content));
    }
    // Either number is enough: 0 units in total with a reach of 120 still shows the section, while
    // a broadcast with neither has no progress worth drawing.
    if (b.units.total > 0 || b.reachN > 0) {
        m_body->addWidget(d::section("shop_bcast_sec_progress"));
        m_body->addWidget(d::progress(b));
    }
    if (m_c.actionError()) {
        m_body->addWidget(appNotice(QStringLiteral("bcast_detail_act_error"), *m_c.actionError(), NoticeTone::warn)
                              .icon(AppIcon::error)
                              .make());
    }
    if (QWidget* acts = d::actions(m_c, b)) m_body->addWidget(acts);
    m_body->addStretch(1);
}

// Makes the two widgets first and delegates, because the base class needs them in its arguments
// while the body below still has to fill them in.
ShopBcastOverSheet::ShopBcastOverSheet(const BcastDetail& detail, qint64 maxCap, QWidget* parent)
    : ShopBcastOverSheet(detail, maxCap, new QWidget, new QPushButton, parent) {}

// The fields can only be filled in the body: the text field needs a pointer to m_text, and members
// are constructed after the base class.
ShopBcastOverSheet::ShopBcastOverSheet(const BcastDetail& detail, qint64 maxCap, QWidget* fields, QPushButton* button,
                                       QWidget* parent)
    : AppFormSheet(AppFormSheetArgs{zk::tr(QStringLiteral("shop_bcast_confirm_over")), {}, {fields}, button}, parent),
      m_cap(detail.cap),
      m_max(maxCap) {
    setObjectName(QStringLiteral("bcast_over_sheet"));
    auto* col = new QVBoxLayout(fields);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(appNotice(QStringLiteral("bcast_over_sheet_notice"),
                             zk::tr(QStringLiteral("shop_bcast_over_desc"),
                                    {{QStringLiteral("reach"), QString::number(detail.reachN)},
                                     {QStringLiteral("est"), QString::number(detail.estimate)},
                                     {QStringLiteral("cap"), QString::number(detail.cap)}}),
                             NoticeTone::warn)
                       .make());
    AppTextFieldArgs a;
    a.controller = &m_text;
    a.label = zk::tr(QStringLiteral("shop_bcast_new_cap"));
    a.icon = AppIcons::themed(AppIcon::groups);
    // Kept as typed: the cap check refuses "1,000" or a tenth digit rather than the field reading 1000.
    a.fieldKey = QStringLiteral("bcast_over_cap_input");
    // An error shown by ok() is cleared by the next edit. The check on m_field covers a change
    // reported while the field is still being constructed, before the pointer is assigned.
    a.onChanged = [this](const QString&) {
        if (m_field) m_field->setErrorText(QString());
    };
    m_field = new AppTextField(std::move(a));
    m_field->setObjectName(QStringLiteral("bcast_over_cap"));
    col->addWidget(m_field);
    col->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_cap_hint"), {{QStringLiteral("cap"), QString::number(m_cap)},
                                                                               {QStringLiteral("max"), QString::number(m_max)}}),
                                 "muted", 12, 3));
    button->setObjectName(QStringLiteral("bcast_over_ok"));
    button->setText(zk::tr(QStringLiteral("shop_bcast_confirm_over")));
    button->setProperty("variant", QStringLiteral("filled"));
    button->setMinimumHeight(44);
    connect(button, &QPushButton::clicked, this, [this] { ok(); });
}

// Refuses in place: on an error the sheet stays open with the message on the field, and finish()
// is not reached. With 5000 typed and accepted, the sheet closes with 5000.
void ShopBcastOverSheet::ok() {
    if (const std::optional<BcastCapError> e = bcastOverCapError(m_text.text().get(), m_cap, m_max)) {
        m_field->setErrorText(zk::tr(e->key, e->params));
        return;
    }
    // toLongLong() gives 0 for text it cannot read and that is not checked here, so
    // bcastOverCapError has to refuse whatever is not a number. The result is a qint64, the type
    // ask() unpacks.
    finish(std::any(m_text.text().get().trimmed().toLongLong()));
}

// The sheet takes what it needs from detail while it is built, before this returns, so the
// reference need not outlive the call.
QCoro::Task<std::optional<qint64>> ShopBcastOverSheet::ask(const BcastDetail& detail, qint64 maxCap) {
    auto* sheet = new ShopBcastOverSheet(detail, maxCap);
    return overlayAnswerAs<qint64>(AppFormSheet::open(sheet));
}

}  // namespace zk
