/*
 * Drives the flow form editors as widgets without the page around them: each is built from prefill
 * JSON, filled through child fields found by object name, and asked to collect. collect() gives
 * the JSON to file or nothing, and after a refusal errors() and the error line at the box tell
 * why. Text is mostly set through the field's controller, but one test sends key presses. The only
 * state that outlives a form is the key-value box, which the language test keeps in a temporary
 * directory.
 */
#include "core/kv_box.h"
#include "features/flow/forms/ui/admin_device_forms_ui.h"
#include "features/flow/forms/ui/app_release_forms_ui.h"
#include "features/flow/forms/ui/balance_forms.h"
#include "features/flow/forms/ui/dict_flags_forms_ui.h"
#include "features/flow/forms/ui/entity_forms_ui.h"
#include "features/flow/forms/ui/login_account_forms_ui.h"
#include "features/flow/forms/ui/shop_bcast_forms_ui.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace other_editors_test {

// Gives null when the form has no such box at the moment, which the tests also use to prove that a
// field is gone.
AppTextField* field(QWidget& form, const QString& key) { return form.findChild<AppTextField*>(key); }
// A fatal assertion in a helper returns from the helper alone, so callers wrap this in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void type(QWidget& form, const QString& key, const QString& text) {
    AppTextField* f = field(form, key);
    ASSERT_NE(f, nullptr) << key.toStdString();
    f->controller().setText(text);
}
// A missing box gives a marker text instead of an empty string, so it cannot pass for a box
// without an error. isHidden() asks about the label itself; isVisible() would be false throughout,
// since these forms are never shown on screen.
QString errorLine(QWidget& form, const QString& key) {
    AppTextField* f = field(form, key);
    if (!f) return QStringLiteral("<no field>");
    auto* label = f->findChild<QLabel*>(QStringLiteral("app_text_field_error"));
    return label && !label->isHidden() ? label->text() : QString();
}
// T has to be the value type of the choice: int for the lock kind, QString for a release's
// platform and arch.
template <typename T>
AppSelectField<T>* choice(QWidget& form, const QString& key) {
    return form.findChild<AppSelectField<T>*>(key);
}
// QHash has no fixed order, so the keys are sorted to make the joined text comparable.
QString keys(const QHash<QString, QString>& errors) {
    QStringList k = errors.keys();
    k.sort();
    return k.join(',');
}


TEST(OtherFlowEditors, LoginUnlockShowsEveryErrorThenCollectsItsData) {
    // The kind comes as the string "4" and still counts as kind 4, which is why the device index
    // box is there from the start.
    LoginUnlockForm form(QStringLiteral("unlock"), Json{{"kind", "4"}}, false);
    EXPECT_EQ(form.kind(), 4);
    ASSERT_NE(field(form, "unl_devidx"), nullptr);
    // One refused collect marks all three fields at once, not just the first bad one.
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_EQ(keys(form.errors()), QStringLiteral("devidx,reason,sn"));
    EXPECT_EQ(errorLine(form, "unl_sn"), QStringLiteral("flow_unl_err_sn"));
    EXPECT_EQ(errorLine(form, "unl_devidx"), QStringLiteral("flow_unl_err_devidx"));
    ASSERT_NO_FATAL_FAILURE(type(form, "unl_sn", "1001"));
    ASSERT_NO_FATAL_FAILURE(type(form, "unl_devidx", "0"));
    ASSERT_NO_FATAL_FAILURE(type(form, "unl_reason", " lost phone "));
    const auto data = form.collect();
    ASSERT_TRUE(data);
    // Index 0 is a real device and is filed, and the blanks around the reason are trimmed.
    EXPECT_EQ(data->dump(), R"({"sn":1001,"kind":4,"devidx":0,"reason":"lost phone"})");
    // Another kind hides the index and leaves it out, its text kept.
    choice<int>(form, "unl_kind_field")->args().onChanged(1);
    EXPECT_EQ(field(form, "unl_devidx"), nullptr);
    EXPECT_EQ(form.collect()->dump(), R"({"sn":1001,"kind":1,"reason":"lost phone"})");

    // Kind 7 is not on offer, so the form treats it as no choice and the error appears on the
    // select field.
    LoginUnlockForm none(QStringLiteral("unlock"), Json{{"kind", 7}}, false);
    EXPECT_EQ(none.collect(), std::nullopt);
    EXPECT_EQ(choice<int>(none, "unl_kind_field")->errorText(), QStringLiteral("flow_unl_err_kind"));
}

