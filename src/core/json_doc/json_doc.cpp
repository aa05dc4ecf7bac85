/*
 * Reads JSON text into a tree of JNode objects that keep member order and the exact spelling of
 * numbers, and writes such a tree back as indented text. The parser recurses up to a fixed depth,
 * while freeing, cloning, listing and rendering use explicit stacks. Nodes are addressed by JSON
 * pointers, which tie the tree to its secret flags: parsing sets them from a list of pointers,
 * transferSecrets carries them from an old tree to a newly parsed one, and diffJson compares two
 * trees leaf by leaf, reporting changes to kept secrets separately.
 */
#include "core/json_doc/json_doc.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace zk {

namespace json_doc_impl {

const QString kKeepHead = QStringLiteral("\u00abkeep:");
constexpr QChar kKeepTail = QChar(0x00bb);

// ASCII digits only; QChar::isDigit would also accept digits of other scripts, which JSON numbers
// do not allow.
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

void indent(QString& out, int depth) { out.append(QString(depth * 2, QLatin1Char(' '))); }

const char kHex[] = "0123456789abcdef";

void appendEscaped(QString& out, char16_t u) {
    out.append(QLatin1String("\\u"));
    out.append(QLatin1Char(kHex[(u >> 12) & 0xf]));
    out.append(QLatin1Char(kHex[(u >> 8) & 0xf]));
    out.append(QLatin1Char(kHex[(u >> 4) & 0xf]));
    out.append(QLatin1Char(kHex[u & 0xf]));
}

// Unchanged characters are copied in runs, and a run is flushed only when an escape interrupts it.
// For a"b the quote at index 1 flushes "a", writes \" and starts the next run at 2, so the final
// append adds "b".
void appendLiteral(QString& out, const QString& text) {
    out.append(QLatin1Char('"'));
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype run = 0;  // start of the pending run copied as it is
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        const char* esc = nullptr;
        bool hex = false;
        if (u == '"') esc = "\\\"";
        else if (u == '\\') esc = "\\\\";
        else if (u == '\b') esc = "\\b";
        else if (u == '\t') esc = "\\t";
        else if (u == '\n') esc = "\\n";
        else if (u == '\f') esc = "\\f";
        else if (u == '\r') esc = "\\r";
        else if (u < 0x20) hex = true;
        else if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
                ++i;  // a whole pair stays as it is
                continue;
            }
            // Half a pair has no valid UTF-8 form, so it is written as an escape and survives the
            // encoding of the output.
            hex = true;
        } else if (QChar::isLowSurrogate(u)) {
            hex = true;
        }
        if (!esc && !hex) continue;
        out.append(s + run, i - run);
        if (esc) out.append(QLatin1String(esc));
        else appendEscaped(out, u);
        run = i + 1;
    }
    out.append(s + run, n - run);
    out.append(QLatin1Char('"'));
}

// Objects and arrays come out as empty brackets whatever they hold, so callers pass only nodes
// without children. Numbers are written from their stored text, so 1.0 stays 1.0 and long digit
// strings lose nothing.
void appendScalar(QString& out, const JNode& n) {
    switch (n.kind) {
    case JKind::nul: out.append(QLatin1String("null")); break;
    case JKind::number:
    case JKind::boolean: out.append(n.text); break;
    case JKind::string: appendLiteral(out, n.text); break;
    case JKind::object: out.append(QLatin1String("{}")); break;
    case JKind::array: out.append(QLatin1String("[]")); break;
    }
}

// Recursive descent over the UTF-16 units of the text. It borrows the string's buffer, so the text
// must outlive the parser. Errors leave as a thrown JsonError and may leave depth_ and pos_
// midway, so an instance serves one document() call.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text.constData()), n_(text.size()) {}

    std::unique_ptr<JNode> document() {
        ws();
        auto root = value();
        ws();
        if (pos_ < n_) fail("sys_json_e_trailing", pos_);
        return root;
    }

