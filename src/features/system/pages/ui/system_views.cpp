/*
 * Builds four settings pages whose state lives in controllers passed by reference. The system page
 * and the content width page throw their rows away and build them again when the controller
 * reports a change. The themes page is built once, in its constructor, while the text size page
 * keeps its widgets and restyles the sample labels. Taps go back as calls on the controller, and
 * the handlers hold its plain pointer or reference, so the controller must outlive the page.
 */
#include "features/system/pages/ui/system_views.h"
#include "core/text/count_text.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "core/controller/ui/view_scope.h"
#include "features/system/pages/display_level_controllers.h"
#include "features/system/pages/system_controller.h"
#include "features/system/pages/themes_controller.h"
#include "layout/ui/appbar_widget.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/list_builders.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace system_views_detail {

// Takes the font by value, so family and other attributes of the caller's font survive in the
// returned copy. The points are nominal: KitTextScale turns them into the size for the text scale
// in force when the widget is built.
QFont sized(QFont f, double points, QFont::Weight weight = QFont::Normal) {
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(weight);
    return f;
}

// At points exactly, whatever the text size in force: a preview of one level.
QFont atLevel(QFont f, double points, QFont::Weight weight = QFont::Normal) {
    f.setPointSizeF(points);
    f.setWeight(weight);
    return f;
}

// Plain text stops QLabel from guessing at markup, so a translation holding angle brackets shows
// as written. Wrapping is on here; callers that need a single line switch it off afterwards.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The muted look is requested through the textRole property, not by a colour set here.
QLabel* mutedLabel(const QString& text, double points) {
    QLabel* l = plainLabel(text);
    l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(sized(l->font(), points));
    return l;
}

// A check mark for the row in force.
QLabel* checkMark() {
    auto* l = new QLabel;
    l->setObjectName(QStringLiteral("row_check"));
    l->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 20));
    return l;
}

// The label is a translation key, not display text. It is translated when a row is built, so the
// shared table does not depend on the language.
struct RowLook {
    AppIcon icon;
    const char* label;
};

// Filled on the first call and shared from then on. Keys are the row keys of the system layout.
// The rows that rebuild() makes in branches of their own, such as sys_biometric and
// sys_error_report, have no entry here; a new plain row needs one.
const QHash<QString, RowLook>& rowLooks() {
    static const QHash<QString, RowLook> looks = {
        {QStringLiteral("sys_auto_lock"), {AppIcon::lock, "auto_lock_screen"}},
        {QStringLiteral("sys_ugc_mutes"), {AppIcon::eyeOff, "ugc_mutes_title"}},
        {QStringLiteral("sys_languages"), {AppIcon::globe, "languages"}},
        {QStringLiteral("sys_theme"), {AppIcon::darkMode, "theme"}},
        {QStringLiteral("sys_home_bar"), {AppIcon::apps, "home_bar"}},
        {QStringLiteral("sys_text_scale"), {AppIcon::textSize, "text_scale"}},
        {QStringLiteral("sys_content_width"), {AppIcon::contentWidth, "content_width"}},
        {QStringLiteral("sys_storage"), {AppIcon::folder, "storage_title"}},
        {QStringLiteral("sys_check_update"), {AppIcon::systemUpdate, "check_update"}},
        {QStringLiteral("sys_feedback"), {AppIcon::feedback, "feedback_entry"}},
        {QStringLiteral("sys_error_log"), {AppIcon::listAlt, "error_log_view"}},
        {QStringLiteral("sys_error_upload"), {AppIcon::cloudUpload, "error_log_upload"}},
        {QStringLiteral("sys_website"), {AppIcon::globe, "official_website"}},
        {QStringLiteral("sys_agreement"), {AppIcon::article, "user_agreement"}},
        {QStringLiteral("sys_privacy"), {AppIcon::policy, "privacy_policy"}},
        {QStringLiteral("sys_terms"), {AppIcon::note, "service_terms"}},
    };
    return looks;
}

