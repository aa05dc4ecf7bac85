/*
 * Builds a small form on top of the frame, then drives it the way a user and a page would: text
 * goes in through the field controllers, collect() validates it, and the outcome is read back from
 * widgets found by object name. The sample's constructor takes its choice from the initial data
 * and then calls rebuild(), which leads to buildInputs(). The chosen value lives in the form
 * rather than in the select, so it carries over each time the inputs are built again. The tests
 * cover initial text, error display, the busy state and the unit in which length is counted.
 */
#include "features/flow/forms/flow_form_values.h"
#include "features/flow/forms/ui/flow_form_frame.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

// A form of a name (at most 3 code points, required), a count (digits) and a
// choice (required), the smallest family the frame can carry.
class SampleForm : public FlowFormFrame {
public:
    SampleForm(const Json& initial, bool busy) : FlowFormFrame(QStringLiteral("sample"), initial, busy) {
        // The constructor parameter hides the method of the same name, so the call needs this->.
        const Json& k = this->initial();
        // contains() is false on a null Json, which covers a form made without data. It also has
        // to come first, because operator[] on a const object requires the key to exist.
        if (k.contains("kind") && k["kind"].is_number_integer()) m_kind = k["kind"].get<int>();
        // Comes last because buildInputs() reads m_kind, and a virtual call from the base
        // constructor would not reach this class's override.
        rebuild();
    }

    // Runs both checks before returning, so one call reports every problem. showErrors() also gets
    // the empty map, which is how a corrected form loses its old messages.
    std::optional<Json> collect() override {
        QHash<QString, QString> errors;
        const QString name = trimmedText(QStringLiteral("name"));
        // The limit applies after trimming: " Bo " counts as 2.
        if (name.isEmpty() || textLength(name, TextUnit::codePoints) > 3) errors.insert("name", "bad name");
        if (!m_kind) errors.insert("kind", "bad kind");
        showErrors(errors);
        if (!errors.isEmpty()) return std::nullopt;
        return Json{{"name", name.toStdString()}, {"kind", *m_kind}, {"count", trimmedText("count").toStdString()}};
    }

    int builds = 0;

protected:
    QList<QWidget*> buildInputs() override {
        ++builds;
        AppSelectFieldArgs<int> kind;
        kind.options = {{1, QStringLiteral("one")}, {2, QStringLiteral("two")}};
        kind.value = m_kind;
        kind.onChanged = [this](const int& v) {
            // Stored before rebuild(), since the new select takes its value from m_kind; the other
            // order would show the previous choice.
            m_kind = v;
            rebuild();
        };
        kind.label = QStringLiteral("kind");
        kind.keyPrefix = QStringLiteral("s_kind_");
        kind.errorKey = QStringLiteral("s_kind_error");
        // Here key is the name that trimmedText() and the error map use, while valueKey is the
        // object name that field() searches for.
        return {textField({.key = "name", .valueKey = "s_name", .labelKey = "s_name_label", .maxLength = 3}),
                textField({.key = "count", .valueKey = "s_count", .labelKey = "s_count_label", .keys = FlowKeys::digits}),
                selectField(std::move(kind), QStringLiteral("kind"))};
    }

private:
    std::optional<int> m_kind;
};

// Gives null when no text field has that object name, and the callers dereference it directly, so
// the key must be one set in buildInputs().
AppTextField* field(QWidget& form, const char* key) { return form.findChild<AppTextField*>(QString::fromUtf8(key)); }
QString errorLine(QWidget& form, const char* key) {
    // Tests isHidden() rather than isVisible(): these forms are not shown, so isVisible() would be
    // false even for a displayed error.
    auto* label = field(form, key)->findChild<QLabel*>(QStringLiteral("app_text_field_error"));
    return label && !label->isHidden() ? label->text() : QString();
}

