/*
 * Draws the capability switch-off page from the controller's state and hands each user action back
 * to the controller. The view keeps no form state of its own: the constructor subscribes to the
 * controller's changes, and each change clears the body and builds the widgets again from what the
 * controller then holds. A pass ends early with a busy mark or a retry block as long as no caps
 * are loaded. Otherwise it draws the rules, the add button, the review inputs and the save button,
 * all of them disabled while a save runs.
 */
#include "features/staff/shop_admin/ui/shop_caps_admin_view.h"

#include "core/translator.h"
#include "features/staff/shop_admin/ui/shop_tpl_view_parts.h"
#include "page_parts/staff/kit/ui/staff_page_frame.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_caps_admin_view_detail {

// The format is set to plain before the text, so a rule title or country name holding something
// like "<b>" shows as typed instead of being taken for markup. An empty style leaves the label
// with what it inherits.
QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// A number input: what is typed stays as typed, its check on save refusing what it cannot take
// ("2,5" is never read as 25, nor "1234567" cut to a shorter count).
void field(QVBoxLayout* into, const QString& key, const QString& label, const QString& text, Qt::InputMethodHints hints,
           bool enabled, const std::optional<QString>& error, std::function<void(QString)> edited, QWidget* parent) {
    // The key, text and error come from the caller on each redraw, so an error the controller
    // holds reappears under its field after the widgets are replaced. The hints steer an input
    // method's keyboard and are no validation.
    shop_tpl_view::TextArgs t;
    t.key = key;
    t.label = label;
    t.text = text;
    t.inputHints = hints;
    t.enabled = enabled;
    t.error = error;
    t.edited = [edited = std::move(edited)](const QString& typed) { edited(typed); };
    into->addWidget(shop_tpl_view::text(std::move(t), parent));
}

}  // namespace shop_caps_admin_view_detail

