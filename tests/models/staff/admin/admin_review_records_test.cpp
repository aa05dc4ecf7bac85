/*
 * Checks the records an admin reviews, for entities, identity checks and licences, and the gate
 * that decides whether a verdict may be given. Entity and identity details are read strictly,
 * throwing an error whose text names the first broken field; licence details drop or default what
 * does not fit. The details then tell which image slots are required, and the gate compares those
 * slots with the state of each image. The gate tests build their details through the same readers,
 * so a broken reader fails there too.
 */
#include "models/staff/admin/admin_entity_detail.h"
#include "models/staff/admin/admin_kyc_detail.h"
#include "models/staff/admin/admin_license_detail.h"
#include "models/staff/admin/admin_review_gate.h"

#include <gtest/gtest.h>

namespace zk {

namespace admin_review_records_test {

Json j(const std::string& text) { return Json::parse(text); }

// The base of the entity cases: a detail that reads; each case merges its fields over it.
Json entityBase() {
    return j(R"({"instid":"12","sn":"1001","attempts":1,"rep_self":1,"files":{"lic_1":"t1"}})");
}

// Returns the text of the error, or "" when the read went through, which is why "" in the tables
// means accepted. Only std::runtime_error is caught; anything else leaves the helper and fails the
// test.
template <typename Read>
std::string errorOf(Read&& read) {
    try {
        read();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Lists the files as slot=token in the order the detail holds them, so a comparison covers the
// order as well as the content.
QString slotsText(const AdminEntityDetail& d) {
    QStringList out;
    for (const auto& [slot, token] : d.files) out << slot + QLatin1Char('=') + token;
    return out.join(QLatin1Char(' '));
}

// Rows with two broken members show the order of the checks: slots come before rep_self, and
// rep_self before renew. A slot name is judged even when its token is empty or null, so lic_0 and
// front are refused without any file. A null renew passes, a null attempts does not.
TEST(AdminEntityDetailRead, RefusesByTheFirstBrokenRule) {
    // For attempts a whole number written as 3.0 is fine, but 2^53 is refused: from there on a
    // double no longer tells neighbours apart, as 2^53 + 1 rounds back to 2^53. Ids may be numbers
    // or texts, but not with a leading zero, empty or 21 digits long.
    struct Case {
        const char* name;
        const char* patch;  // its members replace the base's
        const char* error;  // "" when the detail reads
    } cases[] = {
        {"the base", "{}", ""},
        {"slot lic_9", R"({"files":{"lic_9":"x"}})", "admin_entity.slot"},
        {"slot lic_0 empty", R"({"files":{"lic_0":""}})", "admin_entity.slot"},
        {"slot auth_3", R"({"files":{"auth_3":"x"}})", "admin_entity.slot"},
        {"slot front", R"({"files":{"front":null}})", "admin_entity.slot"},
        {"files a list", R"({"files":["lic_1"]})", "admin_entity.files"},
        {"kyc a text", R"({"kyc":"x"})", "admin_entity.kyc"},
        {"slot before rep_self", R"({"files":{"x":"1"},"rep_self":5})", "admin_entity.slot"},
        {"rep_self 2", R"({"rep_self":2})", "admin_entity.rep_self"},
        {"rep_self text", R"({"rep_self":"1"})", "admin_entity.rep_self"},
        {"rep_self before renew", R"({"rep_self":2,"renew":"yes"})", "admin_entity.rep_self"},
        {"renew yes", R"({"renew":"yes"})", "admin_entity.renew"},
        {"renew null", R"({"renew":null})", ""},
        {"attempts 3.0", R"({"attempts":3.0})", ""},
        {"attempts 3.5", R"({"attempts":3.5})", "admin_entity.attempts"},
        {"attempts null", R"({"attempts":null})", "admin_entity.attempts"},
        {"attempts beyond 2^53", R"({"attempts":9007199254740992.0})", "admin_entity.attempts"},
        {"instid number", R"({"instid":12})", ""},
        {"instid 012", R"({"instid":"012"})", "admin_entity.instid"},
        {"instid empty", R"({"instid":""})", "admin_entity.instid"},
        {"instid 21 digits", R"({"instid":"123456789012345678901"})", "admin_entity.instid"},
        {"sn zero", R"({"sn":0})", "admin_entity.sn"},
        {"files_n 8", R"({"files_n":8})", ""},
        {"files_n 9", R"({"files_n":9})", "admin_entity.files_n"},
        {"files_n -1", R"({"files_n":-1})", "admin_entity.files_n"},
        {"auth_files_n 3", R"({"auth_files_n":3})", "admin_entity.auth_files_n"},
        {"kyc doctype fraction", R"({"kyc":{"doctype":1.5}})", "admin_entity.kyc.doctype"},
        {"dup reg text", R"({"dup":{"reg_accounts":"2"}})", "admin_entity.dup.reg_accounts"},
        {"submit_ms fraction", R"({"submit_ms":1.25})", "admin_entity.submit_ms"},
    };
    for (const Case& c : cases) {
        Json value = entityBase();
        const Json patch = j(c.patch);
        // Replaces whole members: a patch with files drops the base's lic_1 instead of adding a
        // slot beside it.
        for (const auto& [k, v] : patch.items()) value[k] = v;
        EXPECT_EQ(errorOf([&] { AdminEntityDetail::fromJson(value); }), c.error) << c.name;
    }
    // A value that is no object is refused as a whole, under a name of its own.
    EXPECT_EQ(errorOf([] { AdminEntityDetail::fromJson(j("[]")); }), "admin_entity.detail");
}

// Slots come from three sources: lic_1 is required in any case, declared counts add slots from 1
// up, and a filed token adds its own slot. So files_n 3 with only lic_1 filed requires lic_1 to
// lic_3, and a filed lic_2 is required even with files_n 0. With rep_self 0, auth_1 is needed as
// well. Null and empty tokens are not kept and add nothing.
TEST(AdminEntityDetailRead, KeepsNonEmptyTokensInSlotOrderAndDerivesRequiredSlots) {
    struct Case {
        const char* name;
        const char* detail;
        const char* files;
        const char* required;
        const char* shown;
    } cases[] = {
        {"empty lic_1 still required",
         R"({"files":{"auth_1":"a","lic_2":"b","lic_1":""},"files_n":0,"auth_files_n":0,"rep_self":1})",
         "lic_2=b auth_1=a", "lic_1 lic_2 auth_1", "lic_1 lic_2 auth_1"},
        {"not the representative needs auth_1", R"({"files":{"lic_1":"a"},"rep_self":0})", "lic_1=a", "lic_1 auth_1",
         "lic_1 auth_1"},
        {"representative, nothing filed", R"({"rep_self":1})", "", "lic_1", "lic_1"},
        {"declared counts", R"({"files":{"lic_1":"a"},"files_n":3,"auth_files_n":2,"rep_self":1})", "lic_1=a",
         "lic_1 lic_2 lic_3 auth_1 auth_2", "lic_1 lic_2 lic_3 auth_1 auth_2"},
        {"numeric and null tokens", R"({"files":{"lic_1":7,"lic_3":null},"rep_self":1})", "lic_1=7", "lic_1", "lic_1"},
    };
    for (const Case& c : cases) {
        Json value = entityBase();
        // Without this the base's lic_1 would stay in the row that has no files of its own.
        value.erase("files");
        const Json patch = j(c.detail);
        for (const auto& [k, v] : patch.items()) value[k] = v;
        const AdminEntityDetail d = AdminEntityDetail::fromJson(value);
        EXPECT_EQ(slotsText(d), QString::fromUtf8(c.files)) << c.name;
        EXPECT_EQ(entityRequiredSlots(d).join(' '), QString::fromUtf8(c.required)) << c.name;
        EXPECT_EQ(entityShownSlots(d).join(' '), QString::fromUtf8(c.shown)) << c.name;
    }
    // Slots do not sort by name, which would put auth_1 before lic_8.
    EXPECT_LT(entitySlotOrder(QStringLiteral("lic_8")), entitySlotOrder(QStringLiteral("auth_1")));
}

// The input mixes a numeric instid, attempts as 3.0 and files out of slot order, so the read has
// something to normalise before the record is written again.
TEST(AdminEntityDetailRead, RoundTripsAndComparesSubmissionsWithoutTokensOrDuplicates) {
    const Json value = j(R"({"instid":12,"sn":"1001","attempts":3.0,"renew":true,"etype":2,"doctype":"d1",
        "country":"MY","name":"Acme","regno":"R1","rep":"Ann","rep_self":1,"addr":"Main St","expire":"",
        "kyc":{"realname":"Ann Lee","doctype":1,"country":"MY"},"files_n":2,"auth_files_n":0,
        "files":{"lic_2":"b","lic_1":"a"},"dup":{"reg_accounts":2,"person_lines":1,"attempt_no":3},"submit_ms":5})");
    const AdminEntityDetail d = AdminEntityDetail::fromJson(value);
    EXPECT_EQ(d.instid, QStringLiteral("12"));
    EXPECT_EQ(d.attempts, 3);
    const Json written = d.toJson();
    // Written in slot order, although lic_2 came first in the input.
    EXPECT_EQ(written["files"].dump(), R"({"lic_1":"a","lic_2":"b"})");
    const AdminEntityDetail again = AdminEntityDetail::fromJson(written);
    // Compares the second writing with the first, not with the input: once read, a record must
    // survive further rounds unchanged.
    EXPECT_EQ(again.toJson(), written);

    // Another token, a missing lic_2 and a new duplicate count still make the same submission, so
    // a detail loaded again can be matched with the one on screen.
    AdminEntityDetail fresh = d;
    fresh.files = {{QStringLiteral("lic_1"), QStringLiteral("new")}};
    fresh.dupRegAccounts = 9;
    EXPECT_TRUE(d.sameSubmission(fresh));
    AdminEntityDetail changed = d;
    changed.kycRealname = QStringLiteral("Someone Else");
    EXPECT_FALSE(d.sameSubmission(changed));
    // Starts again from d, or the changed name would already make the two differ and attempts
    // would go untested.
    changed = d;
    changed.attempts = 4;
    EXPECT_FALSE(d.sameSubmission(changed));
}

// The order of the checks is pinned by rows with two faults: faceactions before files, files
// before sn, level before doctype. Attempts must be present as a number, while a null level is
// accepted. Each value stands alone here, with no base beneath it.
TEST(AdminKycDetailRead, RefusesByTheFirstBrokenRule) {
    struct Case {
        const char* name;
        const char* value;
        const char* error;
    } cases[] = {
        {"reads", R"({"sn":10086,"attempts":1})", ""},
        {"not a map", R"([1])", "admin_kyc.detail"},
        {"faceactions a text", R"({"sn":"1","attempts":1,"faceactions":"blink"})", "admin_kyc.faceactions"},
        {"faceactions before files", R"({"faceactions":"x","files":[]})", "admin_kyc.faceactions"},
        {"files a list", R"({"sn":"1","attempts":1,"files":["front"]})", "admin_kyc.files"},
        {"files before sn", R"({"sn":"0","files":1})", "admin_kyc.files"},
        {"sn 0", R"({"sn":"0","attempts":1})", "admin_kyc.sn"},
        {"sn missing", R"({"attempts":1})", "admin_kyc.sn"},
        {"attempts missing", R"({"sn":"1"})", "admin_kyc.attempts"},
        {"attempts text", R"({"sn":"1","attempts":"1"})", "admin_kyc.attempts"},
        {"level 1.5", R"({"sn":"1","attempts":1,"level":1.5})", "admin_kyc.level"},
        {"level null", R"({"sn":"1","attempts":1,"level":null})", ""},
        {"doctype text", R"({"sn":"1","attempts":1,"doctype":"2"})", "admin_kyc.doctype"},
        {"level before doctype", R"({"sn":"1","attempts":1,"level":"x","doctype":"x"})", "admin_kyc.level"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { AdminKycDetail::fromJson(j(c.value)); }), c.error) << c.name;
    }
}

// Of the files only front is left: an empty token, a null one and an unknown slot name are each
// dropped without an error. A null action instead keeps its place as an empty text, so the
// sequence stays as long as it was sent.
TEST(AdminKycDetailRead, KeepsTheSubmittedPhotosAndActions) {
    const AdminKycDetail d = AdminKycDetail::fromJson(j(R"({"sn":10086,"attempts":2,
        "files":{"front":"t1","back":"","face":null,"extra":"x"},"faceactions":["blink",null,"wave"]})"));
    EXPECT_EQ(d.sn, QStringLiteral("10086"));
    // An absent doctype reads as 0, which the table below treats like any unknown type.
    EXPECT_EQ(d.doctype, 0);
    EXPECT_EQ(d.files.keys(), QList<KycFileSlot>{KycFileSlot::Front});
    EXPECT_EQ(d.faceactions, (QStringList{QStringLiteral("blink"), QString(), QStringLiteral("wave")}));

    // Unknown types, negative ones too, share the label of 0 and require three photos, so an
    // unclear document asks for more rather than less. Type 2 alone among these gets by with two.
    struct Type {
        qint64 doctype;
        const char* label;
        int required;
    } types[] = {{1, "admin_kyc_doc_1", 3}, {2, "admin_kyc_doc_2", 2}, {4, "admin_kyc_doc_4", 3},
                 {0, "admin_kyc_doc_0", 3}, {7, "admin_kyc_doc_0", 3}, {-1, "admin_kyc_doc_0", 3}};
    for (const Type& t : types) {
        EXPECT_EQ(kycDocLabelKey(t.doctype), QString::fromUtf8(t.label)) << t.doctype;
        EXPECT_EQ(kycRequiredSlots(t.doctype).size(), t.required) << t.doctype;
    }
    // The count above does not say which photo type 2 goes without; this does.
    EXPECT_FALSE(kycRequiredSlots(2).contains(KycFileSlot::Back));
    EXPECT_EQ(faceActionReviewKey(QStringLiteral("turn_left")), QStringLiteral("action_face_turn_left"));
    // The reader keeps an action such as wave, but it has no label key, so a caller has to handle
    // nullopt.
    EXPECT_EQ(faceActionReviewKey(QStringLiteral("wave")), std::nullopt);
    EXPECT_EQ(faceActionReviewKey(QString()), std::nullopt);
}

// Three of the eight entries survive. Slot "2" is read as a number, while 1.5, -1 and "q" are no
// slots, slot 4 has no token and "z" is no object. The result follows the slot, not the list, so
// 3, 2, 0 comes out as 0, 2, 3.
TEST(AdminLicenseDetailRead, KeepsSlottedFilesWithTokensInSlotOrder) {
    EXPECT_EQ(errorOf([] { AdminLicenseDetail::fromJson(j("\"x\"")); }), "admin_license.detail");
    const AdminLicenseDetail d = AdminLicenseDetail::fromJson(j(R"({"files":[
        {"slot":3,"token":"c"},{"slot":"2","token":"b"},{"slot":1.5,"token":"x"},{"slot":0,"token":"a"},
        {"slot":4},{"slot":-1,"token":"y"},"z",{"slot":"q","token":"w"}],
        "file_count":"3","submit_ms":12.9,"kind":"k1"})"));
    QStringList files;
    for (const auto& [slot, token] : d.files) files << QStringLiteral("%1=%2").arg(slot).arg(token);
    EXPECT_EQ(files.join(' '), QStringLiteral("0=a 2=b 3=c"));
    EXPECT_EQ(d.fileCount, 3);
    EXPECT_EQ(d.submitMs, 12);
    EXPECT_EQ(d.kindName, QString());

