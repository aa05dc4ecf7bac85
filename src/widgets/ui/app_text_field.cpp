/*
 * Builds a text input with its label, icon, clear button, helper, error and counter lines, and
 * keeps the input and a text controller showing the same text. An edit runs from the input through
 * the formatters to the controller, then to the validator, the lines below and onChanged; a change
 * made on the controller comes back through its subscription and is written into the input. The
 * shared m_syncing flag stops either direction from answering itself, and m_last holds the text
 * both sides last agreed on. The lines themselves are labels that share their measured sizes. The
 * field also finds the form around it and joins that form's check.
 */
#include "widgets/ui/app_text_field.h"

#include "core/controller/ui/form_scope.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/form_field_controller.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/line_room.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>
#include <memory>

namespace zk {

namespace app_text_field_detail {

// A field's label, helper or error line. Forms ask each line for its sizes many
// times while laying it out once, and QLabel lays its text out again at every
// ask; so the sizes are kept per text, font and wrap, for every field at once
// (a form of 30 "Value" fields measures the word once). Its wrap and alignment
// are set before it is first measured.
class Line : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return sizes().sizeHint; }
    QSize minimumSizeHint() const override { return sizes().minimumSizeHint; }
    // Keeps the answers for the last 8 widths and drops the oldest first, since a layout tends to
    // ask for the same few widths again. The list belongs to the shared sizes, so a height found
    // by one line also serves the others with the same key.
    int heightForWidth(int w) const override {
        Sizes& s = sizes();
        for (const auto& [width, height] : s.heights)
            if (width == w) return height;
        const int h = QLabel::heightForWidth(w);
        if (s.heights.size() >= 8) s.heights.removeFirst();
        s.heights.append({w, h});
        return h;
    }

protected:
    void changeEvent(QEvent* e) override {
        m_sizes = nullptr;  // font, style or margins: looked up again
        QLabel::changeEvent(e);
    }

private:
    // One set of measurements, held by shared pointer both in the table and in each line that uses
    // it.
    struct Sizes {
        QSize sizeHint, minimumSizeHint;
        QList<std::pair<int, int>> heights;  // width, height
    };
    // The table has no lock: widgets are measured on the GUI thread only.
    static QHash<QString, std::shared_ptr<Sizes>>& shared() {
        static QHash<QString, std::shared_ptr<Sizes>> sizes;
        return sizes;
    }
    Sizes& sizes() const {
        // Polished first: the style may give the line its font.
        ensurePolished();
        // A new text sends no change event, so the text is compared here; font, style and margin
        // changes have already reset m_sizes in changeEvent.
        if (m_sizes && m_text == text()) return *m_sizes;
        m_text = text();
        const QMargins m = contentsMargins();
        // Whatever changes the measured size has to be in the key, or two different lines would
        // share one size. The wrap flag is a single digit, so it can stand right before the
        // alignment: wrap on with left (1) and vertical centre (128) gives "1129".
        const QString key = m_text + QChar(0x1f) + font().key() + QChar(0x1f) +
                            QString::number(int(wordWrap())) + QString::number(int(alignment())) + QChar(0x1f) +
                            QString::number(margin()) + QChar(' ') + QString::number(indent()) + QChar(' ') +
                            QString::number(m.left()) + QChar(' ') + QString::number(m.top()) + QChar(' ') +
                            QString::number(m.right()) + QChar(' ') + QString::number(m.bottom());
        QHash<QString, std::shared_ptr<Sizes>>& all = shared();
        if (const auto it = all.constFind(key); it != all.cend()) {
            m_sizes = *it;
            return *m_sizes;
        }
        // The base class versions are named outright; the overrides would come back into this
        // function.
        m_sizes = std::make_shared<Sizes>(Sizes{QLabel::sizeHint(), QLabel::minimumSizeHint(), {}});
        // Lines hold what they use: the set is emptied, never the sizes a line points at.
        if (all.size() >= 256) all.clear();
        all.insert(key, m_sizes);
        return *m_sizes;
    }

    // The text that m_sizes was looked up for. Both fields are mutable because the const size
    // hints fill them.
    mutable QString m_text;
    mutable std::shared_ptr<Sizes> m_sizes;
};

