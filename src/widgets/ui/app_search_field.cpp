/*
 * Builds a pill-shaped search box around a line edit and keeps its text in a TextController,
 * either the caller's or one the field owns. Typed text goes through the formatters into the
 * controller, then to onChanged; the controller's subscription brings text back to the input and
 * updates the clear button. Text set on the controller from outside takes only the second half of
 * that path, so onChanged stays silent for it.
 */
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QToolButton>

namespace zk {

AppSearchField::AppSearchField(AppSearchFieldArgs args, QWidget* parent) : QFrame(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("app_search_field"));
    const ThemeColor& tc = presentThemeColor();
    setFixedHeight(38);
    setStyleSheet(QStringLiteral("QFrame#app_search_field { background: %1; border-radius: 19px; }")
                      .arg(theme_colors::css(tc.fieldFill().rgba())));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(0);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("search_icon"));
    icon->setPixmap(AppIcons::pixmap(AppIcon::search, tc.soft(), 20, devicePixelRatioF()));
    icon->setMinimumWidth(42);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);

    m_input = new QLineEdit(this);
    m_input->setObjectName(m_args.fieldKey.isEmpty() ? QStringLiteral("app_search_input") : m_args.fieldKey);
    m_input->setFrame(false);
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 10px 0; }"));
    QFont f = m_input->font();
    f.setPixelSize(KitTextScale::pixels(14));
    m_input->setFont(f);
    m_input->setPlaceholderText(m_args.hint ? *m_args.hint : zk::tr(QStringLiteral("search")));
    m_input->setReadOnly(m_args.readOnly);
    // A read-only field acts as a button: the input lets mouse events through, so the release
    // lands on the frame and reaches onTap from there.
    if (m_args.readOnly) {
        m_input->setFocusPolicy(Qt::NoFocus);
        m_input->setContextMenuPolicy(Qt::NoContextMenu);
        m_input->setAttribute(Qt::WA_TransparentForMouseEvents);  // no cursor, no selection
        setCursor(Qt::PointingHandCursor);
    }
    installEventFilter(this);
    m_input->installEventFilter(this);
    row->addWidget(m_input, 1);

    // The end buttons share one holder, so hiding it frees their whole width in the row at once.
    m_ends = new QWidget(this);
    auto* ends = new QHBoxLayout(m_ends);
    ends->setContentsMargins(0, 0, 0, 0);
    ends->setSpacing(0);
    m_clear = new QToolButton(m_ends);
    m_clear->setObjectName(QStringLiteral("search_clear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(AppIcons::icon(AppIcon::cancel, tc.onSurfaceFaint(), 18));
    m_clear->setIconSize(QSize(18, 18));
    m_clear->setToolTip(zk::tr(QStringLiteral("clear")));
    m_clear->setCursor(Qt::ArrowCursor);
    connect(m_clear, &QToolButton::clicked, this, &AppSearchField::clear);
    ends->addWidget(m_clear);
    if (m_args.trailing) {
        m_args.trailing->setParent(m_ends);
        ends->addWidget(m_args.trailing);
    }
    if (m_args.onFilter) {
        m_filter = new AppFilterButton(m_args.filterCount, m_args.onFilter, true, m_ends);
        ends->addWidget(m_filter);
    }
    row->addWidget(m_ends);

    // textEdited fires for the user's edits only, so the setText calls here and in showText()
    // don't come back into this handler.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& typed) {
        QString text = typed;
        if (!m_args.inputFormatters.isEmpty()) {
            // Typed and pasted text passes the page's formatters before it lands.
            const QString before = m_ctl ? m_ctl->value() : QString();
            // The input already holds the new text, so the old one comes from the controller, with
            // its cursor taken to be at the end.
            const TextEditValue kept = applyFormatters(m_args.inputFormatters, {before, int(before.size())},
                                                       {typed, m_input->cursorPosition()});
            if (kept.text != typed) {
                m_input->setText(kept.text);
                m_input->setCursorPosition(kept.cursor);
            }
            // An edit the formatters undo is no change: with digits only, "12" typed into "12a" is
            // put back to "12" and onChanged isn't called.
            if (kept.text == before) return;
            text = kept.text;
        }
        if (m_ctl) m_ctl->setText(text);
        if (m_args.onChanged) m_args.onChanged(text);
    });
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        if (m_args.onSubmitted) m_args.onSubmitted(m_input->text());
    });

    if (!m_args.controller) m_own = std::make_unique<TextController>(m_args.initialText);
    m_ctl = m_args.controller ? m_args.controller : m_own.get();
    bind();
    if (m_args.autofocus && !m_args.readOnly) m_input->setFocus();
    if (m_args.focusNode) {
        connect(m_args.focusNode, &FocusNode::focusRequested, m_input, qOverload<>(&QWidget::setFocus));
    }
}

// Cut before the members go, so a controller that outlives the field can't call into it.
AppSearchField::~AppSearchField() { disconnect(m_listener); }

QWidget* AppSearchField::pageBox(const QString& hint, std::function<void(const QString&)> onChanged,
                                 TextController* controller, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("app_page_search_box"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 8, 16, 8);
    // Lined up with the list under it, within the content width.
    AppPageFrame::scroll(box, [col](QMargins frame) { col->setContentsMargins(QMargins(16, 8, 16, 8) + frame); });
    AppSearchFieldArgs args;
    args.controller = controller;
    args.hint = hint;
    args.onChanged = std::move(onChanged);
    col->addWidget(new AppSearchField(std::move(args), box));
    return box;
}

TextController& AppSearchField::controller() const { return *m_ctl; }

// Null goes back to the field's own controller, made from initialText the first time and kept
// after that, so text left in it returns.
void AppSearchField::setController(TextController* controller) {
    TextController* next = controller;
    if (!next) {
        if (!m_own) m_own = std::make_unique<TextController>(m_args.initialText);
        next = m_own.get();
    }
    if (next == m_ctl) return;
    m_ctl = next;
    bind();
}

// The old subscription ends first, or the previous controller would still write into the input.
void AppSearchField::bind() {
    disconnect(m_listener);
    m_listener = m_ctl->text().subscribe(this, [this](const QString& text) { showText(text); });
}

void AppSearchField::showText(const QString& text) {
    // setText moves the cursor to the end, so equal text is left alone; otherwise typing in the
    // middle of a word would throw the cursor out of place.
    if (m_input->text() != text) m_input->setText(text);
    m_hasText = !text.isEmpty();
    layoutEnds();
}

void AppSearchField::layoutEnds() {
    m_clear->setVisible(m_hasText && !m_args.readOnly);
    // isHidden() tells what was set on the button itself; isVisible() would be false until the
    // whole window is shown.
    m_ends->setVisible(!m_clear->isHidden() || m_args.trailing || m_filter);
}

void AppSearchField::setFilterCount(int count) {
    if (m_filter) m_filter->setCount(count);
}

// Clearing from code emits no textEdited, so onChanged is called here by hand, after the
// controller is already empty.
void AppSearchField::clear() {
    m_ctl->clear();
    if (m_args.onChanged) m_args.onChanged(QString());
    if (m_args.focusNode) m_args.focusNode->requestFocus();
}

// Watches both the frame and the input; the event is passed on after onTap, so the input still
// handles its release.
bool AppSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && (watched == m_input || watched == this) && m_args.onTap) {
        m_args.onTap();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace zk
