// The messages of one conversation as an ordered run of chunks of at most 200
// stored rows: rows in ascending id order (compareMsgId), every id of a chunk
// before every id of the next, no id twice; every chunk but the last full.
// Pure functions over rows; the store reads and writes them (im_store.h).
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace zk {

// One stored message row: its id, read once, and the row object. Copies share
// the row, so rows a merge carries over keep their identity and the chunks
// around them are not written again.
class MsgRow {
public:
    MsgRow() = default;
    explicit MsgRow(Json row);

    const QString& id() const { return m_d->id; }
    const Json& json() const { return m_d->json; }
    // The row's compact JSON text, made once.
    const std::string& text() const;
    // That text escaped as the inside of a JSON string, made once: a chunk row
    // holds its rows' texts inside one string, so a rewrite only joins them.
    const std::string& escapedText() const;
    bool sameAs(const MsgRow& other) const { return m_d == other.m_d; }

private:
    struct Data {
        QString id;
        Json json;
        mutable std::string text;
        mutable std::string escaped;
    };
    std::shared_ptr<const Data> m_d;
};

using MsgChunk = QList<MsgRow>;

// What a merge gives: the chunks it was given, those from the first one the
// merge touched replaced by the merged pieces, and the positions of the
// chunks whose rows changed.
struct Chunks {
    QList<MsgChunk> chunks;
    QList<int> dirty;

    qsizetype length() const { return chunks.size(); }
    const MsgChunk& operator[](qsizetype i) const { return chunks[i]; }
};

namespace MsgChunks {

inline constexpr int kChunkRows = 200;

// The first chunk that can hold id: the first non-empty hi entry at or after
// it; else 0 for no chunks and the last chunk otherwise.
int fromChunk(const QStringList& hi, const QString& id);
// Consecutive pieces of 200 rows; no rows give no chunks.
QList<MsgChunk> split(const MsgChunk& rows);
// The rows merged into the chunks (a row replaces a stored one of the same id).
Chunks merge(const QList<MsgChunk>& chunks, const MsgChunk& rows);
// The last k rows.
MsgChunk tail(const QList<MsgChunk>& chunks, int k);
// The last k rows whose id orders before id.
MsgChunk before(const QList<MsgChunk>& chunks, const QString& id, int k);
MsgChunk flatten(const QList<MsgChunk>& chunks);
// The id of a chunk's last row; "" for an empty chunk.
QString lastId(const MsgChunk& chunk);
// The hi list of chunks: each one's last id.
QStringList lastIds(const QList<MsgChunk>& chunks);

}  // namespace MsgChunks

}  // namespace zk
