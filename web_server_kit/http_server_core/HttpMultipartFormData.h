#pragma once

// The parts of a "multipart/form-data" request body. Copies of a part share its data file, which
// is removed from disk when the last copy goes. Main thread only.

#include "http_server_core/HttpHeader.h"

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

struct HttpMultipartFormDataPart
{
    HttpHeaders headers;
    QList<HttpHeader> contentDispositionParameters;
    // The part's temporary file, open for reading and writing, positioned at 0 when handed over.
    std::shared_ptr<QIODevice> data;

    // An empty part has no data in this sense.
    bool hasData() const { return data && data->isOpen() && data->size() > 0; }
};

struct HttpMultipartFormData
{
    QString boundary;
    QList<HttpMultipartFormDataPart> parts;
};

// The "name=value" pieces of a Content-Disposition value, trimmed and with double quotes removed;
// pieces without exactly one "=" are dropped.
QList<HttpHeader> parseContentDispositionParameters(const QString& contentDisposition);
