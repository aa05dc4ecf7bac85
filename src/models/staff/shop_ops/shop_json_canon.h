// The marketplace configuration as strict JSON: a canonical text that two
// documents meaning the same thing share (members sorted by UTF-16 code
// units, strings escaped as JSON.stringify does, numbers normalised only where
// no precision is at stake), the leaves of a document keyed by their member
// path, and the keyed difference of two texts that the change form and the
// request's review show. The broadcasts' audience text is written here too.
#pragma once

#include "core/json.h"
#include "core/json_doc/json_doc.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zk {

// The document of text, or none when it is not valid JSON (the error then in error).
std::unique_ptr<JNode> shopJsonParse(const QString& text, JsonError* error = nullptr);
// "Line, column: message" of a parse error, translated.
QString shopJsonErrorText(const JsonError& error);
// Compact canonical text: no white space, sorted members.
QString shopJsonCanon(const JNode& node);
// The same text of a value already read: integers as they are, other numbers
// from their shortest text as a literal is normalised, a non-finite one null.
QString shopJsonCanon(const Json& value);
// A text as JSON.stringify quotes it.
QString shopJsonString(const QString& text);

// One leaf of a flattened document: its member path from the root and its canonical text.
struct ShopJsonLeaf {
    QStringList path;
    QString value;
};
// The leaves in document order, each keyed by its path as a JSON array text
// ("[]" for the root). Arrays and empty objects are leaves whole.
QList<std::pair<QString, ShopJsonLeaf>> shopJsonFlatten(const JNode& node, const QStringList& path = {});
// The JSON array text of a path.
QString shopJsonPathKey(const QStringList& path);

struct ShopConfigDiffRow {
    QStringList path;
    std::optional<QString> before;  // none: the path is new
    std::optional<QString> after;   // none: the path is gone
    bool operator==(const ShopConfigDiffRow&) const = default;
};

struct ShopConfigDiff {
    QList<ShopConfigDiffRow> rows;      // in path order
    std::optional<QString> beforeRaw;  // set only for a side that is not valid JSON
    std::optional<QString> afterRaw;
    bool raw() const { return beforeRaw || afterRaw; }
};

ShopConfigDiff shopConfigDiff(const QString& before, const QString& after);
// Name by name in UTF-16 code units; a prefix comes first.
int shopPathCompare(const QStringList& a, const QStringList& b);
// The names joined by " › ", an empty one as two quotation marks; the root translated.
QString shopPathText(const QStringList& path);

// The only section whose document is an array.
bool adminShopConfigArrayRoot(const QString& name);

// What the change form refuses for the text typed over before, translated; none when it may be sent.
std::optional<QString> shopConfigChangeCheck(const QString& name, const QString& before, const QString& text);
// The same over before's canonical text (none when before is not JSON), which a form computes once.
std::optional<QString> shopConfigChangeCheckCanon(const QString& name, const std::optional<QString>& beforeCanon,
                                                  const QString& text);

// The check's finding before it is put in words: it reads only its arguments, so a worker may compute it.
struct ShopConfigVerdict {
    enum class Kind { ok, noName, empty, syntax, notArray, notObject, same };
    Kind kind = Kind::ok;
    JsonError error;  // where the text stops being JSON (syntax)
};
ShopConfigVerdict shopConfigChangeVerdict(const QString& name, const std::optional<QString>& beforeCanon, const QString& text);
// The verdict translated; none for ok.
std::optional<QString> shopConfigVerdictText(const ShopConfigVerdict& verdict);
// The canonical text of a JSON text; none when it is not JSON.
std::optional<QString> shopJsonCanonOf(const QString& text);

}  // namespace zk
