#pragma once

// The certificate an APK is signed with, read from its signature block, so that a user can
// tell which key signed a build.

#include <QString>

// The SHA-256 fingerprint of the first signer's certificate as colon-separated upper-case hex
// pairs; raises EAppError when the APK holds no readable signature block.
QString SigningCertificateFingerprint(const QString &apkPath);
