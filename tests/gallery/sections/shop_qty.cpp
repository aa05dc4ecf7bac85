#include "gallery/gallery_section.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"

ZK_GALLERY_SECTION(shop_qty, "Shop quantity") {
    auto* page = new SectionPage(QStringLiteral("Shop quantity"));
    auto stepper = [](zk::ShopStepperKind kind, const QString& value, zk::ShopQtyRule rule, const QString& key) {
        zk::ShopQtyStepperArgs a;
        a.value = value;
        a.kind = kind;
        a.rule = std::move(rule);
        a.keyPrefix = key;
        // The owner passes every change back, as a page does.
        auto self = std::make_shared<zk::ShopQtyStepper*>(nullptr);
        a.onChanged = [self](const QString& v) { (*self)->setValue(v); };
        *self = new zk::ShopQtyStepper(a);
        return *self;
    };
    zk::ShopQtyRule whole;
    zk::ShopQtyRule capped;
    capped.max = QStringLiteral("5");
    zk::ShopQtyRule weight;
    weight.scale = 2;
    weight.min = QStringLiteral("0.5");
    weight.step = QStringLiteral("0.25");
    page->addRow(QStringLiteral("Stepper: 3; at the cap 5 (plus off); 1.25 kg steps of 0.25"),
                 {stepper(zk::ShopStepperKind::stepper, QStringLiteral("3"), whole, QStringLiteral("a_")),
                  stepper(zk::ShopStepperKind::stepper, QStringLiteral("5"), capped, QStringLiteral("b_")),
                  stepper(zk::ShopStepperKind::stepper, QStringLiteral("1.25"), weight, QStringLiteral("c_"))});
    page->addRow(QStringLiteral("Cart kinds: qty at 0 (plus alone), qty at 2, direct at 1"),
                 {stepper(zk::ShopStepperKind::qty, QStringLiteral("0"), whole, QStringLiteral("d_")),
                  stepper(zk::ShopStepperKind::qty, QStringLiteral("2"), whole, QStringLiteral("e_")),
                  stepper(zk::ShopStepperKind::direct, QStringLiteral("1"), whole, QStringLiteral("f_"))});
    zk::ShopQtyFieldArgs f;
    f.value = QStringLiteral("12");
    f.label = QStringLiteral("Stock");
    f.keyPrefix = QStringLiteral("g_");
    page->add(QStringLiteral("Field with its unit"), new zk::ShopQtyField(f));
    zk::ShopQtyFieldArgs bad = f;
    bad.min = QStringLiteral("5");
    bad.max = QStringLiteral("3");
    bad.keyPrefix = QStringLiteral("h_");
    page->add(QStringLiteral("Field whose maximum is below its minimum"), new zk::ShopQtyField(bad));
    return page;
}