// Returns its argument so that naming can happen inside a larger expression. The pointer is used
// unchecked, so a tile factory whose result comes through here must return a widget.
QWidget* keyed(QWidget* w, const QString& key) {
    w->setObjectName(key);
    return w;
}

}  // namespace system_views_detail

QWidget* systemPageBar(const QString& titleKey, std::function<void()> back, QWidget* parent) {
    auto* title = new Rx<QString>(zk::tr(titleKey));
    AppbarArgs args;
    args.title = title;
    args.backAction = std::move(back);
    auto* bar = new AppbarWidget(std::move(args), parent);
    // The bar holds the title by pointer, so the title is freed with the bar. QObject emits
    // destroyed from its own destructor, when the AppbarWidget part has already gone, so the title
    // outlives the code that reads it.
    QObject::connect(bar, &QObject::destroyed, [title] { delete title; });
    return bar;
}

// --- System page -------------------------------------------------------------

SystemView::SystemView(SystemController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("system_view"));
    // Pages open over the page before: each paints its whole area, margins included.
    setAutoFillBackground(true);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    // Set before AppPageFrame::scroll gets its callback, which writes to this member.
    m_column = new QVBoxLayout(content);
    // The same base margins appear in the frame callback below, which replaces these with base
    // plus frame: a frame of 40 at left and right gives 40, 16, 40, 32. Change both places
    // together.
    m_column->setContentsMargins(0, 16, 0, 32);
    m_column->setSpacing(0);
    scroll->setWidget(content);
    // The list fills the width; its groups keep to the content width.
    AppPageFrame::scroll(scroll, [this](QMargins frame) { m_column->setContentsMargins(QMargins(0, 16, 0, 32) + frame); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, scroll, this));
    // The revision's value is ignored; a change of it means that the whole list is read again. The
    // first build is the explicit call after this line.
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Reads layout, parts and colours afresh and makes each row new, so no row has to follow a change
// of the layout. The new widgets start without a parent and are adopted by the layouts and cards
// they are put into.
void SystemView::rebuild() {
    namespace d = system_views_detail;
    // A tap can lead back here through the controller while the tapped row is still delivering its
    // signal. The old rows therefore have to outlive the current call; deleting them on the spot
    // would destroy the sender in the middle of its own handler.
    clearLayoutLater(m_column);
    // The handlers below capture this pointer instead of the view, so they depend on the
    // controller alone.
    SystemController* c = &m_controller;
    const SystemLayout layout = c->layout();
    const SystemPageParts& parts = c->parts();
    // Read once per build: rows already on screen keep their colour until the next rebuild.
    const QColor iconColor = presentThemeColor().primary();
    if (layout.keyringNotice) m_column->addWidget(d::keyed(parts.keyringNotice(nullptr), QStringLiteral("sys_keyring_notice")));
    for (const SystemGroup& g : layout.groups) {
        auto* heading = new AppFormSection(zk::tr(g.title), true, g.first);
        heading->setObjectName(QStringLiteral("sys_group_") + g.key);
        // Keeps the untranslated key next to the translated heading, so a group's title can be
        // identified in whatever language is shown.
        heading->setProperty("titleKey", g.title);
        // The column has no side margins of its own, so the heading gets its inset of 16 from this
        // wrapper while the row group may use the full width.
        auto* padded = new QWidget;
        auto* pad = new QHBoxLayout(padded);
        pad->setContentsMargins(16, 0, 16, 0);
        pad->addWidget(heading);
        m_column->addWidget(padded);
        QList<QWidget*> rows;
        // The order of g.rows is the order on screen. Three keys take a finished tile from parts,
        // sys_error_report is assembled here, and the others come from rowLooks().
        for (const QString& key : g.rows) {
            QWidget* row = nullptr;
            if (key == QLatin1String("sys_biometric")) {
                row = parts.biometricTile(nullptr);
            } else if (key == QLatin1String("sys_autostart")) {
                row = parts.autostartTile(nullptr);
            } else if (key == QLatin1String("sys_shop_no_image")) {
                row = parts.shopNoImageTile(nullptr);
            } else if (key == QLatin1String("sys_error_report")) {
                auto* sw = new AppSwitch(c->reporting());
                sw->setObjectName(QStringLiteral("sys_error_report_switch"));
                sw->setAccessibleName(zk::tr(QStringLiteral("error_report")));
                // With the controller as context object, the connection ends when either the
                // switch or the controller is destroyed.
                connect(sw, &AppSwitch::toggled, c, [c](bool on) { c->setReporting(on); });
                // Lined up with the plain rows: the icon at 24, the title at 14 points, regular.
                AppRecordRowArgs a;
                a.leading = new QLabel;
                // The args field has a more general type than QLabel; the cast relies on the
                // assignment just above.
                static_cast<QLabel*>(a.leading)->setPixmap(AppIcons::pixmap(AppIcon::bugReport, iconColor, 24));
                auto* title = new ElidedLabel(zk::tr(QStringLiteral("error_report")));
                title->setFont(d::sized(title->font(), 14));
                a.title = title;
                a.subtitleText = c->reportSubtitle();
                a.subtitleLines = c->reporting() ? 3 : 2;
                a.trailing = sw;
                a.chevron = false;
                a.padding = QMargins(16, 8, 12, 8);
                a.leadingGap = 16;
                // A tap on the row becomes a click of the switch, so both ways reach setReporting
                // through the one toggled connection and the switch cannot disagree with the
                // stored choice because of the row.
                a.onTap = [sw] { sw->click(); };
                row = new AppRecordRow(std::move(a));
            } else {
                // A key missing from the table still gives a row, with the info icon and an empty
                // label key, and its taps still reach the controller.
                const d::RowLook look = d::rowLooks().value(key, d::RowLook{AppIcon::info, ""});
                QWidget* trailing = nullptr;
                if (key == QLatin1String("sys_check_update")) {
                    auto* v = d::mutedLabel(c->updateText(), 12);
                    v->setWordWrap(false);
                    v->setObjectName(QStringLiteral("sys_version"));
                    trailing = v;
                } else if (key == QLatin1String("sys_auto_lock") && parts.autoLockText) {
                    // Reached only when parts supplies the observable text; without it the
                    // auto-lock row has no trailing label.
                    auto* v = d::mutedLabel(parts.autoLockText->get(), 12);
                    v->setWordWrap(false);
                    // The label changes in place, with no rebuild. It is passed as the listener's
                    // owner because the next rebuild replaces it, and the new label then registers
                    // its own listener.
                    parts.autoLockText->changes(v, [v](const QString& t) { v->setText(t); });
                    trailing = v;
                }
                // The key is captured by value: the loop's reference points into the local layout,
                // which is gone when this function returns. The controller decides what each key
                // does.
                row = ListBuilders::buildListItem(AppIcons::icon(look.icon, iconColor), zk::tr(QString::fromLatin1(look.label)),
                                                  iconColor, trailing, false, [c, key] { c->tap(key); });
            }
            // Applies to the rows of every branch, and replaces an object name that a tile factory
            // may have set.
            rows << d::keyed(row, key);
        }
        m_column->addWidget(ListBuilders::buildListGroup(rows));
    }
    // Takes up spare height, so a short list stays at the top instead of being spread out.
    m_column->addStretch(1);
}

