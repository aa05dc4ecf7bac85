/*
 * Builds the edit form of one template and keeps it in step with its controller. The constructor
 * lays out the app bar, the scroll area and the typed fields once; after that each change signal
 * runs rebuild(), which empties the head, category and body layouts and fills them again from the
 * controller. Edits travel the other way, through callbacks that call the controller's setters or
 * launch its coroutines. fill() copies a record into the typed fields, and m_filling keeps that
 * copy from being taken for typing.
 */
#include "features/staff/shop_industry/ui/shop_industry_edit_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_industry_edit_view_detail {

// These codes are the keys of m_name and m_intro and set the order of the language fields. fill()
// looks controllers up by them with operator[], which would insert a null pointer for a code that
// the constructor did not register.
const QStringList kLangs = {QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};

// The format is set to plain before the text goes in, so a name that holds "<b>" is shown as
// typed. A QLabel left on its default would guess and could render it as markup.
QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// danger picks the icon as well as the notice's look, while warn keeps the info icon. The key
// becomes the object name.
AppNotice* notice(const QString& title, const QString& text, const QString& key, bool danger, bool warn, QWidget* parent) {
    AppNoticeArgs args;
    args.icon = danger ? AppIcon::shieldBad : AppIcon::info;
    args.title = title;
    args.message = text;
    args.danger = danger;
    args.warn = warn;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

// The select field is instantiated for QString, so number codes cross it as decimal text: 2 goes
// in as "2" and toLongLong() makes it 2 again before changed runs. Nothing is lost on the way,
// since the option strings are all produced here from a qint64.
QWidget* select(const QString& key, const QString& label, const QList<std::pair<qint64, QString>>& options, qint64 value,
                bool enabled, std::function<void(qint64)> changed, QWidget* parent) {
    AppSelectFieldArgs<QString> a;
    for (const auto& [code, text] : options) a.options.push_back({QString::number(code), text});
    a.value = QString::number(value);
    a.label = label;
    a.enabled = enabled;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    a.onChanged = [changed = std::move(changed)](const QString& code) { changed(code.toLongLong()); };
    return new AppSelectField<QString>(std::move(a), parent);
}

QPushButton* button(const QString& text, const QString& key, bool enabled, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setEnabled(enabled);
    return b;
}

QString partText(const ShopIndustryPartRow& row) { return zk::tr(row.textKey, row.params); }

}  // namespace shop_industry_edit_view_detail

