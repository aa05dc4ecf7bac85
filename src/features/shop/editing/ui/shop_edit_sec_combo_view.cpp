/*
 * Draws a product's combo groups with their items nested below, and supplies the form sheets that
 * edit one group or one item. Taps go to the model as group and item indexes; the model asks for
 * input through its ports, and its rowsChanged signal triggers a full redraw. Each sheet works on
 * values copied out of the JSON and answers with a new map on confirmation, so dismissing it
 * leaves the product as it was. The constructor fills in ports the caller left empty before
 * handing them all to the model.
 */
#include "features/shop/editing/ui/shop_edit_sec_combo_view.h"

#include "core/ready_task.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "models/shop/common/shop_read.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace shop_edit_sec_combo_view_detail {

namespace rd = shop_read;

// Opens a sheet and turns its untyped answer into an optional map. Both sheets finish with a Json
// inside the std::any; the pointer cast yields null for anything else, including the empty answer
// of a dismissed sheet.
QCoro::Task<std::optional<Json>> answerOf(AppFormSheet* sheet) {
    return mapTask(AppFormSheet::open(sheet), [](std::any answer) {
        const auto* value = std::any_cast<Json>(&answer);
        return value ? std::optional<Json>(*value) : std::optional<Json>();
    });
}

// A switch row keeping its state in flag.
QWidget* flagRow(const QString& key, const QString& title, std::shared_ptr<bool> flag, int lines = 1) {
    // The flag is shared with the sheet's confirm handler, which reads it at the click, so the
    // last position of the switch counts.
    return shopFormSwitchRow(key, title, *flag, [flag](bool on) { *flag = on; }, lines);
}

// Returns the same widget so that the call can wrap a row inside addWidget().
QWidget* indented(QWidget* w) {
    w->setContentsMargins(16, 0, 0, 0);
    return w;
}

}  // namespace shop_edit_sec_combo_view_detail

namespace cv = shop_edit_sec_combo_view_detail;

// A null group means a new one: the name starts empty and both limits start at "1". Otherwise the
// fields start from the stored group, with the name taken in the language given.
AppFormSheet* shopComboGroupSheet(const Json& group, const QString& lang) {
    const bool adding = group.is_null();
    auto name = std::make_shared<TextController>(adding ? QString() : ShopLabels::fromJson(cv::rd::at(group, "name")).of(lang));
    auto min = std::make_shared<TextController>(adding ? QStringLiteral("1") : QString::number(cv::rd::integer(cv::rd::at(group, "min_n"))));
    auto max = std::make_shared<TextController>(adding ? QStringLiteral("1") : QString::number(cv::rd::integer(cv::rd::at(group, "max_n"))));
    // The test on adding comes first, so a new group starts with repeat off without a lookup in
    // the null value.
    auto repeat = std::make_shared<bool>(!adding && cv::rd::flag(cv::rd::at(group, "repeat")));
    AppTextField* nameField = shopFormText(QStringLiteral("shop_combo_group_name"), zk::tr(QStringLiteral("shopp_combo_group_name")),
                                           AppIcon::localOffer, *name, 32);
    AppTextField* minField = shopFormText(QStringLiteral("shop_combo_group_min"), zk::tr(QStringLiteral("shopp_og_min")),
                                          AppIcon::pushPin, *min);
    AppTextField* maxField = shopFormText(QStringLiteral("shop_combo_group_max"), zk::tr(QStringLiteral("shopp_og_max")),
                                          AppIcon::pushPin, *max);
    QPushButton* ok = shopFormConfirm(QStringLiteral("shop_combo_group_ok"));
    AppFormSheet* sheet = shopFormSheet(
        QStringLiteral("shop_combo_group_sheet"),
        zk::tr(adding ? QStringLiteral("shopp_combo_group_add") : QStringLiteral("shopp_combo_group_edit")),
        {nameField, minField, maxField,
         cv::flagRow(QStringLiteral("shop_combo_group_repeat"), zk::tr(QStringLiteral("shopp_combo_repeat")), repeat)},
        ok);
    // Capturing by value copies the group and language behind the reference parameters, which may
    // be gone by the time of the click. It also keeps the controllers and the flag alive.
    QObject::connect(ok, &QPushButton::clicked, sheet, [=] {
        // The original group goes along with the typed values, since the form covers just part of
        // it: one language of the name, the two limits and the repeat flag.
        const std::optional<Json> result =
            shopComboGroupAccept(group, lang, name->value(), min->value(), max->value(), *repeat);
        // The accept step gives no reason for a refusal, so one general message appears on the
        // name field, even when a limit was at fault.
        if (!result) {
            nameField->setErrorText(zk::tr(QStringLiteral("shopp_combo_err")));
            return;
        }
        sheet->finish(std::any(*result));
    });
    return sheet;
}

