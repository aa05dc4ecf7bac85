/*
 * Draws the region editor as a column that is cleared and rebuilt from its model on each redraw,
 * and builds the postcode sheet that adds ranges. Edits go from a field or button to
 * ShopRegionEditModel, which reports the new list to the page; the page can give it back through
 * setRegions(). Edits of tree nodes are queued, because the rebuild they cause may delete the
 * widget whose handler is still running. The sheet keeps its input in a shared ShopZipForm, so the
 * text doesn't depend on the widgets showing it.
 */
#include "page_parts/shop/ship/ui/shop_region_editor.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/ship/shop_ship_actions.h"
#include "services/shop/ship/shop_ship_texts.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/location_services.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/typed_number.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_region_editor_detail {

// A dense row: a leading glyph, a text of its own colour with an optional
// faint line under it, and a trailing button.
QWidget* denseRow(const QString& key, AppIcon icon, const char* iconRole, QLabel* text, QLabel* hint,
                  QWidget* trailing) {
    auto* row = new QWidget;
    row->setObjectName(key);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(12);
    auto* lead = new QLabel;
    // Just "warning" is told apart; any other role, such as the "faint" of the postcode rows,
    // gives the muted colour.
    const QColor color = QLatin1String(iconRole) == QLatin1String("warning") ? presentThemeColor().warnText()
                                                                             : presentThemeColor().muted();
    lead->setPixmap(AppIcons::pixmap(icon, color, 20, lead->devicePixelRatioF()));
    lead->setAlignment(Qt::AlignTop);
    h->addWidget(lead, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addWidget(text);
    if (hint) col->addWidget(hint);
    h->addLayout(col, 1);
    if (trailing) h->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QString countryLabel(const QString& code) {
    return shopRegionCountryLabel(code);
}

}  // namespace shop_region_editor_detail

ShopRegionEditor::ShopRegionEditor(ShopRegionEditorArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    setObjectName(m_args.keyPrefix + QStringLiteral("region_editor"));
    ShopRegionEditorPorts ports = m_args.ports;
    // The standard ports step in only when all three are empty. If a caller sets even one, its set
    // is used as it is, and the model copes with the gaps: no zipSheet means adding does nothing,
    // no confirmRemove means removal without a question, no toast means silence.
    if (!ports.zipSheet && !ports.confirmRemove && !ports.toast) ports = shopRegionEditorPorts();
    m_model = new ShopRegionEditModel(m_args.regions, m_args.onChanged, std::move(ports), m_args.index, this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    // The off rows follow the tree: a node that vanished from it moves there.
    if (DictService* service = dictService())
        service->revision().changes(this, [this](quint64) {
            // Posted to the event loop, so the column is rebuilt after the revision's notification
            // has returned. With this as context, a call still waiting is dropped when the editor
            // is destroyed.
            QMetaObject::invokeMethod(
                this, [this] { redraw(); }, Qt::QueuedConnection);
        });
    redraw();
}

// Takes the page's list without calling onChanged, so a page that answers a change with this call
// doesn't start a loop.
void ShopRegionEditor::setRegions(QList<ShopShipRegion> regions) {
    m_args.regions = regions;
    m_model->setRegions(std::move(regions));
    redraw();
}

QWidget* ShopRegionEditor::dictField() {
    AppDictFieldArgs a;
    a.dictName = LocationRegions::dictName();
    a.multi = true;
    a.values = m_model->dictIds();
    a.pickParent = true;
    a.label = zk::tr(QStringLiteral("shopship_region_pick"));
    a.icon = AppIcon::globe;
    a.enabled = m_args.enabled;
    a.key = m_args.keyPrefix + QStringLiteral("dict");
    // A disabled field gets no change handler at all.
    if (m_args.enabled) {
        QPointer<ShopRegionEditModel> model = m_model;
        // Queued: the new list rebuilds the page, and with it this field.
        a.onChangedMulti = [model](const QStringList& picked) {
            // The pointer is checked now and again when the queued call runs, since the page may
            // have replaced the editor in between.
            if (model)
                QMetaObject::invokeMethod(
                    model,
                    [model, picked] {
                        if (model) model->setDict(picked);
                    },
                    Qt::QueuedConnection);
        };
    }
    return new AppDictField(std::move(a));
}

// Builds the column from top to bottom: tree field, switched-off nodes, clear action, postcode
// ranges, add action, error. A disabled editor still shows its rows and the error but gets no
// delete, clear or add buttons.
void ShopRegionEditor::redraw() {
    namespace d = shop_region_editor_detail;
    shopFormClear(m_column);
    const QString& prefix = m_args.keyPrefix;
    const bool on = m_args.enabled;
    m_column->addWidget(dictField());
    for (const ShopShipRegion& off : m_model->offs()) {
        QLabel* text = shopFormLine(shopRegionText(off, m_model->tree()), "warning", 2, 14);
        QLabel* hint = shopFormLine(zk::tr(QStringLiteral("shopship_region_off_hint")), "faint", 2);
        QWidget* del = nullptr;
        if (on) {
            QPointer<ShopRegionEditModel> model = m_model;
            // The id is copied because off belongs to a list that lives only for this loop, while
            // the handler lives as long as its button.
            const QString id = off.r;
            del = shopFormDelete(prefix + QStringLiteral("off_del_") + off.r, [model, id] {
                // Queued, as the removal can rebuild the column and delete the button that is
                // being clicked.
                if (model)
                    QMetaObject::invokeMethod(
                        model,
                        [model, id] {
                            if (model) model->removeOff(id);
                        },
                        Qt::QueuedConnection);
            });
        }
        m_column->addWidget(
            d::denseRow(prefix + QStringLiteral("off_") + off.r, AppIcon::place, "warning", text, hint, del));
    }
    // Offered only while the tree field has picks; switched-off nodes or postcodes alone don't
    // bring it up.
    if (on && !m_model->dictIds().isEmpty()) {
        QPointer<ShopRegionEditModel> model = m_model;
        m_column->addWidget(shopFormAction(prefix + QStringLiteral("clear"),
                                           zk::tr(QStringLiteral("shopship_region_clear")), AppIcon::removeCircle,
                                           false, [model] {
                                               if (model)
                                                   QMetaObject::invokeMethod(
                                                       model,
                                                       [model] {
                                                           // Clearing is a pick of nothing and takes the same
                                                           // path as the field's own picks.
                                                           if (model) model->setDict({});
                                                       },
                                                       Qt::QueuedConnection);
                                           }));
    }
    const QList<ShopShipRegion> zips = m_model->zips();
    // The loop index is both part of the object names and the argument of removeZip(), so the rows
    // must keep the order of zips(). Names move up after a removal: once row 0 is gone, the former
    // row 1 is drawn as row 0.
    for (int i = 0; i < zips.size(); ++i) {
        auto* text = new ElidedLabel(shopRegionText(zips.at(i), m_model->tree()));
        text->setFont(KitTextScale::sized(text->font(), 14));
        QWidget* del = nullptr;
        if (on) {
            QPointer<ShopRegionEditModel> model = m_model;
            del = shopFormDelete(prefix + QStringLiteral("del_") + QString::number(i), [model, i] {
                if (model) model->removeZip(i);
            });
        }
        m_column->addWidget(d::denseRow(prefix + QStringLiteral("row_") + QString::number(i), AppIcon::mail, "faint",
                                        text, nullptr, del));
    }
    if (on) {
        QPointer<ShopRegionEditModel> model = m_model;
        const QString caption = m_args.caption;
        m_column->addWidget(shopFormAction(prefix + QStringLiteral("add_zip"),
                                           zk::tr(QStringLiteral("shopship_zip_add")), AppIcon::plus, true,
                                           [model, caption] {
                                               if (model) model->addZip(caption);
                                           }));
    }
    if (m_args.error && !m_args.error->isEmpty()) {
        QLabel* err = shopFormLine(*m_args.error, "danger", 3);
        err->setObjectName(prefix + QStringLiteral("err"));
        m_column->addWidget(err);
    }
}

namespace shop_region_editor_detail {

// Digits only, at most 10, one line, the numeric keyboard. Kept as typed: what
// is no postcode shows the error at once and the form refuses it.
AppTextField* zipField(const QString& key, const QString& label, AppIcon icon, TextController& text,
                       const QString& error) {
    AppTextFieldArgs a;
    // The controller is borrowed from the form, so the typed text survives when this field is
    // deleted and built again. The form must outlive the field.
    a.controller = &text;
    a.label = label;
    a.icon = AppIcons::themed(icon);
    a.validator = [](const QString& typed) { return wholeNumberError(typed, WholeNumberRule{.maxDigits = 10}); };
    a.errorText = error;
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    // The hint merely picks the on-screen keyboard and doesn't stop other characters from a
    // hardware keyboard or a paste, hence the validator.
    if (QLineEdit* edit = f->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return f;
}

// The sheet's fields, drawn again after every change in place of the last ones.
class ZipFields : public QWidget {
public:
    // Shares ownership of the form, whose controllers the text fields point to. The subscriptions
    // are tied to this widget and are made once here, not in redraw(), which would add another
    // pair on each run.
    explicit ZipFields(std::shared_ptr<ShopZipForm> form) : m_form(std::move(form)) {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(16);
        // Once tried, the from field's error follows both bounds as they are typed.
        m_form->from().text().changes(this, [this](const QString&) { schedule(); });
        m_form->to().text().changes(this, [this](const QString&) { schedule(); });
        redraw();
    }

    // Runs at the start and after a change of country. The new fields attach to the same
    // controllers, so both bounds keep their text.
    void redraw() {
        shopFormClear(m_column);
        AppSelectFieldArgs<QString> c;
        for (const QString& code : shopRegionCountries()) c.options.push_back({code, countryLabel(code), {}, {}, {}});
        c.value = m_form->country();
        c.label = zk::tr(QStringLiteral("loc_country"));
        c.icon = AppIcon::globe;
        c.key = QStringLiteral("shopship_zip_country");
        c.keyPrefix = QStringLiteral("shopship_zip_country_");
        c.onChanged = [this](const QString& code) {
            m_form->setCountry(code);
            // Queued because redraw() removes the select field whose callback this is.
            QMetaObject::invokeMethod(
                this, [this] { redraw(); }, Qt::QueuedConnection);
        };
        m_column->addWidget(new AppSelectField<QString>(std::move(c)));
        const QString error = m_form->errorText();
        // One message serves both bounds and is shown here, even when the upper bound is at fault;
        // the second field below gets an empty error.
        m_from = zipField(QStringLiteral("shopship_zip_from"), zk::tr(QStringLiteral("shopship_zip_from")),
                          AppIcon::arrowForward, m_form->from(), error);
        m_column->addWidget(m_from);
        m_column->addWidget(zipField(QStringLiteral("shopship_zip_to"), zk::tr(QStringLiteral("shopship_zip_to")),
                                     AppIcon::arrowDownward, m_form->to(), QString()));
    }

    // Only the from field's error follows the typing; the inputs stay.
    void schedule() {
        // Waits until the controller has finished telling its listeners. Updating just the
        // message, instead of calling redraw(), keeps the field being typed in, along with its
        // focus and cursor.
        QMetaObject::invokeMethod(
            this, [this] { refreshError(); }, Qt::QueuedConnection);
    }
    void refreshError() {
        if (!m_from) return;
        m_from->setErrorText(m_form->errorText());
    }

private:
    std::shared_ptr<ShopZipForm> m_form;
    QVBoxLayout* m_column = nullptr;
    QPointer<AppTextField> m_from;
};

}  // namespace shop_region_editor_detail

// The fields and the confirm handler share one form, which lives until both have let go of it.
// Nothing is opened here; the caller does that.
AppFormSheet* shopZipSheet(const QString& caption) {
    namespace d = shop_region_editor_detail;
    auto form = std::make_shared<ShopZipForm>();
    auto* fields = new d::ZipFields(form);
    QPushButton* ok = shopFormConfirm(QStringLiteral("shopship_zip_ok"));
    AppFormSheet* sheet = shopFormSheet(QStringLiteral("shopship_zip_sheet"),
                                        zk::tr(QStringLiteral("shopship_zip_add")), {fields}, ok, caption);
    QPointer<AppFormSheet> guard = sheet;
    QPointer<d::ZipFields> shown = fields;
    QObject::connect(ok, &QPushButton::clicked, sheet, [guard, shown, form] {
        const std::optional<ShopShipRegion> zip = form->confirm();
        // A refused confirm leaves the sheet open. confirm() has marked the form as tried, so the
        // refresh now has a message to show and later typing updates it.
        if (!zip) {
            if (shown) shown->refreshError();
            return;
        }
        // The answer must hold a plain ShopShipRegion, the type openShopZipSheet() asks for;
        // wrapping the optional itself would put a different type into the std::any.
        if (guard) guard->finish(std::any(*zip));
    });
    return sheet;
}

// Returns the task for the sheet's answer; a sheet dismissed without one gives none, which the
// model takes as no change.
QCoro::Task<std::optional<ShopShipRegion>> openShopZipSheet(QString caption) {
    return overlayAnswerAs<ShopShipRegion>(AppFormSheet::open(shopZipSheet(caption)));
}

ShopRegionEditorPorts shopRegionEditorPorts() {
    ShopRegionEditorPorts p;
    p.zipSheet = &openShopZipSheet;
    // The action passed along is empty because the model removes the range itself once the answer
    // is yes.
    p.confirmRemove = [](QString text) { return shopConfirmRemove(windowDialogs(), std::move(text), [] {}); };
    p.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    return p;
}

}  // namespace zk