// A number box keeps what is typed, past its counter too: the form's check refuses it with the box's
// error and collects nothing ("1001,2" is never the account 10012, nor "12000" seconds 1200).
TEST(OtherFlowEditors, TypedNumbersStayAsTypedAndAreRefused) {
    // The first column picks the form class in the chain below, the second is the object name of
    // the box. The transaction number has 21 digits, more than a 64-bit integer can hold.
    const struct {
        const char* form;
        const char* box;
        const char* typed;
    } cases[] = {
        {"unlock", "unl_sn", "1001,2"},         {"unlock", "unl_sn", "10a01"},
        {"unlock", "unl_devidx", "1.5"},        {"restore", "unb_sn", "9,9"},
        {"policy", "adp_sig_window_sec", "12000"}, {"policy", "adp_req_daily", "1,5"},
        {"refund", "bal_sn", "10001x"},         {"refund", "bal_txnid", "123456789012345678901"},
        {"target", "unp_build", "12,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        // Wrapped in a view so that == compares the characters; two const char pointers would
        // compare addresses.
        const QByteArrayView kind(c.form);
        std::unique_ptr<FlowFormFrame> form;
        // Kind 4 is prefilled because the unl_devidx box exists only for that kind.
        if (kind == "unlock") form = std::make_unique<LoginUnlockForm>(QStringLiteral("unlock"), Json{{"kind", 4}}, false);
        if (kind == "restore")
            form = std::make_unique<AccountRestoreForm>(QStringLiteral("unban"), Json::object(), false, QStringLiteral("unb"));
        if (kind == "policy") form = std::make_unique<AdminDevicePolicyForm>(QStringLiteral("policy"), Json::object(), false);
        if (kind == "refund") form = std::make_unique<BalanceRefundForm>(QStringLiteral("refund"), Json::object(), false);
        if (kind == "target")
            form = std::make_unique<UnpublishTargetForm>(QStringLiteral("target"), Json{{"platform", "linux"}, {"arch", "x64"}}, false);
        // A form name in the table that matches no branch above leaves the pointer null and stops
        // the test here.
        ASSERT_NE(form, nullptr);
        AppTextField* box = field(*form, QString::fromLatin1(c.box));
        ASSERT_TRUE(box && box->lineEdit());
        // Key presses pass through the line edit's input handling, where a validator or a length
        // limit would swallow characters; the next check proves that none was lost.
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(form->collect(), std::nullopt);
        EXPECT_FALSE(errorLine(*form, QString::fromLatin1(c.box)).isEmpty());
        // Looks the box up again instead of using the earlier pointer, since a refused collect may
        // have redrawn the form and replaced its fields.
        EXPECT_EQ(field(*form, QString::fromLatin1(c.box))->text(), QString::fromLatin1(c.typed)) << "drawn again as typed";
    }
}

TEST(OtherFlowEditors, AccountRestoreUsesItsPrefix) {
    // The largest signed 64-bit number has to come through digit for digit, both in the box and in
    // the filed JSON; a detour through a double would round it.
    AccountRestoreForm form(QStringLiteral("unban"), Json{{"sn", 9223372036854775807LL}}, false, QStringLiteral("unb"));
    EXPECT_EQ(field(form, "unb_sn")->text(), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_EQ(errorLine(form, "unb_reason"), QStringLiteral("flow_unb_err_reason"));
    ASSERT_NO_FATAL_FAILURE(type(form, "unb_reason", "appeal granted"));
    EXPECT_EQ(form.collect()->dump(), R"({"sn":9223372036854775807,"reason":"appeal granted"})");
    form.setBusy(true);
    EXPECT_FALSE(field(form, "unb_sn")->isEnabled());
}

TEST(OtherFlowEditors, ReleasePackageArchFollowsThePlatform) {
    ReleasePackageForm form(QStringLiteral("package"), Json{{"platform", "web"}, {"channel", "nightly"}}, false);
    // For the web the prefilled nightly channel is not kept and becomes stable. The web has no
    // arch to choose either, so that field is absent.
    EXPECT_EQ(form.channel(), QStringLiteral("stable"));
    EXPECT_EQ(choice<QString>(form, "rel_arch_field"), nullptr);
    EXPECT_EQ(field(form, "rel_min_build")->text(), QStringLiteral("0"));
    form.choosePlatform(QStringLiteral("windows"));
    ASSERT_NE(choice<QString>(form, "rel_arch_field"), nullptr);
    // Moving to a platform with several archs preselects none; the user has to pick one, and arch
    // joins the errors until then.
    EXPECT_EQ(form.arch(), QString());
    EXPECT_EQ(form.collect(), std::nullopt);
    // The minimum build is not among the missing fields because it starts as 0.
    EXPECT_EQ(keys(form.errors()), QStringLiteral("arch,build,file,sha256,size,version"));
    EXPECT_EQ(choice<QString>(form, "rel_arch_field")->errorText(), QStringLiteral("flow_rel_err_arch"));
    form.chooseArch(QStringLiteral("arm64"));
    ASSERT_NO_FATAL_FAILURE(type(form, "rel_version", " 2.4.0 "));
    ASSERT_NO_FATAL_FAILURE(type(form, "rel_build", "240"));
    ASSERT_NO_FATAL_FAILURE(type(form, "rel_file", "zemko.msi"));
    ASSERT_NO_FATAL_FAILURE(type(form, "rel_sha256", QString(64, u'A')));
    ASSERT_NO_FATAL_FAILURE(type(form, "rel_size", "77"));
    ASSERT_NO_FATAL_FAILURE(type(form, "rel_min_build", ""));
    const auto data = form.collect();
    ASSERT_TRUE(data);
    // The typed values are normalized on the way out: the version is trimmed, the 64 upper-case
    // hash digits become lower case, and the emptied minimum build is filed as 0.
    EXPECT_EQ(data->dump(), std::string(R"({"platform":"windows","channel":"stable","arch":"arm64","version":"2.4.0",)") +
                                R"("build":240,"file":"zemko.msi","size":77,"sha256":")" + std::string(64, 'a') +
                                R"(","min_build":0})");
    // The arm64 chosen for windows does not carry over; macos settles on universal without a
    // choice.
    form.choosePlatform(QStringLiteral("macos"));
    EXPECT_EQ(form.arch(), QStringLiteral("universal"));
    form.setBusy(true);
    EXPECT_FALSE(choice<QString>(form, "rel_platform_field")->canTap());
}

