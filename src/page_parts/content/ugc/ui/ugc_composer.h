// Writing user content: the input bar under the comment sheet (UgcComposer) and
// the full page for longer texts (UgcComposePage). Both show a UgcComposeDraft
// and share one tool set: the emoji panel, the emoji and "@" buttons, and the
// picker a typed "@" opens.
//
// Object names: composer input and send button as given (inputKey, sendKey);
// "ugc_compose_emoji", "ugc_compose_at", "ugc_compose_media",
// "ugc_compose_emoji_panel" with cells "ugc_emoji-" and the index,
// "ugc_compose_media_panel", "ugc_compose_media_strip" with tiles
// "ugc_compose_media-tile-" and the index, "ugc_compose_quote" and
// "ugc_compose_quote_close". Page: "ugc_compose_page", "ugc_compose_page_text",
// "ugc_compose_page_submit".
#pragma once

#include "page_parts/content/ugc/ugc_compose_flow.h"
#include "page_parts/content/ugc/ui/ugc_compose_media.h"
#include "page_parts/content/ugc/ui/ugc_mention_picker.h"

#include "services/content/ugc/ugc_compose_draft.h"

#include "models/content/ugc/ugc_area.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AppInlineSpinner;
class AppTextField;
class ElidedLabel;

// The picker over the given search, as a sheet.
UgcMentionPick ugcMentionSheet(UgcMentionPickerArgs args);

// Keeps a plain text edit and a draft the same both ways (text and selection),
// and gives the edit the focus when the draft asks.
class UgcDraftBinding : public QObject {
    Q_OBJECT
public:
    UgcDraftBinding(QPlainTextEdit* edit, UgcComposeDraft* draft);
    ~UgcDraftBinding() override;
    UgcComposeDraft* draft() const { return m_draft; }

private:
    void fromEdit();
    void fromDraft();

    QPointer<QPlainTextEdit> m_edit;
    QPointer<UgcComposeDraft> m_draft;
    bool m_syncing = false;
};

// The behaviour both hosts share.
class UgcComposeTools : public QObject {
    Q_OBJECT
public:
    UgcComposeTools(QWidget* host, UgcCaps caps, UgcMentionPick pick);
    ~UgcComposeTools() override;

    void attach(UgcComposeDraft* draft);
    void detach();
    UgcComposeDraft* draft() const { return m_draft; }
    void setCaps(UgcCaps caps) { m_caps = std::move(caps); }
    const UgcCaps& caps() const { return m_caps; }

    bool canMention() const;
    bool emojiOpen() const { return m_emojiOpen; }
    void setEmojiOpen(bool open);
    void toggleEmoji();

    // The emoji and "@" buttons the caps offer (possibly none).
    QList<QToolButton*> makeButtons(QWidget* parent);
    void syncButtons(bool enabled);
    QWidget* makeEmojiPanel(QWidget* parent);

Q_SIGNALS:
    void emojiToggled(bool open);

private:
    void onAt();

    QPointer<QWidget> m_host;
    UgcCaps m_caps;
    UgcMentionPick m_pick;
    QPointer<UgcComposeDraft> m_draft;
    QPointer<QToolButton> m_emojiButton;
    QPointer<QToolButton> m_atButton;
    bool m_emojiOpen = false;
};

struct UgcComposerArgs {
    UgcComposeDraft* draft = nullptr;
    UgcCaps caps;
    std::function<void()> onSend;
    QString hint;
    QWidget* header = nullptr;  // the composer takes it
    int minChars = 1;
    bool busy = false;
    QString inputKey = QStringLiteral("ugc_compose_input");
    QString sendKey = QStringLiteral("ugc_compose_send");
    UgcComposeMedia* media = nullptr;  // not owned; outlives the composer
    UgcMentionPick pick;
};

class UgcComposer : public QWidget {
    Q_OBJECT
public:
    explicit UgcComposer(UgcComposerArgs args, QWidget* parent = nullptr);
    ~UgcComposer() override;

    void setBusy(bool busy);
    // Shows another draft (the host's); the old one is let go, not disposed.
    void setDraft(UgcComposeDraft* draft);

    bool emojiOpen() const { return m_tools->emojiOpen(); }
    bool mediaOpen() const { return m_mediaOpen; }
    void toggleMedia();
    bool mediaOffered() const;
    bool canSend() const;
    QPlainTextEdit* input() const { return m_input; }
    QToolButton* sendButton() const { return m_send; }
    UgcComposeTools& tools() const { return *m_tools; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void buildQuote();
    void syncQuote();
    void syncMedia();
    void fitInput();
    void closePanels();

    UgcComposerArgs m_args;
    UgcComposeTools* m_tools = nullptr;
    UgcDraftBinding* m_binding = nullptr;
    QVBoxLayout* m_col = nullptr;
    QWidget* m_quote = nullptr;
    ElidedLabel* m_quoteText = nullptr;
    QScrollArea* m_strip = nullptr;
    QWidget* m_stripInner = nullptr;
    QHBoxLayout* m_toolsRow = nullptr;
    QToolButton* m_mediaButton = nullptr;
    QPlainTextEdit* m_input = nullptr;
    QToolButton* m_send = nullptr;
    AppInlineSpinner* m_sendSpinner = nullptr;
    QWidget* m_emojiPanel = nullptr;
    QScrollArea* m_mediaPanel = nullptr;
    bool m_mediaOpen = false;
};

struct UgcComposePageArgs {
    QString title;
    QString label;  // "ugc_compose_text" when empty
    UgcCaps caps;
    UgcComposeSubmit onSubmit;
    UgcComposeMediaFactory makeMedia;  // none: no media on the page
    UgcMentionPick pick;
    // Closes the page with its answer (the opener's navigator pop).
    std::function<void(bool)> close;
};

class UgcComposePage : public QWidget {
    Q_OBJECT
public:
    explicit UgcComposePage(UgcComposePageArgs args, QWidget* parent = nullptr);
    ~UgcComposePage() override;

    // Pushes the page above the caller and answers what it closed with (false
    // when it was left).
    static QCoro::Task<bool> open(QWidget* context, UgcComposePageArgs args);

    UgcComposeDraft& draft() const { return *m_draft; }
    UgcComposeMedia* media() const { return m_media.get(); }
    UgcComposePageFlow& flow() const { return *m_flow; }
    bool busy() const { return m_flow->busy(); }
    bool ready() const { return m_flow->ready(); }
    bool dirty() const { return m_flow->dirty(); }
    void back() { m_flow->back(); }
    void submit() { m_flow->submit(); }

private:
    void sync();

    UgcComposePageArgs m_args;
    UgcComposeDraft* m_draft = nullptr;
    std::unique_ptr<UgcComposeMedia> m_media;
    UgcComposeTools* m_tools = nullptr;
    UgcComposePageFlow* m_flow = nullptr;
    AppTextField* m_field = nullptr;
    QWidget* m_toolRow = nullptr;
    QWidget* m_emojiPanel = nullptr;
    QVBoxLayout* m_form = nullptr;
    QPushButton* m_submit = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
    QToolButton* m_backButton = nullptr;
};

}  // namespace zk
