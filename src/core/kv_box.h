// Named key-value boxes on disk: small JSON documents, one file per box, written
// atomically (owner-only) on every change. UI thread only.
#pragma once

#include "core/json.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

class KvBox : public QObject {
    Q_OBJECT
public:
    // The box of that name, opened (and loaded) on first use. "" is the default box.
    static KvBox& open(const QString& name = {});
    static KvBox& defaultBox() { return open(); }
    static bool isOpen(const QString& name);
    // Where the boxes live; set before the first open (tests use a temporary folder).
    static void setDirectory(const QString& dir);
    static QString directory();
    // Forgets every open box (files stay); for tests and shutdown.
    static void closeAll();

    const QString& name() const { return m_name; }
    bool contains(const QString& key) const;
    std::optional<Json> get(const QString& key) const;
    Json value(const QString& key, const Json& fallback = nullptr) const;
    QString text(const QString& key, const QString& fallback = {}) const;
    qint64 integer(const QString& key, qint64 fallback = 0) const;
    QStringList keys() const;

    // Each write is saved before it returns; false (and a warning) when the
    // file could not be written, the value is kept in memory either way.
    bool put(const QString& key, const Json& value);
    bool remove(const QString& key);
    bool clear();

    // Path of the box file.
    QString filePath() const;

Q_SIGNALS:
    void changed(const QString& key);

private:
    explicit KvBox(QString name);
    void load();
    bool save();

    QString m_name;
    Json m_data = Json::object();
};

}  // namespace zk
