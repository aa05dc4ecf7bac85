/*
 * Shows a JSON document as a tree of rows with a raw text mode beside it, and builds the two
 * sheets that edit a node or a secret. JsonTreeState holds the rows, the mode and the errors, and
 * rebuild() sets the widgets from it. A tap, a menu action or a sheet's answer goes into the
 * state; its edits come back through edited(), which redraws and then tells the host. Rows, menu
 * actions and sheets refer to a document the host owns, so showing another one or releasing it
 * closes what is open (closeSheets) and redraws.
 */
#include "page_parts/staff/json_tree/ui/json_tree_editor.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/icon_label.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/row_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace json_tree_editor_detail {

// The format is set before the text: by default QLabel guesses, and a text that looks like HTML
// would be rendered instead of shown as it stands.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

// The switch has no default, so a compiler that checks enum switches can warn when a badge is
// added without a key. The last return covers a value outside the enum.
QString secretBadgeKey(JsonSecretBadge b) {
    switch (b) {
    case JsonSecretBadge::kept: return QStringLiteral("sys_secret_kept");
    case JsonSecretBadge::replaced: return QStringLiteral("sys_secret_replaced");
    case JsonSecretBadge::cleared: return QStringLiteral("sys_secret_cleared");
    case JsonSecretBadge::unset: return QStringLiteral("sys_secret_unset");
    }
    return {};
}

// paint() uses the colour twice: at alpha 40 behind the badge and at full strength for its text.
// Unlike the rest of the row it does not follow the palette.
QColor secretBadgeColor(JsonSecretBadge b) {
    switch (b) {
    case JsonSecretBadge::kept: return QColor(0x1b, 0x8a, 0x3a);
    case JsonSecretBadge::replaced: return QColor(0xff, 0x78, 0x00);
    case JsonSecretBadge::cleared: return QColor(0xd3, 0x2f, 0x2f);
    case JsonSecretBadge::unset: return QColor(0x80, 0x80, 0x80);
    }
    return {};
}

// A check's message: only the keys the node sheet's checks give.
QString checkText(const QString& error) {
    // An error outside this list gives an empty text, so the field shows no message while
    // canConfirm() still decides on the confirm button. A new check in JsonNodeDraft needs its key
    // added here.
    for (const QString& key : {QStringLiteral("sys_json_key_required"), QStringLiteral("sys_json_key_dup"),
                               QStringLiteral("sys_json_number_bad")}) {
        if (key == error) return zk::tr(key);
    }
    return {};
}

// Shows the sheet; while it is open it closes, with no answer, once scope is
// destroyed. With no overlay to show it on, the sheet is gone at once.
template <typename T>
QCoro::Task<std::optional<T>> sheetClosedWith(QWidget* sheet, QObject* scope) {
    // The sheet may be gone by the time sheetAnswer returns. The QPointer is then null, and
    // entryOf is not called with a dead widget.
    QPointer<QWidget> shown = sheet;
    auto answer = sheetAnswer<T>(sheet);
    // Looked up only after sheetAnswer has had the chance to put the sheet on an overlay. Without
    // a scope there is nothing to follow, and the sheet closes by its own means alone.
    OverlayEntry* entry = shown && scope ? OverlayHost::entryOf(shown) : nullptr;
    // The entry is also the context of the connection: if it is destroyed before the scope, Qt
    // drops the connection and the lambda never runs on a dead entry.
    if (entry) QObject::connect(scope, &QObject::destroyed, entry, [entry] { entry->finish(); });
    return answer;
}

}  // namespace json_tree_editor_detail

JsonTreeRowsModel::JsonTreeRowsModel(JsonTreeState& state, QObject* parent) : QAbstractListModel(parent), m_state(state) {}

// A valid parent is a row, and rows of a flat list have no children; the depth of the tree exists
// only in JsonTreeRow::depth.
int JsonTreeRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant JsonTreeRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const JNode& n = *m_rows.at(index.row()).node;
    if (role == Qt::DisplayRole) return JsonTreeState::label(n);
    if (role == Qt::AccessibleTextRole) return n.pointer();
    return {};
}

// The rows hold bare JNode pointers, so this must run after a change to the document or to what is
// open, before the view asks for data again. The full reset makes the view drop its indexes
// together with the old rows.
void JsonTreeRowsModel::rebuild() {
    beginResetModel();
    m_rows = m_state.visibleRows();
    endResetModel();
}

JsonTreeRowDelegate::JsonTreeRowDelegate(const JsonTreeState& state, const JsonTreeRowsModel& rows, QObject* parent)
    : QStyledItemDelegate(parent), m_state(state), m_rows(rows) {}

