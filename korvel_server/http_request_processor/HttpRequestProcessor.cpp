/*
 * Builds the concrete processor behind the abstract interface, so code that includes just the
 * public header stays independent of the implementation class and its dependencies.
 */
#include "HttpRequestProcessor.h"

#include "impl/HttpRequestProcessorImpl.h"

HttpRequestProcessor* HttpRequestProcessor::create(KorvelServer* server, NetworkMessageProcessor* networkMessageProcessor,
                                                   const QString& webRootDir, QObject* parent)
{
    return new http_request_processor_impl::HttpRequestProcessorImpl(server, networkMessageProcessor, webRootDir,
                                                                      parent);
}

#include "moc_HttpRequestProcessor.cpp"