// The controller is borrowed: it is kept as a raw pointer, used by the callbacks and by every
// redraw, and not deleted here, so it has to outlive the view's use of it.
ShopIndustryEditView::ShopIndustryEditView(ShopIndustryEditController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = shop_industry_edit_view_detail;
    setObjectName(QStringLiteral("shoplib_ind_view"));
    // Three languages times name and intro give six text controllers. m_owned owns them under
    // joined keys such as "namezh" and "introzh"; m_name and m_intro hold plain pointers to the
    // same objects, keyed by language alone.
    for (const QString& lang : d::kLangs) {
        for (const char* part : {"name", "intro"}) {
            auto field = std::make_unique<TextController>();
            (QLatin1String(part) == QLatin1String("name") ? m_name : m_intro).insert(lang, field.get());
            // Has to come after the raw pointer was taken above, because the move leaves field
            // empty.
            m_owned.emplace(QLatin1String(part) + lang, std::move(field));
        }
    }
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar receives the address of the controller's title instead of a copy, so that object
    // must live as long as the bar uses it.
    bar.title = &controller->title();
    bar.backAction = [controller] { controller->launch(controller->leave()); };
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shoplib_ind_form"));
    // The content follows the viewport's width, which together with the disabled horizontal bar
    // makes long labels wrap instead of running out of sight.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(16, 16, 16, 32);
    outer->setSpacing(8);

    // The order in the column is m_head, m_fields, m_body, then a stretch. Redraws replace what is
    // above and below the typed fields and leave the fields themselves in place.
    m_head = new QVBoxLayout;
    m_head->setSpacing(8);
    outer->addLayout(m_head);
    // The typed fields, made once.
    m_fields = new QWidget(content);
    auto* fields = new QVBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(8);
    fields->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_ind_sec_basic")), true, true, m_fields));
    {
        AppTextFieldArgs a;
        a.controller = &m_code;
        a.label = zk::tr(QStringLiteral("shoplib_ind_code"));
        a.helperText = zk::tr(QStringLiteral("shoplib_ind_code_hint"));
        a.maxLength = 32;
        a.fieldKey = QStringLiteral("shoplib_ind_code");
        // Callbacks that arrive while fill() writes the field are dropped, so only real typing
        // reaches the controller.
        a.onChanged = [this](const QString& text) {
            if (!m_filling) m_controller->setCode(text);
        };
        fields->addWidget(new AppTextField(std::move(a), m_fields));
    }
    // The first pass makes the name fields (32 characters), the second the intro fields (500).
    for (const bool intro : {false, true}) {
        AppLangNameFieldsArgs a;
        a.langs = d::kLangs;
        a.controllers = intro ? m_intro : m_name;
        a.keyPrefix = intro ? QStringLiteral("shoplib_ind_intro_") : QStringLiteral("shoplib_ind_name_");
        a.maxLength = intro ? 500 : 32;
        // No language of the intro is required; the name keeps the default of the args.
        if (intro) a.requiredLang.clear();
        // Whichever language was typed in, the whole set is read and sent. That is why the
        // m_filling check matters here: fill() writes zh first, and a callback at that moment
        // would send the new zh together with the en and ms of the record shown before.
        a.onChanged = [this, intro](const QString&) {
            if (m_filling) return;
            if (intro) m_controller->setIntro(read(m_intro));
            else m_controller->setName(read(m_name));
        };
        fields->addWidget(d::plain(zk::tr(intro ? QStringLiteral("shoplib_ind_intro") : QStringLiteral("shoplib_ind_name")),
                                   m_fields, QStringLiteral("font-weight:600")));
        fields->addWidget(new AppLangNameFields(std::move(a), m_fields));
    }
    // A layout of its own inside m_fields lets the categories be redrawn between the intro and the
    // lock field without touching either of them.
    m_cats = new QVBoxLayout;
    m_cats->setSpacing(4);
    fields->addLayout(m_cats);
    fields->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_ind_sec_settings")), true, false, m_fields));
    {
        AppTextFieldArgs a;
        a.controller = &m_lock;
        a.label = zk::tr(QStringLiteral("shoplib_ind_lock"));
        // Kept as typed, past its counter too: the lock check refuses "1,5" or a tenth digit.
        a.maxLength = 9;
        a.enforceMaxLength = false;
        a.fieldKey = QStringLiteral("shoplib_ind_lock");
        a.onChanged = [this](const QString& text) {
            if (!m_filling) m_controller->setLock(text);
        };
        fields->addWidget(new AppTextField(std::move(a), m_fields));
    }
    outer->addWidget(m_fields);
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    outer->addLayout(m_body);
    outer->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    // Later changes redraw through this subscription; the call after it draws the first state, so
    // the page is not blank until something changes. Both need the layouts made above.
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Collects the current text of each language. An empty field is kept as an empty string under its
// code, not left out.
ShopLabels ShopIndustryEditView::read(const QMap<QString, TextController*>& fields) const {
    QMap<QString, QString> texts;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) texts.insert(it.key(), it.value()->value());
    return ShopLabels(std::move(texts));
}

// Needs a record on the form, which rebuild() checks before calling it. The flag must stay set
// around all the setText calls, as each of these fields has a callback that would otherwise report
// the text as an edit. Code and lock come from the controller's own strings, the labels from the
// working record.
void ShopIndustryEditView::fill() {
    namespace d = shop_industry_edit_view_detail;
    m_filling = true;
    const AdminIndustryDetail& r = m_controller->work();
    m_code.setText(m_controller->code());
    m_lock.setText(m_controller->lockText());
    for (const QString& lang : d::kLangs) {
        m_name[lang]->setText(r.name.of(lang));
        m_intro[lang]->setText(r.intro.of(lang));
    }
    m_filling = false;
}