// The height does not depend on the value, which is why paint() keeps a string on one line however
// many line breaks it holds.
QSize JsonTreeRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

// Lays the row out from left to right with x as the running edge: indent, chevron slot, label,
// colon, then the value in what is left before the menu sign. The base class's paint is not
// called, so no selection look is drawn. save() and restore() frame it all; without them the half
// opacity of a read-only switch would carry over to the next row.
void JsonTreeRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = json_tree_editor_detail;
    const JsonTreeRow& row = m_rows.row(index.row());
    const JNode& n = *row.node;
    const QPalette& pal = option.palette;
    p->save();
    QRect r = option.rect;
    int x = r.left() + jsonTreeIndent(row.depth);
    // The chevron slot (22 wide): turned down when open.
    if (n.isContainer()) {
        p->setPen(QPen(pal.color(QPalette::PlaceholderText), 1.6));
        // 11 is the middle of the 22 wide slot; the arms reach 4 to each side along the chevron's
        // long axis and 2 along the short one.
        const QPoint c(x + 11, r.center().y());
        QPolygon chevron;
        if (n.open) chevron << QPoint(c.x() - 4, c.y() - 2) << QPoint(c.x(), c.y() + 2) << QPoint(c.x() + 4, c.y() - 2);
        else chevron << QPoint(c.x() - 2, c.y() - 4) << QPoint(c.x() + 2, c.y()) << QPoint(c.x() - 2, c.y() + 4);
        p->drawPolyline(chevron);
    }
    // Rows without a chevron skip the slot too, so the labels of siblings line up.
    x += 22;
    const QString label = JsonTreeState::label(n);
    const bool member = n.parent() && n.parent()->kind == JKind::object;
    // A node without a parent is the root itself: it has no label, and its value starts right
    // after the slot.
    if (n.parent()) {
        QFont f = monoStyle(13, member ? QFont::DemiBold : QFont::Normal);
        p->setFont(f);
        p->setPen(member ? pal.color(QPalette::Text) : pal.color(QPalette::PlaceholderText));
        const QFontMetrics fm(f);
        const QString shown = fm.elidedText(label, Qt::ElideRight, 160);
        p->drawText(QRect(x, r.top(), 160, r.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        // Moves on by the width of the text as drawn, not by the limit of 160, so the colon
        // follows a short label closely: a label 50 wide puts it at x + 50.
        x += fm.horizontalAdvance(shown);
        p->setPen(pal.color(QPalette::PlaceholderText));
        p->drawText(QRect(x, r.top(), 20, r.height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral(": "));
        x += fm.horizontalAdvance(QStringLiteral(": "));
    }
    // The strip of kMenuWidth kept free here is the one the editor's click handler takes as a
    // press on the menu sign, so the two must change together. Read-only rows have no sign and
    // leave a margin of 8.
    const int right = r.right() - (m_state.readOnly() ? 8 : kMenuWidth);
    // A deep indent in a narrow list can push x past right; the width then stays at 0 instead of
    // going negative.
    const QRect value(x, r.top(), std::max(0, right - x), r.height());
    QFont vf = option.font;
    p->setFont(vf);
    switch (JsonTreeState::look(n)) {
    case JsonValueLook::secret: {
        // For a secret only the badge is drawn; the node's text is not read in this branch.
        const JsonSecretBadge b = m_state.secretBadge(n);
        const QString text = QStringLiteral("\U0001F512 ") + zk::tr(d::secretBadgeKey(b));
        const QFontMetrics fm(vf);
        // The text gets 8 on either side, so one 100 wide makes a pill of 116. The radius of 11 is
        // half the height of 22, which rounds the ends fully.
        const QRect pill(value.left(), r.center().y() - 11, fm.horizontalAdvance(text) + 16, 22);
        QColor bg = d::secretBadgeColor(b);
        bg.setAlpha(40);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(bg);
        p->drawRoundedRect(pill, 11, 11);
        p->setPen(d::secretBadgeColor(b));
        p->drawText(pill, Qt::AlignCenter, text);
        break;
    }
    case JsonValueLook::nul:
        p->setPen(pal.color(QPalette::PlaceholderText));
        p->drawText(value, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("null"));
        break;
    case JsonValueLook::boolean: {
        // A switch drawn in place; tapping the row flips it.
        const bool on = n.text == QLatin1String("true");
        const QRect track(value.left(), r.center().y() - 9, 34, 18);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(on ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
        if (m_state.readOnly()) p->setOpacity(0.5);
        p->drawRoundedRect(track, 9, 9);
        p->setBrush(Qt::white);
        // The knob is 14 wide in a track of 34. Its left edge lies 2 from the track's when off and
        // 17 when on, since QRect::right() is left + width - 1, here 33, and 33 - 16 = 17.
        p->drawEllipse(QRect(on ? track.right() - 16 : track.left() + 2, track.top() + 2, 14, 14));
        break;
    }
    case JsonValueLook::number:
        p->setPen(pal.color(QPalette::Link));
        p->drawText(value, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, n.text);
        break;
    case JsonValueLook::string:
        // The quotes come in the placeholder colour, which tells an empty string from one that
        // really holds two quote characters; that one is drawn in the text colour below.
        if (n.text.isEmpty()) {
            p->setPen(pal.color(QPalette::PlaceholderText));
            p->drawText(value, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("\"\""));
        } else {
            p->setPen(pal.color(QPalette::Text));
            // replace() changes the string it is called on, so it runs on a copy and the node
            // keeps its line breaks. Two lines "a" and "b" show as "a⏎b", cut with an ellipsis
            // where the width ends.
            p->drawText(value, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(vf).elidedText(QString(n.text).replace(QLatin1Char('\n'), QChar(0x23ce)),
                                                    Qt::ElideRight, value.width()));
        }
        break;
    case JsonValueLook::container:
        p->setPen(pal.color(QPalette::PlaceholderText));
        p->drawText(value, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(vf).elidedText(JsonTreeState::containerCount(n) + JsonTreeState::closedTail(n),
                                                Qt::ElideRight, value.width()));
        break;
    }
    if (!m_state.readOnly()) {
        p->setPen(pal.color(QPalette::PlaceholderText));
        p->drawText(QRect(r.right() - kMenuWidth, r.top(), kMenuWidth, r.height()), Qt::AlignCenter,
                    QStringLiteral("\u22ee"));
    }
    p->restore();
}

// The document stays the host's; the editor reaches it through m_state. onReplaced goes straight
// to the state, while onChanged is kept here and called after the redraw, by edited() and by the
// raw text handler.
JsonTreeEditor::JsonTreeEditor(JNode* root, bool readOnly, std::function<void()> onChanged,
                               std::function<void(std::unique_ptr<JNode>)> onReplaced, QWidget* parent)
    : QWidget(parent), m_state(root, readOnly), m_onChanged(std::move(onChanged)) {
    namespace d = json_tree_editor_detail;
    setObjectName(QStringLiteral("json_tree_editor"));
    m_state.onChanged = [this] { edited(); };
    m_state.onReplaced = std::move(onReplaced);
    // Sheets opened through the ports close when this object is destroyed. Being a child of the
    // editor, it also goes with the editor. The ports read the member when they are called, so
    // after closeSheets() they use the new scope.
    m_sheetScope = new QObject(this);
    m_state.ports.nodeSheet = [this](const JNode* parent, const JNode* node, QString title) {
        return showJsonNodeSheet(parent, node, std::move(title), m_sheetScope);
    };
    m_state.ports.secretSheet = [this](const JNode* node, std::optional<QString> marker) {
        return showJsonSecretSheet(node, std::move(marker), m_sheetScope);
    };
    // The question is not bound to m_sheetScope, so closeSheets() does not close it; whether its
    // answer still counts is left to the state.
    m_state.ports.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    auto* line = new QHBoxLayout;
    auto* modeLabel = json_tree_editor_detail::plainLabel(zk::tr(QStringLiteral("sys_json_mode")), this);
    m_mode = new AppChoiceChips({{QStringLiteral("tree"), zk::tr(QStringLiteral("sys_json_tree"))},
                                 {QStringLiteral("raw"), zk::tr(QStringLiteral("sys_json_raw"))}},
                                QStringLiteral("tree"),
                                [this](const QString& mode) {
                                    // rebuild() sets the chips with m_syncing up. Without the
                                    // check, a value set by code could come back as a choice of
                                    // the user and start setRawMode() from within rebuild().
                                    if (!m_syncing) setRawMode(mode == QLatin1String("raw"));
                                },
                                QStringLiteral("json_mode_"), this);
    m_mode->setObjectName(QStringLiteral("json_mode"));
    m_expand = new QToolButton(this);
    m_expand->setAutoRaise(true);
    m_expand->setText(QStringLiteral("\u229e"));
    m_expand->setToolTip(zk::tr(QStringLiteral("sys_json_expand_all")));
    m_expand->setObjectName(QStringLiteral("json_expand_all"));
    m_collapse = new QToolButton(this);
    m_collapse->setAutoRaise(true);
    m_collapse->setText(QStringLiteral("\u229f"));
    m_collapse->setToolTip(zk::tr(QStringLiteral("sys_json_collapse_all")));
    m_collapse->setObjectName(QStringLiteral("json_collapse_all"));
    line->addWidget(modeLabel);
    line->addWidget(m_mode, 1);
    line->addWidget(m_expand);
    line->addWidget(m_collapse);
    box->addLayout(line);

    m_notice = json_tree_editor_detail::plainLabel({}, this);
    m_notice->setObjectName(QStringLiteral("json_raw_refused"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color:#d32f2f"));
    m_notice->hide();
    box->addWidget(m_notice);

    m_stack = new QStackedWidget(this);
    auto* treePage = new QWidget(m_stack);
    auto* treeBox = new QVBoxLayout(treePage);
    treeBox->setContentsMargins(0, 0, 0, 0);
    m_list = new RowListView(treePage);
    m_list->setObjectName(QStringLiteral("json_rows"));
    m_model = new JsonTreeRowsModel(m_state, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new JsonTreeRowDelegate(m_state, *m_model, m_list));
    m_list->setMinimumHeight(240);
    m_empty = json_tree_editor_detail::plainLabel({}, treePage);
    m_empty->setFont(monoStyle(13));
    m_empty->setEnabled(false);
    m_addRoot = new IconLabelButton(AppIcon::plus, {}, treePage);
    m_addRoot->setObjectName(QStringLiteral("json_add_root"));
    m_addRoot->setProperty("variant", QStringLiteral("text"));
    m_summary = json_tree_editor_detail::plainLabel({}, treePage);
    m_summary->setEnabled(false);
    treeBox->addWidget(m_list, 1);
    treeBox->addWidget(m_empty);
    treeBox->addWidget(m_addRoot, 0, Qt::AlignLeft);
    treeBox->addWidget(m_summary);
    m_stack->addWidget(treePage);

    auto* rawPage = new QWidget(m_stack);
    auto* rawBox = new QVBoxLayout(rawPage);
    rawBox->setContentsMargins(0, 0, 0, 0);
    m_raw = new QPlainTextEdit(rawPage);
    m_raw->setObjectName(QStringLiteral("json-raw"));
    m_raw->setFont(monoStyle(12));
    m_raw->setReadOnly(readOnly);
    // Room for at least 12 lines of the mono font, whatever its line height on the platform.
    m_raw->setMinimumHeight(QFontMetrics(m_raw->font()).lineSpacing() * 12 + 16);
    m_rawHint = json_tree_editor_detail::plainLabel({}, rawPage);
    m_rawHint->setObjectName(QStringLiteral("json_raw_hint"));
    m_rawHint->setWordWrap(true);
    rawBox->addWidget(m_raw, 1);
    rawBox->addWidget(m_rawHint);
    m_stack->addWidget(rawPage);
    box->addWidget(m_stack, 1);

    // Opening and closing rows is no edit, so the redraw is asked for here instead of arriving
    // through edited(), and this handler does not call the host.
    connect(m_expand, &QToolButton::clicked, this, [this] {
        m_state.setAll(true);
        rebuild();
    });
    connect(m_collapse, &QToolButton::clicked, this, [this] {
        m_state.setAll(false);
        rebuild();
    });
    // The root is read at the click, not captured, because showDocument() or release() may have
    // put another one in place since.
    connect(m_addRoot, &QPushButton::clicked, this, [this] { m_state.startAdd(m_state.root()); });
    connect(m_raw, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText() in rebuild() fires textChanged as well. Text that came from the state
        // must not be handed back to it as typing, or it would be parsed and reported again.
        if (m_syncing) return;
        m_state.rawChanged(m_raw->toPlainText());
        rebuild();
        // A text that parses replaced the host's document: the host follows it too.
        if (!m_state.rawError() && m_onChanged) m_onChanged();
    });
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // clicked() carries only the index, so the place of the press is taken from the cursor.
        // The test is against the viewport, not the list, so a scroll bar does not shift the menu
        // strip.
        const QPoint at = m_list->viewport()->mapFromGlobal(QCursor::pos());
        if (!m_state.readOnly() && at.x() >= m_list->viewport()->width() - JsonTreeRowDelegate::kMenuWidth) {
            showMenu(index.row(), m_list->viewport()->mapToGlobal(at));
        } else {
            tapRow(index.row());
        }
    });
    rebuild();
}

// When show() answers false, as for the editor's own last result coming back, open sheets and the
// menu stay. The redraw runs either way, since the host may have changed the document in place.
void JsonTreeEditor::showDocument(JNode* root) {
    if (m_state.show(root)) closeSheets();
    rebuild();
}

void JsonTreeEditor::takeMarkers(const JNode& baseline) {
    m_state.takeMarkers(baseline);
    rebuild();
}

// The state lets go of the document first: whatever runs as the sheets close then already finds
// the empty document. The rebuild replaces the rows that still point at freed nodes.
void JsonTreeEditor::release() {
    m_state.release();
    closeSheets();
    rebuild();
}

QMenu* JsonTreeEditor::menu() const { return m_menu.data(); }

// Destroying the scope is the signal that finishes the open sheets. A new one must be in place at
// once for the sheets opened later. The menu goes too, as its actions hold pointers to nodes of
// the old document.
void JsonTreeEditor::closeSheets() {
    delete m_sheetScope;
    m_sheetScope = new QObject(this);
    if (m_menu) m_menu->close();
}

// Redraws before telling the host, so a host that calls back in, for example with showDocument(),
// finds the rows already matching the document.
void JsonTreeEditor::edited() {
    rebuild();
    if (m_onChanged) m_onChanged();
}

// Sets the widgets from the state without noting what changed, so it can run after any call that
// may have touched the state, in either mode.
void JsonTreeEditor::rebuild() {
    namespace d = json_tree_editor_detail;
    const bool raw = m_state.raw();
    m_syncing = true;
    // This also turns a refused choice back: if the user picks raw and setRaw() refuses, raw() is
    // still false and the chips return to tree.
    m_mode->setValue(raw ? QStringLiteral("raw") : QStringLiteral("tree"));
    // Replaced only when it differs, because setPlainText() resets the cursor and the undo
    // history, which would disturb the user while typing.
    if (raw && m_raw->toPlainText() != m_state.rawText()) m_raw->setPlainText(m_state.rawText());
    m_syncing = false;
    m_stack->setCurrentIndex(raw ? 1 : 0);
    m_expand->setVisible(!raw);
    m_collapse->setVisible(!raw);
    m_model->rebuild();
    const JNode* root = m_state.root();
    // A root that is a plain value is not an empty container: the list stays visible for it, and
    // the button for adding is hidden below.
    const bool emptyContainer = root->isContainer() && root->children().empty();
    m_list->setVisible(!emptyContainer);
    m_empty->setVisible(emptyContainer);
    m_empty->setText(root->kind == JKind::object ? QStringLiteral("{ }") : QStringLiteral("[ ]"));
    m_addRoot->setVisible(!m_state.readOnly() && root->isContainer());
    m_addRoot->setLabel(zk::tr(root->kind == JKind::object ? QStringLiteral("sys_json_add_field")
                                                          : QStringLiteral("sys_json_add_item")));
    m_summary->setText(zk::tr(QStringLiteral("sys_json_summary"),
                              {{QStringLiteral("entries"), zk::trCount(QStringLiteral("sys_json_entries_n"), m_state.rootChildren())},
                               {QStringLiteral("secrets"), zk::trCount(QStringLiteral("sys_config_secrets"), m_state.secrets())}}));
    const auto& error = m_state.rawError();
    m_rawHint->setText(error ? jsonErrorText(*error) : zk::tr(QStringLiteral("sys_json_raw_tip")));
    m_rawHint->setStyleSheet(error ? QStringLiteral("color:#d32f2f") : QStringLiteral("color:gray"));
    m_raw->setStyleSheet(error ? QStringLiteral("QPlainTextEdit{border:1px solid #d32f2f;border-radius:12px}")
                               : QStringLiteral("QPlainTextEdit{border-radius:12px}"));
}

void JsonTreeEditor::setRawMode(bool raw) {
    const JsonRawRefusal refusal = m_state.setRaw(raw);
    // Only the refusal over a new secret needs the notice; a parse error already shows in the hint
    // under the raw text. The next choice of a mode that is not refused this way hides the notice
    // again.
    m_notice->setVisible(refusal == JsonRawRefusal::newSecret);
    if (refusal == JsonRawRefusal::newSecret) m_notice->setText(zk::tr(QStringLiteral("sys_json_raw_secret_refused")));
    rebuild();
}

// Taps on containers work in read-only mode too, as they only open or close; everything after that
// check is an edit.
void JsonTreeEditor::tapRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) return;
    JNode* node = m_model->row(row).node;
    if (node->isContainer()) {
        m_state.toggle(node);
        rebuild();
        return;
    }
    if (m_state.readOnly()) return;
    // A plain boolean flips without a sheet: the text "true" gives an answer holding "false", any
    // other gives "true". A secret boolean goes on to startEdit(), so a stray tap does not
    // overwrite it.
    if (node->kind == JKind::boolean && !node->secret) {
        JNode answer(JKind::boolean, node->text == QLatin1String("true") ? "false" : "true");
        // No rebuild is needed here: the edit is reported through onChanged, and edited() redraws.
        // The row and its node should not be used after this call.
        m_state.applyEdit(node, std::nullopt, answer);
        return;
    }
    m_state.startEdit(node);
}

