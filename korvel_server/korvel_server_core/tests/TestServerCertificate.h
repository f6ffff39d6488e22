#pragma once

// The self-signed certificate of test servers whose test is not about making one: made by the
// server's own code, with a 2048-bit key where the server's takes 4096 bits (seconds of CPU at
// each start on an empty folder), by the first test program of the build tree that needs it;
// later ones read it back from the build tree. Main thread.

#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>

#include <QString>

// As the server stores the one it made.
const SelfSignedSslCertificateOptions& testSelfSignedCertificate();

// Leaves it in the database of the storage folder (both made as the server makes them), as an
// earlier start of a server would have: the next start reads it back and makes none. The folder
// holds nothing else of a server, so a start there still seeds it. False, with a warning, when
// the storage cannot be written.
bool storeTestSelfSignedCertificate(const QString& storageDir);
