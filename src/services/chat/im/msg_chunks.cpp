/*
 * Keeps stored message rows and does the chunk arithmetic over them. A merge finds the first chunk
 * the new rows can touch, pools it with all later ones, sorts, cuts the pool into pieces again and
 * reports which positions differ from before. The chunk functions hold no state of their own. Rows
 * share one data block between copies, and that shared identity is what tells a carried-over row
 * from a replaced one.
 */
#include "services/chat/im/msg_chunks.h"

#include "models/common/json_read.h"
#include "models/chat/im/conv_key.h"

#include <QHash>

#include <algorithm>

namespace zk {

MsgRow::MsgRow(Json row) {
    auto d = std::make_shared<Data>();
    // The id has to be read before the row is moved into the block.
    d->id = json_read::anyText(json_read::at(row, "id"));
    d->json = std::move(row);
    m_d = std::move(d);
}

const std::string& MsgRow::text() const {
    // Empty stands for "not made yet", which works because a JSON dump has at least one character.
    // The replace handler turns invalid UTF-8 into replacement characters where the default would
    // throw.
    if (m_d->text.empty()) m_d->text = m_d->json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return m_d->text;
}

const std::string& MsgRow::escapedText() const {
    if (m_d->escaped.empty()) {
        // The text is JSON already: valid UTF-8 with every control character
        // escaped, so inside a string only quotes and backslashes need a backslash.
        const std::string& raw = text();
        std::string& out = m_d->escaped;
        out.reserve(raw.size() + raw.size() / 8);
        for (const char c : raw) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return m_d->escaped;
}

namespace MsgChunks {

int fromChunk(const QStringList& hi, const QString& id) {
    // Empty entries are skipped, as they give no end to compare with. With ends c and f, id d
    // gives 1; an id past f also gives 1, so newer rows go to the last chunk.
    for (qsizetype i = 0; i < hi.size(); ++i)
        if (!hi[i].isEmpty() && compareMsgId(hi[i], id) >= 0) return int(i);
    return hi.isEmpty() ? 0 : int(hi.size() - 1);
}

QList<MsgChunk> split(const MsgChunk& rows) {
    QList<MsgChunk> out;
    for (qsizetype i = 0; i < rows.size(); i += kChunkRows) out << rows.mid(i, kChunkRows);
    return out;
}

QString lastId(const MsgChunk& chunk) { return chunk.isEmpty() ? QString() : chunk.last().id(); }

QStringList lastIds(const QList<MsgChunk>& chunks) {
    QStringList hi;
    hi.reserve(chunks.size());
    for (const MsgChunk& c : chunks) hi << lastId(c);
    return hi;
}

Chunks merge(const QList<MsgChunk>& chunks, const MsgChunk& rows) {
    if (rows.isEmpty()) return {chunks, {}};
    const MsgRow* smallest = &rows.first();
    for (const MsgRow& r : rows)
        if (compareMsgId(r.id(), smallest->id()) < 0) smallest = &r;
    // The new rows may come in any order, so the smallest id decides where the merge starts.
    const int from = chunks.isEmpty() ? 0 : fromChunk(lastIds(chunks), smallest->id());

    MsgChunk pooled;
    QHash<QString, qsizetype> at;  // id -> place in pooled
    // All later chunks are pooled too, since one inserted row shifts every boundary after it: 200,
    // 200 and 30 rows with a new one in the first become 200, 200 and 31, all dirty.
    for (qsizetype c = from; c < chunks.size(); ++c) {
        for (const MsgRow& r : chunks[c]) {
            const auto it = at.constFind(r.id());
            if (it != at.cend()) {
                // Replacing in place keeps the positions stored in the hash valid; they go stale
                // only with the sort below, after their last use.
                pooled[*it] = r;
            } else {
                at.insert(r.id(), pooled.size());
                pooled << r;
            }
        }
    }
    for (const MsgRow& r : rows) {
        const auto it = at.constFind(r.id());
        if (it != at.cend()) {
            pooled[*it] = r;
        } else {
            at.insert(r.id(), pooled.size());
            pooled << r;
        }
    }
    std::stable_sort(pooled.begin(), pooled.end(),
                     [](const MsgRow& a, const MsgRow& b) { return compareMsgId(a.id(), b.id()) < 0; });

    // The chunks before `from` stay as they are; a piece is dirty when it is new,
    // changed size or holds another row at any place.
    Chunks out;
    out.chunks = chunks.mid(0, from);
    for (const MsgChunk& piece : split(pooled)) {
        const qsizetype at = out.chunks.size();
        bool dirty = at >= chunks.size() || chunks[at].size() != piece.size();
        // Compares identity, not content: a row replaced by an equal one still makes its piece
        // dirty.
        for (qsizetype k = 0; !dirty && k < piece.size(); ++k) dirty = !piece[k].sameAs(chunks[at][k]);
        if (dirty) out.dirty << int(at);
        out.chunks << piece;
    }
    return out;
}

MsgChunk tail(const QList<MsgChunk>& chunks, int k) {
    MsgChunk taken;
    // Whole chunks are taken from the back, then cut: with 200, 200 and 30 rows and k 50, it
    // collects 230 and returns the last 50.
    for (qsizetype c = chunks.size() - 1; c >= 0 && taken.size() < k; --c) taken = chunks[c] + taken;
    return taken.size() > k ? taken.mid(taken.size() - k) : taken;
}

MsgChunk before(const QList<MsgChunk>& chunks, const QString& id, int k) {
    MsgChunk taken;
    // Chunks wholly at or after id add nothing, so the walk goes on past them until k rows are
    // found.
    for (qsizetype c = chunks.size() - 1; c >= 0 && taken.size() < k; --c) {
        MsgChunk part;
        for (const MsgRow& r : chunks[c])
            if (compareMsgId(r.id(), id) < 0) part << r;
        taken = part + taken;
    }
    return taken.size() > k ? taken.mid(taken.size() - k) : taken;
}

MsgChunk flatten(const QList<MsgChunk>& chunks) {
    MsgChunk out;
    for (const MsgChunk& c : chunks) out += c;
    return out;
}

}  // namespace MsgChunks

}  // namespace zk
