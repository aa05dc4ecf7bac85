/*
 * Implements the input bar for short user content, together with the two helpers that the full
 * page also uses. UgcDraftBinding copies text and selection between a plain text edit and a draft,
 * and UgcComposeTools makes the emoji and "@" buttons and the emoji panel, which act on whichever
 * draft is attached. UgcComposer puts these around its input and adds a quote line, media strip
 * and panel, and a send button. Changes to the draft end in UgcComposer::sync, which recomputes
 * the visible state; tiles and the media picker are rebuilt separately by syncMedia.
 */
#include "page_parts/content/ugc/ui/ugc_composer.h"

#include "services/content/ugc/ugc_rich_rules.h"
#include "services/content/ugc/ugc_texts.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include "core/translator.h"
#include "themes/themes.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zk {

namespace ugc_composer_detail {
// Shared by the emoji and media panels. For emoji it leaves room for four full rows of 44 pixel
// cells (176) before scrolling starts.
constexpr int kPanelMax = 200;
constexpr int kEmojiCell = 44;
constexpr qreal kEmojiPoints = 20;
constexpr int kStripHeight = 72;
// Half of the 36 pixel minimum height that fitInput keeps, so an input at that height has fully
// round ends.
constexpr int kInputRadius = 18;
constexpr int kMaxInputLines = 4;

QToolButton* toolButton(const QString& key, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    setPlainToolTip(b, tip);
    b->setAutoRaise(true);
    b->setFixedSize(36, 36);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(KitTextScale::sized(b->font(), 17));
    return b;
}

// The first max user-perceived characters of text.
QString clipGraphemes(const QString& text, int max) {
    // Positions are UTF-16 units, but cuts fall only on grapheme boundaries, so an emoji is never
    // split. For "a", a two-unit emoji and "b" with max 2, the boundaries are 1 and 3, and the
    // first three units are returned. Text with fewer than max graphemes comes back whole. So does
    // any text when max is below 1, since the counter never equals it; sync calls this only for a
    // limit of at least 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1) {
        if (++n == max) return text.left(finder.position());
    }
    return text;
}

// Clears the focus of whichever widget in the application holds it, not just the composer's input.
void releaseFocus() {
    if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
}
}  // namespace ugc_composer_detail

UgcMentionPick ugcMentionSheet(UgcMentionPickerArgs args) {
    // The arguments live in the returned callable and are passed on at each call, so the same pick
    // can open the sheet again and again.
    return [args = std::move(args)]() { return pickUgcMention(args); };
}

UgcDraftBinding::UgcDraftBinding(QPlainTextEdit* edit, UgcComposeDraft* draft)
    : QObject(edit), m_edit(edit), m_draft(draft) {
    // Runs before the signals are connected: the draft's content wins over what the edit held, and
    // filling the edit is not reported back as typing.
    fromDraft();
    connect(edit, &QPlainTextEdit::textChanged, this, &UgcDraftBinding::fromEdit);
    connect(edit, &QPlainTextEdit::cursorPositionChanged, this, &UgcDraftBinding::fromEdit);
    connect(draft, &UgcComposeDraft::changed, this, &UgcDraftBinding::fromDraft);
    connect(draft, &UgcComposeDraft::focusRequested, this, [this] {
        if (m_edit) m_edit->setFocus(Qt::OtherFocusReason);
    });
}

UgcDraftBinding::~UgcDraftBinding() = default;

void UgcDraftBinding::fromEdit() {
    // m_syncing stops the echo. Setting one side makes it signal, and without the flag that signal
    // would write back to the side that started the change.
    if (m_syncing || !m_edit || !m_draft) return;
    const QTextCursor c = m_edit->textCursor();
    m_syncing = true;
    m_draft->setValue(m_edit->toPlainText(), c.position(), c.anchor());
    m_syncing = false;
    // A typed "@" may have changed the draft in the same call (a picker that
    // answers at once): show that now, or the next edit would undo it.
    if (m_edit && m_draft && m_edit->toPlainText() != m_draft->rawText()) fromDraft();
}

