// The industry template editor in the composed app: the library's pages bag
// opens a template, staff rename and save it through the real client, and
// opening it again shows the new name.
#include "app/startup/app_extensions.h"
#include "app/startup/ui/app_composition.h"
#include "core/uncaught_error.h"
#include "peer/admin_peer.h"
#include "peer/shop_industry_peer.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace shop_industry_wiring_test {

constexpr const char* kStaffSn = "10001";

class ShopIndustryWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        admin.install(peer);
        shop.clones.seedDemo();  // the listed templates merchants open a store from
        industries.install(peer);
    }
    const ShopLibraryPages* pages() {
        for (const std::unique_ptr<ExtensionBag>& b : find<AppExtensions>().windowBags)
            if (auto* found = dynamic_cast<const ShopLibraryPages*>(b.get())) return found;
        return nullptr;
    }
    // The visible field of that name once it shows text.
    QLineEdit* filled(const QString& name) {
        QLineEdit* found = nullptr;
        test::spinUntil([&] {
            found = nullptr;
            for (QLineEdit* w : window->findChildren<QLineEdit*>(name))
                if (w->isVisible() && !w->text().isEmpty()) found = w;
            return found != nullptr;
        });
        return found;
    }

    peer::AdminPeer admin;
    peer::ShopIndustryPeer industries{&admin, nullptr, &shop, &shop.clones};
};

TEST_F(ShopIndustryWiringTest, ATemplateOpenedFromTheLibraryIsRenamedSavedAndReopenedWithTheNewName) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(shop.clones.templates.isEmpty());
    const QString id = shop.clones.templates.first().industryid;
    const ShopLibraryPages* bag = pages();
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(bag->openIndustryTemplate);

    runDetached(bag->openIndustryTemplate(id), QStringLiteral("industry template"));
    QLineEdit* name = filled(QStringLiteral("shoplib_ind_name_en"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Corner florist"));
    auto* save = enabled<QPushButton>(QStringLiteral("shoplib_ind_save"));
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(test::spinUntil([&] {
        const peer::ShopIndustryPeer::Staffed* t = industries.staffed(id);
        return t && t->name.value("en", std::string()) == "Corner florist";
    }, 10000));
    // Listed already: what merchants open a store from follows at once.
    EXPECT_EQ(shop.clones.templates.first().name, QStringLiteral("Corner florist"));
    EXPECT_EQ(industries.staffed(id)->doc.value("x_server", Json()), (Json{{"kept", true}}));

    runDetached(bag->openIndustryTemplate(id), QStringLiteral("industry template again"));
    ASSERT_TRUE(test::spinUntil([&] {
        int shownNames = 0;
        for (QLineEdit* w : window->findChildren<QLineEdit*>(QStringLiteral("shoplib_ind_name_en")))
            if (w->isVisible() && w->text() == QStringLiteral("Corner florist")) ++shownNames;
        return shownNames >= 1 && industries.bodies[QStringLiteral("/admin/shop/industry/get")].size() >= 3;
    }, 10000));
}

}  // namespace shop_industry_wiring_test
}  // namespace zk