// Makes a hidden line; the caller shows it once it has something to say. Plain text keeps a label
// such as "<b>" as typed instead of reading it as markup.
QLabel* line(const QString& name, const char* role, QWidget* parent) {
    auto* l = new Line(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setProperty("textRole", QString::fromLatin1(role));
    l->hide();
    return l;
}

// Caps a wrapped line at n lines of its font.
void capLines(QLabel* l, int n) { l->setMaximumHeight(l->fontMetrics().lineSpacing() * n + 2); }

// An input of neither kind counts as having its cursor at 0.
int cursorOf(QWidget* input) {
    if (auto* le = qobject_cast<QLineEdit*>(input)) return le->cursorPosition();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(input)) return pe->textCursor().position();
    return 0;
}

QString textOf(const QWidget* input) {
    if (auto* le = qobject_cast<const QLineEdit*>(input)) return le->text();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(input)) return pe->toPlainText();
    return {};
}

// Without a cursor both kinds end with it after the last character. A given one is held within the
// text: 7 in "abc" becomes 3. Setting the whole text also clears the input's undo history, so
// callers do this only when the text really differs.
void setTextOf(QWidget* input, const QString& text, std::optional<int> cursor) {
    if (auto* le = qobject_cast<QLineEdit*>(input)) {
        le->setText(text);
        if (cursor) le->setCursorPosition(*cursor);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(input)) {
        pe->setPlainText(text);
        QTextCursor c = pe->textCursor();
        c.setPosition(std::clamp(cursor.value_or(int(text.size())), 0, int(text.size())));
        pe->setTextCursor(c);
    }
}

}  // namespace app_text_field_detail

