// The text state of one piece of content being written: the text with its
// selection, the people picked for mentions (in picking order), the quoted
// post and the focus of the field showing it. It belongs to its host (the
// comment sheet keeps one for its whole life, the compose page makes its own);
// the field that shows it only binds to it.
//
// Mentions are plain "@name" words in the text; richOf matches the picked
// people against the text when it is sent. Positions of the segments it makes
// count code points; the selection and the typed "@" count UTF-16 units.
#pragma once

#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

// A draft copied aside: the untrimmed text and the picked people.
struct UgcDraftSnap {
    QString text;
    QList<UgcMentionCandidate> mentions;
};

class UgcComposeDraft : public QObject {
    Q_OBJECT
public:
    explicit UgcComposeDraft(QObject* parent = nullptr);
    ~UgcComposeDraft() override;

    // The text as typed, with its selection (UTF-16 offsets; base is the caret).
    const QString& rawText() const { return m_text; }
    int selectionBase() const { return m_base; }
    int selectionExtent() const { return m_extent; }
    // What the field reports on every edit or caret move; a single "@" typed at
    // the caret runs the onAt handler.
    void setValue(const QString& text, int base, int extent);
    void setValue(const QString& text, int caret) { setValue(text, caret, caret); }

    // The text without surrounding white space: what hosts send.
    QString text() const { return m_text.trimmed(); }
    // Replaces the selection with s (appends when the selection is invalid); the
    // caret ends right after s. Never counts as a typed "@".
    void insertText(const QString& s);
    // Inserts "@", the name and a space at the caret; only the name and the space
    // when afterTypedAt and the unit before the caret is "@" already.
    void insertMention(const UgcMentionCandidate& candidate, bool afterTypedAt = false);
    // Mention segments richOf finds in the untrimmed text.
    int mentionCount() const;
    // The mention segments of text (the trimmed text being sent), sorted by
    // position; each picked entry yields at most one, at its first free whole-word
    // occurrence.
    QList<UgcRichSeg> richOf(const QString& text) const;

    UgcDraftSnap snapshot() const;
    // Takes back a snapshot; the caret goes to the end. The quote stays.
    void restore(const UgcDraftSnap& snap);
    // Empties text, mentions and quote.
    void clear();
    // Prepares editing a stored post: its text, and its mention segments as the
    // picked people. The quote stays.
    void load(const QString& text, const QList<UgcRichSeg>& segs);

    const QList<UgcMentionCandidate>& mentions() const { return m_mentions; }
    const std::optional<UgcPost>& quote() const { return m_quote; }
    void setQuote(std::optional<UgcPost> quote);

    // The typed-"@" handler; one host holds it at a time, and clears it only
    // while it is still its own.
    void setOnAt(const void* owner, std::function<void()> onAt);
    void clearOnAt(const void* owner);
    bool hasOnAt() const { return bool(m_onAt); }

    // Asks the field showing the draft to take the keyboard focus.
    void requestFocus() { Q_EMIT focusRequested(); }

    // Once; later calls and edits do nothing.
    void dispose();
    bool disposed() const { return m_disposed; }

Q_SIGNALS:
    // Text, selection or quote changed.
    void changed();
    void focusRequested();

private:
    void apply(const QString& text, int base, int extent, bool watch);

    QString m_text;
    int m_base = 0;
    int m_extent = 0;
    QString m_last;
    QList<UgcMentionCandidate> m_mentions;
    std::optional<UgcPost> m_quote;
    std::function<void()> m_onAt;
    const void* m_onAtOwner = nullptr;
    bool m_disposed = false;
};

}  // namespace zk