ShopCapsAdminView::ShopCapsAdminView(ShopCapsAdminController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    // The frame has to come first because it supplies the body layout that rebuild() fills. The
    // explicit rebuild() at the end draws the state the controller already has, without waiting
    // for a change.
    setObjectName(QStringLiteral("shopadm_caps_view"));
    StaffPageFrameArgs frame;
    frame.self = this;
    frame.controller = controller;
    frame.scrollKey = QStringLiteral("shopadm_caps_form");
    m_body = staffPageFrame(frame);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopCapsAdminView::rebuild() {
    namespace d = shop_caps_admin_view_detail;
    // The old content goes before anything is added, otherwise each change would append a second
    // copy of the page below the first.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopCapsAdminController* c = m_controller;
    // Loaded caps win over an error text, so the error block can appear only when there is nothing
    // to show. Without caps, an empty error text means the load is still under way.
    if (!c->caps()) {
        if (c->errorText().isEmpty()) {
            AppLogoBusyArgs busy;
            busy.captionKey = QStringLiteral("loading");
            m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        } else {
            AppLoadFailStateArgs args;
            // The result is filled in only if the controller has one; the message is passed on
            // either way.
            if (c->error()) args.result = *c->error();
            args.message = c->errorText();
            args.onRetry = [c] { c->reload(); };
            auto* fail = new AppLoadFailState(std::move(args), host);
            fail->setObjectName(QStringLiteral("shopadm_caps_error"));
            m_body->addWidget(fail);
        }
        m_body->addStretch(1);
        return;
    }
    // This reference serves the current pass only. The click handlers below capture the controller
    // and an index, not the reference, so they read the controller's state at the time of the
    // click.
    const AdminCaps& caps = *c->caps();
    const bool saving = c->saving();
    AppNoticeArgs desc;
    desc.message = zk::tr(QStringLiteral("shopadm_caps_desc"));
    auto* notice = new AppNotice(std::move(desc), host);
    notice->setObjectName(QStringLiteral("shopadm_caps_desc"));
    m_body->addWidget(notice);

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_caps_off")), true, false, host));
    if (caps.off.isEmpty()) {
        QLabel* empty = d::plain(zk::tr(QStringLiteral("shopadm_caps_off_empty")), host, QStringLiteral("color:gray"));
        empty->setObjectName(QStringLiteral("shopadm_caps_empty"));
        m_body->addWidget(empty);
    }
    // A rule is known by its position in the list, both in the object names and in remove(). With
    // three rules, the second row is named with 1 and its button calls remove(1); once the list
    // shrinks, the next pass numbers the rows anew.
    for (int i = 0; i < caps.off.size(); ++i) {
        const AdminCapOff& rule = caps.off[i];
        auto* row = new QWidget(host);
        row->setObjectName(QStringLiteral("shopadm_caps_rule_") + QString::number(i));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto* text = new QVBoxLayout;
        text->addWidget(d::plain(c->ruleTitle(rule), row));
        // An empty country list means the rule holds everywhere, so it gets the "all countries"
        // text rather than a blank line. Two codes become two country texts joined by the
        // translated separator.
        QStringList countries;
        for (const QString& code : rule.countries) countries << countryFieldText(code);
        QLabel* sub = d::plain(countries.isEmpty() ? zk::tr(QStringLiteral("shoppay_points_all_countries"))
                                                   : countries.join(zk::tr(QStringLiteral("shoppay_sep"))),
                               row, QStringLiteral("font-size:12px;color:gray"));
        sub->setObjectName(QStringLiteral("shopadm_caps_rule_text_") + QString::number(i));
        text->addWidget(sub);
        line->addLayout(text, 1);
        auto* del = new QPushButton(zk::tr(QStringLiteral("delete")), row);
        del->setObjectName(QStringLiteral("shopadm_caps_rule_del_") + QString::number(i));
        del->setEnabled(!saving);
        // The controller is the connection's context, so the handler cannot run after the
        // controller is destroyed.
        QObject::connect(del, &QPushButton::clicked, c, [c, i] { c->launch(c->remove(i)); });
        line->addWidget(del);
        m_body->addWidget(row);
    }
    auto* add = new QPushButton(zk::tr(QStringLiteral("shopadm_caps_add")), host);
    add->setObjectName(QStringLiteral("shopadm_caps_add"));
    // With no capabilities to choose from there is nothing a new rule could switch off, so the
    // button stays disabled then too.
    add->setEnabled(!saving && !caps.caps.isEmpty());
    QObject::connect(add, &QPushButton::clicked, c, [c] { c->launch(c->add()); });
    m_body->addWidget(add);

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_caps_review")), true, false, host));
    // The sample takes the formatted number hint because it may hold a decimal separator, while
    // the two counts below ask for digits only.
    d::field(m_body, QStringLiteral("shopadm_caps_sample"), zk::tr(QStringLiteral("shopadm_caps_sample")), c->sampleText(),
             Qt::ImhFormattedNumbersOnly, !saving, c->sampleError(), [c](QString t) { c->setSampleText(t); }, host);
    d::field(m_body, QStringLiteral("shopadm_caps_daily"), zk::tr(QStringLiteral("shopadm_caps_daily")), c->dailyText(),
             Qt::ImhDigitsOnly, !saving, c->dailyError(), [c](QString t) { c->setDailyText(t); }, host);
    d::field(m_body, QStringLiteral("shopadm_caps_new_store"), zk::tr(QStringLiteral("shopadm_caps_new_store")),
             c->newStoreText(), Qt::ImhDigitsOnly, !saving, c->newStoreError(),
             [c](QString t) { c->setNewStoreText(t); }, host);
    auto* keyword = new QWidget(host);
    auto* kline = new QHBoxLayout(keyword);
    kline->setContentsMargins(0, 4, 0, 4);
    auto* ktext = new QVBoxLayout;
    ktext->addWidget(d::plain(zk::tr(QStringLiteral("shopadm_caps_keyword")), keyword));
    ktext->addWidget(d::plain(zk::tr(QStringLiteral("shopadm_caps_keyword_hint")), keyword, QStringLiteral("font-size:12px;color:gray")));
    kline->addLayout(ktext, 1);
    // The switch receives its state in the constructor, before the signal is connected, so drawing
    // the page never reports a change to setKeyword().
    auto* sw = new AppSwitch(c->keyword(), keyword);
    sw->setObjectName(QStringLiteral("shopadm_caps_keyword"));
    sw->setEnabled(!saving);
    QObject::connect(sw, &AppSwitch::toggled, c, [c](bool on) { c->setKeyword(on); });
    kline->addWidget(sw);
    m_body->addWidget(keyword);
    // While saving, the button shows the loading text and is disabled, which keeps a second click
    // from starting another save.
    auto* save = new QPushButton(saving ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shopadm_caps_save")), host);
    save->setObjectName(QStringLiteral("shopadm_caps_save"));
    save->setEnabled(!saving);
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->launch(c->saveReview()); });
    m_body->addWidget(save);
    m_body->addWidget(d::plain(zk::tr(QStringLiteral("shopadm_caps_totp")), host, QStringLiteral("font-size:12px;color:gray")));
    m_body->addStretch(1);
}

}  // namespace zk
