// The store's libraries as a user sees them, in the English pack and both
// skins (ZK_TEST_SHOTS, docs/screens/shop/editing): the option-group page with
// a re-review notice and its sheet with a refused option name, the
// custom-field page and the sheet of a choice field for two store sections.
#include "features/shop/editing/ui/shop_library_views.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace zk::shop_library_shots_test {

// Renders the library pages and sheets with real texts and themes and saves each as a picture. The
// fixture registers the translator and the themes before a widget is built, since the views look
// them up, and takes them out again afterwards. For each skin the test sets the theme, builds
// fresh data, drives the page or sheet into the state to show, and hands the widget to grab(),
// which saves and deletes it. Scripted ports supply the data, so no server is needed.
class LibEnglishPack : public Translator {
public:
    // If the pack can't be opened or parsed, it stays an empty object and the pictures show the
    // bare keys.
    LibEnglishPack() {
        QFile f(test::dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        // A key that is missing, or whose entry is not a text, is shown as itself. Without the
        // type check, get() would throw on such an entry.
        if (it == m_pack.end() || !it->is_string()) return key;
        QString text = toQString(it->get<std::string>());
        // Placeholders are written as @ and the parameter's name: with n set to 3, "@n" becomes
        // "3".
        for (auto p = params.constBegin(); p != params.constEnd(); ++p) text.replace(QLatin1Char('@') + p.key(), p.value());
        return text;
    }

private:
    Json m_pack = Json::object();
};

ShopLabels en(const char* text) { return ShopLabels({{QStringLiteral("en"), QString::fromUtf8(text)}}); }

QList<ShopOptGroup> groups(ShopLocalNumbers& numbers) {
    QList<ShopOptGroup> out;
    const auto group = [&](const char* id, const char* name, qint64 pick, qint64 inUse,
                           QList<std::pair<const char*, const char*>> options) {
        ShopOptGroup g;
        g.ogid = QString::fromLatin1(id);
        g.version = QStringLiteral("4");
        g.name = en(name);
        g.pick = pick;
        // The limit follows the pick: 3 for "Toppings" with pick 2, 1 for "Sugar" with pick 1.
        g.maxN = pick == 2 ? 3 : 1;
        g.inUse = inUse;
        for (const auto& [n, price] : options) {
            g.options.append(ShopOption2::make(numbers));
            g.options.last().name = en(n);
            g.options.last().addPrice = QString::fromLatin1(price);
        }
        // Relies on a non-empty list of options, as first() must not be called on an empty one.
        g.options.first().dflt = true;
        out << g;
    };
    group("401", "Sugar", 1, 3, {{"Less", "0"}, {"Normal", "0"}});
    // The prices are minor units, so "150" is 1.50, and "Oat foam" brings a negative surcharge
    // into the picture.
    group("402", "Toppings", 2, 1, {{"Pearls", "150"}, {"Jelly", "120"}, {"Oat foam", "-50"}});
    return out;
}

// Two fields that differ in what they show: one left at the default kind and scope, and one
// required choice with options, limited to two sections.
QList<ShopCField> fields() {
    ShopCField note;
    note.cfid = QStringLiteral("301");
    note.label = en("Gift note");
    note.inUse = 12;
    ShopCField grind;
    grind.cfid = QStringLiteral("302");
    grind.type = QStringLiteral("single");
    grind.label = en("Grind");
    grind.required = true;
    grind.inUse = 4;
    // These ids must match sections the sheet's port returns below, because the field stores ids
    // without names.
    grind.apply = Json{{"sections", Json::array({"501", "502"})}};
    grind.options = {Json{{"id", 1}, {"name", Json{{"en", "Whole bean"}}}, {"state", 1}},
                     Json{{"id", 2}, {"name", Json{{"en", "Espresso"}}}, {"state", 1}}};
    return {note, grind};
}

ShopManage store() {
    ShopManage s;
    s.merchantid = QStringLiteral("1001");
    s.lang = QStringLiteral("en");
    s.currency = QStringLiteral("MYR");
    s.my.rel = 1;
    return s;
}

class ShopLibraryShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry gets a pointer to the fixture's own member, so TearDown must unbind it
        // before the fixture is destroyed.
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        // The style sheet belongs to the application, not to a widget, and would otherwise carry
        // over into later tests.
        qApp->setStyleSheet(QString());
    }
    // Takes ownership of the widget and deletes it on return, so the caller must not use it or its
    // children afterwards.
    void grab(QWidget* w, const QString& name, Skins s, int height) {
        std::unique_ptr<QWidget> owned(w);
        w->resize(420, height);
        w->show();
        // Layout and polish run through posted events, so the event loop has to turn before the
        // widget has its final look.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Catches a view that collapsed to almost nothing, which would still save as a valid
        // picture.
        EXPECT_GT(w->height(), 60) << name.toStdString();
        const QString file = test::shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }

    LibEnglishPack texts;
};