TEST(FlowFormFrameTest, InputsStartFromTheInitialDataAsText) {
    // This count is the largest unsigned 64-bit value. A detour through a signed integer or a
    // double would change its digits.
    SampleForm form(Json{{"name", "Ann"}, {"count", Json(18446744073709551615ULL)}, {"kind", 2}}, false);
    EXPECT_EQ(form.objectName(), QStringLiteral("sample"));
    EXPECT_EQ(field(form, "s_name")->text(), QStringLiteral("Ann"));
    EXPECT_EQ(field(form, "s_count")->text(), QStringLiteral("18446744073709551615"));
    SampleForm empty(Json(), false);
    EXPECT_EQ(field(empty, "s_name")->text(), QString());
    EXPECT_EQ(empty.collect(), std::nullopt);

    // Values of any kind read as text, never fail.
    EXPECT_EQ(flowText(Json{{"n", -7}}, "n"), QStringLiteral("-7"));
    EXPECT_EQ(flowText(Json{{"n", 2.5}}, "n"), QStringLiteral("2.5"));
    EXPECT_EQ(flowText(Json{{"n", nullptr}}, "n"), QString());
    EXPECT_EQ(flowText(Json::array({1}), "n"), QString());
    EXPECT_EQ(flowText(Json{{"n", true}}, "n"), QStringLiteral("true"));
}

TEST(FlowFormFrameTest, OneCollectShowsEveryErrorAndTheNextReplacesThem) {
    SampleForm form(Json(), false);
    EXPECT_EQ(form.collect(), std::nullopt);
    // Two errors, not three: collect() has no rule for the count.
    EXPECT_EQ(form.errors().size(), 2);
    EXPECT_EQ(errorLine(form, "s_name"), QStringLiteral("bad name"));
    auto* kind = form.findChild<AppSelectField<int>*>(QStringLiteral("s_kind_field"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->errorText(), QStringLiteral("bad kind"));

    // The fixed input loses its error; the other keeps its own.
    field(form, "s_name")->controller().setText(QStringLiteral(" Bo "));
    // The name now trims to "Bo" and passes, but the choice is still unset, so there is still no
    // result.
    EXPECT_EQ(form.collect(), std::nullopt);
    EXPECT_EQ(form.errors().keys(), QStringList{QStringLiteral("kind")});
    EXPECT_EQ(errorLine(form, "s_name"), QString());
    // Text typed before a rebuild stays: the inputs outlive their fields.
    EXPECT_EQ(field(form, "s_name")->text(), QStringLiteral(" Bo "));
}

TEST(FlowFormFrameTest, BusyDisablesEveryInputAndTheChoice) {
    SampleForm form(Json{{"kind", 1}}, false);
    EXPECT_TRUE(field(form, "s_name")->isEnabled());
    EXPECT_TRUE(form.findChild<AppSelectField<int>*>(QStringLiteral("s_kind_field"))->canTap());
    form.setBusy(true);
    // The widgets are looked up again after each change, because a pointer taken earlier could
    // belong to a column that has been replaced.
    EXPECT_FALSE(field(form, "s_name")->isEnabled());
    EXPECT_FALSE(field(form, "s_count")->isEnabled());
    EXPECT_FALSE(form.findChild<AppSelectField<int>*>(QStringLiteral("s_kind_field"))->canTap());
    form.setBusy(false);
    EXPECT_TRUE(field(form, "s_count")->isEnabled());
    // Each input is found once: the old column is gone.
    EXPECT_EQ(form.findChildren<AppTextField*>(QStringLiteral("s_name")).size(), 1);
}

TEST(FlowFormFrameTest, LimitsCountInTheUnitTheFormGives) {
    SampleForm form(Json{{"kind", 1}}, false);
    AppTextField* name = field(form, "s_name");
    EXPECT_EQ(name->args().lengthUnit, TextUnit::codePoints);
    // Each of these characters takes two UTF-16 units, so the text has size 6 in a QString but 3
    // code points, which exactly fills the limit.
    name->controller().setText(QStringLiteral("\U0001F600\U0001F600\U0001F600"));
    auto* counter = name->findChild<QLabel*>(QStringLiteral("app_text_field_counter"));
    EXPECT_EQ(counter->text(), QStringLiteral("3/3"));
    EXPECT_EQ(field(form, "s_count")->args().maxLength, std::nullopt);
    ASSERT_TRUE(form.collect().has_value());
    // The keys come out in the order collect() wrote them, not alphabetically, so this comparison
    // relies on Json keeping insertion order.
    EXPECT_EQ(form.collect()->dump(), R"({"name":"😀😀😀","kind":1,"count":""})");
}

}  // namespace
}  // namespace zk