// Unlike the group sheet, the accept step here does not get the original item: the answer is made
// from the quantity, price and two switches alone. Whoever receives it must still know which item
// it belongs to.
AppFormSheet* shopComboItemSheet(const Json& item, const QString& cur) {
    auto qty = std::make_shared<TextController>(cv::rd::str(cv::rd::at(item, "qty")));
    // The stored price is turned into input text for this currency, and the same currency goes to
    // shopComboItemAccept() to read it back; the two must match.
    auto price = std::make_shared<TextController>(ShopMoney::input(cv::rd::str(cv::rd::at(item, "add_price")), cur));
    auto opts = std::make_shared<bool>(cv::rd::flag(cv::rd::at(item, "with_opts")));
    auto dflt = std::make_shared<bool>(cv::rd::flag(cv::rd::at(item, "dflt")));
    AppTextField* qtyField = shopFormText(QStringLiteral("shop_combo_item_qty"), zk::tr(QStringLiteral("shopp_qty")),
                                          AppIcon::inventory, *qty);
    AppTextField* priceField = shopFormText(QStringLiteral("shop_combo_item_price"),
                                            zk::tr(QStringLiteral("shopp_og_add_price"), {{QStringLiteral("cur"), cur}}),
                                            AppIcon::creditCard, *price);
    QPushButton* ok = shopFormConfirm(QStringLiteral("shop_combo_item_ok"));
    AppFormSheet* sheet = shopFormSheet(
        QStringLiteral("shop_combo_item_sheet"), zk::tr(QStringLiteral("shopp_combo_item_edit")),
        {qtyField, priceField,
         cv::flagRow(QStringLiteral("shop_combo_item_opts"), zk::tr(QStringLiteral("shopp_combo_with_opts")), opts, 2),
         cv::flagRow(QStringLiteral("shop_combo_item_dflt"), zk::tr(QStringLiteral("shopp_og_default")), dflt)},
        ok);
    QObject::connect(ok, &QPushButton::clicked, sheet, [=] {
        const std::optional<Json> result = shopComboItemAccept(qty->value(), price->value(), cur, *opts, *dflt);
        // The sheet stays open for correction, with the message on the quantity field whichever
        // value was refused.
        if (!result) {
            qtyField->setErrorText(zk::tr(QStringLiteral("shopp_combo_item_err")));
            return;
        }
        sheet->finish(std::any(*result));
    });
    return sheet;
}

ShopComboEditor::ShopComboEditor(ShopProductEdit& product, QString lang, QString cur, std::function<void()> onChanged,
                                 ShopComboPorts ports, QWidget* parent)
    : QWidget(parent) {
    // These defaults copy lang and cur, so they must be set before both strings are moved into the
    // model below; afterwards they would capture moved-from strings.
    if (!ports.groupSheet) ports.groupSheet = [lang](Json group) { return cv::answerOf(shopComboGroupSheet(group, lang)); };
    if (!ports.itemSheet) ports.itemSheet = [cur](Json item) { return cv::answerOf(shopComboItemSheet(item, cur)); };
    if (!ports.pick)
        ports.pick = [this](QString prefix, AppSelectOptions<QString> options, QString title, std::optional<QString> hint) {
            // The picker answers with a whole option, but the port promises just its value;
            // leaving the picker gives an empty optional.
            return mapTask(pickSelectOption<QString>(this, prefix, options, title, std::nullopt, hint),
                           [](std::optional<AppSelectOption<QString>> o) {
                               return o ? std::optional<QString>(o->value) : std::optional<QString>();
                           });
        };
    m_model = new ShopComboModel(product, std::move(lang), std::move(cur), std::move(onChanged), std::move(ports), this);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    // The signal covers later changes; the direct call below draws the groups already in the
    // product.
    connect(m_model, &ShopComboModel::rowsChanged, this, &ShopComboEditor::rebuild);
    rebuild();
}

