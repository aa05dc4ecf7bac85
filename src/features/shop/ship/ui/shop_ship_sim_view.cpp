/*
 * Shows the shipping simulation as one form: the delivery kind, the basket lines, the destination,
 * the run button and, below it, the error or result. The view keeps no data of its own. Every
 * input goes to the controller, whose state change schedules a redraw, and the redraw replaces the
 * whole form with one built from the new state. Typed text survives this because it lives in the
 * controller's text controllers. Changes that arrive together are merged into one drawing, done
 * after their handlers have returned.
 */
#include "features/shop/ship/ui/shop_ship_sim_view.h"

#include "core/translator.h"
#include "features/shop/ship/shop_ship_sim_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/dict_service.h"
#include "widgets/location_services.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/typed_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ship_sim_view_detail {

QWidget* gap(int height) {
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

// The error is fixed when the field is built; a later one appears with the next redraw, not
// through a subscription of the field's own.
AppTextField* numberField(TextController& text, const QString& key, const QString& label, AppIcon icon, int maxDigits,
                          const std::optional<QString>& error) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.icon = AppIcons::themed(icon);
    // Kept as typed and refused with the field's error, never filtered or cut into another number.
    keepTypedWhole(a, WholeNumberRule{maxDigits, false});
    a.errorText = error.value_or(QString());
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    if (QLineEdit* edit = f->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return f;
}

// One row of the result, with the title on the left and the amount on the right. The row and its
// amount get separate names, so each can be found by itself.
QWidget* valueRow(const QString& rowKey, const QString& amountKey, const QString& title, const QString& subtitle,
                  const QString& amount, bool strong) {
    AppRecordRowArgs a;
    a.titleText = title;
    // An empty subtitle gets no label at all, and the amount is then not aligned to the top. With
    // a subtitle the row is top-aligned, so the amount stays level with the title however many
    // lines follow.
    if (!subtitle.isEmpty()) {
        QLabel* text = shopFormLine(subtitle, "muted", 3);
        // Past three lines the text is cut at its end, never above the title.
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The cap follows the label's own font: at a line spacing of 18 pixels it is 54.
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 3);
        text->setObjectName(rowKey + QStringLiteral("_text"));
        a.subtitle = text;
    }
    AmountTextStyle style;
    style.fontSize = strong ? 17 : 14;
    if (strong) style.fontWeight = QFont::DemiBold;
    style.key = amountKey;
    style.textAlign = Qt::AlignRight | Qt::AlignVCenter;
    a.trailing = new AppAmountText(amount, style);
    a.chevron = false;
    a.topAlign = !subtitle.isEmpty();
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(rowKey);
    return row;
}

}  // namespace shop_ship_sim_view_detail

// The controller is kept by reference and must outlive the view.
ShopShipSimView::ShopShipSimView(ShopShipSimController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopship_sim_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The new state in the argument is ignored, because the redraw reads the controller again when
    // it runs and so sees the latest one.
    m_c.state().changes(this, [this](const ShopShipSimState&) { schedule(); });
    // The region field shows once the country's tree is there.
    if (DictService* dicts = dictService()) dicts->revision().changes(this, [this](quint64) { schedule(); });
    // Drawn directly, as no field exists yet that could be in the middle of a signal.
    redraw();
}

void ShopShipSimView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // The view is the context object, so a call still queued when the view is destroyed is
    // dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset first, so that a change made during the drawing schedules another one.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopShipSimView::redraw() {
    // Clearing and building both run inside the helper's callback, so it can act before the old
    // form goes and after the new one stands. Moving either step out would defeat it.
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(form(), 1);
    });
}