// The click handler opens this only when the editor is not read-only; there is no check here. The
// actions capture the node, not the row number, as row numbers shift when containers open or
// close.
void JsonTreeEditor::showMenu(int row, const QPoint& at) {
    if (row < 0 || row >= m_model->rowCount()) return;
    JNode* node = m_model->row(row).node;
    if (m_menu) m_menu->close();
    // Open without a loop of its own: the editor may go while it shows, and the
    // menu with it; a document shown meanwhile closes it (closeSheets).
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("json_row_menu"));
    if (node->isContainer()) {
        menu->addAction(zk::tr(node->kind == JKind::object ? QStringLiteral("sys_json_add_field") : QStringLiteral("sys_json_add_item")),
                        this, [this, node] { m_state.startAdd(node); });
    }
    // Editing and deleting are offered only for nodes with a parent; the root cannot be removed
    // from anything.
    if (node->parent()) {
        menu->addAction(zk::tr(node->secret ? QStringLiteral("sys_json_secret_edit") : QStringLiteral("sys_json_edit")), this,
                        [this, node] { m_state.startEdit(node); });
        menu->addAction(zk::tr(QStringLiteral("delete")), this, [this, node] { m_state.startDelete(node); });
    }
    // Happens for a root that is a plain value. The menu was never shown, so it would get no close
    // event to delete it and must be deleted by hand.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    m_menu = menu;
    menu->popup(at);
}