AppTextField::AppTextField(AppTextFieldArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = app_text_field_detail;
    setObjectName(QStringLiteral("app_text_field"));
    const ThemeColor& tc = presentThemeColor();
    // An obscured field is never multi-line.
    m_multiLine = !m_args.obscureText && (!m_args.maxLines || *m_args.maxLines > 1);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    m_label = d::line(QStringLiteral("app_text_field_label"), "secondary", this);
    m_label->setText(m_args.label);
    m_label->setVisible(!m_args.label.isEmpty());
    col->addWidget(m_label);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (!m_args.icon.isNull()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("app_text_field_icon"));
        icon->setPixmap(m_args.icon.pixmap(20, 20));
        QWidget* prefix = m_args.iconBuilder ? m_args.iconBuilder(m_args.icon) : nullptr;
        // The builder's widget replaces the plain label, which is deleted before it enters the
        // layout; a null from the builder falls back to the label.
        if (prefix) {
            delete icon;
            row->addWidget(prefix, 0, Qt::AlignTop);
        } else {
            row->addWidget(icon, 0, Qt::AlignVCenter);
        }
    }

    const QString key = m_args.fieldKey.isEmpty() ? QStringLiteral("app_text_field_input") : m_args.fieldKey;
    // An unset maxLines also counts as multi-line, and then the height has no upper bound.
    if (m_multiLine) {
        auto* pe = new QPlainTextEdit(this);
        pe->setTabChangesFocus(true);
        pe->setPlaceholderText(m_args.hint);
        pe->setReadOnly(m_args.readOnly);
        // Without minLines the field starts at 3 lines, or at maxLines if that is less: maxLines 2
        // gives 2, maxLines 10 gives 3. A minLines of 0 is raised to 1.
        const int minLines = std::max(1, m_args.minLines.value_or(m_args.maxLines ? std::min(*m_args.maxLines, 3) : 3));
        const std::optional<int> maxLines = m_args.maxLines;
        // As tall as its lines, from minLines up to maxLines (then it scrolls);
        // measured again when the text, the width or the font changes.
        const auto fit = [pe, minLines, maxLines] {
            // Measured with the style's font and frame even before the first
            // layout turn, so the field's size hint does not grow once shown.
            pe->ensurePolished();
            const int step = pe->fontMetrics().lineSpacing();
            // Frame and document margin, above and below, plus 2 pixels. With a frame of 1 and a
            // margin of 4 that is 12, so 3 lines of 18 pixels make a height of 66.
            const int chrome = 2 * (pe->frameWidth() + int(pe->document()->documentMargin())) + 2;
            // A QPlainTextEdit's document gives its height in lines, not pixels, which is why it
            // is multiplied by the line step below.
            int lines = std::max(minLines, int(std::ceil(pe->document()->size().height())));
            // minLines wins over a smaller maxLines: 4 and 2 give a fixed 4 lines.
            if (maxLines) lines = std::min(lines, std::max(minLines, *maxLines));
            pe->setFixedHeight(step * lines + chrome);
        };
        pe->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(pe->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, pe, fit);
        onFontChange(pe, fit);
        fit();
        // The signal also comes when the field writes the text itself; only edits made while
        // m_syncing is off are the user's.
        connect(pe, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_syncing) userEdited();
        });
        m_input = pe;
    } else {
        auto* le = new QLineEdit(this);
        le->setPlaceholderText(m_args.hint);
        le->setReadOnly(m_args.readOnly);
        if (m_args.obscureText) {
            le->setEchoMode(QLineEdit::Password);
            // The small bullet: the style's default black circle dwarfs the text.
            le->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
        }
        connect(le, &QLineEdit::textChanged, this, [this] {
            if (!m_syncing) userEdited();
        });
        connect(le, &QLineEdit::returnPressed, this, [this] {
            // onSubmitted may delete this field, for example by closing its page, so m_args is
            // read again only after the guard. Only the single-line input submits; in the
            // multi-line one Return starts a new line.
            QPointer<AppTextField> self = this;
            if (m_args.onSubmitted) m_args.onSubmitted(text());
            if (self && m_args.nextFocus) m_args.nextFocus->requestFocus();
        });
        m_input = le;
    }
    m_input->setObjectName(key);
    m_input->setEnabled(m_args.enabled);
    m_input->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_input, &QWidget::customContextMenuRequested, this, &AppTextField::showMenu);
    row->addWidget(m_input, 1);

    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("app_text_field_clear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(AppIcons::icon(AppIcon::cancel, tc.muted(), 18));
    m_clear->setToolTip(zk::tr(QStringLiteral("clear")));
    // A click leaves the keyboard focus where it was, so the input does not lose it to the button.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->hide();
    connect(m_clear, &QToolButton::clicked, this, &AppTextField::clear);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    if (m_args.suffix) row->addWidget(m_args.suffix, 0, Qt::AlignVCenter);
    // Adding the row makes this field the parent of its widgets, the caller's prefix and suffix
    // included, so they are deleted with it.
    col->addLayout(row);

    // The row under the input keeps a line of room: an error line that comes
    // or goes moves nothing below the field (a click aimed there still lands).
    auto* under = new QWidget(this);
    auto* bottom = new QHBoxLayout(under);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_helper = d::line(QStringLiteral("app_text_field_helper"), "secondary", under);
    m_helper->setText(m_args.helperText);
    d::capLines(m_helper, kHelperLines);
    m_error = d::line(QStringLiteral("app_text_field_error"), "error", under);
    d::capLines(m_error, kHelperLines);
    m_counter = d::line(QStringLiteral("app_text_field_counter"), m_args.counterOver ? "danger" : "secondary", under);
    // Must come before the line is first measured: the kept sizes do not notice a later change of
    // wrap.
    m_counter->setWordWrap(false);
    bottom->addWidget(m_helper, 1);
    bottom->addWidget(m_error, 1);
    bottom->addWidget(m_counter, 0, Qt::AlignRight | Qt::AlignTop);
    keepLineRoom(under, m_error);
    col->addWidget(under);

    if (m_args.focusNode) {
        connect(m_args.focusNode, &FocusNode::focusRequested, m_input, qOverload<>(&QWidget::setFocus));
    }
    // Comes after the input, the clear button and the lines are made, because showText and refresh
    // use all of them.
    setController(m_args.controller);
    if (m_args.autofocus) m_input->setFocus();
}

// The subscription's callback uses m_input and m_args, so it is cut before the members are
// destroyed.
AppTextField::~AppTextField() { disconnect(m_listener); }

// Fills the arguments from a form field's controller. The validator holds a plain pointer to the
// field, so the field must outlive every check this widget makes.
AppTextField* AppTextField::rule(FormFieldController& field, QWidget* parent) {
    AppTextFieldArgs a;
    a.controller = &field.controller();
    a.focusNode = &field.focusNode();
    a.label = field.label();
    a.icon = field.icon();
    a.maxLength = field.maxLength();
    a.maxLines = field.maxLines();
    a.nextFocus = field.nextFocusNode();
    a.inputFormatters = field.inputFormatters();
    FormFieldController* f = &field;
    a.validator = [f](const QString& t) { return f->textValid(t); };
    return new AppTextField(std::move(a), parent);
}

