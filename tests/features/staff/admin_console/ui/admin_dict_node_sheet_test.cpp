// The dictionary node sheet on the overlay: the checks on confirm, the locked
// type of a saved kind, the confirm button's name rule, a proof kind no longer
// offered, and dismissal.
#include "features/staff/admin_console/ui/admin_dict_node_sheet.h"

#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/overlay/overlay_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Layer 1 takes a type, a proof and a badge, layer 2 a registry, and layer 3 is not listed at all,
// which the last test uses. The optional is dereferenced unchecked, so the JSON must stay one that
// parses to a rule.
DictFlagRule ruleOf() {
    return *DictFlagRule::fromDetail(Json::parse(
        R"({"flags_editable":true,"flag_rule":{"1":["type:","proof:","badge:"],"2":["registry:"]},"proofs":["kyc","doc"]})"));
}

// The flags are parsed by the same rule and layer the sheet gets, so a test passes them as stored,
// such as "type:3". typeFree is true for a new kind, whose type can be typed, and false for a
// saved one, whose type field is locked.
AdminDictSheetInput input(int layer, bool typeFree, const QStringList& flags, QString zh = QStringLiteral("公司")) {
    AdminDictSheetInput in;
    in.title = QStringLiteral("node");
    in.langs = {QStringLiteral("zh"), QStringLiteral("en")};
    in.names = {{QStringLiteral("zh"), zh}, {QStringLiteral("en"), QStringLiteral("Company")}};
    AdminDictFlagEdit fe;
    fe.rule = ruleOf();
    fe.layer = layer;
    fe.values = DictFlagValues::parse(flags, fe.rule, layer);
    fe.typeFree = typeFree;
    // Type 5 is already in use, so typing it must give the duplicate error and not the range one.
    fe.takenTypes = {5};
    in.flagEdit = fe;
    return in;
}

class AdminDictNodeSheetTest : public overlay_test::OverlayFixture {
protected:
    // Opens the sheet, runs steps on it once shown, and answers what it closed with.
    std::optional<AdminDictEdited> run(AdminDictSheetInput in, std::function<void(QWidget* sheet)> steps) {
        // Queued before the sheet opens, because the await below does not return until the sheet
        // has closed. The timer fires while that wait turns the event loop, and steps is captured
        // by value to be there then.
        QTimer::singleShot(0, m_host, [this, steps] {
            QWidget* sheet = m_window->findChild<QWidget*>(QStringLiteral("dict_node_sheet"));
            EXPECT_NE(sheet, nullptr);
            if (sheet) steps(sheet);
            // A step that failed leaves the sheet open: it is closed, so the wait below ends.
            if (!sheet || HasFatalFailure()) m_host->closeTop();
        });
        return test::await(openAdminDictNodeSheet(std::move(in), m_host));
    }
    // A label that is hidden and one that is not found both answer an empty string. An empty
    // answer therefore means no error is shown, while a comparison with a text also proves that
    // the label exists.
    static QString errorOf(QWidget* sheet, const char* key) {
        auto* l = sheet->findChild<QLabel*>(QString::fromLatin1(key));
        return l && !l->isHidden() ? l->text() : QString();
    }
    // QPushButton::click() does nothing on a disabled button, so a confirm reaches the checks only
    // while the name rule leaves the button enabled.
    static void ok(QWidget* sheet) { sheet->findChild<QPushButton*>(QStringLiteral("dict-sheet-ok"))->click(); }
    static void close(QWidget* sheet) { sheet->findChild<AppSheetTitle*>()->closeButton()->click(); }
};

}  // namespace

TEST_F(AdminDictNodeSheetTest, ANewKindIsCheckedOnConfirmAndStaysOpenUntilItsTypeAndProofFit) {
    const auto edited = run(input(1, true, {}), [](QWidget* sheet) {
        auto* type = sheet->findChild<QLineEdit*>(QStringLiteral("dict-flag-type"));
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->isEnabled());
        EXPECT_TRUE(errorOf(sheet, "dict-flag-type-error").isEmpty()) << "no errors before a confirm";
        // An empty type and 1 are both out of range, so the lowest accepted type is above 1. 5 is
        // in range and fails only because input() lists it as taken.
        struct Step {
            const char* typed;
            const char* typeError;
        } steps[] = {{"", "dict_flag_type_range"}, {"1", "dict_flag_type_range"}, {"5", "dict_flag_type_dup"}};
        for (const Step& s : steps) {
            type->setText(QString::fromLatin1(s.typed));
            ok(sheet);
            EXPECT_EQ(errorOf(sheet, "dict-flag-type-error"), zk::tr(QString::fromLatin1(s.typeError))) << s.typed;
            // No proof has been picked yet, so each confirm must report both fields together and
            // not stop at the type.
            EXPECT_EQ(errorOf(sheet, "dict-flag-proof-error"), zk::tr(QStringLiteral("dict_flag_proof_pick")));
        }
        type->setText(QStringLiteral("12"));
        EXPECT_TRUE(errorOf(sheet, "dict-flag-type-error").isEmpty()) << "the errors follow the edits";
        auto* proof = sheet->findChild<AppSelectField<QString>*>(QStringLiteral("dict-flag-proof-field"));
        ASSERT_NE(proof, nullptr);
        // Calls the field's change callback directly, as a choice from its list would, without
        // opening the list.
        proof->args().onChanged(QStringLiteral("kyc"));
        // With 12 and kyc both checks pass. The sheet closes with its values, which ends the wait
        // in run().
        ok(sheet);
    });
    ASSERT_TRUE(edited);
    ASSERT_TRUE(edited->values);
    EXPECT_EQ(edited->values->compose(ruleOf(), 1), (QStringList{"type:12", "proof:kyc"}));
    EXPECT_TRUE(edited->on);
    EXPECT_EQ(edited->names.value("en"), QStringLiteral("Company"));
}

