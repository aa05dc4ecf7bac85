// The platform library's start-up in the composed app against the library
// peer: the shop's media signer signs a catalogue entry's pictures for staff
// through the library client, and a key that is not the entry's stays unsigned.
#include "app/startup/ui/app_composition.h"
#include "peer/admin_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/media/shop_media_signer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_library_admin_wiring_test {

// Asks for two picture keys in one refresh under the first entry's id, where the second key
// belongs to another entry, then compares what the signer holds with what the peer recorded. The
// fixture installs the admin and library peers, and the signer comes from the composed app, so the
// request ends at the peer's sign path.
constexpr const char* kStaffSn = "10001";

class ShopLibraryAdminWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        admin.install(peer);
        library.install(peer);
    }

    peer::AdminPeer admin;
    // Takes the address of admin, so admin has to stay declared above it; members are destroyed in
    // reverse order, which lets library go first.
    peer::ShopLibraryAdminPeer library{&admin, nullptr, &shop.catalog, &shop.clones, &shop.media};
};

TEST_F(ShopLibraryAdminWiringTest, StaffSeeCatalogueEntryPicturesSignedOnlyForTheirEntry) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    const peer::CatalogPeer::Entry* own = nullptr;
    const peer::CatalogPeer::Entry* other = nullptr;
    for (const peer::CatalogPeer::Entry& e : shop.catalog.entries()) {
        // Entries without pictures are passed over, as first() is called on both picture lists
        // below and needs a non-empty list.
        if (e.pictures.isEmpty()) continue;
        (own ? other : own) = &e;
        if (other) break;
    }
    ASSERT_TRUE(own && other);
    ShopMediaSigner& signer = find<ShopServices>().mediaSigner();
    ShopMediaRef ref;
    ref.catalog = true;
    ref.admin = true;
    ref.productid = own->catalogid;
    const QString mine = own->pictures.first();
    const QString foreign = other->pictures.first();
    test::await(signer.refresh(ref, {mine, foreign}));

    ASSERT_TRUE(signer.held(mine).has_value());
    EXPECT_FALSE(signer.held(mine)->url.isEmpty());
    EXPECT_FALSE(signer.held(foreign).has_value());
    // With entries A and B, the request names A and carries both keys: A's key must land in
    // signedKeys and B's in refusedKeys.
    EXPECT_EQ(library.signedKeys, QStringList{mine});
    EXPECT_EQ(library.refusedKeys, QStringList{foreign});
    ASSERT_FALSE(library.bodies.value(QStringLiteral("/admin/shop/catalog/sign")).isEmpty());
    EXPECT_EQ(library.bodies.value(QStringLiteral("/admin/shop/catalog/sign")).first()["catalogid"], toStd(own->catalogid));
}

}  // namespace shop_library_admin_wiring_test
}  // namespace zk
