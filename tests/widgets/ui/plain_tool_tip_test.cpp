// Text from outside shown in a tooltip reads as the same characters: Qt takes
// a tooltip that looks like markup for rich text, so "<b>Ann</b>" would show a
// bold "Ann" and an <img> would load.
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/scaled_label.h"

#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zk::plain_tool_tip_test {

// What a tooltip shows: rich text as its document reads, plain text as it is.
QString shown(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

TEST(PlainToolTipTest, OutsideTextReadsAsItIsInEveryTooltip) {
    const QString outside = QStringLiteral("<b>Ann</b> & <img src=\"http://x/y.png\"> co");
    const struct {
        const char* where;
        std::function<std::unique_ptr<QWidget>(const QString&)> make;
    } cases[] = {
        {"helper", [](const QString& t) {
             auto w = std::make_unique<QWidget>();
             setPlainToolTip(w.get(), t);
             return w;
         }},
        {"elided label", [](const QString& t) {
             auto l = std::make_unique<ScaledLabel>(t, 12);
             l->resize(20, 20);  // cut, so the whole text goes to the tooltip
             l->show();
             return std::unique_ptr<QWidget>(std::move(l));
         }},
        {"bottom bar item", [](const QString& t) { return std::unique_ptr<QWidget>(new NavItem(QIcon(), t, false, false)); }},
        {"filter chip", [](const QString& t) { return std::unique_ptr<QWidget>(new AppFilterChip(t, false, {})); }},
        {"bar button", [](const QString& t) { return std::unique_ptr<QWidget>(AppbarWidget::iconButton(QIcon(), t, nullptr)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const std::unique_ptr<QWidget> w = c.make(outside);
        EXPECT_EQ(shown(w->toolTip()), outside);
    }
    // Text Qt takes as plain stays untouched.
    EXPECT_EQ(plainToolTip(QStringLiteral("Ann & co")), QStringLiteral("Ann & co"));
}

}  // namespace zk::plain_tool_tip_test