TEST_F(ShopLibraryShotsTest, BothLibrariesAndTheirSheets) {
    // Everything is built anew for each skin, after palette and style sheet are set, so no widget
    // carries the look of the skin before.
    for (Skins skin : {Skins::light, Skins::dark}) {
        if (Themes* themes = tryFind<Themes>()) themes->updateTheme(skin);
        const ThemeData& theme = themeDataOf(skin);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
        ShopLocalNumbers numbers;
        const QList<ShopOptGroup> og = groups(numbers);

        ShopLibPagePorts<ShopOptGroup> p;
        // The list is captured by value, so the port does not depend on the local variable.
        p.load = [og](QString) -> QCoro::Task<QList<ShopOptGroup>> { co_return og; };
        p.sheet = [](std::optional<ShopOptGroup>) -> QCoro::Task<std::optional<qint64>> { co_return 3; };
        auto* ogPage = new ShopOptGroupPage(p, store());
        // This also fills the list: a finished sheet makes the page reload, so no separate load()
        // is needed.
        test::await(ogPage->edit(std::nullopt));  // a save that sent three products back to review
        auto* ogView = new ShopOptGroupView(*ogPage, QStringLiteral("en"));
        // The view holds the page by reference. Making the page its child lets grab() delete both
        // together.
        ogPage->setParent(ogView);
        // Checked before the picture, since a missing notice would otherwise just give a plausible
        // but wrong image.
        ASSERT_NE(ogView->findChild<QWidget*>(QStringLiteral("shop_rereview")), nullptr);
        grab(ogView, QStringLiteral("shop_og_page"), skin, 420);

        auto form = std::make_unique<ShopOgForm>(og[1], QStringLiteral("en"), QStringLiteral("MYR"), numbers);
        // Index 1 of "Toppings" is "Jelly", so its name is the input shown as refused.
        form->blocked = QStringLiteral("options[1].name");
        // The ports stay empty because the sheet is only displayed; a save would need them.
        auto* ogSheet = new ShopOgSheet({}, QStringLiteral("1001"), std::move(form));
        grab(shopOgSheetView(ogSheet), QStringLiteral("shop_og_sheet"), skin, 1100);

        const QList<ShopCField> cf = fields();
        ShopLibPagePorts<ShopCField> c;
        c.load = [cf](QString) -> QCoro::Task<QList<ShopCField>> { co_return cf; };
        auto* cfPage = new ShopCustomFieldPage(c, store());
        test::await(cfPage->load());
        auto* cfView = new ShopCustomFieldView(*cfPage, QStringLiteral("en"));
        cfPage->setParent(cfView);
        grab(cfView, QStringLiteral("shop_cf_page"), skin, 360);

        ShopCfSheetPorts more;
        more.sections = [](QString) -> QCoro::Task<QList<ShopSection>> {
            // The field uses 501 and 502, so "Gift boxes" is the one section not yet chosen.
            ShopSection coffee, breakfast, gifts;
            coffee.sectionid = QStringLiteral("501");
            coffee.name = en("Coffee");
            breakfast.sectionid = QStringLiteral("502");
            breakfast.name = en("Breakfast");
            gifts.sectionid = QStringLiteral("503");
            gifts.name = en("Gift boxes");
            co_return QList<ShopSection>{coffee, breakfast, gifts};
        };
        auto* cfSheet = new ShopCfSheet({}, QStringLiteral("1001"), std::make_unique<ShopCfForm>(cf[1], QStringLiteral("en")),
                                        std::move(more));
        AppFormSheet* sheet = shopCfSheetView(cfSheet, QStringLiteral("en"));
        // The sections arrive through a task after the sheet is built, so the test waits for the
        // control that adds one. A picture taken at once could lack that part.
        ASSERT_TRUE(test::spinUntil([&] { return sheet->findChild<QWidget*>(QStringLiteral("shop_cf_sec_add")) != nullptr; }));
        grab(sheet, QStringLiteral("shop_cf_sheet"), skin, 1100);
    }
}

}  // namespace zk::shop_library_shots_test
