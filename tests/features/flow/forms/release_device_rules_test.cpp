/*
 * Checks the rules for app releases and admin devices: which architecture goes with a platform,
 * what makes a package, an unpublish target, notes or a device policy invalid, and which rows the
 * views list. Tables of cases go through one function each and are compared as short texts.
 * errorsText() gives field:key pairs, here in order of field name, and rowsText() gives
 * label=value rows joined by bars. Collected data is compared as dumped JSON, so the order of its
 * keys counts as well.
 */
#include "features/flow/forms/admin_device_forms.h"
#include "features/flow/forms/app_release_forms.h"
#include "form_rows_text.h"

#include <gtest/gtest.h>

namespace zk {

namespace release_device_rules_test {

using test::errorsText;
using test::j;
using test::rowsText;

const char* kSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A valid package. Each case changes a fresh copy, so the errors it lists come from that change
// alone.
Json goodPackage() {
    return Json{{"platform", "windows"}, {"channel", "stable"}, {"arch", "x64"}, {"version", "2.4.0"}, {"build", 240},
                {"file", "zemko-2.4.0.exe"}, {"size", 1000}, {"sha256", kSha}, {"min_build", 0}};
}


// A wanted architecture is kept where the platform offers it. The macos, web and unnamed cases
// give universal although something else or nothing was wanted, while windows with universal gives
// an empty text, which the package check then refuses.
TEST(AppReleaseRules, ArchitecturesFollowThePlatform) {
    struct Case {
        const char* platform;
        const char* wanted;
        const char* arch;
    } cases[] = {
        {"windows", "x64", "x64"}, {"linux", "x64", "x64"},         {"macos", "x64", "universal"},
        {"windows", "universal", ""}, {"web", "", "universal"}, {"", "arm64", "universal"}, {"linux", "arm64", "arm64"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(releaseArchFor(QString::fromLatin1(c.platform), QString::fromLatin1(c.wanted)), QString::fromLatin1(c.arch))
            << c.platform << " " << c.wanted;
    EXPECT_TRUE(releaseArchChoosable(QStringLiteral("linux")));
    EXPECT_FALSE(releaseArchChoosable(QStringLiteral("web")));
}

// A version passes with 32 characters and fails with 33, counted after trimming. A file name
// passes with 256 bytes and fails with 300, counted in UTF-8, where 100 characters of 3 bytes make
// the 300. A build of 20 nines doesn't fit 64 bits and is refused, not wrapped. min_build may
// equal the build of 240 but not exceed it.
TEST(AppReleaseRules, PackageChecksEachField) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* errors;
    } cases[] = {
        {"valid", [](Json&) {}, ""},
        {"platform unknown skips the arch", [](Json& d) { d["platform"] = "beos"; d["arch"] = "?"; }, "platform:flow_rel_err_platform"},
        {"windows without arch", [](Json& d) { d["arch"] = ""; }, "arch:flow_rel_err_arch"},
        {"version of 33 code points", [](Json& d) { d["version"] = std::string(33, '1'); }, "version:flow_rel_err_version"},
        {"version of 32 with spaces", [](Json& d) { d["version"] = "  " + std::string(32, '1') + " "; }, ""},
        {"version of 31 plus an astral character",
         [](Json& d) { d["version"] = (QString(31, u'1') + test::astralText(2)).toStdString(); }, "version:flow_rel_err_version"},
        {"build 0", [](Json& d) { d["build"] = "0"; }, "build:flow_rel_err_build"},
        {"build of 20 nines", [](Json& d) { d["build"] = "99999999999999999999"; }, "build:flow_rel_err_build"},
        {"file with a slash", [](Json& d) { d["file"] = "a/b.exe"; }, "file:flow_rel_err_file"},
        {"file with a backslash", [](Json& d) { d["file"] = "a\\b.exe"; }, "file:flow_rel_err_file"},
        {"file ..", [](Json& d) { d["file"] = ".."; }, "file:flow_rel_err_file"},
        {"file of 300 UTF-8 bytes", [](Json& d) { d["file"] = QString(100, QChar(0x4E2D)).toStdString(); }, "file:flow_rel_err_file"},
        {"file of 256 bytes", [](Json& d) { d["file"] = std::string(256, 'a'); }, ""},
        {"digest in upper case with spaces", [](Json& d) { d["sha256"] = " " + QString::fromLatin1(kSha).toUpper().toStdString() + " "; }, ""},
        {"digest of 63", [](Json& d) { d["sha256"] = std::string(kSha).substr(1); }, "sha256:flow_rel_err_sha256"},
        {"digest with g", [](Json& d) { d["sha256"] = "g" + std::string(kSha).substr(1); }, "sha256:flow_rel_err_sha256"},
        {"size missing", [](Json& d) { d.erase("size"); }, "size:flow_rel_err_size"},
        {"min build equal", [](Json& d) { d["min_build"] = 240; }, ""},
        {"min build above", [](Json& d) { d["min_build"] = 241; }, "min_build:flow_rel_err_min_build"},
        {"min build negative", [](Json& d) { d["min_build"] = -1; }, "min_build:flow_rel_err_min_build"},
        {"min build missing reads 0", [](Json& d) { d.erase("min_build"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json d = goodPackage();
        c.change(d);
        EXPECT_EQ(errorsText(checkReleasePackage(d)), QString::fromLatin1(c.errors));
    }
    // An unknown platform leaves the arch unchecked and a missing min_build reads as 0, so the
    // errors are for platform, version, build, file, sha256 and size.
    EXPECT_EQ(checkReleasePackage(Json::object()).size(), 6);  // all but arch and min_build
}

TEST(AppReleaseRules, CollectedPackageAndTargetKeepTheirKeyOrder) {
    // The values go in by position with the digest before the size, though the collected data has
    // size before sha256. Collecting trims version and file, lowers the digest, turns build and
    // size into numbers, fills in universal for web and reads a blank min_build as 0.
    const FormCheck p = collectReleasePackage({QStringLiteral("web"), QStringLiteral("beta"), QString(), QStringLiteral(" 1.0 "),
                                               QStringLiteral("7"), QStringLiteral(" app.zip "), QString::fromLatin1(kSha).toUpper(),
                                               QStringLiteral("42"), QString()});
    ASSERT_TRUE(p.data) << errorsText(p.errors).toStdString();
    EXPECT_EQ(p.data->dump(), std::string(R"({"platform":"web","channel":"beta","arch":"universal","version":"1.0","build":7,)") +
                                  R"("file":"app.zip","size":42,"sha256":")" + kSha + R"(","min_build":0})");
    // Unlike web, windows gets no arch filled in, so the blank one is reported along with the
    // other blank fields. The blank min_build is not.
    const FormCheck bad = collectReleasePackage({QStringLiteral("windows"), QStringLiteral("stable"), QString(), {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(errorsText(bad.errors), QStringLiteral("arch:flow_rel_err_arch build:flow_rel_err_build file:flow_rel_err_file "
                                                     "sha256:flow_rel_err_sha256 size:flow_rel_err_size version:flow_rel_err_version"));
    struct Case {
        // In order: platform, channel, arch, build, reason. A reason may have 200 characters but
        // not 201, and an empty one is refused.
        UnpublishTargetInput in;
        const char* errors;
        const char* data;
    } cases[] = {
        {{"linux", "beta", "arm64", " 12 ", " old "}, "", R"({"platform":"linux","channel":"beta","arch":"arm64","build":12,"reason":"old"})"},
        {{"", "stable", "x64", "0", ""}, "build:flow_rel_err_build platform:flow_rel_err_platform reason:flow_unp_err_reason", ""},
        {{"windows", "stable", "", "3", QString(201, u'r')}, "arch:flow_rel_err_arch reason:flow_unp_err_reason", ""},
        {{"ios", "stable", "x64", "3", QString(200, u'r')}, "", ""},
    };
    for (const Case& c : cases) {
        const FormCheck r = collectUnpublishTarget(c.in);
        EXPECT_EQ(errorsText(r.errors), QString::fromLatin1(c.errors));
        // An empty data text means that only the errors are compared. value_or() turns missing
        // data into null, so it fails as a mismatch instead of reading an empty optional.
        if (*c.data) EXPECT_EQ(r.data.value_or(Json()).dump(), c.data);
    }
}

TEST(AppReleaseRules, NotesAndViews) {
    EXPECT_EQ(releaseNotesError(QStringLiteral("   ")), QStringLiteral("flow_rel_err_notes"));
    EXPECT_EQ(releaseNotesError(test::astralText(2000)), QString());
    EXPECT_EQ(releaseNotesError(QString(2001, u'n')), QStringLiteral("flow_rel_err_notes_long"));
    EXPECT_EQ(releaseNotesLangKey(QStringLiteral("1001")), QStringLiteral("flow_notes_lang:1001"));
    EXPECT_EQ(releaseNotesLangKey(QString()), QString());
    // An unknown platform is shown by its code and missing fields as blank rows, except min_build,
    // which reads 0. The marks ~ and * before the equals sign are part of the compared text.
    EXPECT_EQ(rowsText(releasePackageView(j(R"({"platform":"beos","build":3,"sha256":"ab"})"))),
              QStringLiteral("flow_rel_platform=beos | flow_rel_channel= | flow_rel_arch= | flow_rel_version= | flow_rel_build=3 | "
                             "flow_rel_file~= | flow_rel_size= | flow_rel_sha256~*=ab | flow_rel_min_build=0"));
    EXPECT_EQ(rowsText(releasePackageView(j(R"({"platform":"macos","min_build":5})"))).section(" | ", 0, 0),
              QStringLiteral("flow_rel_platform=macOS"));
    EXPECT_EQ(rowsText(releaseNotesView(j(R"({"notes":"Fixes","lang":"ms_MY"})"))),
              QStringLiteral("flow_rel_notes*=Fixes | flow_rel_notes_lang=Bahasa Melayu"));
    EXPECT_EQ(rowsText(releaseNotesView(Json::object())), QStringLiteral("flow_rel_notes*= | flow_rel_notes_lang="));
    EXPECT_EQ(rowsText(unpublishTargetView(j(R"({"platform":"ios","channel":"beta","arch":"universal","build":9,"reason":"r"})"))),
              QStringLiteral("flow_rel_platform=iOS | flow_rel_channel=beta | flow_rel_arch=universal | flow_unp_build=9 | flow_unp_reason*=r"));
}

// web_idle_days passes at 60 and fails at 0 and 61. With no limit given the error is filed under
// _, as it belongs to no field. The case with 61 doesn't get that error, because a value was
// given, even if a bad one.
TEST(AdminDeviceRules, PolicyBoundsEmptyAndOrder) {
    const auto texts = [](std::initializer_list<std::pair<const char*, const char*>> l) {
        QMap<QString, QString> m;
        for (const auto& [k, v] : l) m.insert(QString::fromLatin1(k), QString::fromLatin1(v));
        return m;
    };
    struct Case {
        const char* name;
        QMap<QString, QString> texts;
        const char* reason;
        const char* errors;
        const char* data;
    } cases[] = {
        {"nothing given", {}, "r", "_:flow_adp_err_empty", ""},
        {"web idle 0", texts({{"web_idle_days", "0"}}), "r", "web_idle_days:flow_adp_err_range", ""},
        {"web idle 60, web max 365", texts({{"web_max_days", "365"}, {"web_idle_days", "60"}}), "r", "",
         R"({"web_idle_days":60,"web_max_days":365,"reason":"r"})"},
        {"web idle 61 and no empty notice", texts({{"web_idle_days", "61"}}), " ", "reason:flow_adp_err_reason web_idle_days:flow_adp_err_range", ""},
        {"only req_daily", texts({{"req_daily", " 7 "}}), " why ", "", R"({"req_daily":7,"reason":"why"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormCheck r = checkAdminDevicePolicy(c.texts, QString::fromLatin1(c.reason));
        EXPECT_EQ(errorsText(r.errors), QString::fromLatin1(c.errors));
        if (*c.data) EXPECT_EQ(r.data.value_or(Json()).dump(), c.data);
        // Data comes back exactly when there are no errors, so a caller can test either.
        EXPECT_EQ(r.data.has_value(), r.errors.isEmpty());
    }
    EXPECT_EQ(rowsText(adminDevicePolicyView(j(R"({"web_max_days":120,"reason":"x"})"))),
              QStringLiteral("flow_adp_web_max_days=flow_adp_view | flow_adp_reason*=x"));
}

TEST(AdminDeviceRules, RegistrationRows) {
    // The cases only list the rows, so a builder that makes nothing is enough. The + mark on the
    // last row appears only in the case that has an fp.
    const auto fp = [](const QString&, QWidget*) -> QWidget* { return nullptr; };
    // The rows depend on the data: the account row needs a non-empty sn, and the persisted row
    // shows for kind 3 but not for kind 1. Persisted has to be a real boolean, as the text "true"
    // reads as no. A device type of 9 or none gives dev_unknown, and an expire time of 0 or none
    // gives a dash.
    struct Case {
        const char* data;
        const char* rows;
    } cases[] = {
        {R"({"sn":"1001","devname":"Mac","platform":"macos","devicetype":3,"kind":3,"persisted":true,"ip":"1.2.3.4","fp":"abcd"})",
         "sys_dev_account~=1001 | sys_dev_name=Mac | sys_dev_platform=macos | sys_dev_devtype=dev_pc | sys_dev_kind=sys_dev_kind_web | "
         "sys_dev_persisted=sys_dev_yes | sys_dev_req_ip~=1.2.3.4 | sys_dev_req_expire=- | sys_dev_fp~+=abcd"},
        {R"({"sn":"","kind":1,"devicetype":9,"renew":true,"dev_last_ip":"5.6.7.8","expire_time":0,"persisted":true})",
         "sys_dev_name= | sys_dev_platform= | sys_dev_devtype=dev_unknown | sys_dev_kind=sys_dev_kind_hw | sys_dev_req_ip~= | "
         "sys_dev_dev_last_ip~=5.6.7.8 | sys_dev_req_expire=- | sys_dev_fp~="},
        {R"({"kind":3,"persisted":"true","renew":"true"})",
         "sys_dev_name= | sys_dev_platform= | sys_dev_devtype=dev_unknown | sys_dev_kind=sys_dev_kind_web | sys_dev_persisted=sys_dev_no | "
         "sys_dev_req_ip~= | sys_dev_req_expire=- | sys_dev_fp~="},
        {"{}", "sys_dev_name= | sys_dev_platform= | sys_dev_devtype=dev_unknown | sys_dev_kind=- | sys_dev_req_ip~= | "
               "sys_dev_req_expire=- | sys_dev_fp~="},
    };
    for (const Case& c : cases) EXPECT_EQ(rowsText(adminDeviceRegFields(j(c.data), fp)), QString::fromUtf8(c.rows)) << c.data;
    const QList<FlowField> timed = adminDeviceRegFields(j(R"({"expire_time":1767225600000})"));
    // The expire row is the last but one, just before the fp. Its exact text isn't compared, only
    // that a set time no longer gives a dash.
    EXPECT_NE(timed.at(timed.size() - 2).value, QStringLiteral("-"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(adminDeviceRegGate(), (FlowApproveGate{QStringLiteral("flow_adr_gate"), false, QStringLiteral("adr_gate")}));
}

}  // namespace release_device_rules_test
}  // namespace zk