// Collects the sections in display order and hands them over as one body. It changes no state, so
// it can be run for any redraw.
QWidget* ShopShipSimView::form() {
    namespace d = shop_ship_sim_view_detail;
    const ShopShipSimState& s = m_c.state().get();
    QList<QWidget*> children;
    QLabel* hint = shopFormLine(zk::tr(QStringLiteral("shopship_sim_hint")), "muted", 3);
    hint->setObjectName(QStringLiteral("shopship_sim_hint"));
    children << hint;

    children << new AppFormSection(zk::tr(QStringLiteral("shopship_sim_delivery")));
    AppSelectFieldArgs<int> kind;
    // The numbers are the delivery values the controller stores. destCard tests for 2 to show the
    // distance, so the two places have to agree.
    kind.options.push_back({1, zk::tr(QStringLiteral("shopship_kind_1")), {}, {}, {}});
    kind.options.push_back({2, zk::tr(QStringLiteral("shopship_kind_2")), {}, {}, {}});
    kind.value = s.delivery;
    kind.label = zk::tr(QStringLiteral("shopship_sim_delivery"));
    kind.icon = AppIcon::car;
    kind.key = QStringLiteral("shopship_sim_delivery");
    kind.keyPrefix = QStringLiteral("shopship_sim_delivery_");
    // The cards are not touched here; the state change leads to a redraw, which swaps the
    // destination fields.
    kind.onChanged = [this](const int& k) { m_c.setDelivery(k); };
    children << new AppFormCard({new AppSelectField<int>(std::move(kind))});

    children << new AppFormSection(m_c.linesTitle()) << linesCard();
    children << new AppFormSection(zk::tr(QStringLiteral("shopship_sim_dest"))) << destCard();

    children << d::gap(24);
    // While a run is going the button is disabled and has no text, which leaves its area to the
    // spinner and keeps a second click from starting another run.
    auto* run = new QPushButton(s.running ? QString() : zk::tr(QStringLiteral("shopship_sim_run")));
    run->setObjectName(QStringLiteral("shopship_sim_run"));
    run->setProperty("variant", QStringLiteral("filled"));
    run->setEnabled(!s.running);
    if (s.running) {
        // The layout sits inside the button, and the equal stretches on both sides centre the
        // spinner.
        auto* h = new QHBoxLayout(run);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch(1);
        h->addWidget(new AppInlineSpinner);
        h->addStretch(1);
    }
    QObject::connect(run, &QPushButton::clicked, this, [this] { m_c.run(); });
    children << run;

    // Error and result are tested separately, so what is shown follows the state exactly. Retry
    // makes the same call as the run button and uses the inputs as they stand by then.
    if (s.error) {
        children << d::gap(12);
        AppErrorStateArgs e;
        e.message = *s.error;
        e.onRetry = [this] { m_c.run(); };
        e.compact = true;
        e.retryKey = QStringLiteral("shopship_sim_retry");
        auto* error = new AppErrorState(std::move(e));
        error->setObjectName(QStringLiteral("shopship_sim_error"));
        children << error;
    }
    // result() dereferences the optional without a test of its own, so this condition is its
    // precondition.
    if (s.result) children << result();
    children << d::gap(24);
    return new AppFormBody(children);
}

QWidget* ShopShipSimView::linesCard() {
    const ShopShipSimState& s = m_c.state().get();
    QList<QWidget*> rows;
    for (int i = 0; i < s.lines.size(); ++i) {
        if (i > 0) rows << new AppDivider;
        AppRecordRowArgs a;
        a.titleText = m_c.lineTitle(i);
        a.subtitleText = m_c.lineText(i);
        a.onTap = [this, i] { m_c.editLine(i); };
        a.chevron = true;
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shopship_sim_line_") + QString::number(i));
        // The tappable row is wrapped in the swipe widget, and it is the wrapper that goes into
        // the card. Both carry the index, under different names.
        AppSwipeDeleteArgs sw;
        sw.child = row;
        sw.onDelete = [this, i] { m_c.removeLine(i); };
        auto* swipe = new AppSwipeDelete(std::move(sw));
        swipe->setObjectName(QStringLiteral("shopship_sim_line_swipe_") + QString::number(i));
        rows << swipe;
    }
    // Separates the last line from the add row. Three lines give three dividers, two between them
    // and this one; an empty basket gives none.
    if (!s.lines.isEmpty()) rows << new AppDivider;
    // Left empty when the controller takes no more lines. The add row is still drawn, but without
    // an action behind it.
    std::function<void()> add;
    if (m_c.canAddLine()) add = [this] { m_c.addLine(); };
    rows << shopFormAction(QStringLiteral("shopship_sim_line_add"), zk::tr(QStringLiteral("shopship_sim_line_add")),
                           AppIcon::plus, true, std::move(add));
    // The controller decides when the reminder is due; an empty basket alone does not bring it up
    // here.
    if (m_c.needLineShown()) {
        QLabel* need = shopFormLine(zk::tr(QStringLiteral("shopship_sim_need_line")), "danger", 2);
        need->setObjectName(QStringLiteral("shopship_sim_need_line"));
        rows << need;
    }
    auto* card = new AppFormCard(rows, QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("shopship_sim_lines"));
    return card;
}