TEST(OtherFlowEditors, UnpublishAndNotesRememberTheLanguagePerAccount) {
    // Platform, arch and build are prefilled, so the reason alone is missing. The channel was not
    // given and is filed as stable.
    UnpublishTargetForm unp(QStringLiteral("target"), Json{{"platform", "linux"}, {"arch", "x64"}, {"build", 12}}, false);
    EXPECT_EQ(unp.collect(), std::nullopt);
    EXPECT_EQ(keys(unp.errors()), QStringLiteral("reason"));
    ASSERT_NO_FATAL_FAILURE(type(unp, "unp_reason", "crash on start"));
    EXPECT_EQ(unp.collect()->dump(), R"({"platform":"linux","channel":"stable","arch":"x64","build":12,"reason":"crash on start"})");

    QTemporaryDir dir;
    // Boxes left open by earlier tests are closed before the directory changes, so that no
    // language remembered elsewhere can reach this test.
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    KvBox& box = KvBox::defaultBox();
    {
        ReleaseNotesForm notes(QStringLiteral("notes"), Json::object(), false, &box, QStringLiteral("1001"));
        EXPECT_EQ(notes.lang(), QStringLiteral("en_US"));  // the app language
        EXPECT_EQ(notes.collect(), std::nullopt);
        EXPECT_EQ(errorLine(notes, "rel_notes"), QStringLiteral("flow_rel_err_notes"));
        notes.setLang(QStringLiteral("ms_MY"));
        ASSERT_NO_FATAL_FAILURE(type(notes, "rel_notes", " Pembetulan "));
        EXPECT_EQ(notes.collect()->dump(), R"({"notes":"Pembetulan","lang":"ms_MY"})");
    }
    // The form that set the language is gone by now, so ms_MY can only come from the box. It is
    // kept by account: 1002 still gets the app language.
    EXPECT_EQ(ReleaseNotesForm(QStringLiteral("notes"), Json::object(), false, &box, QStringLiteral("1001")).lang(),
              QStringLiteral("ms_MY"));
    EXPECT_EQ(ReleaseNotesForm(QStringLiteral("notes"), Json::object(), false, &box, QStringLiteral("1002")).lang(),
              QStringLiteral("en_US"));
    // A language in the prefill wins over the one remembered for the account.
    EXPECT_EQ(ReleaseNotesForm(QStringLiteral("notes"), Json{{"lang", "zh_CN"}}, false, &box, QStringLiteral("1001")).lang(),
              QStringLiteral("zh_CN"));
    // Closes the box while its directory still exists; dir removes the folder when the test ends.
    KvBox::closeAll();
}

