/*
 * Fills the table of section builders that the product editor uses to draw its form. Each builder
 * takes the editor and a parent, reads the edited product and returns a widget, or null when the
 * section has nothing to show. Inputs write into the editor's product, directly or through editor
 * methods, and touch() reports the change; relayout() is added where the section's own rows depend
 * on what changed. Most callbacks hold a QPointer to the editor, since a widget or an opened page
 * can call back late. The helpers above build the shared pieces: stacks, error states, pictures
 * and attribute inputs.
 */
#include "features/shop/editing/ui/shop_edit_sec_all.h"

#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/editing/shop_edit_sec_desc.h"
#include "features/shop/editing/shop_edit_sec_fields.h"
#include "features/shop/editing/shop_edit_sec_options.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "features/shop/editing/ui/shop_edit_sec_combo_view.h"
#include "features/shop/editing/ui/shop_edit_sec_inputs_view.h"
#include "features/shop/editing/ui/shop_edit_sec_locs_view.h"
#include "features/shop/editing/ui/shop_edit_sec_options_view.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "features/shop/editing/ui/shop_edit_sec_sale_view.h"
#include "page_parts/shop/editing/ui/shop_attr_field.h"
#include "page_parts/shop/editing/ui/shop_media_grid.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "widgets/dict_options.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_edit_sec_all_detail {

// The store's language, which the sections pass along with the interface language from uiLang();
// the two can differ.
QString lang(const ShopProductEditController& e) { return e.store().lang; }
QString uiLang(const ShopProductEditController& e) {
    // Falls back to "zh" when the editor was given no uiLang callback.
    return e.deps().uiLang ? e.deps().uiLang() : QStringLiteral("zh");
}

// The children come without a parent; adding them to the layout makes them children of the new
// widget, so they are deleted with it.
QWidget* stack(QWidget* parent, const QList<QWidget*>& children, int spacing = 16) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    for (QWidget* c : children) col->addWidget(c);
    return w;
}

QWidget* errorState(const QString& key, const QString& message, std::function<void()> retry) {
    AppErrorStateArgs a;
    a.message = message;
    a.compact = true;
    a.onRetry = std::move(retry);
    auto* e = new AppErrorState(std::move(a));
    e->setObjectName(key);
    return e;
}

// A stored picture: the record the editor knows for the key, else the block's own values.
AppBlockMediaBuilder imageOf(ShopProductEditController& editor, const ShopMediaPorts& ports) {
    // The builder is kept by the grid and runs later, so it holds a guarded pointer to the editor
    // and its own copy of ports.
    QPointer<ShopProductEditController> guard(&editor);
    return [guard, ports](QWidget* parent, const AppEditBlockPtr& block, const QString& key) -> QWidget* {
        ShopMediaImageArgs a;
        // The editor's record is preferred because it can hold more than the block does.
        if (guard && guard->mediaByKey().contains(block->key)) {
            a.media = guard->mediaByKey().value(block->key);
        } else {
            // The stand-alone record carries just three values: the block's key, the key passed in
            // as th, and the kind, 2 for a video and 1 for anything else.
            ShopMedia m;
            m.k = block->key;
            m.th = key;
            m.t = block->isVideo() ? 2 : 1;
            a.media = m;
        }
        // The owner names the draft of this product, and its productid is empty while the editor
        // has no product. If the editor is gone, the picture is built without an owner.
        if (guard) {
            a.merchantid = guard->store().merchantid;
            a.productid = guard->product() ? guard->product()->productid : QString();
            ShopMediaRef owner;
            owner.merchantid = a.merchantid;
            owner.productid = a.productid;
            owner.draft = true;
            a.owner = owner;
        }
        a.ports = ports;
        a.radius = 8;
        return new ShopMediaImage(std::move(a), parent);
    };
}

