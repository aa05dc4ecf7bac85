// Digests chosen by a one-byte id or a name, optionally keyed with the app-wide key text.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {

class Hasher {
public:
    enum class Family { sha, pc, blake2 };

    virtual ~Hasher() = default;

    // A member of the hasher table by id or name (lower-cased); anything else gives SHA-512.
    static std::unique_ptr<Hasher> create(const QString& idOrName, bool useHmac = false);

    virtual QString name() const = 0;
    virtual Family family() const = 0;
    virtual int outputLength() const = 0;
    bool useHmac() const { return m_useHmac; }

    // Digest (or keyed digest) of the text's UTF-8 bytes.
    QCoro::Task<QByteArray> hash(QString text) const;
    virtual QByteArray hashBytes(const QByteArray& data) const = 0;

protected:
    explicit Hasher(bool useHmac) : m_useHmac(useHmac) {}
    bool m_useHmac;
};

// SHA-2 through the digest helpers; keyed form HMAC with the app-wide key.
class ShaHasher : public Hasher {
public:
    ShaHasher(QString name, const char* digest, int length, bool useHmac)
        : Hasher(useHmac), m_name(std::move(name)), m_digest(digest), m_length(length) {}
    QString name() const override { return m_name; }
    Family family() const override { return Family::sha; }
    int outputLength() const override { return m_length; }
    QByteArray hashBytes(const QByteArray& data) const override;

private:
    QString m_name;
    const char* m_digest;
    int m_length;
};

// SHA-3 and SHA-512/t; keyed form HMAC with the member's block length.
class PcHasher : public Hasher {
public:
    PcHasher(QString name, const char* digest, int length, int blockLength, bool useHmac)
        : Hasher(useHmac), m_name(std::move(name)), m_digest(digest), m_length(length), m_blockLength(blockLength) {}
    QString name() const override { return m_name; }
    Family family() const override { return Family::pc; }
    int outputLength() const override { return m_length; }
    int blockLength() const { return m_blockLength; }
    QByteArray hashBytes(const QByteArray& data) const override;

private:
    QString m_name;
    const char* m_digest;
    int m_length;
    int m_blockLength;
};

// BLAKE2s-256 and BLAKE2b-256/384/512; keyed form is BLAKE2's own keyed mode.
class Blake2Hasher : public Hasher {
public:
    Blake2Hasher(QString name, bool isB, int length, bool useHmac)
        : Hasher(useHmac), m_name(std::move(name)), m_isB(isB), m_length(length) {}
    QString name() const override { return m_name; }
    Family family() const override { return Family::blake2; }
    int outputLength() const override { return m_length; }
    QByteArray hashBytes(const QByteArray& data) const override;

private:
    QString m_name;
    bool m_isB;
    int m_length;
};

}  // namespace zk