// --- Themes page ---------------------------------------------------------------

ThemesView::ThemesView(ThemesController& controller, QWidget* parent) : QWidget(parent) {
    namespace d = system_views_detail;
    setObjectName(QStringLiteral("themes_view"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(systemPageBar(QStringLiteral("theme"), {}, this));
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4));
    // Read once. This view registers no listener, so the badges, the check mark and the tap
    // handlers reflect the moment of construction.
    const Skins present = controller.present();
    ThemesController* c = &controller;
    for (Skins s : controller.skins()) {
        const QString name = skinName(s);
        const ThemeColor& tc = ThemeColor::of(s);
        auto* badge = new QLabel;
        QPixmap pm(40, 40);
        // A new QPixmap has undefined contents; without the fill, the corners outside the circle
        // could show garbage.
        pm.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the label, since a
            // pixmap should not be copied while it is being painted on.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(themeBadgeColor(present, s));
            p.drawEllipse(0, 0, 40, 40);
            // A 20-pixel icon in a 40-pixel circle is centred at (40 - 20) / 2 = 10. A dark theme
            // gets a dark glyph and the other themes a white one.
            p.drawPixmap(10, 10, AppIcons::pixmap(AppIcon::pattern, tc.isDark() ? QColor(0xFF2C2C2C) : QColor(Qt::white), 20));
        }
        badge->setPixmap(pm);
        const bool selected = controller.isSelected(name);
        AppRecordRowArgs a;
        a.leading = badge;
        a.titleText = zk::tr(QStringLiteral("color_") + name);
        a.subtitleText = zk::tr(QStringLiteral("theme_") + name);
        a.subtitleLines = 2;
        a.trailing = selected ? d::checkMark() : nullptr;
        a.chevron = false;
        a.padding = QMargins(16, 10, 16, 10);
        // The selected row gets no handler, so choosing the theme in force does nothing. The name
        // is copied because the loop variable ends with the iteration.
        if (!selected) a.onTap = [c, name] { c->onSwitch(name); };
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("theme-") + name);
        row->setProperty("selected", selected);
        card->addChild(row);
    }
    // The stretch of 1 gives the form body all the height that the bar leaves.
    col->addWidget(new AppFormBody({card}), 1);
}