private:
    // Line and column are worked out only on failure, by rescanning the text up to the offset.
    // Columns count UTF-16 units, so a character outside the basic plane before the error advances
    // the column by two.
    [[noreturn]] void fail(const char* key, qsizetype at, QString detail = {}) const {
        JsonError e;
        e.key = QString::fromLatin1(key);
        e.detail = std::move(detail);
        for (qsizetype i = 0; i < at && i < n_; ++i) {
            if (s_[i].unicode() == '\n') {
                ++e.line;
                e.column = 1;
            } else {
                ++e.column;
            }
        }
        throw e;
    }

    void ws() {
        while (pos_ < n_) {
            const char16_t c = s_[pos_].unicode();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    bool word(QLatin1String w) const {
        return n_ - pos_ >= w.size() && QStringView(s_ + pos_, w.size()) == w;
    }

    // Expects whitespace to be skipped already and leaves the position just after the value,
    // without looking at what follows. In "truex" the word true is accepted, and the caller then
    // fails on the x.
    std::unique_ptr<JNode> value() {
        if (pos_ >= n_) fail("sys_json_e_eof", pos_);
        const char16_t c = s_[pos_].unicode();
        if (c == '{' || c == '[') {
            // Limits the recursion: depth_ counts the containers already open, so 256 may be
            // nested and the 257th fails before its bracket is consumed.
            if (depth_ >= kMaxJsonDepth) fail("sys_json_e_deep", pos_);
            ++depth_;
            auto node = c == '{' ? object() : array();
            --depth_;
            return node;
        }
        if (c == '"') return std::make_unique<JNode>(JKind::string, string());
        for (const auto& [w, kind] : {std::pair{QLatin1String("true"), JKind::boolean},
                                      std::pair{QLatin1String("false"), JKind::boolean},
                                      std::pair{QLatin1String("null"), JKind::nul}}) {
            if (word(w)) {
                pos_ += w.size();
                return std::make_unique<JNode>(kind, kind == JKind::nul ? QString() : QString(w));
            }
        }
        const qsizetype end = numberEnd();
        if (end == pos_) fail("sys_json_e_value", pos_);
        auto node = std::make_unique<JNode>(JKind::number, QString(s_ + pos_, end - pos_));
        pos_ = end;
        return node;
    }

    // The end of the longest number at the position, or the position itself.
    qsizetype numberEnd() const {
        // Takes the longest valid prefix and leaves the rest for the caller to reject. "01" ends
        // after the 0, "1." and "1e+" end after the 1, and a lone "-" gives back the start, which
        // value() reports as no value.
        qsizetype i = pos_;
        if (i < n_ && s_[i].unicode() == '-') ++i;
        if (i < n_ && s_[i].unicode() == '0') {
            ++i;
        } else if (i < n_ && isDigit(s_[i])) {
            while (i < n_ && isDigit(s_[i])) ++i;
        } else {
            return pos_;
        }
        if (i + 1 < n_ && s_[i].unicode() == '.' && isDigit(s_[i + 1])) {
            i += 2;
            while (i < n_ && isDigit(s_[i])) ++i;
        }
        if (i < n_ && (s_[i].unicode() == 'e' || s_[i].unicode() == 'E')) {
            qsizetype j = i + 1;
            if (j < n_ && (s_[j].unicode() == '+' || s_[j].unicode() == '-')) ++j;
            if (j < n_ && isDigit(s_[j])) {
                while (j < n_ && isDigit(s_[j])) ++j;
                // The exponent counts only once a digit has been seen; until then i stays before
                // the e.
                i = j;
            }
        }
        return i;
    }

    std::unique_ptr<JNode> array() {
        auto node = std::make_unique<JNode>(JKind::array);
        ++pos_;
        ws();
        if (pos_ < n_ && s_[pos_].unicode() == ']') {
            ++pos_;
            return node;
        }
        for (;;) {
            ws();
            // After a comma a value is required, so in "[1,]" value() meets the bracket and fails
            // with sys_json_e_value.
            node->add(value());
            ws();
            if (pos_ < n_ && s_[pos_].unicode() == ',') {
                ++pos_;
                continue;
            }
            break;
        }
        if (pos_ < n_ && s_[pos_].unicode() == ']') {
            ++pos_;
            return node;
        }
        fail("sys_json_e_arr", pos_);
    }

    std::unique_ptr<JNode> object() {
        auto node = std::make_unique<JNode>(JKind::object);
        ++pos_;
        ws();
        if (pos_ < n_ && s_[pos_].unicode() == '}') {
            ++pos_;
            return node;
        }
        QSet<QString> seen;  // filled once the object grows past a few members
        for (;;) {
            ws();
            // This also rejects a comma before the closing brace, since the loop comes back here
            // and finds no quote.
            if (pos_ >= n_ || s_[pos_].unicode() != '"') fail("sys_json_e_key", pos_);
            QString key = string();
            // Small objects are searched in place; a hash only pays for many members.
            const bool dup = node->children().size() < 16 ? node->hasKey(key) : seen.contains(key);
            if (dup) fail("sys_json_e_dup", pos_, key);
            // The set must be complete before the check above switches to it. At the sixteenth key
            // there are 15 children: all their keys and the new one go in, so the seventeenth key,
            // the first looked up in the set, is tested against all 16.
            if (node->children().size() >= 15) {
                if (seen.isEmpty()) {
                    for (const auto& c : node->children()) seen.insert(*c->key);
                }
                seen.insert(key);
            }
            ws();
            if (pos_ >= n_ || s_[pos_].unicode() != ':') fail("sys_json_e_colon", pos_);
            ++pos_;
            ws();
            auto child = value();
            child->key = std::move(key);
            node->add(std::move(child));
            ws();
            if (pos_ < n_ && s_[pos_].unicode() == ',') {
                ++pos_;
                continue;
            }
            break;
        }
        if (pos_ < n_ && s_[pos_].unicode() == '}') {
            ++pos_;
            return node;
        }
        fail("sys_json_e_obj", pos_);
    }

    static int hexValue(char16_t c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // After the opening quote at the position; the decoded text.
    QString string() {
        // Kept so that an unterminated string is reported at its opening quote instead of at the
        // end of the text.
        const qsizetype open = pos_;
        ++pos_;
        QString out;
        qsizetype run = pos_;
        while (pos_ < n_) {
            const char16_t c = s_[pos_].unicode();
            if (c == '"') {
                out.append(s_ + run, pos_ - run);
                ++pos_;
                return out;
            }
            if (c < 0x20) fail("sys_json_e_control", pos_);
            if (c != '\\') {
                ++pos_;
                continue;
            }
            if (pos_ + 1 >= n_) break;  // a backslash at the very end: unterminated
            // Flushes the plain text before the backslash; run is set again after the escape, so
            // the escape's own characters are never copied.
            out.append(s_ + run, pos_ - run);
            const char16_t e = s_[pos_ + 1].unicode();
            switch (e) {
            case '"': case '\\': case '/': out.append(QChar(e)); break;
            case 'b': out.append(QChar(u'\b')); break;
            case 'f': out.append(QChar(u'\f')); break;
            case 'n': out.append(QChar(u'\n')); break;
            case 'r': out.append(QChar(u'\r')); break;
            case 't': out.append(QChar(u'\t')); break;
            case 'u': {
                // Checked before the digits are read, so the loop below cannot run past the end of
                // the text.
                if (n_ - (pos_ + 2) < 4) fail("sys_json_e_unicode", pos_);
                int v = 0;
                for (int k = 0; k < 4; ++k) {
                    const int h = hexValue(s_[pos_ + 2 + k].unicode());
                    if (h < 0) fail("sys_json_e_unicode", pos_);
                    v = v * 16 + h;
                }
                // One unit per escape: two escapes forming a surrogate pair join simply by
                // standing next to each other. A lone half is kept too, and appendLiteral escapes
                // it again on output.
                out.append(QChar(char16_t(v)));
                // Skips the four digits; the shared step after the switch skips the backslash and
                // the letter.
                pos_ += 4;
                break;
            }
            default: fail("sys_json_e_escape", pos_, QStringLiteral("\\") + QChar(e));
            }
            pos_ += 2;
            run = pos_;
        }
        fail("sys_json_e_unterminated", open);
    }

    const QChar* s_;
    qsizetype n_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

// Parses a pointer segment as an array index: optional sign, decimal digits.
std::optional<qsizetype> indexOfSegment(const QString& seg) {
    // Leading zeros and a plus sign are accepted, so "+1" and "01" both mean index 1. An empty
    // segment or a sign alone gives none.
    qsizetype i = 0;
    bool negative = false;
    if (i < seg.size() && (seg[i] == QLatin1Char('+') || seg[i] == QLatin1Char('-'))) {
        negative = seg[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= seg.size()) return std::nullopt;
    qint64 v = 0;
    for (; i < seg.size(); ++i) {
        if (!isDigit(seg[i])) return std::nullopt;
        v = v * 10 + (seg[i].unicode() - '0');
        // Tested after each digit, so v is at most 2^40 before the next multiplication and cannot
        // overflow 64 bits.
        if (v > (qint64(1) << 40)) return std::nullopt;  // far beyond any child count
    }
    // "-0" still means index 0; any other negative number is no index.
    if (negative && v != 0) return std::nullopt;
    return qsizetype(v);
}

}  // namespace json_doc_impl

JNode::JNode(JKind kind_, QString text_) : kind(kind_), text(std::move(text_)) {}

JNode::~JNode() {
    // Freed level by level from a list, never by one destructor per level.
    if (children_.empty()) return;
    std::vector<std::unique_ptr<JNode>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<JNode> n = std::move(pending.back());
        pending.pop_back();
        // Grandchildren move to the list before n is destroyed, so its own destructor finds no
        // children and returns at once. Stack use therefore stays flat for a tree of any depth.
        for (auto& c : n->children_) pending.push_back(std::move(c));
        n->children_.clear();
    }
}

// Takes ownership and sets the parent link that pointer() follows. The child must not be null, and
// for an object its key should be set, as neither keys nor duplicates are checked here. The
// returned pointer stays valid when more children are added, because the vector moves only the
// owning pointers.
JNode* JNode::add(std::unique_ptr<JNode> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

// Looks at direct children only and returns null if child is not among them. Otherwise ownership
// passes to the caller, and the cleared parent makes the removed node the root of its own tree.
std::unique_ptr<JNode> JNode::remove(const JNode* child) {
    const auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<JNode> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

// Changes the node in place: its key, parent and flags stay, while all descendants are freed on
// return, so pointers to them must not be used afterwards.
void JNode::reset(JKind newKind, QString newText) {
    kind = newKind;
    text = std::move(newText);
    std::vector<std::unique_ptr<JNode>> dropped = std::move(children_);
    children_.clear();
}

bool JNode::hasKey(const QString& name) const {
    return std::any_of(children_.begin(), children_.end(), [&](const auto& c) { return c->key == name; });
}

int JNode::indexOf(const JNode* child) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return int(i);
    }
    return -1;
}

// An empty pointer means this node. Otherwise the first character is dropped as the leading slash,
// and each segment selects an object member by key or an array element by index. "/list/2" goes to
// the member list, then to its third element. A missing key, an index past the end or a step into
// a scalar gives null.
const JNode* JNode::at(const QString& pointer) const {
    if (pointer.isEmpty()) return this;
    const JNode* n = this;
    const QStringList segs = pointer.mid(1).split(QLatin1Char('/'));
    for (QString seg : segs) {
        // The order matters: the key "~1" is written "~01", and decoding ~0 first would turn it
        // into "~1" and then wrongly into a slash.
        seg.replace(QLatin1String("~1"), QLatin1String("/")).replace(QLatin1String("~0"), QLatin1String("~"));
        const JNode* next = nullptr;
        if (n->kind == JKind::object) {
            for (const auto& c : n->children_) {
                if (c->key == seg) {
                    next = c.get();
                    break;
                }
            }
        } else if (n->kind == JKind::array) {
            const auto index = json_doc_impl::indexOfSegment(seg);
            if (index && *index < qsizetype(n->children_.size())) next = n->children_[size_t(*index)].get();
        }
        if (!next) return nullptr;
        n = next;
    }
    return n;
}

JNode* JNode::at(const QString& pointer) { return const_cast<JNode*>(std::as_const(*this).at(pointer)); }

// The tilde is escaped first, or the tildes added for slashes would be escaped again: "a/b~c"
// becomes "a/b~0c", then "a~1b~0c".
QString jsonPointerSegment(const QString& key) {
    QString s = key;
    return s.replace(QLatin1String("~"), QLatin1String("~0")).replace(QLatin1String("/"), QLatin1String("~1"));
}

// Climbs from the node to the root, so the segments are gathered backwards and joined in reverse.
// The root gives an empty string, which at() resolves to the root again. Each array on the way
// costs a linear search for the index.
QString JNode::pointer() const {
    QStringList segs;
    for (const JNode* n = this; n->parent_; n = n->parent_) {
        if (n->parent_->kind == JKind::object) segs.append(jsonPointerSegment(n->key.value_or(QString())));
        else segs.append(QString::number(n->parent_->indexOf(n)));
    }
    QString out;
    for (auto it = segs.crbegin(); it != segs.crend(); ++it) out += QLatin1Char('/') + *it;
    return out;
}

bool JNode::kept() const { return kind == JKind::string && isKeepMarker(text); }

// The copy is a detached root with no parent, even when this node sits inside a tree; keys and the
// open and secret flags are copied along.
std::unique_ptr<JNode> JNode::clone() const {
    auto copyOne = [](const JNode& src) {
        auto n = std::make_unique<JNode>(src.kind, src.text);
        n->key = src.key;
        n->open = src.open;
        n->secret = src.secret;
        n->children_.reserve(src.children_.size());
        return n;
    };
    auto root = copyOne(*this);
    std::vector<std::pair<const JNode*, JNode*>> stack{{this, root.get()}};
    while (!stack.empty()) {
        const auto [src, dst] = stack.back();
        stack.pop_back();
        // Children are attached in order here, so the stack's last-in-first-out order affects only
        // when a subtree is filled, not how siblings are arranged.
        for (const auto& c : src->children_) stack.emplace_back(c.get(), dst->add(copyOne(*c)));
    }
    return root;
}

QList<std::pair<QString, QString>> JNode::leaves() const {
    QList<std::pair<QString, QString>> out;
    std::vector<std::pair<const JNode*, QString>> stack{{this, QString()}};
    while (!stack.empty()) {
        auto [n, path] = std::move(stack.back());
        stack.pop_back();
        // An empty object or array is a leaf too, with the value {} or [], so it does not vanish
        // from a diff. A scalar root gives one leaf with an empty path.
        if (n->children_.empty()) {
            QString v;
            json_doc_impl::appendScalar(v, *n);
            out.append({std::move(path), std::move(v)});
            continue;
        }
        const bool object = n->kind == JKind::object;
        // Pushed last to first, so that popping yields the leaves in document order.
        for (size_t i = n->children_.size(); i-- > 0;) {
            const JNode& c = *n->children_[i];
            const QString seg = object ? jsonPointerSegment(c.key.value_or(QString())) : QString::number(i);
            stack.emplace_back(&c, path + QLatin1Char('/') + seg);
        }
    }
    return out;
}

// Indents by two spaces per level and puts each member on its own line, with empty containers as
// {} or [] in place. A frame remembers the next child to write, so closing brackets come out when
// a container's frame runs out of children. No newline follows the last line.
QString JNode::render() const {
    using namespace json_doc_impl;
    QString out;
    struct Frame {
        const JNode* node;
        size_t next;
        int depth;
    };
    std::vector<Frame> stack;
    auto write = [&](const JNode& n, int depth) {
        if (n.children_.empty()) {
            appendScalar(out, n);
            return;
        }
        out.append(n.kind == JKind::object ? QLatin1String("{\n") : QLatin1String("[\n"));
        stack.push_back({&n, 0, depth});
    };
    write(*this, 0);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.node->children_.size()) {
            out.append(QLatin1Char('\n'));
            indent(out, f.depth);
            out.append(QLatin1Char(f.node->kind == JKind::object ? '}' : ']'));
            stack.pop_back();
            continue;
        }
        const JNode& c = *f.node->children_[f.next];
        if (f.next > 0) out.append(QLatin1String(",\n"));
        // Must advance before write, which may push a frame and move this one in memory.
        ++f.next;
        const int depth = f.depth + 1;
        indent(out, depth);
        if (f.node->kind == JKind::object) {
            appendLiteral(out, c.key.value_or(QString()));
            out.append(QLatin1String(": "));
        }
        write(c, depth);  // may grow the stack: f is not used after this
    }
    return out;
}