// Redraws everything, because handlers and object names hold positions. If group 0 is removed, old
// group 1 becomes group 0, and a row kept from before would act on the wrong group.
void ShopComboEditor::rebuild() {
    shopFormClear(m_col);
    const Json& groups = m_model->groups();
    for (int gi = 0; gi < int(groups.size()); ++gi) {
        const Json& g = groups[std::size_t(gi)];
        const QString n = QString::number(gi);
        // The divider goes above each group but the first, so three groups get two dividers and
        // the list does not open with a line.
        if (gi > 0) {
            auto* gap = new QWidget;
            gap->setFixedHeight(24);
            auto* v = new QVBoxLayout(gap);
            v->setContentsMargins(0, 0, 0, 0);
            v->addWidget(new AppDivider);
            m_col->addWidget(gap);
        }
        // Tapping the header edits the group, while the delete button placed inside it removes the
        // group.
        auto* head = new AppTapRow([this, gi] { m_model->editGroup(gi); });
        head->setObjectName(QStringLiteral("shop_combo_group_") + n);
        auto* hh = new QHBoxLayout(head);
        hh->setContentsMargins(0, 8, 0, 4);
        auto* texts = new QVBoxLayout;
        QLabel* name = shopFormLine(shopComboGroupName(g, m_model->lang()), "", 2, 14);
        // font() hands out a font that is changed separately, so it has to be set again to take
        // effect.
        QFont f = name->font();
        f.setWeight(QFont::DemiBold);
        name->setFont(f);
        texts->addWidget(name);
        texts->addWidget(shopFormLine(shopComboGroupRule(g), "faint", 2));
        hh->addLayout(texts, 1);
        hh->addWidget(shopFormDelete(QStringLiteral("shop_combo_group_del_") + n, [this, gi] { m_model->removeGroup(gi); }));
        m_col->addWidget(head);
        // Read directly rather than through the lookup helper, so a group is expected to carry an
        // "items" list, even if it is empty.
        const Json& items = g["items"];
        for (int ii = 0; ii < int(items.size()); ++ii) {
            // The separator keeps names unique: item 12 of group 1 gives "1_12" and item 2 of
            // group 11 gives "11_2", which would both be "112" without it.
            const QString id = n + QLatin1Char('_') + QString::number(ii);
            m_col->addWidget(cv::indented(shopFormRow(
                QStringLiteral("shop_combo_item_") + id, AppIcon::inventory, shopComboItemTitle(items[std::size_t(ii)]),
                shopComboItemSubtitle(items[std::size_t(ii)], m_model->cur()),
                shopFormDelete(QStringLiteral("shop_combo_item_del_") + id, [this, gi, ii] { m_model->removeItem(gi, ii); }),
                [this, gi, ii] { m_model->editItem(gi, ii); }, 2)));
        }
        // Stands after the item loop, so a group without items still offers a way to add the first
        // one.
        m_col->addWidget(cv::indented(shopFormAction(QStringLiteral("shop_combo_item_add_") + n,
                                                     zk::tr(QStringLiteral("shopp_combo_item_add")), AppIcon::plus, true,
                                                     [this, gi] { m_model->addItem(gi); })));
    }
    // Index -1 asks the model for a new group instead of an existing one.
    m_col->addWidget(shopFormAction(QStringLiteral("shop_combo_group_add"), zk::tr(QStringLiteral("shopp_combo_group_add")),
                                    AppIcon::plus, true, [this] { m_model->editGroup(-1); }));
}

}  // namespace zk
