// The editor's section groups and sheets as a user sees them, in the English
// pack and both skins (ZK_TEST_SHOTS, docs/screens/shop/editing): every group
// lays out with its rows, none collapses to nothing.
#include "features/shop/editing/ui/shop_edit_sec_codes_view.h"
#include "features/shop/editing/ui/shop_edit_sec_combo_view.h"
#include "features/shop/editing/ui/shop_edit_sec_inputs_view.h"
#include "features/shop/editing/ui/shop_edit_sec_locs_view.h"
#include "features/shop/editing/ui/shop_edit_sec_options_view.h"
#include "features/shop/editing/ui/shop_edit_sec_sale_view.h"
#include "page_parts/shop/editing/ui/shop_attr_field.h"

#include "core/registry.h"
#include "core/translator.h"
#include "models/shop/common/shop_product_edit.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_shots_test_detail {

// Reads the app's English language file, so the pictures show real texts with their real lengths.
// A missing or unreadable file does not stop the test: the pack stays empty and each text appears
// as its key.
class EnglishPack : public Translator {
public:
    EnglishPack() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        // parseJson may give nothing for a broken file; the empty object keeps m_pack something
        // that find() can search.
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        // An entry that is not text is treated like a missing one, because get<std::string>()
        // would throw on it.
        if (it == m_pack.end() || !it->is_string()) return key;
        QString text = toQString(it->get<std::string>());
        // Placeholders are written as "@" and the parameter's name: with n set to 3, "@n left"
        // becomes "3 left".
        for (auto p = params.constBegin(); p != params.constEnd(); ++p) text.replace(QLatin1Char('@') + p.key(), p.value());
        return text;
    }

private:
    Json m_pack = Json::object();
};

// A product filled so that each section has something to draw: all the capabilities the sections
// ask for, and data with both plain and special rows. The ids used here must fit the library and
// the locations set up in the test.
ShopProductEdit sample() {
    QList<ShopCapEffective> caps;
    for (const char* c : {"schedule", "kyc_gate", "age_gate", "buy_code", "first_order", "unit", "dlv_express",
                          "dlv_pickup", "dlv_local", "locs", "options", "combo", "inputs"})
        caps.append({QString::fromLatin1(c), true});
    ShopProductEdit p(QStringLiteral("7"), {}, caps);
    p.productid = QStringLiteral("100");
    p.unit = QStringLiteral("kg");
    p.qty.scale = 1;
    p.qty.min = QStringLiteral("0.5");
    p.qty.step = QStringLiteral("0.5");
    // 5 is 4 + 1, two kinds ticked at once, where 4 is pickup.
    p.deliveries = 5;
    // Online and location 11 are chosen. The test also loads location 12, so the picture has a row
    // without a tick.
    p.locs = {QStringLiteral("0"), QStringLiteral("11")};
    // The two codes show different rows: one saved under id 31 with its text empty and 12 of 100
    // uses taken, and one with id "0" that still carries its text.
    p.sale = Json{{"on_ms", 1'767'258'000'000}, {"kyc", 1}, {"age", 18}, {"first", "merchant"},
                  {"codes", Json::array({Json{{"codeid", "31"}, {"code", ""}, {"uses_max", 100}, {"used", 12}},
                                         Json{{"codeid", "0"}, {"code", "SPRING24"}, {"uses_max", 0}}})}};
    ShopSpecDim size;
    size.dimid = QStringLiteral("40");
    for (const char* v : {"41", "42"}) {
        ShopSpecValue value;
        value.valid = QString::fromLatin1(v);
        // Comparing with QLatin1String compares the characters; a plain == between two char
        // pointers would compare addresses.
        value.name = ShopLabels({{QStringLiteral("en"), v == QLatin1String("41") ? QStringLiteral("S") : QStringLiteral("M")}});
        size.values << value;
    }
    p.specs = {size};
    ShopSku s, m;
    s.skuid = QStringLiteral("9");
    s.spec = {{QStringLiteral("40"), QStringLiteral("41")}};
    m.skuid = QStringLiteral("10");
    m.spec = {{QStringLiteral("40"), QStringLiteral("42")}};
    p.skus = {s, m};
    // Group 1 applies to all SKUs and group 2 to SKU 9 alone, so both subtitles appear. Group 3 of
    // the test's library stays unattached and leaves something to add.
    p.optgroups = {Json{{"ogid", "1"}, {"skus", Json::array()}}, Json{{"ogid", "2"}, {"skus", Json::array({"9"})}}};
    // The first group asks for exactly one item, and its second item is the default with an extra
    // price. The second group allows none to two with repeats, and its item has neither a label
    // nor a SKU of this product, so it shows how a row without a known name looks.
    p.combo = Json{{"groups", Json::array({Json{{"cgid", "1"}, {"name", Json{{"en", "Main"}}}, {"min_n", 1}, {"max_n", 1},
                                                {"items", Json::array({Json{{"skuid", "9"}, {"qty", "1"}, {"add_price", "0"},
                                                                            {"_label", "Noodle soup · S"}},
                                                                       Json{{"skuid", "10"}, {"qty", "1.5"}, {"add_price", "250"},
                                                                            {"dflt", true}, {"_label", "Noodle soup · M"}}})}},
                                           Json{{"cgid", "2"}, {"name", Json{{"en", "Drink"}}}, {"min_n", 0}, {"max_n", 2},
                                                {"repeat", true}, {"items", Json::array({Json{{"skuid", "77"}, {"qty", "1"}}})}}})}};
    // A required text input without a price and an optional date input with one, so each subtitle
    // part is drawn once.
    p.inputs = {Json{{"inid", "1"}, {"type", "text"}, {"label", Json{{"en", "Name on the cake"}}}, {"required", true}},
                Json{{"inid", "2"}, {"type", "date"}, {"label", Json{{"en", "Delivery day"}}}, {"add_price", "500"}}};
    return p;
}