void UgcDraftBinding::fromDraft() {
    if (m_syncing || !m_edit || !m_draft) return;
    m_syncing = true;
    // setPlainText resets the undo history and the caret, so it is called only when the texts
    // really differ. During normal typing they already match.
    if (m_edit->toPlainText() != m_draft->rawText()) m_edit->setPlainText(m_draft->rawText());
    QTextCursor c = m_edit->textCursor();
    const int len = int(m_draft->rawText().size());
    // Here selectionBase is the caret and selectionExtent the anchor; fromEdit likewise passes the
    // caret first and the anchor second. Both are clamped because QTextCursor refuses positions
    // past the end: with five characters, a stored 9 becomes 5.
    const int anchor = std::clamp(m_draft->selectionExtent(), 0, len);
    const int pos = std::clamp(m_draft->selectionBase(), 0, len);
    if (c.anchor() != anchor || c.position() != pos) {
        // The first call moves caret and anchor together, the second moves only the caret. Anchor
        // 2 and position 5 therefore select the characters at 2, 3 and 4.
        c.setPosition(anchor);
        c.setPosition(pos, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(c);
    }
    m_syncing = false;
}

UgcComposeTools::UgcComposeTools(QWidget* host, UgcCaps caps, UgcMentionPick pick)
    : QObject(host), m_host(host), m_caps(std::move(caps)), m_pick(std::move(pick)) {}

UgcComposeTools::~UgcComposeTools() {
    detach();
}

void UgcComposeTools::attach(UgcComposeDraft* draft) {
    // Lets go of the previous draft first, so its "@" handler does not keep calling these tools.
    // Passing null only detaches.
    detach();
    m_draft = draft;
    if (m_draft) m_draft->setOnAt(this, [this] { onAt(); });
}

void UgcComposeTools::detach() {
    // The handler is registered and cleared with this object as its key. Repeated calls are
    // harmless, since m_draft is null after the first.
    if (m_draft) m_draft->clearOnAt(this);
    m_draft = nullptr;
}

bool UgcComposeTools::canMention() const {
    return ugcCanMention(m_caps);
}

void UgcComposeTools::onAt() {
    // A typed "@" stays plain text when the caps allow no mentions. The "@" button starts the same
    // pick without the final true.
    if (!canMention() || !m_host || !m_draft) return;
    ugcStartPickMention(m_draft, m_caps, m_pick, true);
}

void UgcComposeTools::setEmojiOpen(bool open) {
    // The early return keeps emojiToggled to real changes. UgcComposer relies on this when its own
    // handlers close the panel.
    if (open == m_emojiOpen) return;
    m_emojiOpen = open;
    // Focus leaves the input only on opening; closing the panel does not give it back.
    if (open) ugc_composer_detail::releaseFocus();
    if (m_emojiButton) m_emojiButton->setText(open ? QStringLiteral("\u2328") : QString::fromUcs4(U"\U0001F642"));
    // Emitted after the state is stored, because the listeners' sync reads emojiOpen() again.
    Q_EMIT emojiToggled(open);
}

void UgcComposeTools::toggleEmoji() {
    setEmojiOpen(!m_emojiOpen);
}

QList<QToolButton*> UgcComposeTools::makeButtons(QWidget* parent) {
    namespace d = ugc_composer_detail;
    // The members remember only the latest buttons, so syncButtons and the icon change reach those
    // from the last call. A button the caps do not offer leaves its pointer null, which the other
    // methods check.
    QList<QToolButton*> out;
    if (m_caps.emoji) {
        m_emojiButton = d::toolButton(QStringLiteral("ugc_compose_emoji"), zk::tr(QStringLiteral("ugc_emoji")), parent);
        m_emojiButton->setText(m_emojiOpen ? QStringLiteral("\u2328") : QString::fromUcs4(U"\U0001F642"));
        connect(m_emojiButton, &QToolButton::clicked, this, &UgcComposeTools::toggleEmoji);
        out << m_emojiButton;
    }
    if (canMention()) {
        m_atButton =
            d::toolButton(QStringLiteral("ugc_compose_at"), zk::tr(QStringLiteral("ugc_mention_title")), parent);
        m_atButton->setText(QStringLiteral("@"));
        QFont f = m_atButton->font();
        f.setBold(true);
        m_atButton->setFont(f);
        QPalette pal = m_atButton->palette();
        pal.setColor(QPalette::ButtonText, presentThemeColor().primary());
        m_atButton->setPalette(pal);
        connect(m_atButton, &QToolButton::clicked, this, [this] {
            // The draft is looked up at click time, so the button follows a later attach and does
            // nothing while detached.
            if (m_draft) ugcStartPickMention(m_draft, m_caps, m_pick);
        });
        out << m_atButton;
    }
    return out;
}

void UgcComposeTools::syncButtons(bool enabled) {
    if (m_emojiButton) m_emojiButton->setEnabled(enabled);
    if (m_atButton) m_atButton->setEnabled(enabled);
}

QWidget* UgcComposeTools::makeEmojiPanel(QWidget* parent) {
    namespace d = ugc_composer_detail;
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("ugc_compose_emoji_panel"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(d::kPanelMax);
    auto* grid = new QWidget;
    // The colour emoji face first, so no cell falls to a plain font's outline glyph.
    QFont face = KitTextScale::sized(grid->font(), d::kEmojiPoints);
    face.setFamilies({QStringLiteral("Noto Color Emoji"), grid->font().family()});
    auto* wrap = new WrapLayout(grid, 0, 0);
    wrap->setContentsMargins(8, 4, 8, 4);
    const QStringList& emoji = ugcComposeEmoji();
    for (int i = 0; i < emoji.size(); ++i) {
        auto* cell = new QToolButton(grid);
        cell->setObjectName(QStringLiteral("ugc_emoji-") + QString::number(i));
        cell->setAutoRaise(true);
        cell->setFixedSize(d::kEmojiCell, d::kEmojiCell);
        cell->setFont(face);
        cell->setText(plainButtonText(emoji[i]));
        cell->setCursor(Qt::PointingHandCursor);
        // Each cell keeps its own copy of the emoji, while the draft is read on click. The panel
        // therefore needs no rebuilding when setDraft switches drafts.
        const QString e = emoji[i];
        connect(cell, &QToolButton::clicked, this, [this, e] {
            if (m_draft) m_draft->insertText(e);
        });
        wrap->addWidget(cell);
    }
    scroll->setWidget(grid);
    scroll->setVisible(m_emojiOpen);
    return scroll;
}

UgcComposer::UgcComposer(UgcComposerArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = ugc_composer_detail;
    setObjectName(QStringLiteral("ugc_composer"));
    const ThemeColor& colors = presentThemeColor();
    m_tools = new UgcComposeTools(this, m_args.caps, m_args.pick);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(8, 6, 8, 6);
    m_col->setSpacing(6);
    if (m_args.header) m_col->addWidget(m_args.header);

    m_quote = new QWidget(this);
    m_quote->setObjectName(QStringLiteral("ugc_compose_quote_line"));
    buildQuote();
    m_quote->hide();
    m_col->addWidget(m_quote);

    // Strip, media button and media panel are created only if media is offered at this moment, so
    // their pointers may stay null for the composer's whole life and are checked before use.
    if (mediaOffered()) {
        m_strip = new QScrollArea(this);
        m_strip->setObjectName(QStringLiteral("ugc_compose_media_strip"));
        m_strip->setFixedHeight(d::kStripHeight);
        m_strip->setFrameShape(QFrame::NoFrame);
        m_strip->setWidgetResizable(true);
        m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_col->addWidget(m_strip);
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    m_toolsRow = row;
    for (QToolButton* b : m_tools->makeButtons(this)) row->addWidget(b, 0, Qt::AlignBottom);
    if (mediaOffered()) {
        m_mediaButton =
            d::toolButton(QStringLiteral("ugc_compose_media"), zk::tr(QStringLiteral("ugc_compose_media")), this);
        connect(m_mediaButton, &QToolButton::clicked, this, &UgcComposer::toggleMedia);
        row->addWidget(m_mediaButton, 0, Qt::AlignBottom);
    }
    m_input = new QPlainTextEdit(this);
    m_input->setObjectName(m_args.inputKey);
    m_input->setPlaceholderText(m_args.hint);
    m_input->setTabChangesFocus(true);
    m_input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_input->setStyleSheet(QStringLiteral("QPlainTextEdit#%1 { background: %2; border: none; border-radius: %3px; "
                                          "padding: 4px 10px; }")
                               .arg(m_args.inputKey, theme_colors::css(colors.fieldFill().rgba()))
                               .arg(d::kInputRadius));
    // Mouse presses in a QPlainTextEdit are delivered to its viewport, so the filter has to sit
    // there and not on the edit.
    m_input->viewport()->installEventFilter(this);
    row->addWidget(m_input, 1, Qt::AlignBottom);
    m_send = d::toolButton(m_args.sendKey, zk::tr(QStringLiteral("send")), this);
    connect(m_send, &QToolButton::clicked, this, [this] {
        // Checked again on the click itself, so onSend depends on the current text and media and
        // not on how the button was last drawn.
        if (canSend() && m_args.onSend) m_args.onSend();
    });
    // Send button and spinner share a box of fixed size and sync shows one of them at a time, so
    // the row does not shift when busy changes.
    auto* sendBox = new QWidget(this);
    sendBox->setFixedSize(36, 36);
    auto* sendStack = new QHBoxLayout(sendBox);
    sendStack->setContentsMargins(0, 0, 0, 0);
    sendStack->addWidget(m_send, 0, Qt::AlignCenter);
    m_sendSpinner = new AppInlineSpinner({}, sendBox);
    sendStack->addWidget(m_sendSpinner, 0, Qt::AlignCenter);
    row->addWidget(sendBox, 0, Qt::AlignBottom);
    m_col->addLayout(row);

    m_emojiPanel = m_tools->makeEmojiPanel(this);
    m_col->addWidget(m_emojiPanel);
    connect(m_tools, &UgcComposeTools::emojiToggled, this, [this](bool open) {
        // Only one panel may be open: opening emoji closes media here, and toggleMedia does the
        // reverse.
        if (open) m_mediaOpen = false;
        sync();
    });

    if (mediaOffered()) {
        m_mediaPanel = new QScrollArea(this);
        m_mediaPanel->setObjectName(QStringLiteral("ugc_compose_media_panel"));
        m_mediaPanel->setMaximumHeight(d::kPanelMax);
        m_mediaPanel->setFrameShape(QFrame::NoFrame);
        m_mediaPanel->setWidgetResizable(true);
        // The picker is asked for no tiles, as the strip already shows them. It gets no parent
        // because setWidget takes ownership.
        m_mediaPanel->setWidget(
            m_args.media->picker(!m_args.busy, QStringLiteral("ugc_compose_media"), false, nullptr));
        m_mediaPanel->hide();
        m_col->addWidget(m_mediaPanel);
        // Tiles and picker are rebuilt before sync updates the send button. The QPointer turns a
        // call after the composer's end into a no-op.
        m_args.media->setOnChanged([guard = QPointer<UgcComposer>(this)] {
            if (!guard) return;
            guard->syncMedia();
            guard->sync();
        });
    }
    connect(m_input->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &UgcComposer::fitInput);
    // Has to follow the creation of all widgets, since it ends in sync. sync does not touch the
    // strip, hence the separate syncMedia.
    setDraft(m_args.draft);
    syncMedia();
    fitInput();
}

UgcComposer::~UgcComposer() {
    // The media belongs to the host, so the callback set in the constructor is taken back here.
    if (m_args.media && mediaOffered()) m_args.media->setOnChanged({});
    m_tools->detach();
}

bool UgcComposer::mediaOffered() const {
    return m_args.media && m_args.media->state().offered;
}

void UgcComposer::setDraft(UgcComposeDraft* draft) {
    // The old draft must be disconnected before m_args.draft is overwritten, since that is the
    // only pointer to it here. Deleting the binding ends the copying between input and old draft.
    if (m_binding) {
        if (m_args.draft) disconnect(m_args.draft, nullptr, this, nullptr);
        delete m_binding;
        m_binding = nullptr;
    }
    m_tools->detach();
    m_args.draft = draft;
    if (draft) {
        // The binding connects to the draft before the composer does, so on a change the input is
        // updated first and sync runs after it.
        m_binding = new UgcDraftBinding(m_input, draft);
        m_tools->attach(draft);
        connect(draft, &UgcComposeDraft::changed, this, &UgcComposer::sync);
    }
    sync();
}

void UgcComposer::setBusy(bool busy) {
    if (busy == m_args.busy) return;
    m_args.busy = busy;
    // Tiles and picker receive their enabled state when they are created, so a busy change
    // rebuilds them.
    syncMedia();
    sync();
}

bool UgcComposer::canSend() const {
    // Without media the default state is passed on, and without a draft an empty text.
    UgcComposeMediaState media;
    if (mediaOffered()) media = m_args.media->state();
    const QString text = m_args.draft ? m_args.draft->text() : QString();
    return ugcCanSend(text, m_args.minChars, m_args.busy, media);
}

void UgcComposer::toggleMedia() {
    if (!mediaOffered()) return;
    m_mediaOpen = !m_mediaOpen;
    if (m_mediaOpen) {
        // If the emoji panel was open, this already runs sync through emojiToggled; the sync below
        // covers the case where it was closed and no signal came.
        m_tools->setEmojiOpen(false);
        ugc_composer_detail::releaseFocus();
    }
    sync();
}

void UgcComposer::closePanels() {
    if (!m_tools->emojiOpen() && !m_mediaOpen) return;
    m_mediaOpen = false;
    m_tools->setEmojiOpen(false);
    sync();
}

bool UgcComposer::eventFilter(QObject* watched, QEvent* event) {
    // Tapping into the text closes the panels. The event is still passed on, so the press also
    // places the caret.
    if (watched == m_input->viewport() && event->type() == QEvent::MouseButtonPress) closePanels();
    return QWidget::eventFilter(watched, event);
}

void UgcComposer::fitInput() {
    namespace d = ugc_composer_detail;
    // The layout of a QPlainTextEdit reports its height in lines, not pixels, wrapped lines
    // included. The count is held between 1 and 4; beyond that the input scrolls.
    const int lines = std::clamp(int(std::ceil(m_input->document()->documentLayout()->documentSize().height())), 1,
                                 d::kMaxInputLines);
    // The last 8 is the stylesheet's 4 pixel padding above and below. With a line spacing of 17
    // and a margin of 4, three lines give 51 + 8 + 8 = 67, while one line gives 33 and is raised
    // to 36.
    const int h = lines * m_input->fontMetrics().lineSpacing() + 2 * int(m_input->document()->documentMargin()) + 8;
    m_input->setFixedHeight(std::max(36, h));
}

void UgcComposer::buildQuote() {
    const ThemeColor& colors = presentThemeColor();
    auto* row = new QHBoxLayout(m_quote);
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(QStringLiteral("\u275D"), m_quote);
    icon->setTextFormat(Qt::PlainText);
    QPalette iconPal = icon->palette();
    iconPal.setColor(QPalette::WindowText, colors.soft());
    icon->setPalette(iconPal);
    row->addWidget(icon);
    m_quoteText = new ElidedLabel(QString(), m_quote);
    m_quoteText->setObjectName(QStringLiteral("ugc_compose_quote"));
    m_quoteText->setFont(KitTextScale::sized(font(), 12));
    QPalette pal = m_quoteText->palette();
    pal.setColor(QPalette::WindowText, colors.soft());
    m_quoteText->setPalette(pal);
    row->addWidget(m_quoteText, 1);
    auto* close = new QToolButton(m_quote);
    close->setObjectName(QStringLiteral("ugc_compose_quote_close"));
    close->setToolTip(zk::tr(QStringLiteral("cancel")));
    close->setAutoRaise(true);
    close->setIcon(AppIcons::icon(AppIcon::close, colors.soft(), 16));
    connect(close, &QToolButton::clicked, this, [this] {
        // Only the draft is changed; the line itself is hidden when the draft's changed signal
        // leads to syncQuote.
        if (m_args.draft) m_args.draft->setQuote(std::nullopt);
    });
    row->addWidget(close);
}

void UgcComposer::syncQuote() {
    // A quote held by the draft stays hidden when the caps do not allow quoting. The text is
    // filled in only when the line is shown.
    const bool show = m_args.caps.quote && m_args.draft && m_args.draft->quote().has_value();
    if (show) {
        const UgcPost& post = *m_args.draft->quote();
        m_quoteText->setFullText(
            zk::tr(QStringLiteral("ugc_quoting"),
                   {{QStringLiteral("name"), ugcAuthorName(post.author)}, {QStringLiteral("text"), post.content}})
                .replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    m_quote->setVisible(show);
}

void UgcComposer::syncMedia() {
    // Media was not offered at construction, so there is nothing to rebuild. Past this line
    // m_args.media is known to be set.
    if (!m_strip) return;
    const int count = m_args.media->state().count;
    m_strip->setVisible(count > 0);
    // The row is built anew each time because tiles are bound to an index, and removing one shifts
    // those behind it.
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (int i = 0; i < count; ++i) {
        QWidget* tile = m_args.media->tile(i, !m_args.busy, inner);
        if (!tile) continue;
        tile->setObjectName(QStringLiteral("ugc_compose_media-tile-") + QString::number(i));
        row->addWidget(tile);
    }
    row->addStretch(1);
    replaceScrollContent(m_strip, inner);  // a tile removed by its own button is in the old row
    if (m_mediaPanel) {
        QWidget* old = m_mediaPanel->takeWidget();
        // takeWidget hands the old picker to the caller. It is deleted later because this method
        // may be running inside a signal from that very picker.
        if (old) old->deleteLater();
        m_mediaPanel->setWidget(
            m_args.media->picker(!m_args.busy, QStringLiteral("ugc_compose_media"), false, nullptr));
    }
}

void UgcComposer::sync() {
    const ThemeColor& colors = presentThemeColor();
    const bool enabled = !m_args.busy;
    syncQuote();
    m_tools->syncButtons(enabled);
    // Read-only instead of disabled: while sending, the text can still be selected and copied but
    // not changed.
    m_input->setReadOnly(m_args.busy);
    // A textMax below 1 means no limit in the input.
    if (m_args.draft && m_args.caps.textMax >= 1) {
        const QString raw = m_args.draft->rawText();
        if (ugcGraphemes(raw) > m_args.caps.textMax) {
            // Typing and pasting stop at the limit.
            const QString clipped = ugc_composer_detail::clipGraphemes(raw, m_args.caps.textMax);
            // With a limit of 3, "abcd" becomes "abc" with the caret at 3. This pass then stops,
            // so the buttons and panels below are refreshed when the draft's changed signal brings
            // sync back with the shorter text. If the binding was in the middle of fromEdit, it
            // notices the difference afterwards and updates the input.
            m_args.draft->setValue(clipped, int(clipped.size()));
            return;
        }
    }
    const bool can = canSend();
    m_send->setEnabled(can);
    m_send->setIcon(AppIcons::icon(AppIcon::arrowForward, can ? colors.primary() : colors.onSurfaceFaint(), 22));
    m_send->setVisible(!m_args.busy);
    m_sendSpinner->setVisible(m_args.busy);
    if (m_mediaButton) {
        m_mediaButton->setEnabled(enabled);
        // Text and icon take turns: the sign while the panel is open, the plus icon while it is
        // closed.
        m_mediaButton->setText(m_mediaOpen ? QStringLiteral("\u2328") : QString());
        m_mediaButton->setIcon(m_mediaOpen ? QIcon() : AppIcons::icon(AppIcon::plus, colors.primary(), 22));
    }
    m_emojiPanel->setVisible(m_tools->emojiOpen());
    if (m_mediaPanel) m_mediaPanel->setVisible(m_mediaOpen);
}

}  // namespace zk
