#pragma once

// The list form that every entity serializer shares: an ArgList of one ByteArray element per entity,
// each holding that entity's own form, in list order, with no count. Reading parses outside bytes.
//
// Reading is all or nothing: bytes that are not an argument list or an element that is not a
// ByteArray log the ArgReader's text at Critical level; an element that the entity reader refuses
// has been logged by it. In each case the result is false and the target untouched.
// Stateless: any thread.

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QByteArray>
#include <QDebug>
#include <QList>

namespace client_server_protocol_impl
{
// `readOne(bytes, Entity*)` is the entity's own reader; empty element bytes give its null entity.
template <typename Entity, typename ReadOne>
bool readEntityList(const QByteArray& bytes, ReadOne readOne, QList<Entity>* out)
{
    ArgReader reader(bytes);
    QList<Entity> entities;
    while (reader.hasNext()) {
        const QByteArray entityBytes = reader.readByteArray();
        if (reader.hasError())
            break;
        Entity entity;
        if (!readOne(entityBytes, &entity))
            return false;
        entities.append(entity);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *out = entities;
    return true;
}

template <typename Entity, typename WriteOne>
QByteArray writeEntityList(const QList<Entity>& entities, WriteOne writeOne)
{
    ArgList args;
    for (const Entity& entity : entities)
        args.append(writeOne(entity));
    return args.toByteArray();
}
}