QLineEdit* AppTextField::lineEdit() const { return qobject_cast<QLineEdit*>(m_input); }
QPlainTextEdit* AppTextField::plainEdit() const { return qobject_cast<QPlainTextEdit*>(m_input); }
QString AppTextField::text() const { return app_text_field_detail::textOf(m_input); }

// Null switches to a controller of the field's own, made once and kept, so a later null returns to
// the same one with the text it held. Passing the present controller again does nothing.
void AppTextField::setController(TextController* controller) {
    TextController* next = controller;
    if (!next) {
        if (!m_own) m_own = std::make_unique<TextController>();
        next = m_own.get();
    }
    if (next == m_ctl) return;
    m_ctl = next;
    bind();
}

// The old subscription goes first, or the former controller would go on writing into this input.
void AppTextField::bind() {
    disconnect(m_listener);
    m_listener = m_ctl->text().subscribe(this, [this](const QString& t) { showText(t); });
}

// Takes the controller's text as it is: no formatter or length limit runs and onChanged is not
// called. A text of 12 letters set under a limit of 10 is therefore shown whole.
void AppTextField::showText(const QString& t) {
    if (m_syncing) return;
    if (app_text_field_detail::textOf(m_input) != t) {
        m_syncing = true;
        app_text_field_detail::setTextOf(m_input, t, std::nullopt);
        m_syncing = false;
    }
    m_last = t;
    // Text set by code is checked only in the always mode; in the others an earlier validator
    // error stays as it was.
    if (m_args.validator && m_args.autovalidateMode == AutovalidateMode::always) {
        m_validatorError = m_args.validator(t);
    }
    refresh();
}

// Formats what was typed, then passes it on only if it differs from m_last. If a formatter turns
// "hello!" back into "hello", the input is rewritten, but with m_last already "hello" neither the
// controller nor onChanged hears of it.
void AppTextField::userEdited() {
    namespace d = app_text_field_detail;
    const QString now = d::textOf(m_input);
    QList<TextInputFormatter> formatters = m_args.inputFormatters;
    // The limit runs last, so it counts what the other formatters leave.
    if (m_args.maxLength && m_args.enforceMaxLength) formatters.append(lengthLimitFormatter(*m_args.maxLength, m_args.lengthUnit));
    // The cursor before the edit is not kept, so the old value is given one at its end.
    const TextEditValue kept =
        applyFormatters(formatters, TextEditValue{m_last, int(m_last.size())}, TextEditValue{now, d::cursorOf(m_input)});
    if (kept.text != now) {
        m_syncing = true;
        d::setTextOf(m_input, kept.text, kept.cursor);
        m_syncing = false;
    }
    if (kept.text == m_last) return;
    m_last = kept.text;
    m_interacted = true;
    // The controller reports this text back through showText, which the flag makes return at once;
    // the check and refresh follow here instead.
    m_syncing = true;
    m_ctl->setText(kept.text);
    m_syncing = false;
    if (m_args.validator && m_args.autovalidateMode != AutovalidateMode::disabled) {
        m_validatorError = m_args.validator(kept.text);
    }
    refresh();
    // Called last, when the input, controller and lines agree, and because the callback may delete
    // the field.
    if (m_args.onChanged) m_args.onChanged(kept.text);
}

// Goes through the controller, so showText empties the input and refreshes the lines. The flag is
// on during that write and userEdited does not run, which is why onChanged is called here, even
// when the text was already empty. Both calls may delete the field, hence the two checks of self.
void AppTextField::clear() {
    QPointer<AppTextField> self = this;
    m_ctl->clear();
    if (!self) return;
    if (m_args.onChanged) m_args.onChanged(QString());
    if (self && m_args.focusNode) m_args.focusNode->requestFocus();
}

// Only the validator decides the result: a text set with setErrorText is shown but does not make
// this false, and a field without a validator passes.
bool AppTextField::validate() {
    if (!m_args.validator) return true;
    m_validatorError = m_args.validator(text());
    refresh();
    return !m_validatorError.has_value();
}

void AppTextField::setErrorText(const QString& t) {
    m_args.errorText = t;
    refresh();
}

// The validator's error hides the caller's. An error that is present but empty still counts as
// one.
std::optional<QString> AppTextField::shownError() const {
    if (m_validatorError) return m_validatorError;
    if (!m_args.errorText.isEmpty()) return m_args.errorText;
    return std::nullopt;
}

bool AppTextField::clearShown() const { return m_hasText && m_args.enabled && !m_args.readOnly; }

