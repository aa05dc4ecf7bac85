/*
 * Keeps every edit of the list in m_state and treats the widgets as a picture of it. Typing,
 * submitting and pasting first copy the line's text and cursor into the state, then change it,
 * then call syncLine() to show what is left of the line. Removing a chip, adding the own address
 * and clearing change the state directly. All these paths end in rebuild(), which draws chips,
 * messages and buttons anew, and then emitChanged().
 */
#include "features/staff/sys_roles/ui/ip_range_editor.h"

#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/wrap_layout.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace ip_range_editor_ui_detail {

const QString kOrange = QStringLiteral("#ff7800");
const QString kDanger = QStringLiteral("#d32f2f");

QLabel* label(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// Drawn once per editor: a paste may make every chip at once.
struct ChipIcons {
    QIcon close = AppIcons::icon(AppIcon::close, QColor(Qt::gray), 16);
    QPixmap mine = AppIcons::pixmap(AppIcon::place, QColor(0x1565c0), 14);
};

// Builds one chip: the range in monospace above a small second line. That line names the covering
// range when coveredBy() finds one, otherwise it shows the count label of the range.
QWidget* chip(const IpRangeEditorState& state, const Cidr& net, const ChipIcons& icons, std::function<void()> onRemove,
              QWidget* parent) {
    namespace d = ip_range_editor_ui_detail;
    const std::optional<Cidr> cover = state.coveredBy(net);
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("ip-chip"));
    box->setProperty("cidr", net.toString());
    // The host's style sheet selects on this property for the orange border. It is set before the
    // chip is first shown, because Qt does not evaluate a property selector again by itself once a
    // widget is styled.
    box->setProperty("redundant", cover.has_value());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(4);
    if (state.holdsMine(net)) {
        auto* mine = new QLabel(box);
        mine->setObjectName(QStringLiteral("ip-chip-mine"));
        mine->setPixmap(icons.mine);
        row->addWidget(mine);
    }
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    auto* text = d::label(net.toString(), box);
    text->setFont(monoStyle(13, QFont::DemiBold));
    col->addWidget(text);
    // Styled by the chips' host: one style sheet for all of them keeps a paste of many quick.
    QLabel* sub = cover ? d::label(zk::tr(QStringLiteral("sys_ip_redundant"), {{QStringLiteral("net"), cover->toString()}}), box)
                        : d::label(cidrCountLabel(net), box);
    sub->setObjectName(cover ? QStringLiteral("ip-chip-redundant") : QStringLiteral("ip-chip-count"));
    col->addWidget(sub);
    row->addLayout(col);
    auto* close = new QToolButton(box);
    close->setObjectName(QStringLiteral("ip-chip-remove"));
    close->setAutoRaise(true);
    close->setIcon(icons.close);
    close->setToolTip(zk::tr(QStringLiteral("delete")));
    // The click ends in rebuild(), which clears this very chip out of the layout while its signal
    // is still being delivered. So the chip must not be deleted on the spot.
    QObject::connect(close, &QToolButton::clicked, box, std::move(onRemove));
    row->addWidget(close);
    return box;
}

QPushButton* action(const QString& key, const QString& text, AppIcon icon, const QColor& colour, QWidget* parent) {
    auto* b = new QPushButton(AppIcons::icon(icon, colour, 18), plainButtonText(text), parent);
    b->setObjectName(key);
    b->setFlat(true);
    // Grey means "no special colour": the icon is drawn grey but the text keeps the palette's own
    // colour. Any other colour, such as kDanger, tints icon and text alike.
    if (colour != QColor(Qt::gray)) b->setStyleSheet(QStringLiteral("color:") + colour.name());
    return b;
}

}  // namespace ip_range_editor_ui_detail

