// The SubjectPublicKeyInfo of an X.509 certificate, found by a fixed walk over
// its DER, and its SHA-256 digest (the pin format of RFC 7469).
#pragma once

#include <QByteArray>

#include <stdexcept>

namespace zk {

// A certificate whose DER the walk cannot follow.
class DerFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole DER element of the certificate's SubjectPublicKeyInfo.
QByteArray spkiDer(const QByteArray& certDer);
QByteArray spkiSha256(const QByteArray& certDer);

}  // namespace zk
