/*
 * Builds a one-line place field, a precision select and the page on which a place is picked, and
 * carries the picked place back to the field. A tap on the field starts a coroutine that pushes
 * the page on the root navigator and waits; the page's controller ends the wait through a closer
 * that pops the route with an answer. On the page, widgets call the controller, and the state it
 * publishes comes back through render, which updates the widgets. The field reports a changed
 * place to its owner and shows it once the owner hands in new args.
 */
#include "widgets/ui/app_location_field.h"
#include "widgets/ui/top_bar_height.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include "core/registry.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace location_field_detail {

// Covers only what the base field takes at construction. The value text and the enabled flag are
// left to sync, which setArgs runs again later.
AppPickFieldArgs frame(const AppLocationFieldArgs& a) {
    AppPickFieldArgs f;
    f.key = QStringLiteral("app-location-field");
    f.label = a.label;
    f.icon = AppIcon::globe;
    f.textKey = QStringLiteral("app-location-text");
    f.errorText = a.errorText;
    f.errorKey = a.errorKey;
    return f;
}

// The field edits a text object that the page controller hands out, so the text outlives a
// replaced widget and nothing has to be copied back. Edits also call touch on the controller.
AppTextField* input(TextController& text, const QString& key, const QString& labelKey,
                    AppLocationPageController* c) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = zk::tr(labelKey);
    a.fieldKey = key;
    a.onChanged = [c](const QString&) { c->touch(); };
    return new AppTextField(std::move(a));
}

}  // namespace location_field_detail

// Bases are initialised before members, so frame reads args while it is still whole and m_args
// takes it over afterwards.
AppLocationField::AppLocationField(AppLocationFieldArgs args, QWidget* parent)
    : AppPickField(location_field_detail::frame(args), parent), m_args(std::move(args)) {
    sync();
}

// The label and the error went to the base through frame, so they have to be pushed again here.
// The keys and the icon stay as they were built.
void AppLocationField::setArgs(AppLocationFieldArgs args) {
    m_args = std::move(args);
    setLabel(m_args.label);
    setErrorText(m_args.errorText, m_args.errorKey);
    sync();
}

// Derives the shown text and the tappable state from m_args alone, so it has to run after each
// change of m_args.
void AppLocationField::sync() {
    setText(appLocationFieldText(m_args.value, m_args.showWithoutCoord));
    setTappable(m_args.enabled);
}

// A tap must return at once while pick may wait as long as the page is open, hence the detached
// start.
void AppLocationField::open() { runDetached(pick(), QStringLiteral("location field")); }

QCoro::Task<> AppLocationField::pick() {
    // The field can be destroyed while the page is open. After the wait, guard has to be tested
    // before m_args or another member is touched.
    QPointer<AppLocationField> guard = this;
    AppLocationPageController::Args args;
    args.title = m_args.label;
    args.initial = m_args.value;
    args.purpose = AppLocationPurpose::edit;
    args.source = AppBrowsePlace::chosen;
    args.regions = m_args.regions;
    const std::any answer = co_await openAppLocationPage(std::move(args));
    if (!guard) co_return;
    // After back, or with no navigator, the answer is an empty std::any, for which the pointer
    // form of any_cast gives null instead of throwing. A place equal to the current value is
    // dropped too; with no current value, a picked place always counts as a change.
    const LocationValue* picked = std::any_cast<LocationValue>(&answer);
    if (!picked || (m_args.value && *m_args.value == *picked)) co_return;
    // m_args.value is left as it is: the field goes on showing the old place until its owner calls
    // setArgs.
    if (m_args.onChanged) m_args.onChanged(*picked);
}

QCoro::Task<std::any> openAppLocationPage(AppLocationPageController::Args args) {
    RootNavigator* nav = nearestNavigator(nullptr);
    // Tested before the page is created, so that no page or controller is left without an owner.
    // The caller gets the same empty answer as after back.
    if (!nav) co_return std::any();
    auto* page = new AppLocationPage(new AppLocationPageController(std::move(args)));
    std::any result = co_await nav->pushPlain(QStringLiteral("app_location_page"), {}, page, {});
    co_return result;
}

AppLocationBlurField::AppLocationBlurField(AppLocationBlurFieldArgs args, QWidget* parent)
    : AppSelectField<int>(selectArgs(args), parent) {}

// Static because the constructor needs the result for its base, before an AppLocationBlurField
// exists to call it on.
AppSelectFieldArgs<int> AppLocationBlurField::selectArgs(const AppLocationBlurFieldArgs& args) {
    AppSelectFieldArgs<int> s;
    s.options = appLocationBlurOptions();
    s.value = args.blur;
    s.onChanged = args.onChanged;
    s.label = zk::tr(QStringLiteral("loc_blur_label"));
    s.icon = AppIcon::eyeOff;
    s.enabled = args.enabled;
    s.keyPrefix = QStringLiteral("loc-blur-");
    return s;
}

