#include "page_parts/staff/json_tree/ui/json_tree_editor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace zk {
namespace json_tree_editor_test {

TEST(JsonTreeEditorTest, ARowTappedWithNoOverlayToShowItsSheetOnChangesNothing) {
    auto doc = parseJsonDocument(QStringLiteral("{\"s\":\"v\",\"pw\":\"\u00abkeep:1\u00bb\"}"), {"/pw"});
    const QString before = doc->render();
    int changes = 0;
    JsonTreeEditor editor(doc.get(), false, [&changes] { ++changes; }, [](std::unique_ptr<JNode>) {});
    // The node sheet, then the secret sheet: each is dropped at once, unanswered.
    for (int row : {0, 1}) editor.tapRow(row);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(doc->render(), before);
}

}  // namespace json_tree_editor_test
}  // namespace zk
