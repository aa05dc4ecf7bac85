// Secret bytes of the wallet (entropy, seeds, private keys, chain codes) live
// in memory from sodium_malloc: guarded pages, never swapped, zero-filled when
// freed. A SecureBytes is moved, never copied, so each secret has one owner
// that wipes it on every path out of its scope.
#pragma once

#include <QByteArray>
#include <QString>
#include <QByteArrayView>

namespace zk::wallet {

class SecureBytes {
public:
    SecureBytes() = default;
    // size zero bytes; throws std::bad_alloc when the secure heap is exhausted.
    explicit SecureBytes(qsizetype size);
    static SecureBytes copyOf(QByteArrayView bytes);
    ~SecureBytes();

    SecureBytes(SecureBytes&& other) noexcept;
    SecureBytes& operator=(SecureBytes&& other) noexcept;
    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;

    // A second owned copy (for a value that two holders need).
    SecureBytes clone() const { return copyOf(view()); }
    SecureBytes mid(qsizetype pos, qsizetype len) const;

    unsigned char* data() { return m_data; }
    const unsigned char* data() const { return m_data; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QByteArrayView view() const { return {reinterpret_cast<const char*>(m_data), m_size}; }

    // Constant-time comparison of contents.
    bool equals(QByteArrayView other) const;

    // Zero-fills and frees now (the destructor does the same).
    void wipe();

private:
    unsigned char* m_data = nullptr;
    qsizetype m_size = 0;
};

// Zero-fills the bytes where they are, for every QByteArray that shares them
// (no detached copy is made), and empties this one.
void walletWipe(QByteArray& bytes);
// Zero-fills a text's buffer in place (every copy sharing it sees zeros) and
// empties it; a literal has no buffer of its own and is only let go.
void walletWipe(QString& text);
// A copy in a buffer of its own, for a worker that a wipe of the original must not reach.
QString walletOwnCopy(const QString& text);

}  // namespace zk::wallet