AppLocationPage::AppLocationPage(AppLocationPageController* controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    namespace d = location_field_detail;
    // The controller becomes a child of the page and is deleted with it, so the code that created
    // it must not delete it.
    m_c->setParent(this);
    setObjectName(QStringLiteral("app_location_page"));
    setAutoFillBackground(true);
    // The navigator is looked up when the closer runs, as the page is not yet on a route while it
    // is being constructed. With nothing to pop, the answer is dropped.
    m_c->setCloser([this](std::any result) {
        RootNavigator* nav = nearestNavigator(this);
        if (nav && nav->canPop()) nav->pop(std::move(result));
    });
    // Starts loading the same dictionary that the first-region pick field in render names.
    if (m_c->args().regions) startDictLoad(LocationRegions::dictName());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(kTopBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 16, 0);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("loc_back"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcon::back, palette().color(QPalette::WindowText)));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(zk::tr(QStringLiteral("back")));
    connect(back, &QToolButton::clicked, this, [this] {
        // The lambda captures nothing and takes the page as a parameter, because a coroutine
        // copies its parameters into its frame, while captures would die with the temporary lambda
        // at the first suspension.
        runDetached(
            [](QPointer<AppLocationPage> page) -> QCoro::Task<> {
                const bool leave = co_await page->m_c->mayLeave();
                // The page may have gone while mayLeave was waiting, so the pointer is tested
                // before the navigator is looked up from it.
                if (!page || !leave) co_return;
                RootNavigator* nav = nearestNavigator(page);
                if (nav && nav->canPop()) nav->pop();
            }(this),
            QStringLiteral("location page back"));
    });
    row->addWidget(back);
    auto* title = new ElidedLabel(m_c->args().title, bar);
    title->setObjectName(QStringLiteral("loc_title"));
    QFont tf = title->font();
    tf.setPointSizeF(KitTextScale::points(16));
    tf.setBold(true);
    title->setFont(tf);
    row->addWidget(title, 1);
    col->addWidget(bar);

    QList<QWidget*> children;
    AppSearchFieldArgs sa;
    sa.controller = &m_c->search();
    sa.fieldKey = QStringLiteral("loc_search");
    sa.hint = zk::tr(QStringLiteral("loc_search_hint"));
    // Submitting the text and clicking the arrow button below start the same search.
    sa.onSubmitted = [this](const QString&) { runDetached(m_c->runSearch(), QStringLiteral("location search")); };
    auto* go = new QToolButton;
    go->setObjectName(QStringLiteral("loc_search_go"));
    go->setAutoRaise(true);
    go->setIcon(AppIcons::icon(AppIcon::arrowForward, palette().color(QPalette::WindowText)));
    connect(go, &QToolButton::clicked, this,
            [this] { runDetached(m_c->runSearch(), QStringLiteral("location search")); });
    sa.trailing = go;
    children << new AppSearchField(std::move(sa));
    m_current = new QPushButton(zk::tr(QStringLiteral("loc_use_current")));
    m_current->setObjectName(QStringLiteral("loc_use_current"));
    m_current->setProperty("variant", QStringLiteral("outlined"));
    connect(m_current, &QPushButton::clicked, this,
            [this] { runDetached(m_c->useCurrent(), QStringLiteral("location current")); });
    children << m_current;
    m_notice = new QLabel;
    m_notice->setObjectName(QStringLiteral("loc_notice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setProperty("textRole", QStringLiteral("secondary"));
    children << m_notice;
    auto* results = new QWidget;
    m_results = new QVBoxLayout(results);
    m_results->setContentsMargins(0, 0, 0, 0);
    m_results->setSpacing(0);
    children << results;

    // In browse mode there are no address inputs: m_country and m_region1Box stay null, and render
    // tests both before using them.
    if (!m_c->browse()) {
        AppCountryFieldArgs ca;
        ca.label = zk::tr(QStringLiteral("country_region"));
        ca.value = m_c->state().get().country;
        // Built without onChanged; render attaches it on its first pass.
        m_country = new AppCountryField(ca);
        m_country->setObjectName(QStringLiteral("loc_country"));
        children << m_country;
        // An empty holder that keeps the first region's place in the form, since render decides
        // between a pick field and a text field and may swap them later.
        auto* region1 = new QWidget;
        m_region1Box = new QVBoxLayout(region1);
        m_region1Box->setContentsMargins(0, 0, 0, 0);
        children << region1;
        children << d::input(m_c->region2(), QStringLiteral("loc_region2"), QStringLiteral("loc_region2"), m_c);
        children << d::input(m_c->region3(), QStringLiteral("loc_region3"), QStringLiteral("loc_region3"), m_c);
        children << d::input(m_c->address(), QStringLiteral("loc_address"), QStringLiteral("loc_address"), m_c);
        children << d::input(m_c->postcode(), QStringLiteral("loc_postcode"), QStringLiteral("loc_postcode"), m_c);
    }
    m_confirm = new QPushButton(zk::tr(QStringLiteral("confirm")));
    m_confirm->setObjectName(QStringLiteral("loc_confirm"));
    m_confirm->setProperty("variant", QStringLiteral("filled"));
    connect(m_confirm, &QPushButton::clicked, this, [this] { m_c->confirm(); });
    children << m_confirm;
    col->addWidget(new AppFormBody(children, QMargins(16, 8, 16, 24), this), 1);

    // Has to come last: render uses m_current, m_notice, m_results and m_confirm without null
    // tests.
    m_c->state().subscribe(this, [this](const AppLocationPageController::State& s) { render(s); });
}

AppLocationPage::~AppLocationPage() { m_c->dispose(); }

void AppLocationPage::render(const AppLocationPageController::State& s) {
    m_current->setEnabled(!s.locating);
    // The search message wins over the source notice whenever it is set, even when it is an empty
    // string, in which case the label is hidden.
    const QString notice = s.searchMessage.value_or(s.sourceNotice.value_or(QString()));
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    // The rows are rebuilt only when the list differs from the one shown, so other state changes
    // leave them alone. m_resultsShown lets the first pass through whatever the list holds.
    if (!m_resultsShown || s.results != m_shownResults) {
        m_resultsShown = true;
        m_shownResults = s.results;
        clearLayoutLater(m_results);
        for (int i = 0; i < s.results.size(); ++i) {
            AppRecordRowArgs ra;
            ra.titleText = s.results.at(i).label;
            ra.subtitleText = s.results.at(i).full;
            // A row knows only its index, which is right as long as the rows match the
            // controller's results; the rebuild on a changed list keeps the two in step.
            ra.onTap = [this, i] { m_c->pickResult(i); };
            auto* r = new AppRecordRow(std::move(ra));
            r->setObjectName(QStringLiteral("loc_result_") + QString::number(i));
            m_results->addWidget(r);
        }
    }
    if (m_country) {
        AppCountryFieldArgs ca = m_country->args();
        // A missing onChanged marks the first pass. After that the args are set again only when
        // the country differs from the one shown.
        if (ca.value != s.country || !ca.onChanged) {
            ca.value = s.country;
            ca.onChanged = [this](const QString& code) { m_c->setCountry(code); };
            m_country->setArgs(std::move(ca));
        }
    }
    if (m_region1Box) {
        // The first region is picked from the address book's tree where the
        // country has one, else typed.
        const bool picks = m_c->region1Picks();
        const bool need = m_c->showRegionNeed();
        // The shape sums up what the field was built from, and a new field is made only when it
        // changes. Root "R", id "R1" and a needed region give "pick|R|R1|1"; once the need is gone
        // it ends in "0", and the field is rebuilt without its error. The typed form is just
        // "text", so typing never replaces the field being typed in.
        const QString shape = picks ? QStringLiteral("pick|") + m_c->regionRoot().value_or(QString()) + QLatin1Char('|') +
                                          s.region1Id + QLatin1Char('|') + QString::number(need)
                                    : QStringLiteral("text");
        if (shape != m_region1Shape) {
            m_region1Shape = shape;
            // Deleted later, not at once: the change may come from this field's own onChanged,
            // which still calls touch after setRegion1Id.
            if (m_region1) m_region1->deleteLater();
            if (picks) {
                AppDictFieldArgs da;
                da.dictName = LocationRegions::dictName();
                da.root = m_c->regionRoot().value_or(QString());
                da.value = s.region1Id;
                da.label = zk::tr(QStringLiteral("loc_region1"));
                da.key = QStringLiteral("loc_region1_pick");
                if (need) da.errorText = zk::tr(QStringLiteral("loc_region1_need"));
                da.errorKey = QStringLiteral("loc_region1_err");
                da.onChanged = [this](const QString& id) {
                    m_c->setRegion1Id(id);
                    m_c->touch();
                };
                m_region1 = new AppDictField(std::move(da));
            } else {
                m_region1 = location_field_detail::input(m_c->region1(), QStringLiteral("loc_region1"),
                                                         QStringLiteral("loc_region1"), m_c);
            }
            m_region1Box->addWidget(m_region1);
        }
    }
    // Asked again on each render, so a change that bears on canConfirm has to lead to a published
    // state to reach the button.
    m_confirm->setEnabled(m_c->canConfirm());
}

}  // namespace zk