// Works out everything shown around the input from m_last and the errors, so it must run after
// either changes. Helper and error are never visible together.
void AppTextField::refresh() {
    m_hasText = !m_last.isEmpty();
    m_clear->setVisible(clearShown());
    const auto error = shownError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_helper->setVisible(!error && !m_args.helperText.isEmpty());
    if (m_args.maxLength) {
        // Five letters under a limit of 20 read "5/20" when counted by character; a given
        // counterText replaces the whole text.
        m_counter->setText(m_args.counterText.value_or(QStringLiteral("%1/%2").arg(textLength(m_last, m_args.lengthUnit)).arg(*m_args.maxLength)));
        m_counter->show();
    } else {
        m_counter->hide();
    }
}

bool AppTextField::event(QEvent* e) {
    // A parent change is sent only to the widget that was moved, not to those inside it, so a
    // field whose container is put into a form later finds the form when it is shown.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) findScope();
    return QWidget::event(e);
}

void AppTextField::findScope() {
    FormScope* scope = nullptr;
    for (QWidget* w = parentWidget(); w && !scope; w = w->parentWidget()) scope = qobject_cast<FormScope*>(w);
    // Show events repeat, and this keeps the check from being added to the same scope twice.
    if (!scope || scope == m_scope) return;
    m_scope = scope;
    // The form's check shows this field's error, edited or not.
    QPointer<AppTextField> self = this;
    // A field that has been deleted counts as valid, so it cannot hold up the form.
    scope->addValidator(this, [self] { return !self || self->validate(); });
}

void AppTextField::showMenu(const QPoint& pos) {
    QMenu* menu = m_args.contextMenuBuilder ? m_args.contextMenuBuilder(m_input) : defaultContextMenu(m_input);
    if (!menu) return;
    // popup returns at once while the menu stays open, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_input->mapToGlobal(pos));
}

// Each entry is enabled by the state at this moment; the menu is built anew for each request.
// Returns null for a widget that is neither kind of input.
QMenu* AppTextField::defaultContextMenu(QWidget* input) {
    auto* le = qobject_cast<QLineEdit*>(input);
    auto* pe = qobject_cast<QPlainTextEdit*>(input);
    if (!le && !pe) return nullptr;
    const QString all = app_text_field_detail::textOf(input);
    const bool readOnly = le ? le->isReadOnly() : pe->isReadOnly();
    // False for a password field, which turns off cut and copy so the hidden text does not reach
    // the clipboard.
    const bool plain = le ? le->echoMode() == QLineEdit::Normal : true;
    const QString selected = le ? le->selectedText() : pe->textCursor().selectedText();
    const bool editable = input->isEnabled() && !readOnly;
    const QClipboard* clip = QGuiApplication::clipboard();
    const bool clipText = clip && !clip->text().isEmpty();

    auto* menu = new QMenu(input);
    menu->setObjectName(QStringLiteral("app_text_field_menu"));
    const auto add = [menu](const QString& key, const QString& name, bool enabled, std::function<void()> run) {
        QAction* a = menu->addAction(zk::tr(key));
        a->setObjectName(name);
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, menu, std::move(run));
    };
    // le and pe are plain pointers to this same widget, so each action checks target before using
    // them.
    QPointer<QWidget> target = input;
    add(QStringLiteral("cut"), QStringLiteral("menu_cut"), editable && plain && !selected.isEmpty(), [le, pe, target] {
        if (!target) return;
        if (le) le->cut();
        else pe->cut();
    });
    add(QStringLiteral("copy"), QStringLiteral("menu_copy"), plain && !selected.isEmpty(), [le, pe, target] {
        if (!target) return;
        if (le) le->copy();
        else pe->copy();
    });
    add(QStringLiteral("paste"), QStringLiteral("menu_paste"), editable && clipText, [le, pe, target] {
        if (!target) return;
        if (le) le->paste();
        else pe->paste();
    });
    // Off once everything is selected. The sizes compare across lines too: the selection has a
    // paragraph separator where the text has a line break, one character each, so "ab" and "cd" on
    // two lines are 5 in both.
    add(QStringLiteral("select_all"), QStringLiteral("menu_select_all"),
        input->isEnabled() && !all.isEmpty() && selected.size() < all.size(), [le, pe, target] {
            if (!target) return;
            if (le) le->selectAll();
            else pe->selectAll();
        });
    return menu;
}

}  // namespace zk
