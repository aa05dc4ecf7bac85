#include "gallery/gallery_section.h"
#include "core/translator.h"
#include "page_parts/shop/editing/ui/shop_cap_param_form.h"

namespace zk::gallery::shop_cap_param_form_gallery {

QList<zk::ShopParamDecl> decls() {
    const zk::Json schema = zk::parseJsonOrThrow(QByteArray(R"([
        {"key":"max_n","type":"int","name":"Most per order","default":5,"min":1,"max":99,"hint":"Counted per buyer"},
        {"key":"rate","type":"decimal","name":"Surcharge","unit":"%","scale":2,"max":"30"},
        {"key":"auto","type":"bool","name":"Confirm by itself","default":true},
        {"key":"size","type":"enum","name":"Box size","options":[{"value":1,"name":"Small"},{"value":2,"name":"Large"}]},
        {"key":"days","type":"set","name":"Delivery days","default":[1,2],
         "options":[{"value":1,"name":"Mon"},{"value":2,"name":"Tue"},{"value":3,"name":"Wed"}]},
        {"key":"zones","type":"list","name":"Zones","default":["a"]},
        {"key":"owner_note","type":"text","name":"Owner's note","store_only":true},
        {"key":"tint","type":"colour","name":"Tint"}])"));
    QList<zk::ShopParamDecl> out;
    for (const zk::Json& d : schema) out << zk::ShopParamDecl::fromJson(d);
    return out;
}

// A form that takes back every change, as its caller does.
zk::ShopCapParamForm* form(zk::Json values, QMap<QString, QString> errors, const QString& prefix) {
    zk::ShopCapParamFormArgs a;
    a.decls = decls();
    a.values = std::move(values);
    a.errors = std::move(errors);
    a.keyPrefix = prefix;
    auto self = std::make_shared<zk::ShopCapParamForm*>(nullptr);
    a.onChanged = [self](zk::Json next) {
        zk::ShopCapParamFormArgs again = (*self)->args();
        again.values = std::move(next);
        (*self)->setArgs(std::move(again));
    };
    *self = new zk::ShopCapParamForm(std::move(a));
    (*self)->setMinimumWidth(300);
    return *self;
}

}  // namespace zk::gallery::shop_cap_param_form_gallery

ZK_GALLERY_SECTION(shop_cap_param_form, "Capability parameter form") {
    namespace g = zk::gallery::shop_cap_param_form_gallery;
    auto* page = new SectionPage(QStringLiteral("Capability parameter form"));
    const zk::Json set = {{"max_n", 0},
                          {"rate", "12.505"},
                          {"auto", false},
                          {"size", 2},
                          {"days", zk::Json::array({1, 3})},
                          {"zones", zk::Json::array({"a", "b", "c"})}};
    page->addRow(QStringLiteral("Every type unset (defaults shown), and set with the check's messages"),
                 {g::form(zk::Json::object(), {}, QStringLiteral("unset_")),
                  g::form(set,
                          {{QStringLiteral("max_n"), zk::tr(QStringLiteral("shopparam_err_range"),
                                                            {{QStringLiteral("min"), QStringLiteral("1")},
                                                             {QStringLiteral("max"), QStringLiteral("99")}})},
                           {QStringLiteral("rate"),
                            zk::tr(QStringLiteral("shopparam_err_decimal"), {{QStringLiteral("n"), QStringLiteral("2")}})}},
                          QStringLiteral("set_"))});
    return page;
}