// With an empty detail the text ends in a space, as in "3:7 sys_json_e_eof ".
QString JsonError::text() const {
    return QString::number(line) + QLatin1Char(':') + QString::number(column) + QLatin1Char(' ') + key +
           QLatin1Char(' ') + detail;
}

QString jsonStringLiteral(const QString& text) {
    QString out;
    json_doc_impl::appendLiteral(out, text);
    return out;
}

std::unique_ptr<JNode> parseJsonDocument(const QString& text, const QStringList& secrets) {
    std::unique_ptr<JNode> root = json_doc_impl::Parser(text).document();
    for (const QString& p : secrets) {
        // A pointer that leads nowhere is skipped without an error.
        if (JNode* n = root->at(p)) n->secret = true;
    }
    return root;
}

// Turns the thrown JsonError into a null result; error may be null and is left untouched on
// success.
std::unique_ptr<JNode> parseJsonDocument(const QString& text, const QStringList& secrets, JsonError* error) {
    try {
        return parseJsonDocument(text, secrets);
    } catch (const JsonError& e) {
        if (error) *error = e;
        return nullptr;
    }
}

// Something must follow the head, so the head alone is no marker, while head plus closing mark,
// seven characters, already is one.
bool isKeepMarker(const QString& text) {
    return text.startsWith(json_doc_impl::kKeepHead) && text.size() > json_doc_impl::kKeepHead.size() &&
           text.back() == json_doc_impl::kKeepTail;
}

