#pragma once

// A request stream reader on a hand-fed device, keeping what it publishes and counting its
// errors. Main thread only.

#include "http_server_core/HttpRequest.h"
#include "http_server_core/impl/HttpRequestStreamReader.h"

#include <memory>
#include <vector>

struct ReaderProbe
{
    explicit ReaderProbe(QIODevice* device) : reader(device, nullptr)
    {
        QObject::connect(&reader, &http_server_core_impl::HttpRequestStreamReader::httpRequestReady, &reader,
                         [this](HttpRequest* request) { requests.emplace_back(request); });
        QObject::connect(&reader, &http_server_core_impl::HttpRequestStreamReader::error, &reader, [this] { ++errors; });
    }
    http_server_core_impl::HttpRequestStreamReader reader;
    std::vector<std::unique_ptr<HttpRequest>> requests;
    int errors = 0;
};
