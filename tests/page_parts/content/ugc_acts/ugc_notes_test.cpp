// The note card and sheet as drawn: the source shows as its host only for an
// https address, the votes show while notes are open and liked (down only
// when offered, counts in plain decimal), a tap votes; the sheet's submit
// follows the rules and hands over the trimmed note.
#include "services/content/ugc/ui/ugc_notes.h"

#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_owner_controls.h"
#include "services/content/ugc/ui/ugc_owner_tiles.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_acts/ugc_skinned.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::ugc_notes_test {

using UgcNotesTest = test::UgcSkinnedTest;

// Builds an area with a single form under the key "note". Its state and its caps are set apart
// from each other, so a case can close the notes while likes stay allowed, or allow down votes
// while likes are off.
UgcAreaData noteArea(bool open, bool like, bool likeDown) {
    UgcAreaData area = UgcAreaData::hiddenOf(1, QStringLiteral("901"));
    UgcFormArea form;
    form.state = open ? UgcAreaState::open : UgcAreaState::closed;
    area.forms.insert(QStringLiteral("note"), form);
    UgcCaps caps;
    caps.like = like;
    caps.likeDown = likeDown;
    caps.likeLabel = QStringLiteral("helpful");
    area.caps.insert(QStringLiteral("note"), caps);
    return area;
}

TEST_F(UgcNotesTest, TheCardShowsAnHttpsSourceByItsHostAndVotesWhileOpen) {
    struct Case {
        const char* name;
        QString source;
        UgcAreaData area;
        bool host, up, down;
    };
    // The last three flags are what the card must show: source, up and down. The third row has
    // both votes allowed but closed notes, and the fourth has down allowed without likes; each
    // must hide both buttons.
    const std::vector<Case> cases = {
        {"https with votes both ways", QStringLiteral("https://paper.example.org/x"), noteArea(true, true, true), true,
         true, true},
        {"plain http shows no source", QStringLiteral("http://paper.example.org/x"), noteArea(true, true, false), false,
         true, false},
        {"closed notes take no votes", QString(), noteArea(false, true, true), false, false, false},
        {"likes off", QString(), noteArea(true, false, true), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UgcPost post;
        post.postid = QStringLiteral("n1");
        post.content = QStringLiteral("The figure covers the first quarter only.");
        post.likes = 1234;
        // The reader has already voted up. The tap on up below still reports 1 and not 0, so the
        // card passes on which button was pressed and leaves taking a vote back to its caller.
        post.vote = 1;
        // With an empty source the attribute is missing altogether, as it is on a note sent
        // without one.
        if (!c.source.isEmpty()) post.attrs.insert(QStringLiteral("source_url"), c.source);
        QList<int> votes;
        QStringList opened;
        UgcNoteCard card({post, c.area, [&](int v) { votes << v; }, {}, {}, [&](const QString& u) { opened << u; }});
        auto* host = card.findChild<QPushButton*>(QStringLiteral("ugc-note-source-n1"));
        EXPECT_EQ(host != nullptr, c.host);
        if (host) {
            EXPECT_EQ(host->text(), QStringLiteral("paper.example.org"));
            host->click();
            // The button shows only the host, but opening has to hand over the full address with
            // its path.
            EXPECT_EQ(opened, QStringList{c.source});
        }
        auto* up = card.findChild<QPushButton*>(QStringLiteral("ugc-note-up-n1"));
        EXPECT_EQ(up != nullptr, c.up);
        EXPECT_EQ(card.findChild<QPushButton*>(QStringLiteral("ugc-note-down-n1")) != nullptr, c.down);
        if (up) {
            // The count is written out in full, with no separator and no short form such as 1.2K.
            EXPECT_TRUE(up->text().endsWith(QStringLiteral(" 1234"))) << up->text().toStdString();
            up->click();
            EXPECT_EQ(votes, QList<int>{1});
        }
    }
}

TEST_F(UgcNotesTest, TheSheetSubmitsOnlyAnAcceptableNoteTrimmedAndWithinItsLimit) {
    // A limit of 0 means none is set, so the sheet falls back to 500.
    UgcNoteSheet sheet(0);
    EXPECT_EQ(sheet.maxLength(), 500);
    QList<UgcNoteInput> done;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&sheet, &UgcNoteSheet::done, &frame, [&done](const UgcNoteInput& in) { done << in; });
    EXPECT_FALSE(sheet.submit()->isEnabled());
    sheet.text()->setPlainText(QStringLiteral("   "));
    EXPECT_FALSE(sheet.submit()->isEnabled()) << "blanks are no note";
    sheet.text()->setPlainText(QStringLiteral("  Context  "));
    EXPECT_TRUE(sheet.submit()->isEnabled());
    // The text is acceptable by now, so the source alone turns submit off: one bad field is
    // enough.
    sheet.source()->setText(QStringLiteral("http://x.example"));
    EXPECT_FALSE(sheet.submit()->isEnabled());
    // The blanks around the address do not count against it; they are cut when the note is handed
    // over.
    sheet.source()->setText(QStringLiteral(" https://x.example/a "));
    ASSERT_TRUE(sheet.submit()->isEnabled());
    sheet.submit()->click();
    ASSERT_EQ(done.size(), 1);
    const UgcNoteInput in = done.first();
    EXPECT_EQ(in.text, QStringLiteral("Context"));
    EXPECT_EQ(in.sourceUrl, QStringLiteral("https://x.example/a"));
    // Set by code and not typed, so the limit has to hold for pasted or preset text too: of 600
    // letters 500 stay.
    sheet.text()->setPlainText(QString(600, QLatin1Char('a')));
    EXPECT_EQ(sheet.text()->toPlainText().size(), 500);
}

