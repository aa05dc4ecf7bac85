// The modules of a QR code: byte mode, error correction level M, the smallest
// version that holds the data.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zk {

class QrMatrix {
public:
    // None when the data is too long for any version.
    static std::optional<QrMatrix> encode(const QString& data);
    // Modules per side of the code of data (4 × version + 17); 21 when it
    // cannot be encoded.
    static int moduleCount(const QString& data);

    int size() const { return m_size; }
    int version() const { return m_version; }
    bool dark(int x, int y) const { return m_dark[size_t(y) * size_t(m_size) + size_t(x)]; }

private:
    QrMatrix(int size, int version, std::vector<bool> dark)
        : m_size(size), m_version(version), m_dark(std::move(dark)) {}
    int m_size;
    int m_version;
    std::vector<bool> m_dark;
};

}  // namespace zk