// Puts a bold heading over a section. The layout makes the heading and the body children of the
// returned widget, so deleting that one widget frees them all; the caller must own it or add it to
// a layout.
QWidget* titled(const QString& title, QWidget* body) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 12, 16, 12);
    auto* head = new QLabel(title);
    QFont f = head->font();
    f.setWeight(QFont::DemiBold);
    head->setFont(f);
    col->addWidget(head);
    col->addWidget(body);
    return w;
}

}  // namespace shop_edit_sec_shots_test_detail

using namespace shop_edit_sec_shots_test_detail;

// Sets up the global state the widgets draw from, the translator and the themes, and takes it down
// again. The widgets have to be built between SetUp and TearDown.
class ShopEditSecShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is given a pointer to a member of this fixture, so TearDown must unbind it
        // before the fixture is destroyed.
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        // The style sheet belongs to the whole application and would otherwise change the look of
        // widgets in later tests of the same process.
        qApp->setStyleSheet(QString());
    }
    // Takes ownership of the widget, lays it out at a fixed width, checks its height and saves a
    // picture for the given skin. The pointer must not be used after the call.
    void grab(QWidget* w, const QString& name, Skins s) {
        std::unique_ptr<QWidget> owned(w);
        // The first size is a guess from the size hint before showing. Once the widget is shown
        // and its events have run, styles and layouts are in place, and the hint is read again for
        // the final height.
        w->resize(420, w->sizeHint().height());
        w->show();
        QCoreApplication::processEvents();
        // A sheet scrolls its body: give it the height it would fill at most.
        w->resize(420, qobject_cast<AppFormSheet*>(w) ? 760 : w->sizeHint().height());
        // Lets the second resize reach the layouts, so the picture is taken at the final size.
        QCoreApplication::processEvents();
        // A section that collapsed to its heading and margins would come out very low; this
        // catches it even though a picture could still be saved.
        EXPECT_GT(w->height(), 60) << name.toStdString();
        // The skin is part of the file name, otherwise the dark pass would write over the light
        // pictures.
        const QString file = shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }

    EnglishPack texts;
};