// Ends in one of three pictures: without a record, either the load error with a retry or a
// spinner; with a record, the whole form. In the first two cases it returns early, before anything
// reads the record.
void ShopIndustryEditView::rebuild() {
    namespace d = shop_industry_edit_view_detail;
    ShopIndustryEditController* c = m_controller;
    // A redraw can start inside the click handler of a button that is about to go, such as a
    // category's delete button, so the old widgets must not be destroyed on the spot.
    clearLayoutLater(m_body);
    clearLayoutLater(m_head);
    clearLayoutLater(m_cats);
    QWidget* host = m_fields->parentWidget();
    // The typed fields are hidden, not removed, while there is no record, so the same widgets come
    // back once one is loaded.
    m_fields->setVisible(c->hasRecord());
    if (!c->hasRecord()) {
        if (c->loadError()) {
            AppLoadFailStateArgs args;
            args.message = *c->loadError();
            args.onRetry = [c] { c->launch(c->load()); };
            auto* fail = new AppLoadFailState(std::move(args), host);
            fail->setObjectName(QStringLiteral("shoplib_ind_load_failed"));
            m_body->addWidget(fail);
        } else {
            m_body->addWidget(new AppInlineSpinner({}, host));
        }
        return;
    }
    // m_applied remembers the applied() value of the last fill. It starts at -1, so a first value
    // of 0 or 1 differs and fills the fields; later redraws with the same value skip this and
    // leave the typed text and cursor alone. It is stored before fill(), so a redraw set off from
    // there would not fill again.
    if (m_applied != c->applied()) {
        m_applied = c->applied();
        fill();
    }
    // Read once for the whole redraw: while it is true the selects and buttons made below are
    // disabled and the save button shows the loading text.
    const bool busy = c->busy();
    if (!c->work().problems.isEmpty()) {
        // The title gives the count and the message has one problem per line. It is a warning
        // only: problems do not disable the save button further down.
        AppNotice* n = d::notice(zk::trCount(QStringLiteral("shoplib_ind_problems"), c->work().problems.size()),
                                 c->problemLines().join(QLatin1Char('\n')), QStringLiteral("shoplib_ind_problems"),
                                 false, true, host);
        m_head->addWidget(n);
    }
    if (!c->isNew()) {
        auto* badges = new QWidget(host);
        auto* line = new QHBoxLayout(badges);
        line->setContentsMargins(0, 0, 0, 0);
        // State and version are read from loaded(), while the form's contents come from work(). A
        // new template gets no badges.
        const qint64 state = c->loaded().state;
        // State 2 is drawn as success, 3 as critical and the rest as neutral. The button at the
        // bottom uses the same 2 to mean listed.
        const BadgeTone tone = state == 2 ? BadgeTone::success : state == 3 ? BadgeTone::critical : BadgeTone::neutral;
        auto* st = new AppBadge(zk::tr(QStringLiteral("shoplib_ind_state_") + QString::number(state)), tone, std::nullopt, badges);
        st->setObjectName(QStringLiteral("shoplib_ind_state"));
        line->addWidget(st);
        line->addWidget(new AppBadge(zk::tr(QStringLiteral("shoplib_ind_ver"), {{QStringLiteral("n"), QString::number(c->loaded().ver)}}),
                                     BadgeTone::neutral, std::nullopt, badges));
        line->addStretch(1);
        m_head->addWidget(badges);
    }
    // The 3 here is display text only. Whether another category may be added is decided by
    // canAddCategory() below, so a new limit has to be changed in both.
    m_cats->addWidget(d::plain(zk::tr(QStringLiteral("shopm_categories_n"),
                                      {{QStringLiteral("n"), QString::number(c->work().categories.size())},
                                       {QStringLiteral("max"), QStringLiteral("3")}}),
                               m_fields, QStringLiteral("font-weight:600")));
    auto* cats = new AppFormCard({}, QMargins(8, 4, 8, 4), m_fields);
    cats->setObjectName(QStringLiteral("shoplib_ind_cats"));
    const QStringList& categories = c->work().categories;
    for (int i = 0; i < categories.size(); ++i) {
        // The handler keeps a copy of the code, not the index: by the time of the click, the list
        // may have changed and the same index could mean another category.
        const QString code = categories[i];
        auto* line = new QWidget(cats);
        line->setObjectName(QStringLiteral("shoplib_ind_cat_") + code);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(4, 2, 0, 2);
        row->addWidget(d::plain(c->categoryName(code), line), 1);
        // Position decides the primary category. With A and B the badge is on A; once the list
        // holds B alone, the next redraw puts it on B.
        if (i == 0) row->addWidget(new AppBadge(zk::tr(QStringLiteral("shopm_category_primary")), BadgeTone::primary, std::nullopt, line));
        auto* del = d::button(QStringLiteral("\u00d7"), QStringLiteral("shoplib_ind_cat_del_") + code, !busy, line);
        del->setFlat(true);
        del->setToolTip(zk::tr(QStringLiteral("delete")));
        // The controller is the context object of the connection, so Qt drops it if the controller
        // is destroyed before the button. The other buttons of this form are connected the same
        // way.
        QObject::connect(del, &QPushButton::clicked, c, [c, code] { c->removeCategory(code); });
        row->addWidget(del);
        cats->addChild(line);
    }
    if (c->canAddCategory()) {
        auto* add = d::button(QStringLiteral("+ ") + zk::tr(QStringLiteral("shopm_category_add")), QStringLiteral("shoplib_ind_cat_add"), !busy, cats);
        add->setFlat(true);
        add->setStyleSheet(QStringLiteral("text-align:left;padding:8px"));
        QObject::connect(add, &QPushButton::clicked, c, [c] { c->launch(c->pickCategory()); });
        cats->addChild(add);
    }
    m_cats->addWidget(cats);

    // Codes run from 1 to 3 with no 0, unlike the two selects below. The shown value comes from
    // modesShown(), while a choice is stored under "modes".
    QList<std::pair<qint64, QString>> modes;
    for (qint64 m = 1; m <= 3; ++m) modes.append({m, zk::tr(QStringLiteral("shoplib_ind_modes_") + QString::number(m))});
    m_body->addWidget(d::select(QStringLiteral("shoplib_ind_modes"), zk::tr(QStringLiteral("shoplib_ind_modes")), modes,
                                c->modesShown(), !busy, [c](qint64 v) { c->setSetting("modes", v); }, host));
    m_body->addWidget(d::select(QStringLiteral("shopm_view_mode"), zk::tr(QStringLiteral("shopm_view_mode")),
                                {{0, zk::tr(QStringLiteral("shopm_view_auto"))},
                                 {1, zk::tr(QStringLiteral("shop_view_text"))},
                                 {2, zk::tr(QStringLiteral("shop_view_thumb"))},
                                 {3, zk::tr(QStringLiteral("shop_view_large"))}},
                                c->setting("view_mode"), !busy, [c](qint64 v) { c->setSetting("view_mode", v); }, host));
    // The code is also the end of the translation key, so 0 to 2 read shoplib_ind_dine_0 to
    // shoplib_ind_dine_2. Widening the range needs a text for each added code.
    QList<std::pair<qint64, QString>> dine;
    for (qint64 m = 0; m <= 2; ++m) dine.append({m, zk::tr(QStringLiteral("shoplib_ind_dine_") + QString::number(m))});
    m_body->addWidget(d::select(QStringLiteral("shoplib_ind_dine"), zk::tr(QStringLiteral("shoplib_ind_dine")), dine,
                                c->setting("dine_mode"), !busy, [c](qint64 v) { c->setSetting("dine_mode", v); }, host));
    m_body->addWidget(d::plain(zk::tr(QStringLiteral("shoplib_ind_dine_later")), host, QStringLiteral("font-size:12px;color:gray")));
    {
        QPushButton* hours = d::button(zk::tr(QStringLiteral("shoplib_ind_hours"), {{QStringLiteral("n"), QString::number(c->weekCount())}}),
                                       QStringLiteral("shoplib_ind_hours"), !busy, host);
        hours->setFlat(true);
        hours->setStyleSheet(QStringLiteral("text-align:left;padding:10px 8px"));
        // Opening hours go through the same open() as the part rows below, with "hours" as the
        // part code.
        QObject::connect(hours, &QPushButton::clicked, c, [c] { c->launch(c->open(QStringLiteral("hours"))); });
        m_body->addWidget(hours);
    }

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_ind_sec_parts")), true, false, host));
    auto* parts = new AppFormCard({}, QMargins(8, 4, 8, 4), host);
    parts->setObjectName(QStringLiteral("shoplib_ind_parts"));
    for (const ShopIndustryPartRow& row : c->partRows()) {
        auto* b = d::button(d::partText(row), QStringLiteral("shoplib_ind_part_") + row.part, !busy, parts);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("text-align:left;padding:10px 8px"));
        // row is a reference that ends with the loop step, so the handler captures its own copy of
        // the part code.
        const QString part = row.part;
        QObject::connect(b, &QPushButton::clicked, c, [c, part] { c->launch(c->open(part)); });
        parts->addChild(b);
    }
    m_body->addWidget(parts);
    if (c->isNew())
        m_body->addWidget(d::plain(zk::tr(QStringLiteral("shoplib_ind_roles_after_save")), host, QStringLiteral("color:gray")));
    if (c->canImport()) {
        QPushButton* import = d::button(zk::tr(QStringLiteral("shoplib_ind_import")), QStringLiteral("shoplib_ind_import"), !busy, host);
        import->setFlat(true);
        QObject::connect(import, &QPushButton::clicked, c, [c] { c->launch(c->importFromStore()); });
        m_body->addWidget(import);
    }
    // Stands directly above the save button, and is gone on the next redraw once the error text is
    // empty.
    if (!c->formError().isEmpty())
        m_body->addWidget(d::notice({}, c->formError(), QStringLiteral("shoplib_ind_error"), true, false, host));
    QPushButton* save = d::button(busy ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("save")),
                                  QStringLiteral("shoplib_ind_save"), !busy, host);
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->launch(c->save()); });
    m_body->addWidget(save);
    QLabel* hint = d::plain(zk::tr(QStringLiteral("shoplib_ind_totp_hint")), host, QStringLiteral("font-size:12px;color:gray"));
    hint->setAlignment(Qt::AlignHCenter);
    m_body->addWidget(hint);
    if (!c->isNew()) {
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_ind_sec_state")), true, false, host));
        // The handler captures the value this button was drawn with, so a click sends the action
        // its label names. State 2 offers "unlist"; any other state, 3 for instance, offers
        // "list".
        const bool listed = c->loaded().state == 2;
        QPushButton* state = d::button(zk::tr(listed ? QStringLiteral("shoplib_ind_unlist") : QStringLiteral("shoplib_ind_list")),
                                       listed ? QStringLiteral("shoplib_ind_unlist") : QStringLiteral("shoplib_ind_list"), !busy, host);
        QObject::connect(state, &QPushButton::clicked, c, [c, listed] {
            c->launch(c->changeState(listed ? QStringLiteral("unlist") : QStringLiteral("list")));
        });
        m_body->addWidget(state);
        // Deleting takes the same changeState() path as listing, told apart only by the action
        // word. Like the state button, it is not drawn for a new template.
        QPushButton* del = d::button(zk::tr(QStringLiteral("shoplib_ind_delete")), QStringLiteral("shoplib_ind_delete"), !busy, host);
        del->setStyleSheet(QStringLiteral("color:#c62828"));
        QObject::connect(del, &QPushButton::clicked, c, [c] { c->launch(c->changeState(QStringLiteral("delete"))); });
        m_body->addWidget(del);
    }
}

}  // namespace zk