// --- Text size page --------------------------------------------------------------

TextScaleView::TextScaleView(TextScaleController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_pending(controller.level().get()) {
    namespace d = system_views_detail;
    setObjectName(QStringLiteral("text_scale_view"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(systemPageBar(QStringLiteral("text_scale"), {}, this));

    // The order matters: showPending() addresses these by index, as title, body and time, and
    // gives each its own base size.
    m_sample = {d::plainLabel(zk::tr(QStringLiteral("text_scale_sample_title"))),
                d::plainLabel(zk::tr(QStringLiteral("text_scale_sample_body"))),
                d::mutedLabel(zk::tr(QStringLiteral("text_scale_sample_time")), 12)};
    m_sample[2]->setWordWrap(false);
    auto* preview = new AppFormCard({m_sample[0], m_sample[1], m_sample[2]});
    preview->column()->setSpacing(6);
    preview->setObjectName(QStringLiteral("text-scale-preview"));
    m_preview = preview;

    m_label = d::plainLabel(QString());
    m_label->setObjectName(QStringLiteral("text-scale-label"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(d::sized(m_label->font(), 14, QFont::DemiBold));
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("text-scale-slider"));
    // The range comes before the value, because setValue clamps to the range in force.
    m_slider->setRange(0, TextScaleController::maxLevel());
    // QSlider's default page step is 10, which could jump across several levels at once.
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    // Set before valueChanged is connected, so opening the page does not write the level back to
    // the controller.
    m_slider->setValue(m_pending);
    auto* small = new QLabel(QStringLiteral("A"));
    small->setTextFormat(Qt::PlainText);
    small->setFont(d::sized(small->font(), 12));
    auto* large = new QLabel(QStringLiteral("A"));
    large->setTextFormat(Qt::PlainText);
    large->setFont(d::sized(large->font(), 20));
    auto* sliderRow = new QWidget;
    auto* sr = new QHBoxLayout(sliderRow);
    sr->setContentsMargins(0, 0, 0, 0);
    sr->addWidget(small);
    sr->addWidget(m_slider, 1);
    sr->addWidget(large);
    auto* control = new AppFormCard({m_label, sliderRow});
    auto* hint = d::mutedLabel(zk::tr(QStringLiteral("text_scale_hint")), 12);
    auto* section = new AppFormSection(zk::tr(QStringLiteral("text_scale_preview")), true, true);
    auto* body = new AppFormBody({section, preview, control, hint});
    col->addWidget(body, 1);

    // During a drag each step updates the preview alone. Dragging from 1 to 3 shows 2 and then 3,
    // and setLevel(3) follows on release; an arrow key from 1 to 2 calls setLevel(2) straight
    // away.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        m_pending = v;
        showPending();
        // Keyboard and clicks change the value without a drag: they apply at once.
        if (!m_slider->isSliderDown()) m_controller.setLevel(v);
    });
    // Commits the end of a drag. Pressing and releasing the handle without moving it also comes
    // here and sets the same level again.
    connect(m_slider, &QSlider::sliderReleased, this, [this] { m_controller.setLevel(m_slider->value()); });
    showPending();
}

// Needs the sample labels, m_label and m_pending in place, so the constructor calls it last. The
// sizes 16, 14 and 12 are nominal; scaled() converts them for the pending level and atLevel()
// applies the result directly. Using sized() instead would add the scale in force on top.
void TextScaleView::showPending() {
    namespace d = system_views_detail;
    // The platform's own scaling, not the page's: the preview shows the level
    // exactly as it will look.
    m_sample[0]->setFont(d::atLevel(m_sample[0]->font(), TextScaleController::scaled(m_pending, 16), QFont::DemiBold));
    m_sample[1]->setFont(d::atLevel(m_sample[1]->font(), TextScaleController::scaled(m_pending, 14)));
    m_sample[2]->setFont(d::atLevel(m_sample[2]->font(), TextScaleController::scaled(m_pending, 12)));
    // Level 2 reads the key "text_scale_l2", so each level from 0 to maxLevel() needs a
    // translation of its own.
    m_label->setText(zk::tr(QStringLiteral("text_scale_l") + QString::number(m_pending)));
}

// --- Content width page ------------------------------------------------------------

ContentWidthView::ContentWidthView(ContentWidthController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace d = system_views_detail;
    setObjectName(QStringLiteral("content_width_view"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(systemPageBar(QStringLiteral("content_width"), {}, this));
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4));
    // This is the card's own column, so a rebuild replaces the rows and leaves the card and the
    // hint alone. It must be set before the subscription below, whose callback uses it.
    m_rows = card->column();
    auto* hint = d::mutedLabel(zk::tr(QStringLiteral("content_width_hint")), 12);
    hint->setObjectName(QStringLiteral("content-width-hint"));
    auto* body = new AppFormBody({card, hint});
    col->addWidget(body, 1);
    // No explicit first rebuild follows, unlike in SystemView: the first rows depend on subscribe
    // delivering the current level.
    controller.level().subscribe(this, [this](const int& level) { rebuild(level); });
}

// The level comes from the subscription and decides which row carries the check mark and has no
// tap handler. Tapping another row calls setLevel, which can return here while that row is still
// handling the tap, so the old rows must not be destroyed at once.
void ContentWidthView::rebuild(int level) {
    namespace d = system_views_detail;
    clearLayoutLater(m_rows);
    ContentWidthController* c = &m_controller;
    // maxLevel() is itself a valid level, hence the inclusive bound: a maximum of 3 gives four
    // rows.
    for (int i = 0; i <= ContentWidthController::maxLevel(); ++i) {
        const double w = ContentWidthController::widthOf(i);
        AppRecordRowArgs a;
        a.titleText = zk::tr(QStringLiteral("content_width_l") + QString::number(i));
        // An infinite width means no limit and has a text of its own. The test must come first,
        // since converting infinity to int is undefined; a finite 720.0 is passed on as 720.
        a.subtitleText = std::isinf(w) ? zk::tr(QStringLiteral("content_width_full_hint"))
                                       : zk::trCount(QStringLiteral("content_width_max"), static_cast<int>(w), {},
                                                     QStringLiteral("w"));
        a.subtitleLines = 2;
        a.trailing = i == level ? d::checkMark() : nullptr;
        a.chevron = false;
        a.padding = QMargins(16, 10, 16, 10);
        if (i != level) a.onTap = [c, i] { c->setLevel(i); };
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("content-width-") + QString::number(i));
        row->setProperty("selected", i == level);
        m_rows->addWidget(row);
    }
}

}  // namespace zk