// A typed type stays as typed: "200" is refused with the range error, never cut to 20 and saved.
TEST_F(AdminDictNodeSheetTest, ATypedTypeStaysAsTypedAndIsRefused) {
    // The proof is already set, so the type is the one thing that can hold the confirm back.
    const auto edited = run(input(1, true, {"proof:kyc"}), [](QWidget* sheet) {
        auto* type = sheet->findChild<QLineEdit*>(QStringLiteral("dict-flag-type"));
        ASSERT_NE(type, nullptr);
        for (const char* typed : {"200", "2a", "1,2", "+12", "123"}) {
            type->clear();
            // Real key presses go through a line edit's validator, which setText() passes by. A
            // field that filtered or cut the input would show a different text on the next line.
            QTest::keyClicks(type, QString::fromLatin1(typed));
            EXPECT_EQ(type->text(), QString::fromLatin1(typed));
            ok(sheet);
            EXPECT_EQ(errorOf(sheet, "dict-flag-type-error"), zk::tr(QStringLiteral("dict_flag_type_range"))) << typed;
        }
        type->clear();
        QTest::keyClicks(type, QStringLiteral("20"));
        ok(sheet);
    });
    ASSERT_TRUE(edited);
    ASSERT_TRUE(edited->values);
    EXPECT_EQ(edited->values->compose(ruleOf(), 1), (QStringList{"type:20", "proof:kyc"}));
}

TEST_F(AdminDictNodeSheetTest, ASavedKindKeepsItsTypeAndIsNotCheckedAndAnUnofferedProofStaysChosen) {
    const auto edited = run(input(1, false, {"type:3", "proof:paper"}), [](QWidget* sheet) {
        auto* type = sheet->findChild<QLineEdit*>(QStringLiteral("dict-flag-type"));
        ASSERT_NE(type, nullptr);
        EXPECT_FALSE(type->isEnabled());
        EXPECT_EQ(type->text(), QStringLiteral("3"));
        auto* proof = sheet->findChild<AppSelectField<QString>*>(QStringLiteral("dict-flag-proof-field"));
        ASSERT_NE(proof, nullptr);
        // The rule offers kyc and doc; the stored paper is added as a third option at the end, so
        // that the field can show it as chosen.
        ASSERT_EQ(proof->args().options.size(), 3u);
        EXPECT_EQ(proof->args().options.back().value, QStringLiteral("paper"));
        EXPECT_EQ(proof->args().value, QStringLiteral("paper"));
        // Changes one value only, so the composed flags show that the locked type and the
        // unoffered proof come through an edit of something else unchanged.
        sheet->findChild<AppSwitch*>(QStringLiteral("dict-flag-badge"))->click();
        ok(sheet);
    });
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->values->compose(ruleOf(), 1), (QStringList{"type:3", "proof:paper", "badge:1"}));
}

TEST_F(AdminDictNodeSheetTest, ARegistryCodeWithCapitalsBlocksConfirmUntilChanged) {
    // The check on confirm covers a stored code nobody has touched: SSM is refused for its
    // capitals although the sheet was opened with it.
    const auto edited = run(input(2, false, {"registry:SSM"}), [](QWidget* sheet) {
        auto* registry = sheet->findChild<QLineEdit*>(QStringLiteral("dict-flag-registry"));
        ASSERT_NE(registry, nullptr);
        EXPECT_EQ(registry->text(), QStringLiteral("SSM")) << "the stored code is shown as it is";
        ok(sheet);
        EXPECT_EQ(errorOf(sheet, "dict-flag-registry-error"), zk::tr(QStringLiteral("dict_flag_registry_bad")));
        registry->setText(QString());
        ok(sheet);
    });
    ASSERT_TRUE(edited);
    EXPECT_TRUE(edited->values->registry.isEmpty()) << "an empty registry is accepted";
}

TEST_F(AdminDictNodeSheetTest, AnOnNodeNeedsAChineseNameAndADismissedSheetAnswersNothing) {
    // The English name is still filled in, so the disabled button shows that the Chinese one is
    // what an enabled node needs.
    const auto dismissed = run(input(3, false, {}, QString()), [](QWidget* sheet) {
        auto* button = sheet->findChild<QPushButton*>(QStringLiteral("dict-sheet-ok"));
        EXPECT_FALSE(button->isEnabled());
        auto* on = sheet->findChild<AppSwitch*>(QStringLiteral("dict-on"));
        // The node starts on. The first click turns it off and lifts the name rule, the second
        // brings the rule back, so the button must follow the switch both ways.
        on->click();
        EXPECT_TRUE(button->isEnabled()) << "a disabled node may have no name";
        on->click();
        EXPECT_FALSE(button->isEnabled());
        // The rule has no entry for layer 3, and the sheet carries this note there.
        EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("dict-flags-sheet-note")), nullptr);
        close(sheet);
    });
    // Empty tells a dismissal from a confirm, which answers with a value even when nothing was
    // changed.
    EXPECT_FALSE(dismissed);
}

}  // namespace zk