// m_state reads m_args, not args, which has been moved from by then. Members are initialised in
// the order of their declaration, so m_args must stay declared before m_state in the class.
IpRangeEditor::IpRangeEditor(IpRangeEditorArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_state(m_args.initial, m_args.myIp, m_args.maxNets),
      m_icons(std::make_shared<ip_range_editor_ui_detail::ChipIcons>()) {
    namespace d = ip_range_editor_ui_detail;
    setObjectName(QStringLiteral("ip-range-editor"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("ip-box"));
    box->setStyleSheet(QStringLiteral("QFrame#ip-box{background:palette(alternate-base);border-radius:12px;}"));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(12, 12, 12, 8);
    m_chipsHost = new QWidget(box);
    m_chips = new WrapLayout(m_chipsHost, 6, 6);
    m_chipsHost->setStyleSheet(QStringLiteral(
        "QFrame#ip-chip{border:1px solid palette(mid);border-radius:8px;}"
        "QFrame#ip-chip[redundant=\"true\"]{border-color:rgba(255,120,0,0.6);}"
        "QLabel#ip-chip-count{font-size:11px;color:gray;}"
        "QLabel#ip-chip-redundant{font-size:11px;color:#ff7800;}"));
    inner->addWidget(m_chipsHost);
    auto* line = new QHBoxLayout;
    m_input = new QLineEdit(box);
    m_input->setObjectName(QStringLiteral("ip-input"));
    m_input->setFont(monoStyle(14));
    m_input->setFrame(false);
    m_input->setPlaceholderText(zk::tr(QStringLiteral("sys_ip_hint")));
    m_input->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    line->addWidget(m_input, 1);
    auto* add = new QToolButton(box);
    add->setObjectName(QStringLiteral("ip-submit"));
    add->setAutoRaise(true);
    add->setIcon(AppIcons::icon(AppIcon::arrowForward, QColor(Qt::gray), 18));
    add->setToolTip(zk::tr(QStringLiteral("sys_ip_add")));
    line->addWidget(add);
    inner->addLayout(line);
    col->addWidget(box);
    m_bad = d::label({}, this, QStringLiteral("color:") + d::kDanger);
    m_bad->setObjectName(QStringLiteral("ip-bad"));
    m_bad->setWordWrap(true);
    col->addWidget(m_bad);
    m_note = d::label({}, this, QStringLiteral("color:gray"));
    m_note->setObjectName(QStringLiteral("ip-note"));
    m_note->setWordWrap(true);
    col->addWidget(m_note);
    m_actionsRow = new QWidget(this);
    m_actionsRow->setObjectName(QStringLiteral("ip-actions"));
    // rebuild() fetches this layout back from the row with a static_cast to QHBoxLayout, so the
    // type here and the cast there must change together.
    auto* actions = new QHBoxLayout(m_actionsRow);
    actions->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_actionsRow);

    // textEdited is sent for the user's edits and not for setText(), so syncLine() can rewrite the
    // line in here without starting this handler again.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.edited(text, m_input->cursorPosition());
        syncLine();
        rebuild();
        emitChanged();
    });
    // Shared by the Enter key and the arrow button. The line is handed to the state once more
    // because moving the cursor, or a setText() through input(), sends no textEdited, and submit()
    // would then work from an older line.
    const auto submit = [this] {
        m_state.edited(m_input->text(), m_input->cursorPosition());
        m_state.submit();
        syncLine();
        rebuild();
        emitChanged();
    };
    connect(m_input, &QLineEdit::returnPressed, this, submit);
    connect(add, &QToolButton::clicked, this, submit);
    // Draws the initial ranges. The owner is not called, since nothing has changed yet.
    rebuild();
}

// An equal text is left alone, because setText() would throw away the undo history. The cursor is
// placed last, as setText() moves it to the end of the line.
void IpRangeEditor::syncLine() {
    if (m_input->text() != m_state.line()) m_input->setText(m_state.line());
    m_input->setCursorPosition(m_state.cursor());
}

// Called after m_state has been changed and redrawn, so an owner that reads state() in its
// callback finds the same ranges it was handed.
void IpRangeEditor::emitChanged() {
    if (m_args.onChanged) m_args.onChanged(m_state.nets(), m_state.pending());
}

