// Notes: the card of one note with its source's host and its helpfulness
// votes (UgcNoteCard), and the sheet in which a reader writes one
// (UgcNoteSheet, pickUgcNote).
//
// Object names: "ugc-note-" and the post id (the card), "ugc-note-more-",
// "ugc-note-up-", "ugc-note-down-" and "ugc-note-source-" with the id;
// the sheet's "ugc-note-content", "ugc-note-source", "ugc-note-submit".
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"
#include "services/content/ugc/ugc_note_rules.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zk {

struct UgcNoteCardArgs {
    UgcPost post;
    UgcAreaData area;
    std::function<void(int value)> onVote;  // 1 or -1; the area turns it into UgcPostActions::vote
    std::function<void()> onMenu;
    // The note's text as rich text (four lines, then folded); the plain text without it.
    std::function<QWidget*(const UgcPost&)> richText;
    // Opens an https address outside the app; the source shows as plain text without it.
    std::function<void(const QString& url)> openUrl;
};

class UgcNoteCard : public QWidget {
    Q_OBJECT
public:
    explicit UgcNoteCard(UgcNoteCardArgs args, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class UgcNoteSheet : public QWidget {
    Q_OBJECT
public:
    explicit UgcNoteSheet(int textMax, QWidget* parent = nullptr);
    QPlainTextEdit* text() const { return m_text; }
    QLineEdit* source() const { return m_source; }
    QPushButton* submit() const { return m_submit; }
    int maxLength() const { return m_max; }

Q_SIGNALS:
    void done(const UgcNoteInput& input);

private:
    void sync();

    int m_max;
    QPlainTextEdit* m_text;
    QLineEdit* m_source;
    QPushButton* m_submit;
};

// The note sheet as a bottom form sheet; none when dismissed.
QCoro::Task<std::optional<UgcNoteInput>> pickUgcNote(UgcCaps caps);

}  // namespace zk
