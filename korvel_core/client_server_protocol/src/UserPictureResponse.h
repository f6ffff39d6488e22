#pragma once

// The answer to a UserPictureRequest: whether the user has a picture newer than the client's, and
// then the picture (impl/UserPictureSerializer.h). No error on the wire; never compressed. A status
// byte outside the table reads as StatusNotModified, so the client keeps what it has. The null
// message holds StatusNotModified, user 0 and the null picture.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/UserPictureSerializer.h>

#include <persistent_data_entities/UserPicture.h>

namespace client_server_protocol
{
struct UserPictureStatus
{
    enum class Status : signed char
    {
        // The user has no picture.
        StatusNotFound = 0,
        // The client's picture is current.
        StatusNotModified = 1,
        CreatedOrUpdated = 2,
    };

    // Unknown values log "Unexpected statusValue:" and give StatusNotModified.
    static Status castToStatus(signed char value);
    // Unknown values log "Unexpected status:" and print their number.
    static QString displayName(Status status);
};

namespace message_fields
{
// The status as its Int8, converted by castToStatus once the list read well.
struct PictureStatus : Plain
{
    using Status = UserPictureStatus::Status;
    static constexpr bool kDecodes = true;
    static bool read(const ArgList& args, qint64 index, Status*)
    {
        qint8 value = 0;
        return args.read(index, &value);
    }
    static bool decode(const ArgList& args, qint64 index, Status* out)
    {
        qint8 value = 0;
        args.read(index, &value);
        *out = UserPictureStatus::castToStatus(value);
        return true;
    }
    static void write(ArgList& args, Status status) { args.append(qint8(status)); }
    static void show(ToStringBuilder& builder, const char*, Status status)
    {
        builder.add(QStringLiteral("displayName(m_status)"), UserPictureStatus::displayName(status));
    }
};
}

#define KORVEL_FIELDS_UserPictureResponse(F)                    \
    F(Status, status, Status::StatusNotModified, PictureStatus) \
    F(qint64, userId, 0, Plain)                                 \
    F(UserPicture, userPicture, {}, ByText<Serialized<client_server_protocol_impl::UserPictureSerializer>>)
KORVEL_RESULT_RESPONSE_CLASS_WITH_BASE(UserPictureResponse, UserPictureStatus)
}
