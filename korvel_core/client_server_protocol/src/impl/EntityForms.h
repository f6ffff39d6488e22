/*
 * Lists, as types with no functions of their own, which members of each entity go into its byte
 * form. writeForm appends the rows of a form to an ArgList, and readForm takes them back through a
 * cursor before building the entity, so one list drives both directions. The order of the rows is
 * therefore wire format: inserting, moving or removing one changes reading and writing together
 * and breaks agreement with a peer that holds another list. A form that declares kEnvelope hides
 * the one inherited from EntityFields.
 */
#pragma once

// The field lists of every entity record the protocol carries (EntityFields.h says how a row reads),
// in wire order. The serializer headers say what each form is for and what its readers log.
// Stateless; any thread.

#include <client_server_protocol/src/impl/EntityForm.h>
#include <client_server_protocol/src/impl/UserToImport.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/EntityPage.h>
#include <persistent_data_entities/KorvelServerHealth.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/SvcVideoFrame.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserSessionInfo.h>

namespace client_server_protocol_impl
{
// The two enums name different integer types, qint16 for textMessageType and qint8 for
// textMarkupType, so neither row can be copied for the other unchanged.
struct TextMessageForm : EntityFields<TextMessage,
                                      Field<&TextMessage::textMessageId>,
                                      Field<&TextMessage::userId>,
                                      Field<&TextMessage::roomId>,
                                      Field<&TextMessage::parentTextMessageId>,
                                      Field<&TextMessage::textMessageType, AsEnum<qint16>>,
                                      Field<&TextMessage::textMarkupType, AsEnum<qint8>>,
                                      Field<&TextMessage::text>,
                                      StoredEntityTail<TextMessage>>
{
};

struct AttachmentForm : EntityFields<Attachment,
                                     Field<&Attachment::attachmentId>,
                                     Field<&Attachment::textMessageId>,
                                     Field<&Attachment::roomId>,
                                     Field<&Attachment::attachmentState, AsEnum<qint8>>,
                                     Field<&Attachment::fileName>,
                                     Field<&Attachment::fileSize>,
                                     Field<&Attachment::fileChecksum>,
                                     StoredEntityTail<Attachment>>
{
};

// passwordHash has AsBlank where userName has no second argument; dropping it would make the hash
// an ordinary field, carried the way the name is.
struct UserForm : EntityFields<User,
                               Field<&User::userId>,
                               Field<&User::userName>,
                               Field<&User::passwordHash, AsBlank>,
                               Field<&User::status, AsEnum<qint8>>,
                               Field<&User::isAdmin>,
                               StoredEntityTail<User>>
{
};

struct RoomForm : EntityFields<Room,
                               Field<&Room::roomId>,
                               Field<&Room::roomType, AsEnum<qint8>>,
                               Field<&Room::roomName>,
                               StoredEntityTail<Room>>
{
};

struct UserSessionInfoForm : EntityFields<UserSessionInfo,
                                          Field<&UserSessionInfo::userSessionIdHash>,
                                          Field<&UserSessionInfo::userSessionCreatedUtcInMillis>,
                                          Field<&UserSessionInfo::clientIpV4Address>,
                                          Field<&UserSessionInfo::clientType, AsEnum<qint8>>>
{
};

struct UserPictureForm : EntityFields<UserPicture,
                                      Field<&UserPicture::userId>,
                                      Field<&UserPicture::imageData>,
                                      StoredEntityTail<UserPicture>>
{
};

// The element form of the layer list in SvcVideoFrameForm, which names this type and so has to
// come after it. A change to these rows also changes the bytes of frames that have layers.
struct SvcVideoFrameLayerForm : EntityFields<SvcVideoFrameLayer,
                                             Field<&SvcVideoFrameLayer::size>,
                                             Field<&SvcVideoFrameLayer::layerParameter>,
                                             Field<&SvcVideoFrameLayer::data>>
{
};

// originalSize comes after the layers, so a reader reaches it only when the layer list has been
// consumed in full.
struct SvcVideoFrameForm : EntityFields<SvcVideoFrame,
                                        Field<&SvcVideoFrame::sequenceNumber>,
                                        Field<&SvcVideoFrame::isKeyFrame>,
                                        Field<&SvcVideoFrame::layers, AsCountedList<SvcVideoFrameLayerForm>>,
                                        Field<&SvcVideoFrame::originalSize>>
{
    // When a frame fails to read, readForm returns false without a log line, so the result is the
    // only sign it gives. Empty bytes are no failure: they give a default-constructed frame and
    // true.
    static constexpr EntityEnvelope kEnvelope = EntityEnvelope::NullAsEmptySilent;
};

// Neighbouring rows hold figures of a similar kind. Two swapped rows with the same member type
// would still read without an error and put, say, the free memory into the total.
struct ServerHealthForm : EntityFields<KorvelServerHealth,
                                       Field<&KorvelServerHealth::serverUptimeInMillis>,
                                       Field<&KorvelServerHealth::samplingTimestampInMillis>,
                                       Field<&KorvelServerHealth::totalDiskSpaceInBytes>,
                                       Field<&KorvelServerHealth::diskSpaceUsedByDatabaseInBytes>,
                                       Field<&KorvelServerHealth::diskSpaceUsedByAttachmentsInBytes>,
                                       Field<&KorvelServerHealth::totalRamInBytes>,
                                       Field<&KorvelServerHealth::freeRamInBytes>,
                                       Field<&KorvelServerHealth::ramUsedByCurrentProcessInBytes>,
                                       Field<&KorvelServerHealth::totalCpuUsageInPercents>,
                                       Field<&KorvelServerHealth::cpuUsageByCurrentProcessInPercents>,
                                       Field<&KorvelServerHealth::cpuUsageByMainThreadInPercents>,
                                       Field<&KorvelServerHealth::tcpDataInputInBytesPerSecond>,
                                       Field<&KorvelServerHealth::tcpDataOutputInBytesPerSecond>,
                                       Field<&KorvelServerHealth::udpDataInputInBytesPerSecond>,
                                       Field<&KorvelServerHealth::udpDataOutputInBytesPerSecond>>
{
    // Whole drops the null check of writeForm at compile time, so the entity needs no isNull() and
    // is written in full even when default-constructed.
    static constexpr EntityEnvelope kEnvelope = EntityEnvelope::Whole;
};

// roomIds and moderatedRoomIds use the same codec side by side, so exchanging the rows would raise
// no read error but would swap plain and moderated rooms.
struct UserToImportForm : EntityFields<UserToImport,
                                       Field<&UserToImport::userName>,
                                       Field<&UserToImport::password>,
                                       Field<&UserToImport::status, AsEnum<qint8>>,
                                       Field<&UserToImport::isAdmin>,
                                       Field<&UserToImport::properties, AsRecord>,
                                       Field<&UserToImport::roomIds, AsIdList>,
                                       Field<&UserToImport::moderatedRoomIds, AsIdList>>
{
    static constexpr EntityEnvelope kEnvelope = EntityEnvelope::NullAsEmptySilent;
};

// NetworkMessageUtil uses this form for a single page and for each element of a page list, so a
// change here alters both.
struct EntityPageForm : EntityFields<EntityPage,
                                     Field<&EntityPage::firstEntityId>,
                                     Field<&EntityPage::lastEntityId>,
                                     Field<&EntityPage::checksum>>
{
    static constexpr EntityEnvelope kEnvelope = EntityEnvelope::Whole;
};
}