    // Only a top-level value that is no object throws. Files that are no list read as empty and a
    // count of 2.5 as 0, although a submit_ms of 12.9 above is cut to 12.
    const AdminLicenseDetail loose = AdminLicenseDetail::fromJson(j(R"({"files":{"slot":1},"file_count":2.5})"));
    EXPECT_TRUE(loose.files.isEmpty());
    EXPECT_EQ(loose.fileCount, 0);
    EXPECT_EQ(loose.submitMs, 0);
}

// The rules are tried in this order and the first that applies wins, so each table has rows where
// two of them hold at once.
TEST(ReviewGate, StaleThenMissingThenWaitThenFree) {
    using S = ReviewImageState;
    using G = ReviewGate;
    // Type 1 requires front, back and face, type 2 only front and face, so the same None for the
    // back gives Missing for one and Free for the other.
    const AdminKycDetail idCard = AdminKycDetail::fromJson(j(R"({"sn":"1","attempts":1,"doctype":1})"));
    const AdminKycDetail oneSided = AdminKycDetail::fromJson(j(R"({"sn":"1","attempts":1,"doctype":2})"));
    // Only Shown frees the gate: Loaded, Loading and Failed all wait. A required slot is missing
    // when its image is None or has no entry at all, and one such slot outweighs any that wait.
    // Without a detail nothing can be judged yet, so the gate waits unless it is stale.
    struct KycCase {
        const char* name;
        bool stale;
        std::optional<AdminKycDetail> detail;
        QMap<KycFileSlot, S> images;
        G gate;
    } kyc[] = {
        {"no detail yet", false, std::nullopt, {}, G::Wait},
        {"stale beats everything", true, idCard, {{KycFileSlot::Front, S::None}}, G::Stale},
        {"stale without detail", true, std::nullopt, {}, G::Stale},
        {"all shown", false, idCard, {{KycFileSlot::Front, S::Shown}, {KycFileSlot::Back, S::Shown}, {KycFileSlot::Face, S::Shown}}, G::Free},
        {"loaded is not shown", false, idCard, {{KycFileSlot::Front, S::Shown}, {KycFileSlot::Back, S::Loaded}, {KycFileSlot::Face, S::Shown}}, G::Wait},
        {"missing back beats loading", false, idCard, {{KycFileSlot::Front, S::Loading}, {KycFileSlot::Back, S::None}, {KycFileSlot::Face, S::Loading}}, G::Missing},
        {"missing back beats failed", false, idCard, {{KycFileSlot::Front, S::Failed}, {KycFileSlot::Face, S::Shown}}, G::Missing},
        {"one-sided without back", false, oneSided, {{KycFileSlot::Front, S::Shown}, {KycFileSlot::Back, S::None}, {KycFileSlot::Face, S::Shown}}, G::Free},
        {"one failed", false, oneSided, {{KycFileSlot::Front, S::Failed}, {KycFileSlot::Back, S::None}, {KycFileSlot::Face, S::Shown}}, G::Wait},
    };
    for (const KycCase& c : kyc) EXPECT_EQ(kycReviewGate(c.stale, c.detail, c.images), c.gate) << c.name;

    // Here lic_2 is required because it was filed. The second detail lacks lic_1, which is
    // required even so; its gate stays at Missing although the one filed image is shown.
    const AdminEntityDetail entity = AdminEntityDetail::fromJson(
        j(R"({"instid":"1","sn":"1","attempts":1,"rep_self":1,"files":{"lic_1":"a","lic_2":"b"}})"));
    const AdminEntityDetail gap = AdminEntityDetail::fromJson(
        j(R"({"instid":"1","sn":"1","attempts":1,"rep_self":1,"files":{"lic_2":"b"}})"));
    // The third row drops lic_2 from the images while the detail still has it, so the gate must go
    // by the detail's slots and not by the images it is given.
    struct EntityCase {
        const char* name;
        std::optional<AdminEntityDetail> detail;
        QMap<QString, S> images;
        G gate;
    } ent[] = {
        {"both shown", entity, {{"lic_1", S::Shown}, {"lic_2", S::Shown}}, G::Free},
        {"one loading", entity, {{"lic_1", S::Shown}, {"lic_2", S::Loading}}, G::Wait},
        {"a file slot dropped by a retry", entity, {{"lic_1", S::Shown}}, G::Missing},
        {"lic_1 never filed", gap, {{"lic_2", S::Shown}}, G::Missing},
    };
    for (const EntityCase& c : ent) EXPECT_EQ(entityReviewGate(false, c.detail, c.images), c.gate) << c.name;
    // With no images at all this would be Missing, so it shows that stale is tested first for
    // entities too.
    EXPECT_EQ(entityReviewGate(true, entity, {}), G::Stale);

    // The three differ in how the files meet file_count: two of two, two of three, and none of
    // zero.
    const AdminLicenseDetail two = AdminLicenseDetail::fromJson(
        j(R"({"files":[{"slot":0,"token":"a"},{"slot":1,"token":"b"}],"file_count":2})"));
    const AdminLicenseDetail short3 = AdminLicenseDetail::fromJson(
        j(R"({"files":[{"slot":0,"token":"a"},{"slot":1,"token":"b"}],"file_count":3})"));
    const AdminLicenseDetail none = AdminLicenseDetail::fromJson(j(R"({"file_count":0})"));
    // Two shown files do not satisfy a count of 3. A count of 0 with no files is Missing as well,
    // since an empty list would otherwise pass as all shown.
    struct LicenseCase {
        const char* name;
        std::optional<AdminLicenseDetail> detail;
        QMap<int, S> images;
        G gate;
    } lic[] = {
        {"both shown", two, {{0, S::Shown}, {1, S::Shown}}, G::Free},
        {"one failed", two, {{0, S::Shown}, {1, S::Failed}}, G::Wait},
        {"fewer than the count", short3, {{0, S::Shown}, {1, S::Shown}}, G::Missing},
        {"no files at all", none, {}, G::Missing},
    };
    for (const LicenseCase& c : lic) EXPECT_EQ(licenseReviewGate(false, c.detail, c.images), c.gate) << c.name;
}

}  // namespace admin_review_records_test

}  // namespace zk