TEST_F(ShopEditSecShotsTest, SectionGroupsAndSheets) {
    // The options section is given a lambda that refers to this list, so it is declared outside
    // the loop and outlives the widgets of both passes.
    const std::optional<QList<ShopOptGroup>> lib = [] {
        QList<ShopOptGroup> out;
        for (const char* id : {"1", "2", "3"}) {
            ShopOptGroup g;
            g.ogid = QString::fromLatin1(id);
            g.name = ShopLabels({{QStringLiteral("en"), id == QLatin1String("1") ? QStringLiteral("Toppings")
                                                       : id == QLatin1String("2") ? QStringLiteral("Spice level")
                                                                                  : QStringLiteral("Sauces")}});
            out << g;
        }
        return out;
    }();
    // A coroutine, as the locations editor expects, but it finishes without waiting. It captures
    // nothing, so nothing it uses can go away before it runs.
    auto locations = []() -> QCoro::Task<QList<ShopLocation>> {
        ShopLocation a, b;
        a.locationid = QStringLiteral("11");
        a.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Main street")}});
        b.locationid = QStringLiteral("12");
        b.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Harbour branch")}});
        co_return QList<ShopLocation>{a, b};
    };
    for (Skins skin : {Skins::light, Skins::dark}) {
        if (Themes* themes = tryFind<Themes>()) themes->updateTheme(skin);
        const ThemeData& theme = themeDataOf(skin);
        // Palette and style sheet are set before any widget of this pass is built, so the size
        // hints already follow the skin.
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
        // A fresh product for each skin. The editors work on p by reference, and each grab()
        // deletes its widgets before the pass ends, so none outlives it.
        ShopProductEdit p = sample();

        ShopField colour;
        colour.key = QStringLiteral("colour");
        colour.label = QStringLiteral("Colour");
        colour.type = QStringLiteral("multi");
        colour.required = true;
        // The first number of an option is the one the value refers to: the value 3, 5 below ticks
        // Red and Blue and leaves Green open.
        colour.options = {{3, 1, QStringLiteral("Red")}, {5, 1, QStringLiteral("Blue")}, {6, 1, QStringLiteral("Green")}};
        ShopField weight;
        weight.key = QStringLiteral("net");
        weight.label = QStringLiteral("Net weight");
        weight.type = QStringLiteral("number");
        weight.unit = QStringLiteral("kg");
        ShopField organic;
        organic.key = QStringLiteral("organic");
        organic.label = QStringLiteral("Organic");
        organic.type = QStringLiteral("bool");
        auto* attrs = new QWidget;
        auto* ac = new QVBoxLayout(attrs);
        // Each value is wrapped as Json so that the three pairs have the same type, which a braced
        // list in a for loop needs. The three fields cover a multiple choice, a number with a unit
        // and a switch.
        for (auto [field, value] : {std::pair{colour, Json::array({3, 5})}, std::pair{weight, Json("0.75")},
                                    std::pair{organic, Json(true)}}) {
            ShopAttrFieldArgs a;
            a.field = field;
            a.value = value;
            a.keyPrefix = QStringLiteral("shop_attr_");
            ac->addWidget(new ShopAttrField(std::move(a)));
        }
        grab(titled(QStringLiteral("Attributes"), attrs), QStringLiteral("shop_edit_attrs"), skin);

        // Three sections share one picture. Their container has no margins of its own because
        // titled() already adds some to each section.
        auto* groups = new QWidget;
        auto* gc = new QVBoxLayout(groups);
        gc->setContentsMargins(0, 0, 0, 0);
        gc->addWidget(titled(QStringLiteral("Option groups"),
                             new ShopOptionsSection(p, [&lib]() -> const std::optional<QList<ShopOptGroup>>& { return lib; },
                                                    "en", "en", [] {}, {})));
        gc->addWidget(titled(QStringLiteral("Combo"), new ShopComboEditor(p, "en", "USD", [] {}, {})));
        // Two inputs with a limit of 10, so the editor can still offer to add one.
        gc->addWidget(titled(QStringLiteral("Buyer inputs"), new ShopInputsEditor(p, "en", "USD", 10, [] {})));
        grab(groups, QStringLiteral("shop_edit_options_combo_inputs"), skin);

        auto* counting = new QWidget;
        auto* cc = new QVBoxLayout(counting);
        cc->setContentsMargins(0, 0, 0, 0);
        cc->addWidget(titled(QStringLiteral("Unit and quantity"),
                             new ShopUnitSection(p, "en", QString(), {}, std::nullopt, std::nullopt, [] {})));
        cc->addWidget(titled(QStringLiteral("Delivery"), new ShopDeliveriesEditor(p, [] {})));
        // The pointer is kept just for the wait below; titled() puts the editor into a layout,
        // which then owns it.
        auto* locs = new ShopLocsEditor(p, locations, "en", "en", [] {});
        cc->addWidget(titled(QStringLiteral("Where it is sold"), locs));
        // The editor loads its locations by itself, and the rows appear when the load has ended.
        // Without this wait the picture could show the section before its rows exist.
        ASSERT_TRUE(spinUntil([&] { return locs->findChild<QWidget*>(QStringLiteral("shop_edit_loc_12")) != nullptr; }));
        grab(counting, QStringLiteral("shop_edit_unit_dlv_locs"), skin);

        grab(titled(QStringLiteral("Sale"), new ShopSaleSection(p, {})), QStringLiteral("shop_edit_sale"), skin);

        grab(shopCodeSheet(100, true), QStringLiteral("shop_code_sheet"), skin);
        // The second group, since it has the less common settings: optional, up to two, with
        // repeats.
        grab(shopComboGroupSheet(p.combo->at("groups")[1], "en"), QStringLiteral("shop_combo_group_sheet"), skin);
        // The second item of the first group fills the most fields: quantity 1.5, an extra price
        // of 250 (2.50 in USD) and the default mark.
        grab(shopComboItemSheet(p.combo->at("groups")[0]["items"][1], "USD"), QStringLiteral("shop_combo_item_sheet"), skin);
        // The date input, so the sheet shows limit fields other than the single one of a text
        // input.
        grab(shopInputSheet(p.inputs[1], "en", "USD"), QStringLiteral("shop_input_sheet"), skin);
        // SKU 9 is selected and 10 is not, so the sheet shows one ticked and one open box.
        grab(shopOgSkusSheet(p, {QStringLiteral("9")}, "en"), QStringLiteral("shop_og_skus_sheet"), skin);
    }
}

}  // namespace zk::test