// Markers in fresh become secret at once. Each other secret string of previous is then sought by
// key and text, first at its old pointer and then anywhere in fresh. If {"pw":"x"} moves under
// "db", the single match there is flagged. Only flags change, so the collected pointers stay
// valid.
void transferSecrets(const JNode& previous, JNode& fresh) {
    std::vector<JNode*> candidates;
    forEachJsonNode(fresh, [&](JNode& n) {
        if (n.kind != JKind::string) return;
        candidates.push_back(&n);
        if (isKeepMarker(n.text)) n.secret = true;
    });
    forEachJsonNode(previous, [&](const JNode& p) {
        if (!p.secret || p.kind != JKind::string || p.kept()) return;
        auto matches = [&](const JNode& f) { return f.kind == JKind::string && !f.kept() && f.key == p.key && f.text == p.text; };
        if (JNode* same = fresh.at(p.pointer()); same && matches(*same)) {
            same->secret = true;
            return;
        }
        // Empty strings are too common to identify a moved secret, so they match only at their old
        // place.
        if (p.text.isEmpty()) return;
        JNode* only = nullptr;
        int count = 0;
        for (JNode* c : candidates) {
            if (matches(*c)) {
                only = c;
                ++count;
            }
        }
        // With several equal candidates the moved one cannot be told apart, so none is flagged.
        if (count == 1) only->secret = true;
    });
}