// Delivery 2 asks for a distance, and every other value gets the address fields. The choice is
// made anew at each redraw, so the fields of the other kind do not exist meanwhile.
QWidget* ShopShipSimView::destCard() {
    namespace d = shop_ship_sim_view_detail;
    const ShopShipSimState& s = m_c.state().get();
    QList<QWidget*> fields;
    if (s.delivery == 2) {
        fields << d::numberField(m_c.distance(), QStringLiteral("shopship_sim_distance"),
                                 zk::tr(QStringLiteral("shopship_sim_distance")), AppIcon::tune,
                                 ShopShipSimLimits::kDistanceMaxLen, m_c.distanceError());
    } else {
        AppSelectFieldArgs<QString> country;
        for (const auto& [code, label] : m_c.countries()) country.options.push_back({code, label, {}, {}, {}});
        country.value = s.country;
        country.label = zk::tr(QStringLiteral("loc_country"));
        country.icon = AppIcon::globe;
        country.key = QStringLiteral("shopship_sim_country");
        country.keyPrefix = QStringLiteral("shopship_sim_country_");
        country.onChanged = [this](const QString& code) { m_c.setCountry(code); };
        fields << new AppSelectField<QString>(std::move(country));
        // Two conditions guard the region: the tree has to be ready and the country must have a
        // root in it. Until then country and postcode stand alone, and the dictionary's revision
        // signal brings the redraw that adds the field.
        if (m_c.regionsReady()) {
            if (const std::optional<QString> root = m_c.regionRoot()) {
                AppDictFieldArgs a;
                a.dictName = LocationRegions::dictName();
                a.value = s.region1;
                // The field starts at the country's root, so another country needs another field,
                // which the redraw after setCountry provides.
                a.root = *root;
                a.label = zk::tr(QStringLiteral("shopship_sim_region"));
                a.icon = AppIcon::place;
                a.key = QStringLiteral("shopship_sim_region");
                a.onChanged = [this](const QString& id) { m_c.setRegion(id); };
                fields << new AppDictField(std::move(a));
            }
        }
        // The text is bound to the controller, so a postcode typed so far is still there after a
        // redraw caused by another field.
        AppTextFieldArgs p;
        p.controller = &m_c.postcode();
        p.label = zk::tr(QStringLiteral("loc_postcode"));
        p.icon = AppIcons::themed(AppIcon::mail);
        p.maxLength = ShopShipSimLimits::kPostcodeMaxLen;
        p.fieldKey = QStringLiteral("shopship_sim_postcode_input");
        auto* postcode = new AppTextField(std::move(p));
        postcode->setObjectName(QStringLiteral("shopship_sim_postcode"));
        if (QLineEdit* edit = postcode->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
        fields << postcode;
    }
    auto* card = new AppFormCard(gapBetween(fields));
    card->setObjectName(QStringLiteral("shopship_sim_dest"));
    return card;
}

// Needs a state that has a result. It returns loose widgets, not a card, so that form() can append
// them straight to its own list.
QList<QWidget*> ShopShipSimView::result() {
    namespace d = shop_ship_sim_view_detail;
    const ShopShipSimResult& r = *m_c.state().get().result;
    QList<QWidget*> out;
    // A refused simulation ends here with a single notice; neither the total nor the groups are
    // read.
    if (!r.ok) {
        out << d::gap(12);
        AppNoticeArgs n;
        n.icon = AppIcon::block;
        n.title = zk::tr(QStringLiteral("shopship_sim_fail"));
        n.message = m_c.failText();
        n.danger = true;
        n.valueKey = QStringLiteral("shopship_sim_fail");
        out << new AppNotice(std::move(n));
        return out;
    }
    out << new AppFormSection(zk::tr(QStringLiteral("shopship_sim_result")));
    QList<QWidget*> rows;
    // The total comes first, in the strong style and without a subtitle.
    rows << d::valueRow(QStringLiteral("shopship_sim_total_row"), QStringLiteral("shopship_sim_total"),
                        zk::tr(QStringLiteral("shopship_sim_total")), QString(), m_c.totalText(), true);
    for (int i = 0; i < r.groups.size(); ++i) {
        const ShopShipGroup& g = r.groups.at(i);
        // No test for the first group is needed, since the total row always stands above it.
        rows << new AppDivider;
        // The index keeps names unique: the second group is "shopship_sim_group_1" and its amount
        // "shopship_sim_group_1_fee".
        const QString key = QStringLiteral("shopship_sim_group_") + QString::number(i);
        rows << d::valueRow(key, key + QStringLiteral("_fee"), m_c.groupTitle(g), m_c.groupText(g), m_c.groupFee(g),
                            false);
    }
    auto* card = new AppFormCard(rows, QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("shopship_sim_result"));
    out << card;
    return out;
}

}  // namespace zk