// The function returns while the sheet is still open, so what its handlers need lives on in the
// draft and in sync, both shared by the closures. parent and node are used only while the sheet is
// built and are captured by none of them.
QCoro::Task<std::optional<JsonNodeAnswer>> showJsonNodeSheet(const JNode* parent, const JNode* node, QString title,
                                                             QObject* closeWith) {
    namespace d = json_tree_editor_detail;
    auto draft = std::make_shared<JsonNodeDraft>(parent, node);
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("json_node_sheet"));
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(16, 0, 16, 16);
    box->addWidget(new AppSheetTitle(AppSheetTitleArgs{title}, sheet));
    // Filled in below; the fields call back into it as they change.
    auto sync = std::make_shared<std::function<void()>>();
    AppTextField* key = nullptr;
    // Only members of an object have a key. For items of an array key stays null, and the code
    // below checks for that.
    if (draft->isMember()) {
        AppTextFieldArgs a;
        a.label = zk::tr(QStringLiteral("sys_json_key"));
        a.fieldKey = QStringLiteral("node-key");
        // Adding puts the focus on the empty key; editing leaves it alone.
        a.autofocus = !node;
        a.onChanged = [sync](const QString&) { (*sync)(); };
        key = new AppTextField(std::move(a), sheet);
        key->input()->setFont(monoStyle(14));
        key->controller().setText(draft->key);
        box->addWidget(key);
    }
    box->addWidget(json_tree_editor_detail::plainLabel(zk::tr(QStringLiteral("sys_json_kind")), sheet));
    QList<std::pair<QString, QString>> kinds;
    for (const auto& [k, label] : {std::pair{JKind::string, zk::tr(QStringLiteral("sys_json_t_string"))},
                                   std::pair{JKind::number, zk::tr(QStringLiteral("sys_json_t_number"))},
                                   std::pair{JKind::boolean, zk::tr(QStringLiteral("sys_json_t_bool"))},
                                   std::pair{JKind::nul, QStringLiteral("null")},
                                   std::pair{JKind::object, zk::tr(QStringLiteral("sys_json_t_object"))},
                                   std::pair{JKind::array, zk::tr(QStringLiteral("sys_json_t_array"))}}) {
        // A chip's value is the kind's number as text, and the handler below turns it back with
        // toInt(), so the order of the chips does not matter.
        kinds.append({QString::number(int(k)), label});
    }
    auto* kind = new AppChoiceChips(
        kinds, QString::number(int(draft->kind)),
        [draft, sync](const QString& v) {
            // The kind is stored in the draft before sync runs, since sync reads the other fields
            // from their widgets but takes the kind from the draft.
            draft->kind = JKind(v.toInt());
            (*sync)();
        },
        QStringLiteral("node_kind_"), sheet);
    kind->setObjectName(QStringLiteral("node_kind"));
    box->addWidget(kind);
    AppTextFieldArgs va;
    va.label = zk::tr(QStringLiteral("sys_json_value"));
    va.fieldKey = QStringLiteral("node-value");
    va.maxLines = 10;
    va.minLines = 1;
    // A number takes only the characters of a number while typing.
    va.inputFormatters = {[draft](const TextEditValue& before, const TextEditValue& after) {
        // Runs on edits only: text typed as a string stays when the kind changes to number, and
        // the check in sync reports it if it is no number.
        if (draft->kind != JKind::number) return after;
        TextEditValue kept;
        for (int i = 0; i < after.text.size(); ++i) {
            if (!JsonNodeDraft::numberChar(after.text[i])) continue;
            kept.text += after.text[i];
            // The cursor counts only the kept characters in front of it, so it does not jump:
            // pasting "1x2" into an empty field with the cursor at 3 keeps "12" and counts two
            // steps.
            if (i < after.cursor) ++kept.cursor;
        }
        // If nothing was dropped, the edit stands as it is. If only refused characters were typed,
        // as an x after "12", the kept text equals the old one, and returning before keeps the old
        // cursor as well.
        return kept.text == after.text ? after : (kept.text == before.text ? before : kept);
    }};
    va.onChanged = [sync](const QString&) { (*sync)(); };
    auto* value = new AppTextField(std::move(va), sheet);
    value->input()->setFont(monoStyle(14));
    value->controller().setText(draft->value);
    auto* boolLine = new QWidget(sheet);
    auto* boolBox = new QHBoxLayout(boolLine);
    boolBox->setContentsMargins(0, 0, 0, 0);
    auto* boolTitle = json_tree_editor_detail::plainLabel({}, boolLine);
    auto* boolSwitch = new AppSwitch(draft->boolValue, boolLine);
    boolSwitch->setObjectName(QStringLiteral("node_bool"));
    boolBox->addWidget(boolTitle, 1);
    boolBox->addWidget(boolSwitch);
    auto* warning = json_tree_editor_detail::plainLabel({}, sheet);
    warning->setObjectName(QStringLiteral("node_kind_warning"));
    warning->setStyleSheet(QStringLiteral("color:#ff7800;font-size:12px"));
    warning->setWordWrap(true);
    auto* confirm = new QPushButton(zk::tr(QStringLiteral("confirm")), sheet);
    confirm->setObjectName(QStringLiteral("node_confirm"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    for (QWidget* w : {static_cast<QWidget*>(value), boolLine, static_cast<QWidget*>(warning), static_cast<QWidget*>(confirm)})
        box->addWidget(w);
    *sync = [=] {
        // Reads the widgets into the draft first; everything below is worked out from the draft
        // and would otherwise lag one change behind.
        if (key) draft->key = key->text();
        draft->value = value->text();
        draft->boolValue = boolSwitch->isChecked();
        kind->setValue(QString::number(int(draft->kind)));
        const bool text = draft->kind == JKind::string || draft->kind == JKind::number;
        // The field is hidden, not cleared, so a change from string to null and back brings the
        // typed text up again.
        value->setVisible(text);
        // An empty number field shows no message, so choosing the kind does not greet the user
        // with an error; the confirm button still follows canConfirm().
        const bool badNumber = draft->kind == JKind::number && !draft->value.isEmpty() && !draft->valueError().isEmpty();
        value->setErrorText(badNumber ? d::checkText(draft->valueError()) : QString());
        boolLine->setVisible(draft->kind == JKind::boolean);
        boolTitle->setText(draft->boolValue ? QStringLiteral("true") : QStringLiteral("false"));
        if (key) key->setErrorText(draft->showKeyError() ? d::checkText(draft->keyError()) : QString());
        const int lost = draft->childrenLost();
        warning->setVisible(lost > 0);
        warning->setText(zk::trCount(QStringLiteral("sys_json_type_loses"), lost));
        confirm->setEnabled(draft->canConfirm());
    };
    QObject::connect(boolSwitch, &AppSwitch::toggled, sheet, [sync] { (*sync)(); });
    // Syncs once more and checks again, so the answer is built from what the fields hold at the
    // click and not from the button's last state.
    QObject::connect(confirm, &QPushButton::clicked, sheet, [=] {
        (*sync)();
        if (!draft->canConfirm()) return;
        JsonNodeAnswer answer;
        if (draft->isMember()) answer.key = draft->key;
        // std::any takes only copyable types, which a unique_ptr is not, so the node moves into a
        // shared_ptr on its way out of the sheet.
        answer.node = std::shared_ptr<JNode>(draft->answer().release());
        closeOverlay(sheet, std::any(answer));
    });
    // The closure holds the widgets: drop it with the sheet.
    QObject::connect(sheet, &QObject::destroyed, sheet, [sync] { *sync = {}; });
    (*sync)();
    return d::sheetClosedWith<JsonNodeAnswer>(sheet, closeWith);
}

// Three answers share one text: the typed text replaces, the marker restores, an empty text
// clears. A sheet closed without any of them gives nullopt. The node is read only while the sheet
// is built, so the buttons' states are those at opening, and no handler holds it.
QCoro::Task<std::optional<QString>> showJsonSecretSheet(const JNode* node, std::optional<QString> marker,
                                                        QObject* closeWith) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("json_secret_sheet"));
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(16, 0, 16, 16);
    // An item of an array has no key, so its pointer() stands in the title instead.
    AppSheetTitleArgs title{QStringLiteral("\U0001F512 ") + node->key.value_or(node->pointer())};
    title.closeKey = QStringLiteral("secret-close");
    auto* head = new AppSheetTitle(title, sheet);
    head->setFont(monoStyle(16, QFont::Bold));
    box->addWidget(head);
    auto* desc = json_tree_editor_detail::plainLabel(zk::tr(QStringLiteral("sys_secret_desc")), sheet);
    desc->setWordWrap(true);
    box->addWidget(desc);
    auto* eye = new QToolButton;
    eye->setObjectName(QStringLiteral("secret_eye"));
    eye->setAutoRaise(true);
    eye->setIcon(AppIcons::icon(AppIcon::eye, presentThemeColor().muted(), 20));
    // Made before the field because the field's change handler captures it; the calls to addWidget
    // below set the order on screen. It starts disabled, as the field starts empty and does not
    // show the present value.
    auto* replace = new QPushButton(zk::tr(QStringLiteral("sys_secret_replace")), sheet);
    replace->setObjectName(QStringLiteral("secret_replace"));
    replace->setProperty("variant", QStringLiteral("filled"));
    replace->setEnabled(false);
    AppTextFieldArgs a;
    a.label = zk::tr(QStringLiteral("sys_secret_new"));
    a.icon = AppIcons::icon(AppIcon::key, presentThemeColor().muted(), 20);
    a.obscureText = true;
    a.fieldKey = QStringLiteral("secret-value");
    a.suffix = eye;
    a.autofocus = true;
    a.onChanged = [replace](const QString& t) { replace->setEnabled(!t.isEmpty()); };
    auto* input = new AppTextField(std::move(a), sheet);
    input->input()->setFont(monoStyle(14));
    // No suggestions, no learning by the input method.
    input->input()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                                        Qt::ImhHiddenText);
    box->addWidget(input);
    box->addWidget(replace);
    auto* buttons = new QHBoxLayout;
    // Without a marker there is nothing to go back to, and the button is left out. With one it is
    // disabled while the node is still kept.
    if (marker) {
        auto* restore = new QPushButton(zk::tr(QStringLiteral("sys_secret_restore")), sheet);
        restore->setObjectName(QStringLiteral("secret_restore"));
        restore->setProperty("variant", QStringLiteral("outlined"));
        restore->setEnabled(!node->kept());
        QObject::connect(restore, &QPushButton::clicked, sheet, [sheet, m = *marker] { closeOverlay(sheet, std::any(m)); });
        buttons->addWidget(restore, 1);
    }
    auto* clear = new QPushButton(zk::tr(QStringLiteral("sys_secret_clear")), sheet);
    clear->setObjectName(QStringLiteral("secret_clear"));
    clear->setProperty("variant", QStringLiteral("dangerOutlined"));
    // Disabled only for a string that is already empty. A secret of another kind, such as null,
    // can still be cleared.
    clear->setEnabled(!(node->kind == JKind::string && node->text.isEmpty()));
    buttons->addWidget(clear, 1);
    box->addLayout(buttons);
    QLineEdit* line = input->lineEdit();
    QObject::connect(eye, &QToolButton::clicked, sheet, [line, eye] {
        // The mode is read before it is switched: if the text was hidden it now shows, and the
        // icon becomes the one for hiding it again.
        const bool hidden = line->echoMode() == QLineEdit::Password;
        line->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(AppIcons::icon(hidden ? AppIcon::eyeOff : AppIcon::eye, presentThemeColor().muted(), 20));
    });
    QObject::connect(replace, &QPushButton::clicked, sheet, [sheet, input] {
        // An empty answer would mean clearing the secret, so replacing insists on some text here
        // as well, not just through the disabled button.
        if (!input->text().isEmpty()) closeOverlay(sheet, std::any(input->text()));
    });
    // Wraps an empty QString, not an empty std::any, so clearing stays distinct from closing the
    // sheet without an answer.
    QObject::connect(clear, &QPushButton::clicked, sheet, [sheet] { closeOverlay(sheet, std::any(QString())); });
    return json_tree_editor_detail::sheetClosedWith<QString>(sheet, closeWith);
}

}  // namespace zk
