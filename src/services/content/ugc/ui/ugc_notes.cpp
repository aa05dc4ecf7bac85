/*
 * Builds the card that shows a note and the form that collects a new one. The card is put together
 * once in its constructor from the arguments and reports menu, source and vote clicks through the
 * callbacks it was given, without changing its own display. The form runs sync after edits to
 * either field so that the submit button follows the note rules, and emits done with the checked
 * input. pickUgcNote wraps the form in a sheet, turns done into the sheet's answer and hands that
 * to the awaiting caller.
 */
#include "services/content/ugc/ui/ugc_notes.h"

#include "core/translator.h"
#include "services/content/ugc/ugc_texts.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace ugc_notes_detail {

// A filled button marks the reader's present vote by heavier type and the primary colour; the mark
// and text stay the same in both states.
QPushButton* voteButton(const QString& name, const QString& mark, const QString& text, bool filled) {
    auto* b = new QPushButton(mark + QLatin1Char(' ') + text);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    QFont f = KitTextScale::sized(b->font(), 13);
    f.setWeight(filled ? QFont::DemiBold : QFont::Normal);
    b->setFont(f);
    QPalette p = b->palette();
    const ThemeColor& theme = presentThemeColor();
    p.setColor(QPalette::ButtonText, filled ? theme.primary() : theme.soft());
    b->setPalette(p);
    return b;
}

}  // namespace ugc_notes_detail

UgcNoteCard::UgcNoteCard(UgcNoteCardArgs args, QWidget* parent) : QWidget(parent) {
    namespace d = ugc_notes_detail;
    // A reference into args, which ends with the constructor; the click handlers below therefore
    // capture copies of what they need.
    const UgcPost& post = args.post;
    const QString id = post.postid;
    setObjectName(QStringLiteral("ugc-note-") + id);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 8, 10);
    col->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    // The factory may be absent or return null; both lead to the plain label.
    QWidget* text = args.richText ? args.richText(post) : nullptr;
    if (!text) {
        // The plain text wraps in full; folding long notes is the rich text's.
        auto* plain = new QLabel(post.content);
        plain->setWordWrap(true);
        // Keeps QLabel from reading markup in a reader's text: a typed <b> shows as typed.
        plain->setTextFormat(Qt::PlainText);
        plain->setFont(KitTextScale::sized(plain->font(), 14));
        text = plain;
    }
    top->addWidget(text, 1);
    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("ugc-note-more-") + id);
    more->setToolTip(zk::tr(QStringLiteral("ugc_menu_title")));
    more->setIcon(AppIcons::icon(AppIcon::more, presentThemeColor().soft(), 20));
    more->setAutoRaise(true);
    connect(more, &QToolButton::clicked, this, [menu = args.onMenu] {
        if (menu) menu();
    });
    top->addWidget(more, 0, Qt::AlignTop);
    col->addLayout(top);
    // Only an https address with a host; the host alone shows.
    const QString url = post.attrs.value(QStringLiteral("source_url"));
    // A missing attribute gives an empty string, and without a host from ugcNoteSourceHost the row
    // is left out. The button shows the host but opens the full address.
    if (const std::optional<QString> host = ugcNoteSourceHost(url)) {
        auto* source = new QPushButton(AppIcons::icon(AppIcon::globe, presentThemeColor().primary(), 14), plainButtonText(*host));
        source->setObjectName(QStringLiteral("ugc-note-source-") + id);
        source->setFlat(true);
        source->setFont(KitTextScale::sized(source->font(), 12));
        source->setCursor(Qt::PointingHandCursor);
        connect(source, &QPushButton::clicked, this, [open = args.openUrl, url] {
            if (open) open(url);
        });
        col->addWidget(source, 0, Qt::AlignLeft);
    }
    const UgcCaps caps = args.area.capsOf(QStringLiteral("note"));
    // The vote row needs both an open note form and the like capability; the down button further
    // needs likeDown.
    if (args.area.form(QStringLiteral("note")).state == UgcAreaState::open && caps.like) {
        auto* votes = new QHBoxLayout;
        votes->setSpacing(8);
        auto* ask = new QLabel(zk::tr(QStringLiteral("ugc_note_helpful_q")));
        ask->setTextFormat(Qt::PlainText);
        ask->setFont(KitTextScale::sized(ask->font(), 12));
        ask->setProperty("textRole", QStringLiteral("soft"));
        votes->addWidget(ask);
        // Plain decimal counts: the reader compares them.
        auto* up = d::voteButton(QStringLiteral("ugc-note-up-") + id, QStringLiteral("▲"),
                                 ugcLikeText(caps) + QLatin1Char(' ') + QString::number(post.likes), post.vote == 1);
        // The handler sends the value 1 even when that vote is already set, and the count here
        // stays as built. Taking a vote back or showing new numbers is up to the receiver.
        connect(up, &QPushButton::clicked, this, [vote = args.onVote] {
            if (vote) vote(1);
        });
        votes->addWidget(up);
        if (caps.likeDown) {
            auto* down = d::voteButton(QStringLiteral("ugc-note-down-") + id, QStringLiteral("▼"),
                                       QString::number(post.dislikes), post.vote == -1);
            connect(down, &QPushButton::clicked, this, [vote = args.onVote] {
                if (vote) vote(-1);
            });
            votes->addWidget(down);
        }
        votes->addStretch(1);
        col->addLayout(votes);
    }
}

void UgcNoteCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(presentThemeColor().fieldFill());
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

// The fields and the button must exist before the handlers are connected and before the closing
// sync, which reads both fields and sets the button.
UgcNoteSheet::UgcNoteSheet(int textMax, QWidget* parent) : QWidget(parent), m_max(ugcNoteMaxLength(textMax)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* label = new QLabel(zk::tr(QStringLiteral("ugc_note_content")));
    label->setTextFormat(Qt::PlainText);
    col->addWidget(label);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("ugc-note-content"));
    // Tab moves on to the source field instead of entering a tab character.
    m_text->setTabChangesFocus(true);
    const int line = m_text->fontMetrics().lineSpacing();
    // Room for three to six lines plus 12: a line spacing of 18 gives 66 to 120.
    m_text->setMinimumHeight(line * 3 + 12);
    m_text->setMaximumHeight(line * 6 + 12);
    col->addWidget(m_text);
    auto* sourceLabel = new QLabel(zk::tr(QStringLiteral("ugc_note_source")));
    sourceLabel->setTextFormat(Qt::PlainText);
    col->addWidget(sourceLabel);
    m_source = new QLineEdit;
    m_source->setObjectName(QStringLiteral("ugc-note-source"));
    m_source->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_source->setPlaceholderText(QStringLiteral("https://"));
    col->addWidget(m_source);
    m_submit = new QPushButton(zk::tr(QStringLiteral("ugc_note_submit")));
    m_submit->setObjectName(QStringLiteral("ugc-note-submit"));
    col->addWidget(m_submit);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // The limit holds for typed and pasted text alike.
        const QString t = m_text->toPlainText();
        // Text over the limit loses its end: with a limit of 5, "abcdefg" becomes "abcde". Signals
        // are blocked because setPlainText would emit textChanged and enter this handler again,
        // and the cursor is moved because setPlainText puts it back at the start.
        if (t.size() > m_max) {
            const QSignalBlocker quiet(m_text);
            m_text->setPlainText(t.left(m_max));
            m_text->moveCursor(QTextCursor::End);
        }
        sync();
    });
    connect(m_source, &QLineEdit::textChanged, this, [this] { sync(); });
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // The input is built and checked anew at the click, so done carries a value that
        // ugcNoteInput accepted, whatever state the button was in.
        if (const std::optional<UgcNoteInput> in = ugcNoteInput(m_text->toPlainText(), m_source->text())) Q_EMIT done(*in);
    });
    m_text->setFocus();
    sync();
}

void UgcNoteSheet::sync() { m_submit->setEnabled(ugcNoteOk(m_text->toPlainText(), m_source->text())); }

QCoro::Task<std::optional<UgcNoteInput>> pickUgcNote(UgcCaps caps) {
    auto* form = new UgcNoteSheet(caps.textMax);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("ugc_note_title"));
    args.subtitle = zk::tr(QStringLiteral("ugc_note_hint"));
    args.children = {form};
    auto* sheet = new AppFormSheet(std::move(args));
    // The sheet is the connection's context, so the connection ends with it. The input travels as
    // std::any, and the type stored here must be the one cast to below.
    QObject::connect(form, &UgcNoteSheet::done, sheet, [sheet](const UgcNoteInput& in) { sheet->finish(std::any(in)); });
    const std::any answer = co_await AppFormSheet::open(sheet);
    // The pointer form of any_cast gives null for an empty or differently typed answer instead of
    // throwing, which turns a dismissed sheet into none.
    if (const UgcNoteInput* in = std::any_cast<UgcNoteInput>(&answer)) co_return std::optional<UgcNoteInput>(*in);
    co_return std::nullopt;
}

}  // namespace zk
