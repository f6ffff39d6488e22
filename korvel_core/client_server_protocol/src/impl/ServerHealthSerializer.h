#pragma once

// The byte form of one server health sample, as a ServerHealthResponse carries it. Reads outside bytes.
//
// An ArgList of the fifteen measurements in member order: eight Int64 (uptime, sampling time, disk and
// memory figures), three Double (CPU use) and four Int32 (TCP and UDP throughput). The null flag is
// not written, so a null sample is fifteen zeros and there is no empty form: empty bytes are refused.
// Later elements are ignored.
//
// The reader writes its target only on success, which always gives a non-null sample; a refusal is
// logged at Critical level as "Cannot create args" or "Wrong args:" with the argument list.
// Stateless: any thread.

#include <client_server_protocol/src/impl/EntityForms.h>

#include <persistent_data_entities/KorvelServerHealth.h>

namespace client_server_protocol
{
// fromByteArray and toByteArray of one KorvelServerHealth (EntityForm.h).
class ServerHealthSerializer
    : public client_server_protocol_impl::EntitySerializer<client_server_protocol_impl::ServerHealthForm>
{
};
}