int secretCount(const JNode& root) {
    int count = 0;
    forEachJsonNode(root, [&](const JNode& n) { count += n.secret ? 1 : 0; });
    return count;
}

// Compares leaves by path and rendered text, so 1 against 1.0 counts as modified. If /a turns from
// a number into an object with member b, the result is /a removed and /a/b added.
QList<JsonChange> diffJson(const JNode& before, const JNode& after) {
    const auto b = before.leaves();
    const auto a = after.leaves();
    QHash<QString, const QString*> afterByPath;
    afterByPath.reserve(a.size());
    // The hash points into the list a, which must stay alive and unchanged while lookups run.
    for (const auto& [path, value] : a) afterByPath.insert(path, &value);
    QHash<QString, bool> beforePaths;
    beforePaths.reserve(b.size());
    QList<JsonChange> out;
    static const QString kKeptValue = QLatin1Char('"') + json_doc_impl::kKeepHead;
    for (const auto& [path, value] : b) {
        beforePaths.insert(path, true);
        const QString* now = afterByPath.value(path, nullptr);
        if (!now) {
            out.append({path, ChangeKind::removed});
        } else if (*now != value) {
            // A kept secret is a string whose rendered value starts with the marker's head.
            if (value.startsWith(kKeptValue)) {
                // Only an empty string counts as cleared; a new text, another marker or a value of
                // another kind counts as replaced.
                out.append({path, *now == QLatin1String("\"\"") ? ChangeKind::secretCleared : ChangeKind::secretReplaced});
            } else {
                out.append({path, ChangeKind::modified});
            }
        }
    }
    for (const auto& [path, value] : a) {
        if (!beforePaths.contains(path)) out.append({path, ChangeKind::added});
    }
    // Ordered by path as text, not by array index, so "/10" comes before "/2".
    std::sort(out.begin(), out.end(), [](const JsonChange& x, const JsonChange& y) { return x.path < y.path; });
    return out;
}

}  // namespace zk