// The small controls together, as a news article's settings and note area show them.
TEST_F(UgcNotesTest, PicturesOfTheSwitchesTheRantButtonAndANoteCard) {
    // Answers every call with state 1 and an empty object, so the controls have a working
    // repository without a peer. It is declared outside the loop, so it outlives the panels whose
    // controls point to it.
    UgcRepository repo([](QString, Json, bool) -> QCoro::Task<Result> {
        co_return Result::fromMap(Json{{"state", 1}, {"value", Json::object()}});
    });
    for (const bool dark : {false, true}) {
        // The skin is set before the widgets are built, so they are made in the colours the
        // picture shows.
        skin(dark ? Skins::dark : Skins::light);
        QWidget panel;
        panel.setAutoFillBackground(true);
        auto* col = new QVBoxLayout(&panel);
        col->setContentsMargins(16, 16, 16, 16);
        col->setSpacing(8);
        const UgcControlPorts ports{&repo, {}, {}};
        for (const auto& [kind, on] : {std::pair{QStringLiteral("comment"), true}, std::pair{QStringLiteral("rant"), false}})
            col->addWidget(new UgcSwitchTile(new UgcSwitchControl({1, QStringLiteral("901"), kind, on, {}}, ports)));
        UgcAreaData area = noteArea(true, true, true);
        UgcFormArea rant;
        rant.state = UgcAreaState::open;
        rant.count = 1520;
        rant.hasCount = true;
        rant.mine = 2;
        area.forms.insert(QStringLiteral("rant"), rant);
        auto* rantButton = new UgcRantButton(new UgcRantControl(area, {}, {}, ports));
        col->addWidget(rantButton, 0, Qt::AlignLeft);
        UgcPost post;
        post.postid = QStringLiteral("n1");
        post.content = QStringLiteral("The figure covers the first quarter only; the yearly report came out later.");
        post.likes = 12;
        post.dislikes = 1;
        post.vote = 1;
        post.attrs.insert(QStringLiteral("source_url"), QStringLiteral("https://paper.example.org/q1"));
        col->addWidget(new UgcNoteCard({post, area, {}, {}, {}, [](const QString&) {}}));
        col->addStretch(1);
        panel.resize(420, 460);
        panel.show();
        // Showing a widget posts further layout and paint events, and handling those can post
        // more. Several passes let the panel settle before it is grabbed.
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(rantButton->isVisible());
        // The rant button shortens its count, 1520 to 1.5K, whereas the note card writes its likes
        // out in full.
        EXPECT_TRUE(rantButton->text().endsWith(QStringLiteral("1.5K")));
        panel.grab().save(test::shotPath(dark ? QStringLiteral("ugc_controls_dark") : QStringLiteral("ugc_controls_light")));
    }
}

}  // namespace zk::ugc_notes_test