TEST(OtherFlowEditors, DevicePolicyAndTheReadOnlyRegistration) {
    AdminDevicePolicyForm form(QStringLiteral("policy"), Json{{"sig_window_sec", 30}}, false);
    EXPECT_EQ(field(form, "adp_sig_window_sec")->text(), QStringLiteral("30"));
    // A setting missing from the prefill shows as an empty box, not as 0, and an empty box is left
    // out of the filed JSON.
    EXPECT_EQ(field(form, "adp_web_idle_days")->text(), QString());
    ASSERT_NO_FATAL_FAILURE(type(form, "adp_sig_window_sec", ""));
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("adp_empty")), nullptr);
    // The key _ holds an error of the form as a whole, here that no setting is given; it shows as
    // the adp_empty notice rather than at a box, and goes once a collect succeeds.
    EXPECT_EQ(keys(form.errors()), QStringLiteral("_,reason"));
    ASSERT_NO_FATAL_FAILURE(type(form, "adp_req_daily", "7"));
    ASSERT_NO_FATAL_FAILURE(type(form, "adp_reason", "fewer requests"));
    EXPECT_EQ(form.collect()->dump(), R"({"req_daily":7,"reason":"fewer requests"})");
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("adp_empty")), nullptr);

    const Json device{{"sn", "1001"}, {"devname", "Mac"}, {"anything", Json::array({1, 2})}};
    AdminDeviceRegReadOnly ro(QStringLiteral("device"), device, false);
    EXPECT_NE(ro.findChild<QWidget*>(QStringLiteral("adr_readonly")), nullptr);
    // The read-only form gives its data back unchanged, keys it does not know included, so filing
    // it again loses nothing.
    EXPECT_EQ(ro.collect(), device);
}

TEST(OtherFlowEditors, BroadcastFormNeverFilesAndDictFormNeedsTheEditor) {
    ShopBcastFormEditor bcast(QStringLiteral("bcast"), Json{{"bcastid", "5"}}, false);
    EXPECT_NE(bcast.findChild<QWidget*>(QStringLiteral("shop_bcast_form_only_ops")), nullptr);
    // Even with a bcastid in the prefill there is nothing to collect; the form shows a notice
    // instead.
    EXPECT_EQ(bcast.collect(), std::nullopt);
    DictFlagsForm dict(QStringLiteral("flags"), Json{{"dict", "d"}}, false, nullptr);
    EXPECT_NE(dict.findChild<QWidget*>(QStringLiteral("dict_flags_from_editor")), nullptr);
    EXPECT_EQ(dict.collect(), std::nullopt);
    // This form refuses without an error, because there is no field here that the user could
    // correct.
    EXPECT_TRUE(dict.errors().isEmpty());
}

}  // namespace other_editors_test
}  // namespace zk