// The picture input of an image attribute over its own editor, seeded once from the value.
QWidget* imageInput(ShopProductEditController& editor, const ShopMediaPorts& ports, const QString& editorKey,
                    const QString& key, bool custom) {
    // The block editor belongs to the product editor and is looked up by editorKey, so a rebuilt
    // section gets back the one for the same key.
    AppBlockEditing& editing = editor.imageEditor(editorKey);
    QMap<QString, ShopMedia> known = editor.mediaByKey();
    // Requires a product: it is dereferenced here without a test, and the section builders return
    // before this point when there is none.
    shopEditSeedImages(editing, shopEditAttrValue(*editor.product(), key, custom), known);
    QPointer<ShopProductEditController> guard(&editor);
    AppBlockEditing* e = &editing;
    return new ShopMediaGrid(editing, imageOf(editor, ports), std::nullopt, [guard, e, key, custom] {
        // Checked before e is read, since e is a plain pointer to something obtained from the
        // editor.
        if (!guard || !guard->product()) return;
        const Json value = shopEditImagesValue(*e);
        // Writes only a real difference. A notification that leaves the pictures as they were,
        // such as one that merely repeats the stored value, does not mark the product as changed.
        if (value == shopEditAttrValue(*guard->product(), key, custom)) return;
        shopEditSetAttr(*guard->product(), key, custom, value);
        guard->touch();
    });
}

// One attribute input; the value lives in values (the product's attrs, or its "c" map).
QWidget* attrInput(ShopProductEditController& editor, const ShopEditSectionDeps& deps, const ShopField& field,
                   const QString& path, const QString& prefix, bool custom) {
    const ShopMediaPorts& ports = deps.mediaPorts;
    QPointer<ShopProductEditController> guard(&editor);
    ShopAttrFieldArgs a;
    a.field = field;
    // The value is read once, when the input is built; later edits flow the other way, through
    // onChanged.
    a.value = shopEditAttrValue(*editor.product(), field.key, custom);
    // The error is looked up under path, for example "attrs.size" for a template field and
    // "attrs.c.7" for a custom field with the id 7.
    a.error = shopEditAttrError(*editor.product(), editor.tpl(), field.key, custom, editor.err(path));
    a.keyPrefix = prefix;
    // Copied because the callbacks outlive field, which may refer to a temporary made for this
    // call.
    const QString key = field.key;
    // Pictures are built on demand by the field through this builder. The "c." in the editor key
    // keeps a custom field and a template field with the same key from sharing one block editor.
    if (field.type == QLatin1String("image")) {
        ShopProductEditController* e = &editor;
        a.imageBuilder = [e, ports, key, custom] {
            return imageInput(*e, ports, custom ? QStringLiteral("c.") + key : key, key, custom);
        };
    }
    // Needs the resource port as well; without it the field gets no resourceBuilder and is left to
    // ShopAttrField alone.
    if (field.type == QLatin1String("resource") && deps.resourceField) {
        ShopResAttrFieldArgs r;
        r.merchantid = editor.store().merchantid;
        r.rkind = field.rkind;
        r.label = shopAttrLabel(field);
        // A null value is left unset, so the picker can tell "nothing chosen" from a value.
        if (!a.value.is_null()) r.value = a.value;
        r.onChanged = [guard, key, custom](std::optional<Json> value) {
            if (!guard || !guard->product()) return;
            // No value is stored as a null Json, which is how clearing the choice reaches the
            // product.
            shopEditSetAttr(*guard->product(), key, custom, value.value_or(Json()));
            guard->touch();
        };
        r.error = a.error.value_or(QString());
        // A field locked by its definition is shown but cannot be changed.
        r.enabled = !field.locked;
        // Ends in an underscore so that names can be added behind it: the custom field 7 gives
        // "shop_res_attr_c_7_", a template field size "shop_res_attr_size_".
        r.keyPrefix = (custom ? QStringLiteral("shop_res_attr_c_") : QStringLiteral("shop_res_attr_")) + key + QLatin1Char('_');
        a.resourceBuilder = [build = deps.resourceField, r]() -> QWidget* {
            // The port may decline by returning null; a line naming the field then takes its
            // place, so the attribute does not vanish without a word.
            if (QWidget* w = build(nullptr, r)) return w;
            return shopFormLine(zk::tr(QStringLiteral("shopp_attr_unsupported"), {{QStringLiteral("name"), r.label}}),
                                "muted", 2, 13);
        };
    }
    // The common path for values the field edits itself. The product is tested again at the time
    // of the call, because it was only known to exist when the input was built.
    a.onChanged = [guard, key, custom](const Json& value) {
        if (!guard || !guard->product()) return;
        shopEditSetAttr(*guard->product(), key, custom, value);
        guard->touch();
    };
    auto* input = new ShopAttrField(std::move(a));
    auto* box = new QWidget;
    // Template and custom fields get different box names, "shop_attr_box_size" against
    // "shop_cf_box_7", so equal keys do not collide.
    box->setObjectName((custom ? QStringLiteral("shop_cf_box_") : QStringLiteral("shop_attr_box_")) + key);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(input);
    return box;
}

}  // namespace shop_edit_sec_all_detail

