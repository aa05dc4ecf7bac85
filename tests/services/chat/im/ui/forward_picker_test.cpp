// The forward picker: conversations not archived in their order, then the
// friends in force without a direct conversation among them as new direct
// targets, narrowed by a search on the name (any case) or the id as stored;
// the sheet shows a row per target and an empty line when nothing matches.
#include "services/chat/im/ui/forward_picker.h"

#include "support/test_util.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

Conversation conv(int type, const QString& id, const QString& name, qint64 flags = 0, const QString& remark = {}) {
    Conversation c;
    c.convtype = type;
    c.id = id;
    c.name = name;
    c.flags = flags;
    c.remark = remark;
    return c;
}

Friend person(const QString& sn, const QString& name, qint64 state = Friend::kActive, const QString& remark = {}) {
    Friend f;
    f.sn = sn;
    f.name = name;
    f.state = state;
    f.remark = remark;
    return f;
}

QStringList keysOf(const QList<Conversation>& list) {
    QStringList out;
    for (const Conversation& c : list) out << c.key() + u'=' + ForwardPicker::labelOf(c);
    return out;
}

const QList<Conversation> kConvs = {
    conv(1, "77", "Bo", 0, "Uncle Bo"),
    conv(2, "g1", "Hikers"),
    conv(1, "78", "Cy", ConvFlag::archived),
    conv(1, "AbC9", ""),
};
const QList<Friend> kFriends = {
    person("77", "Bo"),                                     // has a conversation
    person("78", "Cy"),                                     // only an archived one
    person("79", "Dee", 2),                                 // not in force
    person("80", "Eve", Friend::kActive, "Evening class"),  // no conversation yet
};

TEST(ForwardPickerTest, TargetsAreConversationsThenFriendsNarrowedBySearch) {
    const struct {
        const char* query;
        QStringList keys;
    } cases[] = {
        {"", {"1:77=Uncle Bo", "2:g1=Hikers", "1:AbC9=AbC9", "1:78=Cy", "1:80=Evening class"}},
        {"  UNCLE ", {"1:77=Uncle Bo"}},
        {"bo", {"1:77=Uncle Bo"}},  // the remark is the name searched; it holds "bo"
        {"eve", {"1:80=Evening class"}},
        {"g1", {"2:g1=Hikers"}},
        {"9", {"1:AbC9=AbC9"}},
        {"AbC", {}},  // the id as stored against the lower-cased text
        {"dee", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(keysOf(ForwardPicker::targets(kConvs, kFriends, QString::fromUtf8(c.query))), c.keys);
    }
    // A fresh friend target is a direct conversation with nothing else set.
    const Conversation fresh = ForwardPicker::targets({}, {person("81", "Fay")}, {}).value(0);
    EXPECT_EQ(fresh.convtype, 1);
    EXPECT_EQ(fresh.id, QStringLiteral("81"));
    EXPECT_EQ(fresh.name, QStringLiteral("Fay"));
    EXPECT_EQ(fresh.flags, 0);
    EXPECT_TRUE(fresh.remark.isEmpty());
}

TEST(ForwardPickerTest, TheSheetShowsARowPerTargetAndFollowsTheSearch) {
    ForwardPicker sheet(kConvs, kFriends);
    sheet.resize(400, 600);
    const auto rows = [&] {
        QStringList names;
        for (QWidget* w : sheet.findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("forward_to_"))) names << w->objectName();
        names.sort();
        return names;
    };
    EXPECT_EQ(rows(), (QStringList{"forward_to_1_77", "forward_to_1_78", "forward_to_1_80", "forward_to_1_AbC9",
                                   "forward_to_2_g1"}));
    sheet.setQuery(QStringLiteral("hik"));
    EXPECT_EQ(rows(), QStringList{"forward_to_2_g1"});
    sheet.setQuery(QStringLiteral("nobody"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_NE(sheet.findChild<QWidget*>(QStringLiteral("forward_picker_empty")), nullptr);
}

}  // namespace
}  // namespace zk