// Puts the clipboard's text into the line through the state, over the selection if there is one.
// The method is public and can be called while the editor is not on screen; it then does nothing.
void IpRangeEditor::paste() {
    if (!isVisible()) return;
    std::optional<QString> clip;
    if (m_args.readClipboard) {
        clip = m_args.readClipboard();
    } else if (const QClipboard* board = QGuiApplication::clipboard()) {
        clip = board->text();
    }
    // No value means there is nothing to paste. An empty text is a value and still goes to the
    // state, which decides by its return value.
    if (!clip) return;
    // The state must hold the line as it stands now, since the selection positions below count in
    // this text.
    m_state.edited(m_input->text(), m_input->cursorPosition());
    const int start = m_input->hasSelectedText() ? m_input->selectionStart() : -1;
    const int end = m_input->hasSelectedText() ? m_input->selectionEnd() : -1;
    // When the state turns the paste down, nothing is redrawn and the owner hears nothing.
    if (!m_state.paste(*clip, start, end)) return;
    syncLine();
    rebuild();
    emitChanged();
}

// Draws everything but the input line, which keeps its widget and so its focus while the user
// types. It often runs inside a click on one of the widgets it replaces, so the old ones are
// handed to clearLayoutLater() and not deleted here.
void IpRangeEditor::rebuild() {
    namespace d = ip_range_editor_ui_detail;
    clearLayoutLater(m_chips);
    // An empty list is shown as "unrestricted", in orange, and not as a list that lets nobody in.
    if (m_state.nets().isEmpty()) {
        auto* open = new QWidget(m_chipsHost);
        open->setObjectName(QStringLiteral("ip-unrestricted"));
        auto* row = new QHBoxLayout(open);
        row->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(open);
        icon->setPixmap(AppIcons::pixmap(AppIcon::globe, QColor(d::kOrange), 16));
        row->addWidget(icon);
        row->addWidget(d::label(zk::tr(QStringLiteral("sys_ip_unrestricted")), open, QStringLiteral("color:") + d::kOrange), 1);
        m_chips->addWidget(open);
    }
    for (const Cidr& net : m_state.nets()) {
        // The range is captured by value: the click comes long after this loop, and remove()
        // changes the list that the loop's reference points into.
        m_chips->addWidget(d::chip(m_state, net, *m_icons, [this, net] {
            m_state.remove(net);
            rebuild();
            emitChanged();
        }, m_chipsHost));
    }
    // A hidden label takes no room in the column, so the messages leave no gap when there is
    // nothing to say.
    m_bad->setVisible(!m_state.bad().isEmpty());
    m_bad->setText(zk::tr(QStringLiteral("sys_ip_bad"), {{QStringLiteral("list"), joinedList(m_state.bad())}}));
    m_note->setVisible(!m_state.note().isEmpty());
    m_note->setText(m_state.note());

    auto* actions = static_cast<QHBoxLayout*>(m_actionsRow->layout());
    clearLayoutLater(actions);
    // This stretch and the one at the end centre the buttons between them.
    actions->addStretch(1);
    if (m_state.offersMine()) {
        auto* mine = d::action(QStringLiteral("ip-add-mine"), zk::tr(QStringLiteral("sys_ip_add_mine"), {{QStringLiteral("ip"), m_state.myIp()}}),
                               AppIcon::place, QColor(Qt::gray), m_actionsRow);
        connect(mine, &QPushButton::clicked, this, [this] {
            m_state.addMine();
            rebuild();
            emitChanged();
        });
        actions->addWidget(mine);
    }
    auto* paste = d::action(QStringLiteral("ip-paste"), zk::tr(QStringLiteral("sys_ip_paste")), AppIcon::copy, QColor(Qt::gray), m_actionsRow);
    // Inside this function the name paste means the local button, so the method has to be called
    // through this.
    connect(paste, &QPushButton::clicked, this, [this] { this->paste(); });
    actions->addWidget(paste);
    if (!m_state.nets().isEmpty()) {
        auto* clear = d::action(QStringLiteral("ip-clear"), zk::tr(QStringLiteral("sys_ip_clear")), AppIcon::cleaning,
                                QColor(d::kDanger), m_actionsRow);
        connect(clear, &QPushButton::clicked, this, [this] {
            m_state.clearAll();
            rebuild();
            emitChanged();
        });
        actions->addWidget(clear);
    }
    actions->addStretch(1);
}

}  // namespace zk