namespace sad = shop_edit_sec_all_detail;

// The builders run after this function has returned, so those that need deps capture their own
// copy of it.
void shopEditFillSections(ShopEditSections& s, ShopEditSectionDeps deps) {
    s.media = [deps](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        // The product is null until the editor has one, and every section returns null in that
        // case.
        if (!editor.product()) return nullptr;
        auto* grid = new ShopMediaGrid(editor.media(), sad::imageOf(editor, deps.mediaPorts), editor.err(QStringLiteral("media")), {}, parent);
        return grid;
    };

    s.category = [](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        if (!p) return nullptr;
        // The error takes the field's place only when there is no tree at all. A failed reload
        // with an older tree still in hand goes on with that tree.
        if (!editor.catTree() && editor.state().get().catFailed)
            return sad::errorState(QStringLiteral("shop_edit_category_error"), zk::tr(QStringLiteral("sys_load_failed")),
                                   [&editor] { editor.reloadCatTree(); });
        // The ids open for choosing are worked out once here and used twice: for the field's
        // options and for the picker's filter, so both follow the same set.
        const QSet<QString> open = shopOpenCategoryIds(editor.catTree());
        DictOptionArgs args;
        args.filter = [open](const DictItem& item) { return open.contains(item.id); };
        AppSelectFieldArgs<QString> a;
        // The dictionary is needed to show and pick names. It is requested only if the service
        // exists and has no tree yet, and the field is built without waiting for it.
        if (dictService() && !dictService()->tree(QStringLiteral("shop_category"))) startDictLoad(QStringLiteral("shop_category"));
        a.options = shopEditCategoryOptions(p->category, open, editor.catTree() ? &*editor.catTree() : nullptr);
        a.value = p->category;
        a.label = zk::tr(QStringLiteral("shopp_category"));
        a.icon = AppIcon::category;
        a.key = QStringLiteral("shop_edit_category");
        a.keyPrefix = QStringLiteral("dict-");
        a.errorText = editor.err(QStringLiteral("category"));
        QPointer<ShopProductEditController> guard(&editor);
        // Copied so that the picker can be opened later without going through p.
        const QString current = p->category;
        a.pickOne = [args, current](QWidget* ctx) {
            return pickDictItem(ctx, QStringLiteral("shop_category"), zk::tr(QStringLiteral("shopp_category")), args, current);
        };
        a.onChanged = [guard](const QString& id) {
            // The choice goes through the controller instead of into p->category, so the editor
            // can handle what follows from a new category.
            if (guard) guard->pickCategory(id);
        };
        auto* field = new AppSelectField<QString>(std::move(a));
        field->setParent(parent);
        return field;
    };

    s.storeSections = [](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        if (!p) return nullptr;
        QList<QWidget*> rows{shopFormLine(zk::tr(QStringLiteral("shopp_sections")), "faint", 1)};
        QPointer<ShopProductEditController> guard(&editor);
        const QList<ShopEditSectionRow> listed = shopEditSectionRows(*p, editor.storeSections(), sad::uiLang(editor), sad::lang(editor));
        for (const ShopEditSectionRow& r : listed) {
            // The row's callback keeps its own id, as listed is gone once the section is built.
            const QString id = r.id;
            rows << shopFormRow(QStringLiteral("shop_edit_section_") + id, AppIcon::listAlt, r.name, QString(),
                                shopFormDelete(QStringLiteral("shop_edit_section_del_") + id, [guard, id] {
                                    if (!guard || !guard->product()) return;
                                    // removeAll() also clears a section that was entered twice.
                                    guard->product()->sections.removeAll(id);
                                    // The rows and the offered options are computed when the
                                    // section is built, so the section must be laid out again for
                                    // the removal to show.
                                    guard->relayout();
                                    guard->touch();
                                }),
                                {});
        }
        const AppSelectOptions<QString> offered =
            shopEditSectionsOffered(*p, editor.storeSections(), sad::uiLang(editor), sad::lang(editor));
        // With nothing left to offer, the add field is left out and only the chosen rows remain.
        if (!offered.empty()) {
            AppSelectFieldArgs<QString> a;
            a.options = offered;
            a.label = zk::tr(QStringLiteral("shopp_section_add"));
            a.sheetTitle = zk::tr(QStringLiteral("shopp_sections"));
            a.icon = AppIcon::plus;
            a.key = QStringLiteral("shop_edit_section_add");
            a.keyPrefix = QStringLiteral("shop_edit_section_opt_");
            a.onChanged = [guard](const QString& id) {
                if (!guard || !guard->product()) return;
                guard->product()->sections << id;
                // Needed for the same reason as after a removal: the new row and the shorter
                // choice appear only when the section is built again.
                guard->relayout();
                guard->touch();
            };
            rows << new AppSelectField<QString>(std::move(a));
        }
        if (const auto e = editor.err(QStringLiteral("sections"))) rows << shopFormError(*e);
        QWidget* w = sad::stack(parent, rows, 4);
        w->setObjectName(QStringLiteral("shop_edit_sections"));
        return w;
    };

    s.requiredAttrs = [deps](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        // The template depends on the category, so without one there are no required attributes to
        // ask for.
        if (!p || p->category.isEmpty()) return nullptr;
        // Tested before the fields are read, so a failed template shows an error with a retry and
        // not an empty section.
        if (editor.state().get().tplFailed) {
            return sad::errorState(QStringLiteral("shop_edit_tpl_error"), zk::tr(QStringLiteral("shopp_tpl_failed")),
                                   [&editor] { editor.retry(); });
        }
        QList<QWidget*> rows;
        for (const ShopField& f : shopEditTplFields(editor.tpl(), true))
            rows << sad::attrInput(editor, deps, f, QStringLiteral("attrs.") + f.key, QStringLiteral("shop_attr_"), false);
        // No required fields means no section, which is why an empty stack is not returned.
        return rows.isEmpty() ? nullptr : sad::stack(parent, rows);
    };

    s.attrs = [deps](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        if (!p) return nullptr;
        QList<QWidget*> rows;
        // Hints stand above the inputs and are drawn as warnings; they do not stop the fields
        // below from being built.
        for (const QString& hint : shopEditProductHints(*p, editor.tpl())) {
            AppNoticeArgs n;
            n.icon = AppIcon::info;
            n.message = hint;
            n.warn = true;
            rows << new AppNotice(n);
        }
        for (const ShopField& f : shopEditTplFields(editor.tpl(), false))
            rows << sad::attrInput(editor, deps, f, QStringLiteral("attrs.") + f.key, QStringLiteral("shop_attr_"), false);
        // The capability decides on the error row and the manage action; the custom fields
        // themselves come from what shopEditCfApplicable() selects for this product.
        const bool cfOn = p->capOn(QStringLiteral("cfields"));
        if (cfOn && !editor.cfLib())
            rows << sad::errorState(QStringLiteral("shop_edit_cf_error"), zk::tr(QStringLiteral("sys_load_failed")),
                                    [&editor] { editor.reloadCfLib(); });
        if (editor.cfLib())
            for (const ShopCField& cf : shopEditCfApplicable(*p, *editor.cfLib()))
                rows << sad::attrInput(editor, deps, shopEditCfField(cf, sad::uiLang(editor), sad::lang(editor)),
                                       QStringLiteral("attrs.c.") + cf.cfid, QStringLiteral("shop_cf_"), true);
        if (cfOn && deps.cfieldLibrary) {
            QPointer<ShopProductEditController> guard(&editor);
            // The store is copied, so the library page can be opened without asking the editor for
            // it at that time.
            const ShopManage store = editor.store();
            rows << shopFormAction(QStringLiteral("shop_edit_cf_manage"), zk::tr(QStringLiteral("shopp_cf_manage")),
                                   AppIcon::tune, false, [deps, store, guard] {
                                       // The library is read again after the page, because fields
                                       // may have been added or changed there. The guard is tested
                                       // once more, as the editor can be closed in the meantime.
                                       shopEditAfterPage([deps, store] { return deps.cfieldLibrary(store); }, guard.data(),
                                                         [guard] {
                                                             if (guard) guard->reloadCfLib();
                                                         });
                                   });
        }
        // Null only when the capability is off as well; with it on, the section is kept even
        // without rows.
        if (rows.isEmpty() && !cfOn) return nullptr;
        return sad::stack(parent, rows);
    };

    s.options = [deps](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        if (!p) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        ShopOptionsPorts ports;
        ports.reload = [guard] {
            if (guard) guard->reloadOgLib();
        };
        // The library port stays unset when the host provides no page for it, and the section can
        // test that.
        if (deps.optGroupLibrary) {
            const ShopManage store = editor.store();
            ports.library = [deps, store] { return deps.optGroupLibrary(store); };
        }
        auto* w = new ShopOptionsSection(
            *p, [guard]() -> const std::optional<QList<ShopOptGroup>>& { return guard->ogLib(); }, sad::uiLang(editor),
            sad::lang(editor), [guard] { if (guard) guard->touch(); }, std::move(ports), parent);
        return w;
    };

    s.combo = [deps](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        if (!p) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        // Listing and reading other products come from the host's ports, so the combo section
        // itself knows no service.
        ShopComboPorts ports;
        ports.list = deps.products;
        ports.get = deps.product;
        return new ShopComboEditor(*p, sad::lang(editor), editor.currency(), [guard] { if (guard) guard->touch(); },
                                   std::move(ports), parent);
    };

    s.inputs = [](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        if (!p) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        // The most inputs allowed comes from the product's own limits, not from a constant here.
        return new ShopInputsEditor(*p, sad::lang(editor), editor.currency(), p->limits.inputsMax,
                                    [guard] { if (guard) guard->touch(); }, {}, parent);
    };

    s.desc = [deps](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        // Without a page to edit in, the rows would have nothing to open, so the whole section is
        // left out.
        if (!p || !deps.descPage) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        ShopProductEditController* e = &editor;
        // Made without a parent because the widget that will own it does not exist yet; see
        // setParent() below.
        auto* model = new ShopDescModel(
            *p, sad::lang(editor),
            [deps, e](QString lang, QList<ShopDescBlock> blocks, bool main) { return deps.descPage(*e, lang, blocks, main); },
            [guard] {
                if (!guard) return;
                guard->touch();
                // The rows show the number of blocks, a text fixed when they are built, so it
                // changes only with a new layout.
                guard->relayout();
            });
        QList<QWidget*> rows;
        for (const QString& lang : shopDescLangs(sad::lang(editor))) {
            // One row per language, each with its own count: a language with 3 blocks shows 3, one
            // without any shows 0.
            const QString n = QString::number(shopDescBlocks(*p, lang).size());
            rows << shopFormAction(QStringLiteral("shop_edit_desc_") + lang,
                                   zk::trCountOf(QStringLiteral("shopp_desc_row"),
                                          {{QStringLiteral("lang"), shopDescLangName(lang)}, {QStringLiteral("n"), n}}),
                                   AppIcon::article, false, [model, lang] { model->edit(lang); });
        }
        if (const auto err = editor.err(QStringLiteral("desc"))) rows << shopFormError(*err);
        QWidget* w = sad::stack(parent, rows, 0);
        // From here the model lives as long as the section. The rows hold a plain pointer to it
        // and are children of the same widget.
        model->setParent(w);
        return w;
    };

    s.unit = [](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        if (!p) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        // The unit name is typed as text and goes to the controller through setUnitNameText(); the
        // other edits are reported by touch(). The name and the quantity rules have separate
        // errors, "unit_name" and "qty".
        return new ShopUnitSection(*p, sad::lang(editor), editor.unitNameText(),
                                   [guard](const QString& text) { if (guard) guard->setUnitNameText(text); },
                                   editor.err(QStringLiteral("unit_name")), editor.err(QStringLiteral("qty")),
                                   [guard] { if (guard) guard->touch(); }, parent);
    };

    s.deliveries = [](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        // A product for which no delivery rows apply gets no section.
        if (!p || shopDeliveryRows(*p).isEmpty()) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        return new ShopDeliveriesEditor(*p, [guard] { if (guard) guard->touch(); }, parent);
    };

    s.locs = [deps](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        if (!p || !deps.locations) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        const QString merchantid = editor.store().merchantid;
        // The merchant id is bound here, so the editor below can load the places without knowing
        // the store.
        auto load = [deps, merchantid] { return deps.locations(merchantid); };
        return new ShopLocsEditor(*p, load, sad::uiLang(editor), sad::lang(editor), [guard] { if (guard) guard->touch(); },
                                  parent);
    };

    s.sale = [](ShopProductEditController& editor, QWidget* parent) -> QWidget* {
        ShopProductEdit* p = editor.product();
        // The section itself says whether it would be empty, so the condition stays next to the
        // code that draws it.
        if (!p || ShopSaleSection::empty(*p)) return nullptr;
        QPointer<ShopProductEditController> guard(&editor);
        ShopSaleSectionArgs a;
        a.onChanged = [guard] {
            if (guard) guard->touch();
        };
        return new ShopSaleSection(*p, std::move(a), parent);
    };
}

}  // namespace zk
